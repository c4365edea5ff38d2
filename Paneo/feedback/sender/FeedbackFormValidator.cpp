#include "sender/FeedbackFormValidator.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

std::optional<QString> text(const QVariantMap &form, const char *key)
{
    const QVariant value = form.value(QString::fromLatin1(key));
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

} // namespace

QString FeedbackFormValidatorError::errorDescription() const
{
    switch (m_kind) {
    case Kind::attachmentIsTooBig:
        return QCoreApplication::translate("Feedback",
                                           "Unable to create feedback - there is at least one attached file that "
                                           "exceeds file size limit which is %1 mb.",
                                           "Feedback form")
            .arg(m_limit);
    case Kind::tooManyFiles:
        return QCoreApplication::translate(
                   "Feedback", "Unable to create feedback - too many files were selected. You can select %1 files.",
                   "Feedback form")
            .arg(m_limit);
    case Kind::emailNotProvided:
        return QCoreApplication::translate("Feedback", "Unable to create feedback - email is missing", "Feedback form");
    case Kind::nameNotProvided:
        return QCoreApplication::translate("Feedback", "Unable to create feedback - name is missing", "Feedback form");
    }
    Q_UNREACHABLE();
    return {};
}

FeedbackFormValidator::FeedbackFormValidator(QList<IssueType> issueTypes)
    : m_issueTypes(std::move(issueTypes))
{
}

std::variant<ValidatedFeedback, FeedbackFormValidatorError> FeedbackFormValidator::validate(const QVariantMap &form) const
{
    using Kind = FeedbackFormValidatorError::Kind;
    const std::optional<QString> email = text(form, FeedbackFormKey::email);
    if (!email)
        return FeedbackFormValidatorError(Kind::emailNotProvided);
    const std::optional<QString> name = text(form, FeedbackFormKey::name);
    if (!name)
        return FeedbackFormValidatorError(Kind::nameNotProvided);

    const QList<QUrl> files = attachmentURLs(form);
    if (files.size() > maximumFileCount)
        return FeedbackFormValidatorError(Kind::tooManyFiles, maximumFileCount);
    // A link counts as its target. A file that is gone or not a regular one
    // passes here; the upload refuses it before anything is created.
    const bool oversized = std::any_of(files.begin(), files.end(), [](const QUrl &file) {
        return QFileInfo(file.toLocalFile()).size() > maximumFileSize;
    });
    if (oversized)
        return FeedbackFormValidatorError(Kind::attachmentIsTooBig, int(maximumFileSize / (1024 * 1024)));

    ValidatedFeedback feedback{*name, *email, details(form), std::nullopt, files};
    if (const std::optional<IssueType> type = matchingIssueTypeName(form))
        feedback.subject = type->name;
    else
        feedback.subject = text(form, FeedbackFormKey::subject);
    return feedback;
}

std::optional<IssueType> FeedbackFormValidator::matchingIssueTypeName(const QVariantMap &form) const
{
    if (const std::optional<QString> subject = text(form, FeedbackFormKey::subject)) {
        for (const IssueType &type : m_issueTypes) {
            if (type.localizedTitle() == *subject)
                return type;
        }
    }
    if (m_issueTypes.isEmpty())
        return std::nullopt;
    return m_issueTypes.first();
}

QList<QUrl> FeedbackFormValidator::attachmentURLs(const QVariantMap &form)
{
    QList<QUrl> files;
    const QVariant attachments = form.value(QString::fromLatin1(FeedbackFormKey::attachments));
    if (attachments.metaType() == QMetaType::fromType<QList<QUrl>>())
        files = attachments.value<QList<QUrl>>();
    const QVariant profile = form.value(QString::fromLatin1(FeedbackFormKey::systemProfile));
    if (profile.metaType() == QMetaType::fromType<QUrl>())
        files.append(profile.toUrl());
    return files;
}

QString FeedbackFormValidator::details(const QVariantMap &form)
{
    return text(form, FeedbackFormKey::details).value_or(QString());
}

} // namespace paneo
