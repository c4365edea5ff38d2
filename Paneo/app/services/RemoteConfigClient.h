#pragma once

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
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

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
    int m_transferTimeoutMs = 30000;
};

} // namespace paneo
