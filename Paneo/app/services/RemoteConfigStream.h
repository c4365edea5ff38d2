#pragma once

#include <Feature.h>
#include <QObject>
#include <QUrl>
#include <memory>

class Flagora;
class FeatureStoreProvider;
class QNetworkAccessManager;
class QTimer;

namespace paneo {

class RemoteConfigClient;
class RemoteConfigFeatureFlagProvider;

// The application's remote feature flags "deprecated", "feedback_form" and
// "request_review". Fetches at construction and then every hour; each
// successful fetch is announced once on objectDidChange (main thread).
class RemoteConfigStream : public QObject
{
    Q_OBJECT

public:
    static constexpr auto deprecated = "deprecated";
    static constexpr auto feedbackForm = "feedback_form";
    static constexpr auto requestReview = "request_review";

    // Made on first use with the configured source and the settings store.
    static RemoteConfigStream *shared();

    // A fetch that stalls for transferTimeoutMs, or has not ended by then, fails.
    RemoteConfigStream(QUrl source, std::shared_ptr<FeatureStoreProvider> store, int transferTimeoutMs = 30000,
                       QObject *parent = nullptr);
    ~RemoteConfigStream() override;

    const Flagora &flagora() const { return *m_flagora; }
    bool isEnabled(const char *key) const;
    QList<std::shared_ptr<Feature>> features() const { return m_features; }

public Q_SLOTS:
    void fetchRemoteFlags();

Q_SIGNALS:
    void objectDidChange();

private:
    const QList<std::shared_ptr<Feature>> m_features;
    std::unique_ptr<Flagora> m_flagora;
    QNetworkAccessManager *m_network;
    RemoteConfigClient *m_remoteConfig;
    std::unique_ptr<RemoteConfigFeatureFlagProvider> m_featureFlagProvider;
    QTimer *m_timer = nullptr; // only with an address to fetch from
};

} // namespace paneo
