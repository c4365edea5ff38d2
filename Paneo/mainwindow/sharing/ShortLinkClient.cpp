#include "sharing/ShortLinkClient.h"

#include "MainWindowLog.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area shortLinkClientLog{lcMainWindow, u"ShortLinkClient"};
using namespace NetworkingKit;

namespace paneo {

ShortLinkClient::ShortLinkClient(QUrl serviceUrl, AuthorizationParameters authorizationParameters, HTTPClient *http)
    : m_serviceUrl(std::move(serviceUrl))
    , m_authorizationParameters(std::move(authorizationParameters))
    , m_http(http)
{
}

Endpoint ShortLinkClient::shortUrlEndpoint(const DynamicLinkRequest &request) const
{
    Endpoint endpoint = Endpoint::at(m_serviceUrl, u"/v1/shortLinks"_s, HTTPMethod::Post);
    endpoint.headers = {{u"Content-Type"_s, u"application/json;charset=utf-8"_s}};
    endpoint.body = QJsonDocument(request.toJson());
    endpoint.parameters = QMap<QString, QString>{{u"key"_s, m_authorizationParameters.key}};
    return endpoint;
}

PendingRequest ShortLinkClient::shorten(const QString &link, const QString &domainUriPrefix, const QString &option,
                                        Completion completion) const
{
    const DynamicLinkRequest request{{domainUriPrefix, link}, {option}};
    return m_http->sendRequest<DynamicLinkResponse, DynamicLinkError>(
        shortUrlEndpoint(request), true, [completion = std::move(completion)](const Result<DynamicLinkResponse> &result) {
            if (const auto *error = std::get_if<NetworkingError>(&result)) {
                Log::error(shortLinkClientLog, error->errorDescription());
                completion(*error);
                return;
            }
            completion(std::get<DynamicLinkResponse>(result).shortLink);
        });
}

} // namespace paneo
