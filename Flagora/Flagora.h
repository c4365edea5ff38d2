#pragma once

#include "Feature.h"
#include "FeatureContainerError.h"
#include "FeatureStore.h"
#include "RemoteFeatureFlagProvider.h"

#include <QList>
#include <QMap>
#include <memory>

// The application's feature flags. Every access to the table goes through one
// lock, so the container may be used from any thread; remote results are
// applied on the main thread.
class Flagora
{
public:
    using Fetch = std::function<void(RemoteFeatureFlagProvider::Completion)>;

    // Features that cannot be added (empty or duplicate key) are skipped and logged.
    explicit Flagora(const QList<std::shared_ptr<AnyFeature>> &features,
                     std::shared_ptr<FeatureStoreProvider> featureStoreProvider);
    ~Flagora();

    Flagora(const Flagora &) = delete;
    Flagora &operator=(const Flagora &) = delete;

    // Sorted by key.
    QList<std::shared_ptr<AnyFeature>> allFeatures() const;
    QMap<QString, std::shared_ptr<AnyFeature>> features() const;

    // Both throw FeatureContainerError; the list stops at the first error and
    // keeps what it added before.
    bool add(const std::shared_ptr<AnyFeature> &feature);
    bool add(const QList<std::shared_ptr<AnyFeature>> &features);

    void remove(const std::shared_ptr<Feature> &feature);

    // Throws FeatureContainerError::noFeatureFound.
    std::shared_ptr<Feature> feature(const QString &key) const;

    // Whether the flag is on; false for any key that holds no Feature.
    bool isEnabled(const QString &key) const;
    bool operator[](const QString &key) const { return isEnabled(key); }

    // Calls fetch once. When it delivers, the values become the features'
    // stored default states on the main thread, then completion runs there.
    void update(const Fetch &fetch, std::function<void()> completion);

private:
    struct Private;
    std::shared_ptr<Private> d;
};
