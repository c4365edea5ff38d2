#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace paneo {

// A key-value cache whose entries expire `timeout` milliseconds after they
// were stored. Reads may overlap; a write, together with the purge of
// expired entries it may start, runs alone. Safe to use from any thread.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class TimeoutCache
{
public:
    // Milliseconds of a monotonic clock that stands still while the machine sleeps.
    using Clock = std::function<quint64()>;

    explicit TimeoutCache(quint64 timeout, Clock clock = steadyMilliseconds)
        : m_timeout(timeout)
        , m_clock(std::move(clock))
    {
    }

    quint64 timeout() const { return m_timeout; }

    // The value stored under the key, while it lives (up to and including
    // its expiration time).
    std::optional<Value> value(const Key &key)
    {
        {
            const std::shared_lock lock(m_mutex);
            const auto it = m_cache.find(key);
            if (it == m_cache.end())
                return std::nullopt;
            if (it->second->expirationTimestamp >= m_clock())
                return it->second->value;
        }
        const std::unique_lock lock(m_mutex);
        const auto it = m_cache.find(key);
        if (it != m_cache.end() && it->second->expirationTimestamp < m_clock())
            remove(it);
        return std::nullopt;
    }

    // Stores the value under the key, replacing what was there; no value
    // only removes it. May purge expired entries first.
    void setValue(std::optional<Value> value, const Key &key)
    {
        const std::unique_lock lock(m_mutex);
        if (const auto it = m_cache.find(key); it != m_cache.end())
            remove(it);
        const quint64 now = m_clock();
        if (m_purgeRestrictionExpirationTimestamp < now)
            purgeExpired(now);
        if (!value)
            return;
        m_entries.push_back(Entry{key, std::move(*value), saturatingAdd(now, m_timeout)});
        m_cache.emplace(key, std::prev(m_entries.end()));
    }

    void removeValue(const Key &key)
    {
        const std::unique_lock lock(m_mutex);
        if (const auto it = m_cache.find(key); it != m_cache.end())
            remove(it);
    }

    // Entries held, expired or not.
    size_t size() const
    {
        const std::shared_lock lock(m_mutex);
        return m_entries.size();
    }

    static quint64 steadyMilliseconds()
    {
        using namespace std::chrono;
        return quint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

private:
    struct Entry {
        Key key;
        Value value;
        quint64 expirationTimestamp;
    };
    using Entries = std::list<Entry>;

    static quint64 saturatingAdd(quint64 a, quint64 b)
    {
        return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
    }

    void remove(typename std::unordered_map<Key, typename Entries::iterator, Hash>::iterator it)
    {
        m_entries.erase(it->second);
        m_cache.erase(it);
    }

    // Entries are in insertion order and share one lifetime, so the
    // expired ones are at the front. The next purge waits a hundred
    // lifetimes.
    void purgeExpired(quint64 now)
    {
        while (!m_entries.empty() && m_entries.front().expirationTimestamp < now) {
            m_cache.erase(m_entries.front().key);
            m_entries.pop_front();
        }
        m_purgeRestrictionExpirationTimestamp = saturatingAdd(now, saturatingMultiply(m_timeout, 100));
    }

    static quint64 saturatingMultiply(quint64 a, quint64 b)
    {
        return a > std::numeric_limits<quint64>::max() / b ? std::numeric_limits<quint64>::max() : a * b;
    }

    const quint64 m_timeout;
    const Clock m_clock;
    mutable std::shared_mutex m_mutex;
    Entries m_entries;
    std::unordered_map<Key, typename Entries::iterator, Hash> m_cache;
    quint64 m_purgeRestrictionExpirationTimestamp = 0;
};

} // namespace paneo
