#pragma once

#include "help/HelpTopic.h"

#include <QPointer>
#include <optional>

class QAbstractButton;
class QWidget;

namespace paneo {

class HelpWindowController;
class TutorialsManager;

// The topic a help button names by its object name; none for another name.
std::optional<HelpTopic> helpTopic(const QString &identifier);

// A round "?" button that opens the help window at its topic; hidden when
// there is no video for the topic.
QAbstractButton *makeHelpButton(HelpTopic topic, TutorialsManager *tutorials, QWidget *parent);

// The help window of one pane, made on the first request and kept.
class HelpWindowHolder
{
public:
    explicit HelpWindowHolder(TutorialsManager *tutorials);
    ~HelpWindowHolder();

    // Shows the topic named by the sender's object name. A sender without a
    // name is logged as an error; a name that is no topic does nothing.
    void onHelp(const QObject *sender);
    HelpWindowController *window() const;

private:
    TutorialsManager *m_tutorials;
    QPointer<HelpWindowController> m_window;
};

} // namespace paneo
