#pragma once

#include <LabelColor.h>

#include <QList>
#include <QString>

namespace paneo {

// A kind of feedback the user picks as the form's subject; the name of its
// label on the board and the start of the card's title.
struct IssueType {
    QString name;
    TrelloKit::LabelColor color;

    // The name in the user's language.
    QString localizedTitle() const;

    friend bool operator==(const IssueType &, const IssueType &) = default;
};

// Feedback, Feature Request, Bug Report, Support Request. The first is the
// fallback of subject matching; missing labels are made in this order.
const QList<IssueType> &issueTypes();

// The form's subject choices, in table order.
QStringList localizedIssueTypeNames(const QList<IssueType> &types);

} // namespace paneo
