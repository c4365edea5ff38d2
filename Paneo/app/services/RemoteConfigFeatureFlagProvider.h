#pragma once

#include <Feature.h>
#include <QList>
#include <QPointer>
#include <RemoteFeatureFlagProvider.h>
#include <memory>

namespace paneo {

class RemoteConfigClient;

// Feeds the flag container from the remote-configuration client.
class RemoteConfigFeatureFlagProvider : public RemoteFeatureFlagProvider
{
public:
    // Gives the client the flags' current default states as its in-app
    // defaults and a minimum fetch interval of one hour.
    RemoteConfigFeatureFlagProvider(QList<std::shared_ptr<Feature>> features, RemoteConfigClient *remoteConfig);

    // Delivers one value per flag, or nothing when the fetch fails.
    void remoteValues(Completion completion) override;

private:
    const QList<std::shared_ptr<Feature>> m_features;
    QPointer<RemoteConfigClient> m_remoteConfig;
};

} // namespace paneo
