/*
 * Registers every feature's default state with the remote client, and on request fetches the
 * remote values and reports one boolean per feature key.
 */
#include "services/RemoteConfigFeatureFlagProvider.h"

#include "services/RemoteConfigClient.h"

namespace paneo {

RemoteConfigFeatureFlagProvider::RemoteConfigFeatureFlagProvider(QList<std::shared_ptr<Feature>> features,
                                                                 RemoteConfigClient *remoteConfig)
    : m_features(std::move(features))
    , m_remoteConfig(remoteConfig)
{
    QHash<QString, bool> defaults;
    for (const auto &feature : m_features)
        defaults.insert(feature->key(), feature->defaultState());
    m_remoteConfig->setDefaults(defaults);
    m_remoteConfig->setMinimumFetchInterval(3600);
}

void RemoteConfigFeatureFlagProvider::remoteValues(Completion completion)
{
    // Without a client the completion is never called.
    if (!m_remoteConfig)
        return;
    m_remoteConfig->fetchAndActivate(
        [remoteConfig = m_remoteConfig, features = m_features, completion = std::move(completion)](bool succeeded) {
            // A failed fetch also leaves the completion uncalled; a throttled fetch counts as
            // success and reports the values already active.
            if (!succeeded || !remoteConfig)
                return;
            Values values;
            for (const auto &feature : features)
                values.insert(feature->key(), remoteConfig->boolValue(feature->key()));
            completion(values);
        });
}

} // namespace paneo
