#pragma once

#include "sender/IssueType.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace paneo {

// The keys of the form the feedback window hands to its sender. Texts are
// QString, "attachments" a QList<QUrl> of local files, "system_profile" one QUrl.
namespace FeedbackFormKey {
inline constexpr auto email = "email";
inline constexpr auto name = "name";
inline constexpr auto details = "details";
inline constexpr auto subject = "subject";
inline constexpr auto attachments = "attachments";
inline constexpr auto systemProfile = "system_profile";
} // namespace FeedbackFormKey

// Why a form was refused, with a message for the user.
class FeedbackFormValidatorError
{
public:
    enum class Kind { attachmentIsTooBig, tooManyFiles, emailNotProvided, nameNotProvided };

    FeedbackFormValidatorError(Kind kind, int limit = 0)
        : m_kind(kind)
        , m_limit(limit)
    {
    }

    Kind kind() const { return m_kind; }
    // The size limit in megabytes, or the greatest number of files.
    int limit() const { return m_limit; }
    QString errorDescription() const;

    friend bool operator==(const FeedbackFormValidatorError &, const FeedbackFormValidatorError &) = default;

private:
    Kind m_kind;
    int m_limit;
};

// The form, unpacked.
struct ValidatedFeedback {
    QString name;
    QString email;
    QString details;
    std::optional<QString> subject; // the issue type's own name
    QList<QUrl> attachments;        // the user's files, then the system profile
};

// Checks the form before anything is sent.
class FeedbackFormValidator
{
public:
    // Files in all, the system profile included.
    static constexpr int maximumFileCount = 6;
    static constexpr qint64 maximumFileSize = 10 * 1024 * 1024;

    explicit FeedbackFormValidator(QList<IssueType> issueTypes);

    std::variant<ValidatedFeedback, FeedbackFormValidatorError> validate(const QVariantMap &form) const;

    // The issue type whose localized title is the subject; the first one when
    // none is; none only without issue types.
    std::optional<IssueType> matchingIssueTypeName(const QVariantMap &form) const;
    // "attachments", then "system_profile".
    static QList<QUrl> attachmentURLs(const QVariantMap &form);
    // The message; empty when absent.
    static QString details(const QVariantMap &form);

private:
    QList<IssueType> m_issueTypes;
};

} // namespace paneo
