#include "settings/HelpButton.h"

#include "PreferencesLog.h"
#include "help/HelpWindowController.h"
#include "help/TutorialsManager.h"

#include <QCoreApplication>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

std::optional<HelpTopic> helpTopic(const QString &identifier)
{
    for (const HelpTopic topic :
         {HelpTopic::assigningShortcuts, HelpTopic::basicActions, HelpTopic::createCustomLayouts,
          HelpTopic::distanceBetweenWindows, HelpTopic::layoutExport, HelpTopic::importLayouts,
          HelpTopic::windowUnderTheMouse}) {
        if (tutorialIdentifier(topic) == identifier)
            return topic;
    }
    return std::nullopt;
}

QAbstractButton *makeHelpButton(HelpTopic topic, TutorialsManager *tutorials, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // A button with no video behind it would lead nowhere.
    button->setVisible(tutorials && tutorials->tutorial(topic));
    button->setObjectName(tutorialIdentifier(topic));
    button->setText(u"?"_s);
    button->setAutoRaise(false);
    button->setFixedSize(22, 22);
    button->setStyleSheet(u"QToolButton { border: 1px solid palette(mid); border-radius: 11px; }"_s);
    button->setToolTip(QCoreApplication::translate("Preferences", "Show a short video about this", "Help button"));
    return button;
}

HelpWindowHolder::HelpWindowHolder(TutorialsManager *tutorials)
    : m_tutorials(tutorials)
{
}

HelpWindowHolder::~HelpWindowHolder()
{
    delete m_window;
}

HelpWindowController *HelpWindowHolder::window() const
{
    return m_window;
}

void HelpWindowHolder::onHelp(const QObject *sender)
{
    const QString identifier = sender ? sender->objectName() : QString();
    if (identifier.isEmpty()) {
        Log::error(lcPreferences, u"Could not get UI element identifier"_s);
        return;
    }
    if (!m_tutorials)
        return;
    if (!m_window)
        m_window = new HelpWindowController(m_tutorials);
    if (const auto topic = helpTopic(identifier))
        m_window->show(*topic);
}

} // namespace paneo
