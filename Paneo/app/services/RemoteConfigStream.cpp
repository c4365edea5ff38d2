/*
 * Keeps three boolean feature flags in a Flagora container backed by a feature store, and
 * refreshes them from a remote-configuration client. The constructor builds the network manager,
 * client and container. It runs one fetch at once and, when a source address is given, starts an
 * hourly timer that repeats the fetch. Each fetch gives Flagora a provider function that makes a
 * RemoteConfigFeatureFlagProvider on first use and passes it Flagora's completion. The change
 * callback posts objectDidChange through the event loop.
 */
#include "services/RemoteConfigStream.h"

#include "services/RemoteConfigClient.h"
#include "services/RemoteConfigFeatureFlagProvider.h"
#include "config/ServiceSettings.h"

#include <Flagora.h>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int FetchIntervalMs = 3600 * 1000;

std::shared_ptr<Feature> makeFlag(const char *key, bool defaultState)
{
    return std::make_shared<Feature>(QString::fromLatin1(key), defaultState, std::nullopt, QString(), false, true);
}

} // namespace

RemoteConfigStream *RemoteConfigStream::shared()
{
    // Allocated on the first call and never deleted, so the timer, network manager and client it
    // owns last for the whole run.
    static RemoteConfigStream *const instance = new RemoteConfigStream(
        ServiceSettings::endpoint(ServiceSettings::remoteConfigUrl, u"Remote feature flags"_s),
        FeatureStore::userDefaults());
    return instance;
}

RemoteConfigStream::RemoteConfigStream(QUrl source, std::shared_ptr<FeatureStoreProvider> store, int transferTimeoutMs,
                                       QObject *parent)
    : QObject(parent)
    , m_features{makeFlag(deprecated, false), makeFlag(feedbackForm, true), makeFlag(requestReview, false)}
    , m_network(new QNetworkAccessManager(this))
    , m_remoteConfig(new RemoteConfigClient(source, m_network, this))
{
    const bool configured = !source.isEmpty();
    m_remoteConfig->setTransferTimeout(std::chrono::milliseconds(transferTimeoutMs));
    m_flagora = std::make_unique<Flagora>(QList<std::shared_ptr<AnyFeature>>(m_features.cbegin(), m_features.cend()),
                                          std::move(store));
    // The first fetch also without an address: it makes the stored values active.
    fetchRemoteFlags();
    // Without an address no timer is made and m_timer stays null, so the single fetch above is the
    // only one.
    if (!configured)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(FetchIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &RemoteConfigStream::fetchRemoteFlags);
    m_timer->start();
}

RemoteConfigStream::~RemoteConfigStream() = default;

bool RemoteConfigStream::isEnabled(const char *key) const
{
    return m_flagora->isEnabled(QString::fromLatin1(key));
}

void RemoteConfigStream::fetchRemoteFlags()
{
    // Both callbacks check this guard, so one that runs after the stream is destroyed does
    // nothing.
    const QPointer<RemoteConfigStream> self(this);
    m_flagora->update(
        [self](RemoteFeatureFlagProvider::Completion deliver) {
            if (!self)
                return;
            // Made on the first fetch, so the in-app defaults are the stored ones.
            if (!self->m_featureFlagProvider) {
                self->m_featureFlagProvider =
                    std::make_unique<RemoteConfigFeatureFlagProvider>(self->m_features, self->m_remoteConfig);
            }
            self->m_featureFlagProvider->remoteValues(std::move(deliver));
        },
        [self] {
            if (self)
                QMetaObject::invokeMethod(self, &RemoteConfigStream::objectDidChange, Qt::QueuedConnection);
        });
}

} // namespace paneo
