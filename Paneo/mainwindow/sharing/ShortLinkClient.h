#pragma once

#include "sharing/DynamicLink.h"

#include <HTTPClient.h>

#include <QUrl>

namespace paneo {

// Turns a long address into a short link with one JSON request to the
// short-link service. Holds nothing but the service's address and key.
class ShortLinkClient
{
public:
    // Sent as the query item "key" of every request.
    struct AuthorizationParameters {
        QString key;
    };

    using Completion = std::function<void(const NetworkingKit::Result<QString> &shortLink)>;

    ShortLinkClient(QUrl serviceUrl, AuthorizationParameters authorizationParameters,
                    NetworkingKit::HTTPClient *http);

    // POST <service>/v1/shortLinks?key=... with the request as its JSON body.
    NetworkingKit::Endpoint shortUrlEndpoint(const DynamicLinkRequest &request) const;

    // The completion runs once, later, on this thread, with the short link or
    // the HTTP layer's error (which is logged first).
    NetworkingKit::PendingRequest shorten(const QString &link, const QString &domainUriPrefix, const QString &option,
                                          Completion completion) const;

private:
    QUrl m_serviceUrl;
    AuthorizationParameters m_authorizationParameters;
    NetworkingKit::HTTPClient *m_http;
};

} // namespace paneo
