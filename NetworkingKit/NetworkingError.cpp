#include "NetworkingError.h"

using namespace Qt::Literals::StringLiterals;

namespace NetworkingKit {

NetworkingError NetworkingError::unexpectedStatusCode(int statusCode)
{
    NetworkingError error(Kind::UnexpectedStatusCode);
    error.m_statusCode = statusCode;
    return error;
}

NetworkingError NetworkingError::unknown(const NetworkingError &cause)
{
    NetworkingError error(Kind::Unknown);
    error.m_cause = std::make_shared<const NetworkingError>(cause);
    error.m_statusCode = cause.m_statusCode;
    return error;
}

NetworkingError NetworkingError::unknown(const TransportError &cause)
{
    NetworkingError error(Kind::Unknown);
    error.m_transport = cause;
    return error;
}

NetworkingError NetworkingError::decode()
{
    return NetworkingError(Kind::Decode);
}

NetworkingError NetworkingError::invalidURL()
{
    return NetworkingError(Kind::InvalidURL);
}

NetworkingError NetworkingError::invalidFile()
{
    return NetworkingError(Kind::InvalidFile);
}

NetworkingError NetworkingError::noResponse()
{
    return NetworkingError(Kind::NoResponse);
}

NetworkingError NetworkingError::unauthorized()
{
    NetworkingError error(Kind::Unauthorized);
    error.m_statusCode = 401;
    return error;
}

QString NetworkingError::errorDescription() const
{
    switch (m_kind) {
    case Kind::UnexpectedStatusCode:
        return u"Unexpected status code "_s + QString::number(m_statusCode);
    case Kind::Unknown:
        return u"Unknown error. "_s
            + (m_cause ? m_cause->errorDescription() : m_transport ? m_transport->description : QString());
    case Kind::ServerError:
        return u"Server error. "_s + m_serverDescription;
    case Kind::Decode:
        return u"Decode error"_s;
    case Kind::InvalidURL:
        return u"Invalid URL"_s;
    case Kind::InvalidFile:
        return u"invalid File"_s;
    case Kind::NoResponse:
        return u"No response"_s;
    case Kind::Unauthorized:
        return u"Session expired"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace NetworkingKit
