// The debouncer: which call of a burst runs and when, and that nothing runs
// once the debouncer or its action has ended it.

#include "desktop/Debouncer.h"
#include <WaitUntil.h>

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using paneo::Debouncer;
using paneo::test::spinEventLoop;
using paneo::test::waitUntil;

namespace {

// Each call restarts the interval. The calls come 100 ms apart, less than the 0.2 s interval, so
// only the third runs, no earlier than 200 ms after it. Checking for 199 leaves room for
// millisecond rounding, and the 250 ms spin afterwards shows nothing else ran late.
TEST(DebouncerTest, OnlyTheLastOfABurstRunsAFullIntervalAfterIt)
{
    Debouncer debouncer(0.2);
    QList<int> ran;
    QElapsedTimer sinceLast;
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            QThread::msleep(100); // time passes between the calls, but no event is handled
        sinceLast.start();
        debouncer.call([&ran, i] { ran.append(i); });
    }
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    EXPECT_GE(sinceLast.elapsed(), 199);
    spinEventLoop(250);
    EXPECT_EQ(ran, QList<int>{3});
}

// The interval counts from the new call, not from when the action last ran, so the second run
// comes at least 100 ms after its call.
TEST(DebouncerTest, ACallAfterTheActionRanWaitsTheFullIntervalAgain)
{
    Debouncer debouncer(0.1);
    int runs = 0;
    debouncer.call([&runs] { ++runs; });
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));

    QElapsedTimer sinceCall;
    sinceCall.start();
    debouncer.call([&runs] { ++runs; });
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
    EXPECT_GE(sinceCall.elapsed(), 99);
}

// With a zero interval nothing runs inside call() itself. The action runs later from the event
// loop, and the second call replaces the first.
TEST(DebouncerTest, ZeroIntervalRunsOnTheNextTurnAndTheLaterCallWins)
{
    Debouncer debouncer(0);
    QList<int> ran;
    debouncer.call([&ran] { ran.append(1); });
    debouncer.call([&ran] { ran.append(2); });
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    spinEventLoop(20);
    EXPECT_EQ(ran, QList<int>{2});
}

// Destroying the debouncer drops the action that was still waiting.
TEST(DebouncerTest, NothingRunsAfterTheDebouncerIsGone)
{
    bool ran = false;
    auto debouncer = std::make_unique<Debouncer>(0);
    debouncer->call([&ran] { ran = true; });
    debouncer.reset();
    spinEventLoop(50);
    EXPECT_FALSE(ran);
}

// The action destroys its own debouncer and then carries on. ran is set only after the reset, and
// the pointer is left empty.
TEST(DebouncerTest, TheActionMayEndItsDebouncer)
{
    auto debouncer = std::make_unique<Debouncer>(0);
    bool ran = false;
    debouncer->call([&] {
        debouncer.reset();
        ran = true;
    });
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_FALSE(debouncer);
}

} // namespace
