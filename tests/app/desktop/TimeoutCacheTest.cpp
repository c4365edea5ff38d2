// The timeout cache: lifetimes, replacement, purging and use from several threads.

#include "desktop/TimeoutCache.h"

#include <QList>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class TimeoutCacheTest : public testing::Test
{
protected:
    quint64 now = 1'000;
    // The clock returns now, so time moves only when a test changes it. With a timeout of 100, an
    // entry stored at 1000 can be read up to and including 1100, and is gone at 1101.
    paneo::TimeoutCache<QString, int> cache{100, [this] { return now; }};
};

TEST_F(TimeoutCacheTest, AStoredValueLivesExactlyItsTimeout)
{
    EXPECT_EQ(cache.value(u"never"_s), std::nullopt);
    EXPECT_EQ(cache.size(), 0u);

    cache.setValue(7, u"a"_s);
    EXPECT_EQ(cache.value(u"a"_s), 7);
    now += 100;
    EXPECT_EQ(cache.value(u"a"_s), 7) << "an entry expiring now still counts";
    now += 1;
    EXPECT_EQ(cache.value(u"a"_s), std::nullopt);
    EXPECT_EQ(cache.size(), 0u) << "an expired read removes the entry";
}

TEST_F(TimeoutCacheTest, StoringReplacesAndNoValueRemoves)
{
    cache.setValue(1, u"a"_s);
    now += 60;
    cache.setValue(2, u"a"_s);
    now += 60;
    // Stored again at 1060, the new value lives until 1160. So at 1120 it is still read, although
    // that is 120 after the first store.
    EXPECT_EQ(cache.value(u"a"_s), 2) << "the new value has a lifetime of its own";
    EXPECT_EQ(cache.size(), 1u);

    cache.setValue(std::nullopt, u"a"_s);
    EXPECT_EQ(cache.value(u"a"_s), std::nullopt);
    EXPECT_EQ(cache.size(), 0u);

    cache.setValue(3, u"b"_s);
    cache.removeValue(u"b"_s);
    EXPECT_EQ(cache.value(u"b"_s), std::nullopt);
}

// The first store, at 1000, purges and sets the next purge for 11000, a hundred timeouts later. At
// 1200, a and b have expired but stay stored. At 11200, storing d purges a, b and c, where c
// expired at 1300.
TEST_F(TimeoutCacheTest, PurgesExpiredEntriesAtMostOnceEveryHundredLifetimes)
{
    cache.setValue(1, u"a"_s); // the first store purges and sets the next purge 10 s away
    cache.setValue(2, u"b"_s);
    now += 200;
    cache.setValue(3, u"c"_s);
    EXPECT_EQ(cache.size(), 3u) << "no purge within 10 s of the last";

    now += 10'000;
    cache.setValue(4, u"d"_s);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.value(u"d"_s), 4);
}

// Each of four threads owns 1000 keys, from t*1000 to t*1000+999, and stores each one 20 times.
// The 60 s timeout on the real clock keeps them all alive, so 4000 entries remain.
TEST(TimeoutCacheThreadsTest, EveryThreadFindsWhatItJustStored)
{
    paneo::TimeoutCache<int, int> cache(60'000);
    std::atomic<int> misses = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, &misses, t] {
            for (int i = 0; i < 20'000; ++i) {
                const int key = t * 1'000 + i % 1'000;
                cache.setValue(i, key);
                if (cache.value(key) != i)
                    ++misses;
                // For t = 2 and i = 1234 the key is 2234, and this reads 3234, a key owned by
                // thread 3.
                cache.value((key + 1'000) % 4'000); // another thread's key
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(cache.size(), 4'000u);
}

} // namespace
