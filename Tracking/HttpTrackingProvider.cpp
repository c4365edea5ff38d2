#include "HttpTrackingProvider.h"

#include "TrackingEvent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcTracking, "paneo.tracking", QtInfoMsg)

using NetworkingKit::BoundedRequest;
using NetworkingKit::isPermittedEndpoint;
using NetworkingKit::loggableUrl;

HttpTrackingProvider::HttpTrackingProvider(QUrl endpoint, QString secret, QNetworkAccessManager *network)
    : m_endpoint(std::move(endpoint))
    , m_secret(std::move(secret))
    , m_network(network)
{
}

QString HttpTrackingProvider::identifier() const
{
    return u"HttpTrackingProvider"_s;
}

bool HttpTrackingProvider::isEnabled() const
{
    return !m_secret.isEmpty() && isPermittedEndpoint(m_endpoint);
}

void HttpTrackingProvider::start(const QString &userIdentifier)
{
    m_userIdentifier = userIdentifier;
    if (m_started)
        return;
    m_started = true;
    if (m_endpoint.isEmpty())
        qCInfo(lcTracking) << "Analytics are off: no analytics endpoint is configured";
    else if (!isPermittedEndpoint(m_endpoint))
        qCWarning(lcTracking).noquote() << "Analytics are off: the endpoint must use https:" << loggableUrl(m_endpoint);
    else if (m_secret.isEmpty())
        qCInfo(lcTracking) << "Analytics are off: no application secret is configured";
}

QString HttpTrackingProvider::eventName(const TrackingEvent &event)
{
    return trackingCategoryRawValue(event.category()) + u' ' + event.name();
}

QVariantMap HttpTrackingProvider::textProperties(const QVariantMap &properties)
{
    QVariantMap texts;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        texts.insert(it.key(), it.value().typeId() == QMetaType::QString ? it.value().toString() : QString());
    return texts;
}

void HttpTrackingProvider::track(const TrackingEvent &event)
{
    send(eventName(event), textProperties(event.properties()));
}

void HttpTrackingProvider::track(const QString &eventName)
{
    send(eventName, {});
}

void HttpTrackingProvider::send(const QString &name, const QVariantMap &properties)
{
    if (!m_started || !isEnabled() || !m_network)
        return;
    QJsonObject body{{u"name"_s, name}, {u"installationId"_s, m_userIdentifier}};
    if (!properties.isEmpty())
        body.insert(u"properties"_s, QJsonObject::fromVariantMap(properties));

    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-App-Secret", m_secret.toUtf8());
    auto *sent = BoundedRequest::send(m_network, request, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact),
                                      m_limits, m_network);
    QObject::connect(sent, &BoundedRequest::finished, sent, [sent] {
        if (!sent->isSuccess())
            qCInfo(lcTracking).noquote() << sent->failureLine();
    });
}
