#pragma once

#include "FeatureState.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

// The persisted form of one feature: {"state": <int>, "defaultValue": <bool>}.
struct FeatureAttributes {
    FeatureState state = FeatureState::Default;
    bool defaultValue = false;

    QByteArray toJson() const;
    // Both members are required; other members are ignored.
    static std::optional<FeatureAttributes> fromJson(const QByteArray &json);

    friend bool operator==(const FeatureAttributes &, const FeatureAttributes &) = default;
};

class FeatureStoreProvider
{
public:
    virtual ~FeatureStoreProvider() = default;
    virtual std::optional<FeatureAttributes> load(const QString &key) = 0;
    virtual void save(const FeatureAttributes &attributes, const QString &key) = 0;
};

// Records as JSON bytes in the application's settings, one entry per feature key.
// Safe to call from any thread: every call opens its own QSettings.
class UserDefaultsFeatureStore : public FeatureStoreProvider
{
public:
    // An empty path means the application's own settings file.
    explicit UserDefaultsFeatureStore(QString settingsPath = {});

    std::optional<FeatureAttributes> load(const QString &key) override;
    void save(const FeatureAttributes &attributes, const QString &key) override;

private:
    const QString m_settingsPath;
};

// Records that last as long as the process.
class InMemoryFeatureStore : public FeatureStoreProvider
{
public:
    std::optional<FeatureAttributes> load(const QString &key) override;
    void save(const FeatureAttributes &attributes, const QString &key) override;

    QHash<QString, FeatureAttributes> featureAttributes() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, FeatureAttributes> m_featureAttributes;
};

namespace FeatureStore {
std::shared_ptr<UserDefaultsFeatureStore> userDefaults();
std::shared_ptr<InMemoryFeatureStore> inMemory();
} // namespace FeatureStore
