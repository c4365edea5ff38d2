/*
 * Fetches a JSON object with a bounded GET and keeps its boolean members as the active values.
 * Lookups use the active values first, then the defaults, then false. fetchAndActivate stops early
 * on an empty source or a recent success; otherwise a successful answer goes through activate,
 * which replaces the active values and records the time.
 */
#include "services/RemoteConfigClient.h"

#include "AppLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;

using NetworkingKit::BoundedRequest;

constexpr Log::Area remoteConfigLog{lcApp, u"RemoteConfig"};

namespace paneo {

RemoteConfigClient::RemoteConfigClient(QUrl source, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_network(network)
{
}

void RemoteConfigClient::fetchAndActivate(std::function<void(bool)> completion)
{
    if (m_source.isEmpty()) {
        completion(false);
        return;
    }
    // m_lastFetch is set only by a successful activation, so failures never throttle. With the
    // default interval of 3600 seconds, a success ten minutes ago skips the request.
    if (m_lastFetch.isValid() && m_lastFetch.secsTo(QDateTime::currentDateTimeUtc()) < m_minimumFetchInterval) {
        completion(true); // throttled: the values fetched last stay active
        return;
    }
    QNetworkRequest request(m_source);
    request.setRawHeader("Accept", "application/json");
    auto *sent = BoundedRequest::send(m_network, request, "GET", std::nullopt, m_limits, this);
    connect(sent, &BoundedRequest::finished, this, [this, sent, completion = std::move(completion)] {
        if (!sent->isSuccess()) {
            Log::info(remoteConfigLog, sent->failureLine());
            completion(false);
            return;
        }
        activate(sent->body(), completion);
    });
}

void RemoteConfigClient::setTransferTimeout(std::chrono::milliseconds timeout)
{
    // The same value bounds both a stalled transfer and the whole transfer.
    m_limits.stallTimeout = timeout;
    m_limits.deadline = timeout;
}

void RemoteConfigClient::activate(const QByteArray &body, const std::function<void(bool)> &completion)
{
    auto values = parseValues(body);
    if (!values) {
        Log::info(remoteConfigLog, u"The remote configuration is not a JSON object"_s);
        completion(false);
        return;
    }
    // The values are replaced as a whole, so a key dropped from the remote object falls back to
    // its default.
    m_activated = *std::move(values);
    m_lastFetch = QDateTime::currentDateTimeUtc();
    completion(true);
}

std::optional<QHash<QString, bool>> RemoteConfigClient::parseValues(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, bool> values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Members that are not booleans, such as "x": 1, are skipped and fall back to the
        // defaults.
        if (it.value().isBool())
            values.insert(it.key(), it.value().toBool());
    }
    return values;
}

bool RemoteConfigClient::boolValue(const QString &key) const
{
    const auto it = m_activated.constFind(key);
    return it != m_activated.cend() ? *it : m_defaults.value(key, false);
}

} // namespace paneo
