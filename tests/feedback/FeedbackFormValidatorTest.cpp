// The checks a feedback form passes before anything is sent, and the card
// title and description made from it.

#include "QtPrinters.h"
#include "sender/FeedbackFormValidator.h"
#include "sender/TrelloSendJob.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;
using Kind = FeedbackFormValidatorError::Kind;

namespace {

class FeedbackFormValidatorTest : public ::testing::Test
{
protected:
    // A sparse file: its size is what the validator reads, no disk is used.
    QUrl file(const QString &name, qint64 size)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return QUrl::fromLocalFile(f.fileName());
    }

    // A symbolic link named `name` to `target`.
    QUrl link(const QString &name, const QUrl &target)
    {
        EXPECT_TRUE(QFile::link(target.toLocalFile(), dir.filePath(name)));
        return QUrl::fromLocalFile(dir.filePath(name));
    }

    QList<QUrl> files(int count, qint64 size = 10)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i)
            urls.append(file(u"file%1.txt"_s.arg(i), size));
        return urls;
    }

    QTemporaryDir dir;
    FeedbackFormValidator validator{issueTypes()};
};

QVariantMap form(QList<QUrl> attachments = {}, std::optional<QUrl> profile = std::nullopt)
{
    QVariantMap map{{u"email"_s, u""_s}, {u"name"_s, u""_s}};
    if (!attachments.isEmpty())
        map.insert(u"attachments"_s, QVariant::fromValue(attachments));
    if (profile)
        map.insert(u"system_profile"_s, *profile);
    return map;
}

} // namespace

TEST_F(FeedbackFormValidatorTest, RefusesFormsInRuleOrder)
{
    // Each form and the first rule it breaks (none: it passes).
    constexpr qint64 limit = 10 * 1024 * 1024;
    struct Case {
        const char *what;
        QVariantMap form;
        std::optional<FeedbackFormValidatorError> error;
    };
    const Case cases[] = {
        {"neither email nor name", {}, FeedbackFormValidatorError(Kind::emailNotProvided)},
        {"email is a number", {{u"email"_s, 42}, {u"name"_s, u"Ana"_s}}, FeedbackFormValidatorError(Kind::emailNotProvided)},
        {"no name", {{u"email"_s, u"a@b.c"_s}}, FeedbackFormValidatorError(Kind::nameNotProvided)},
        {"empty texts", form(), std::nullopt},
        {"5 files and the profile", form(files(5), file(u"profile.txt"_s, 3)), std::nullopt},
        {"7 files, one oversized", form(files(6) << file(u"big"_s, limit + 1)),
         FeedbackFormValidatorError(Kind::tooManyFiles, 6)},
        {"exactly the limit", form({file(u"edge"_s, limit)}), std::nullopt},
        {"one byte over, not first", form({file(u"small"_s, 1), file(u"over"_s, limit + 1)}),
         FeedbackFormValidatorError(Kind::attachmentIsTooBig, 10)},
        {"a sparse giant as the profile", form({}, file(u"giant"_s, 64 * limit)),
         FeedbackFormValidatorError(Kind::attachmentIsTooBig, 10)},
        {"a file that has gone", form({QUrl::fromLocalFile(dir.filePath(u"gone"_s))}), std::nullopt},
        {"a link to an oversized file", form({link(u"big-link"_s, file(u"linked"_s, limit + 1))}),
         FeedbackFormValidatorError(Kind::attachmentIsTooBig, 10)},
        {"a link to a small file", form({link(u"small-link"_s, file(u"linked-small"_s, 1))}), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto result = validator.validate(c.form);
        const auto *error = std::get_if<FeedbackFormValidatorError>(&result);
        EXPECT_EQ(error ? std::optional(*error) : std::nullopt, c.error) << c.what;
    }
    EXPECT_EQ(FeedbackFormValidatorError(Kind::tooManyFiles, 6).errorDescription(),
              u"Unable to create feedback - too many files were selected. You can select 6 files."_s);
    EXPECT_EQ(FeedbackFormValidatorError(Kind::attachmentIsTooBig, 10).errorDescription(),
              u"Unable to create feedback - there is at least one attached file that exceeds file size limit which "
              u"is 10 mb."_s);
}

TEST_F(FeedbackFormValidatorTest, UnpacksTheFormWithTheIssueTypesOwnName)
{
    // The subject is matched by its title; files come first, the profile last.
    const QUrl profile = file(u"profile.txt"_s, 1);
    QVariantMap map = form(files(2), profile);
    map.insert(u"subject"_s, u"Bug Report"_s);
    map.insert(u"details"_s, u"It broke"_s);
    const auto validated = std::get<ValidatedFeedback>(validator.validate(map));
    EXPECT_EQ(validated.subject, u"Bug Report"_s);
    EXPECT_EQ(validated.details, u"It broke"_s);
    ASSERT_EQ(validated.attachments.size(), 3);
    EXPECT_EQ(validated.attachments.last(), profile);

    map.insert(u"subject"_s, u"Complaint"_s);
    map.remove(u"details"_s);
    map.remove(u"attachments"_s);
    const auto fallback = std::get<ValidatedFeedback>(validator.validate(map));
    EXPECT_EQ(fallback.subject, u"Feedback"_s);
    EXPECT_EQ(fallback.details, QString());
    EXPECT_EQ(fallback.attachments, QList<QUrl>{profile});

    const auto noTypes = std::get<ValidatedFeedback>(FeedbackFormValidator({}).validate(map));
    EXPECT_EQ(noTypes.subject, u"Complaint"_s);
}

TEST(CardTextTest, TitleTakesTenSpaceSeparatedPieces)
{
    struct Case {
        std::optional<QString> subject;
        QString details;
        QString title;
    };
    const Case cases[] = {
        {u"Feedback"_s, u"one two three four five six seven eight nine ten"_s,
         u"Feedback | one two three four five six seven eight nine ten"_s},
        {u"Feedback"_s, u"one two three four five six seven eight nine ten eleven"_s,
         u"Feedback | one two three four five six seven eight nine ten..."_s},
        {u"Bug Report"_s, u"two  words"_s, u"Bug Report | two  words"_s},
        {u"Bug Report"_s, u"a b c d e f g h i  j"_s, u"Bug Report | a b c d e f g h i ..."_s},
        {u"Feedback"_s, QString(), u"Feedback | "_s},
        {u"Feedback"_s, u"line\nbreaks do not split"_s, u"Feedback | line\nbreaks do not split"_s},
        {std::nullopt, u"no subject"_s, u"no subject"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrelloSendJob::cardTitle(c.subject, c.details), c.title) << c.details.toStdString();

    ValidatedFeedback feedback{u"Ana"_s, u"ana@example.org"_s, QString(), u"Feedback"_s, {}};
    EXPECT_EQ(TrelloSendJob::cardDescription(feedback),
              u"**Name:** Ana\n**Email:** ana@example.org\n\n**Message:**\n\n"_s);
}
