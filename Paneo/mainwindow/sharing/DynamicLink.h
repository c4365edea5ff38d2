#pragma once

#include <QList>
#include <QString>

#include <optional>

class QJsonDocument;
class QJsonObject;

namespace paneo {

// The records of the short-link service; JSON keys equal the field names
// unless a comment says otherwise.

struct DynamicLinkRequest {
    struct DynamicLinkInfo {
        QString domainUriPrefix;
        QString link;
    };
    struct Suffix {
        QString option;
    };

    DynamicLinkInfo dynamicLinkInfo;
    Suffix suffix;

    QJsonObject toJson() const;
};

struct DynamicLinkResponse {
    QString shortLink;

    // Needs a text "shortLink".
    static std::optional<DynamicLinkResponse> fromJson(const QJsonDocument &document);
};

// The service's error reply. Every field is optional, so any JSON object reads
// as one (absent and null keys leave a field empty); an array, a field of the
// wrong type or a body that is not JSON does not.
struct DynamicLinkError {
    struct FieldViolation {
        std::optional<QString> fieldViolationDescription; // JSON key "description"
    };
    struct Detail {
        std::optional<QString> type; // JSON key "@type"
        std::optional<QList<FieldViolation>> fieldViolations;
    };
    struct Error {
        std::optional<qint64> code;
        std::optional<QString> message;
        std::optional<QString> status;
        std::optional<QList<Detail>> details;
    };

    std::optional<Error> error;

    static std::optional<DynamicLinkError> fromJson(const QJsonDocument &document);
    // The record carries no message of its own.
    QString localizedDescription() const;
};

} // namespace paneo
