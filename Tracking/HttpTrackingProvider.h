#pragma once

#include "TrackingProvider.h"

#include <NetworkPolicy.h>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;

// Sends each event as one JSON POST ({"name", "properties", "installationId"})
// to the analytics endpoint, with the application secret in a header, under
// the network policy (the secret never follows a redirect to another origin).
// An empty or insecure endpoint, or an empty secret, turns the provider off.
class HttpTrackingProvider : public TrackingProvider
{
public:
    HttpTrackingProvider(QUrl endpoint, QString secret, QNetworkAccessManager *network);

    QString identifier() const override;
    QString secret() const override { return m_secret; }
    void start(const QString &userIdentifier) override;
    void track(const TrackingEvent &event) override;
    void track(const QString &eventName) override;

    bool isEnabled() const;
    // The answer is only looked at for its status: a few kilobytes are plenty.
    void setLimits(const NetworkingKit::Limits &limits) { m_limits = limits; }
    // Text values are sent unchanged; any other value, or none, as the empty text.
    static QVariantMap textProperties(const QVariantMap &properties);
    static QString eventName(const TrackingEvent &event);

private:
    void send(const QString &name, const QVariantMap &properties);

    const QUrl m_endpoint;
    const QString m_secret;
    QPointer<QNetworkAccessManager> m_network;
    QString m_userIdentifier;
    bool m_started = false;
    NetworkingKit::Limits m_limits{16 * 1024, std::chrono::seconds(30), std::chrono::seconds(60)};
};
