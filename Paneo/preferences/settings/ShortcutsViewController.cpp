/*
 * Builds the Shortcuts pane: an intro label over a column of rows. Quick actions that have a key
 * come first, each as a QuickActionsShortcutView with a recorder, then a separator, then the
 * keyless actions as plain QuickActionsView rows. Every row shares the one QuickActionChanges
 * object passed in, and rows() reads the rows back from the column's layout.
 */
#include "settings/ShortcutsViewController.h"

#include <Recorder.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

QuickActionsShortcutView::QuickActionsShortcutView(QuickActionChanges *changes, QWidget *parent)
    : QuickActionsView(changes, parent)
    , m_shortcutContainer(new QWidget(this))
{
    auto *containerLayout = new QHBoxLayout(m_shortcutContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // Between the texts and the switch.
    if (auto *row = qobject_cast<QHBoxLayout *>(layout()))
        row->insertWidget(row->count() - 1, m_shortcutContainer);
}

void QuickActionsShortcutView::setAction(QuickAction action)
{
    QuickActionsView::setAction(action);
    // Drops the recorder of an earlier action, so calling setAction again still leaves a single
    // recorder in the container; on the first call the pointer is null and the delete does
    // nothing.
    delete m_recorder;
    m_recorder = new KeyboardShortcuts::Recorder(KeyboardShortcuts::Name(action.key()), {}, m_shortcutContainer);
    // An action with an empty key gets a recorder that cannot be used.
    m_recorder->setEnabled(!action.key().isEmpty());
    m_shortcutContainer->layout()->addWidget(m_recorder);
}

ShortcutsViewController::ShortcutsViewController(QuickActionChanges *changes, QWidget *parent)
    : SettingsPane(u"Shortcuts"_s,
                   QCoreApplication::translate("Preferences", "Shortcuts", "Shown in the shortcuts prefs window"),
                   ui::Icon::keyboard, parent)
    , m_contentStackView(new QVBoxLayout)
{
    auto *intro = new QLabel(QCoreApplication::translate(
                                 "Preferences",
                                 "Give a quick action a shortcut that works in every application, and choose which "
                                 "actions the main window shows.",
                                 "Shortcuts preferences"),
                             this);
    intro->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(m_contentStackView);
    layout->addStretch();

    QList<QuickAction> withShortcut;
    QList<QuickAction> withoutShortcut;
    // Each group keeps the order that mainScreenActions gives.
    for (const QuickAction action : QuickAction::mainScreenActions())
        (action.key().isEmpty() ? withoutShortcut : withShortcut).append(action);

    for (const QuickAction action : std::as_const(withShortcut)) {
        auto *row = new QuickActionsShortcutView(changes, this);
        row->setAction(action);
        m_contentStackView->addWidget(row);
    }
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // The separator is added even when one of the groups is empty.
    m_contentStackView->addWidget(separator);
    for (const QuickAction action : std::as_const(withoutShortcut)) {
        auto *row = new QuickActionsView(changes, this);
        row->setAction(action);
        m_contentStackView->addWidget(row);
    }
}

QList<QuickActionsView *> ShortcutsViewController::rows() const
{
    QList<QuickActionsView *> found;
    for (int i = 0; i < m_contentStackView->count(); ++i) {
        // The cast skips the separator, a plain QFrame, and keeps both kinds of row, since the
        // shortcut row derives from QuickActionsView.
        if (auto *row = qobject_cast<QuickActionsView *>(m_contentStackView->itemAt(i)->widget()))
            found.append(row);
    }
    return found;
}

} // namespace paneo
