#include "HTTPEndpoint.h"

#include "NetworkPolicy.h"

using namespace Qt::Literals::StringLiterals;

namespace NetworkingKit {

QByteArray methodName(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::Get:
        return "GET";
    case HTTPMethod::Post:
        return "POST";
    case HTTPMethod::Delete:
        return "DELETE";
    case HTTPMethod::Put:
        return "PUT";
    case HTTPMethod::Patch:
        return "PATCH";
    case HTTPMethod::Update:
        return "UPDATE";
    }
    Q_UNREACHABLE();
    return "GET";
}

Endpoint Endpoint::at(const QUrl &base, const QString &path, HTTPMethod method)
{
    Endpoint endpoint;
    endpoint.scheme = base.scheme();
    endpoint.host = base.host();
    endpoint.port = base.port();
    QString prefix = base.path();
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    endpoint.path = prefix + path;
    endpoint.method = method;
    return endpoint;
}

std::optional<QUrl> Endpoint::url() const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(path, isPathEncoded ? QUrl::StrictMode : QUrl::DecodedMode);
    if (parameters && !parameters->isEmpty()) {
        QByteArray query;
        for (auto it = parameters->cbegin(); it != parameters->cend(); ++it) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    if (!url.isValid() || !path.startsWith(u'/') || !isPermittedEndpoint(url))
        return std::nullopt;
    return url;
}

} // namespace NetworkingKit
