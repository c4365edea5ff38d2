#pragma once

#include <NetworkPolicy.h>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace paneo {

// A small remote-configuration client: GETs a JSON object of booleans from its
// source and answers typed values, falling back to in-app defaults for keys the
// remote object lacks or holds as something other than a boolean.
class RemoteConfigClient : public QObject
{
    Q_OBJECT

public:
    // An empty source makes every fetch fail; the defaults then stay in effect.
    RemoteConfigClient(QUrl source, QNetworkAccessManager *network, QObject *parent = nullptr);

    void setDefaults(const QHash<QString, bool> &defaults) { m_defaults = defaults; }
    void setMinimumFetchInterval(int seconds) { m_minimumFetchInterval = seconds; }
    // A fetch that stalls this long, or has not ended by then, fails.
    void setTransferTimeout(std::chrono::milliseconds timeout);

    // Fetches (unless the last successful fetch is younger than the minimum
    // interval) and activates the values; the completion tells whether it worked.
    void fetchAndActivate(std::function<void(bool succeeded)> completion);

    bool boolValue(const QString &key) const;

    // The booleans of an answer; none when it is no JSON object.
    static std::optional<QHash<QString, bool>> parseValues(const QByteArray &body);

private:
    void activate(const QByteArray &body, const std::function<void(bool)> &completion);

    const QUrl m_source;
    QNetworkAccessManager *const m_network;
    QHash<QString, bool> m_defaults;
    QHash<QString, bool> m_activated;
    QDateTime m_lastFetch;
    int m_minimumFetchInterval = 3600;
    // A configuration of flags is a few kilobytes.
    NetworkingKit::Limits m_limits{64 * 1024, std::chrono::seconds(30), std::chrono::seconds(30)};
};

} // namespace paneo
