#include "sharing/DynamicLink.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Reads optional fields of one JSON object; a present, non-null field of the
// wrong type fails the whole record.
class OptionalFields
{
public:
    explicit OptionalFields(const QJsonObject &object)
        : m_object(object)
    {
    }

    bool isValid() const { return m_valid; }

    std::optional<QString> text(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (isAbsent(value))
            return std::nullopt;
        m_valid = m_valid && value.isString();
        return value.toString();
    }

    std::optional<qint64> integer(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (isAbsent(value))
            return std::nullopt;
        const double number = value.toDouble();
        m_valid = m_valid && value.isDouble() && std::trunc(number) == number && std::abs(number) < 9.0e15;
        return qint64(number);
    }

    template<typename T>
    std::optional<T> object(const QString &key, std::optional<T> (*read)(const QJsonValue &))
    {
        const QJsonValue value = m_object.value(key);
        if (isAbsent(value))
            return std::nullopt;
        std::optional<T> result = read(value);
        m_valid = m_valid && result.has_value();
        return result;
    }

    template<typename T>
    std::optional<QList<T>> list(const QString &key, std::optional<T> (*read)(const QJsonValue &))
    {
        const QJsonValue value = m_object.value(key);
        if (isAbsent(value))
            return std::nullopt;
        m_valid = m_valid && value.isArray();
        QList<T> items;
        for (const QJsonValue &element : value.toArray()) {
            std::optional<T> item = read(element);
            m_valid = m_valid && item.has_value();
            if (item)
                items.append(std::move(*item));
        }
        return items;
    }

private:
    static bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

    QJsonObject m_object;
    bool m_valid = true;
};

std::optional<DynamicLinkError::FieldViolation> readFieldViolation(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    OptionalFields fields(value.toObject());
    DynamicLinkError::FieldViolation violation{fields.text(u"description"_s)};
    return fields.isValid() ? std::optional(violation) : std::nullopt;
}

std::optional<DynamicLinkError::Detail> readDetail(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    OptionalFields fields(value.toObject());
    DynamicLinkError::Detail detail;
    detail.type = fields.text(u"@type"_s);
    detail.fieldViolations = fields.list(u"fieldViolations"_s, &readFieldViolation);
    return fields.isValid() ? std::optional(detail) : std::nullopt;
}

std::optional<DynamicLinkError::Error> readError(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    OptionalFields fields(value.toObject());
    DynamicLinkError::Error error;
    error.code = fields.integer(u"code"_s);
    error.message = fields.text(u"message"_s);
    error.status = fields.text(u"status"_s);
    error.details = fields.list(u"details"_s, &readDetail);
    return fields.isValid() ? std::optional(error) : std::nullopt;
}

} // namespace

QJsonObject DynamicLinkRequest::toJson() const
{
    return {
        {u"dynamicLinkInfo"_s,
         QJsonObject{{u"domainUriPrefix"_s, dynamicLinkInfo.domainUriPrefix}, {u"link"_s, dynamicLinkInfo.link}}},
        {u"suffix"_s, QJsonObject{{u"option"_s, suffix.option}}},
    };
}

std::optional<DynamicLinkResponse> DynamicLinkResponse::fromJson(const QJsonDocument &document)
{
    const QJsonValue shortLink = document.object().value(u"shortLink"_s);
    if (!document.isObject() || !shortLink.isString())
        return std::nullopt;
    return DynamicLinkResponse{shortLink.toString()};
}

std::optional<DynamicLinkError> DynamicLinkError::fromJson(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::nullopt;
    OptionalFields fields(document.object());
    DynamicLinkError error{fields.object(u"error"_s, &readError)};
    return fields.isValid() ? std::optional(error) : std::nullopt;
}

QString DynamicLinkError::localizedDescription() const
{
    return QCoreApplication::translate("paneo::DynamicLinkError", "The operation could not be completed.");
}

} // namespace paneo
