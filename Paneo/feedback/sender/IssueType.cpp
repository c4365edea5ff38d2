#include "sender/IssueType.h"

#include <QCoreApplication>

namespace paneo {

namespace {

// The names are translation keys; the table marks them for the translators.
struct Text {
    const char *source;
    const char *comment;
};

const Text issueTypeNames[] = {
    QT_TRANSLATE_NOOP3("Feedback", "Feedback", "Feedback form"),
    QT_TRANSLATE_NOOP3("Feedback", "Feature Request", "Feedback form"),
    QT_TRANSLATE_NOOP3("Feedback", "Bug Report", "Feedback form"),
    QT_TRANSLATE_NOOP3("Feedback", "Support Request", "Feedback form"),
};

} // namespace

QString IssueType::localizedTitle() const
{
    return QCoreApplication::translate("Feedback", name.toUtf8().constData(), "Feedback form");
}

const QList<IssueType> &issueTypes()
{
    using TrelloKit::LabelColor;
    static const QList<IssueType> types{
        {QString::fromLatin1(issueTypeNames[0].source), LabelColor::green},
        {QString::fromLatin1(issueTypeNames[1].source), LabelColor::yellow},
        {QString::fromLatin1(issueTypeNames[2].source), LabelColor::red},
        {QString::fromLatin1(issueTypeNames[3].source), LabelColor::blue},
    };
    return types;
}

QStringList localizedIssueTypeNames(const QList<IssueType> &types)
{
    QStringList names;
    for (const IssueType &type : types)
        names.append(type.localizedTitle());
    return names;
}

} // namespace paneo
