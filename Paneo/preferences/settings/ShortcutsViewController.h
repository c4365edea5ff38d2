#pragma once

#include "views/QuickActionsView.h"
#include "settings/SettingsPane.h"

class QVBoxLayout;

namespace KeyboardShortcuts {
class Recorder;
}

namespace paneo {

// A quick action's row with a recorder for its global shortcut.
class QuickActionsShortcutView : public QuickActionsView
{
    Q_OBJECT

public:
    explicit QuickActionsShortcutView(QuickActionChanges *changes, QWidget *parent = nullptr);

    void setAction(QuickAction action) override;

    QWidget *shortcutContainer() const { return m_shortcutContainer; }
    KeyboardShortcuts::Recorder *recorder() const { return m_recorder; }

private:
    QWidget *m_shortcutContainer;
    KeyboardShortcuts::Recorder *m_recorder = nullptr;
};

// The Shortcuts pane: one row per quick action the main window offers, with
// a shortcut recorder for those that can have a shortcut, and a switch that
// shows or hides the action in the main window and tells the changes.
class ShortcutsViewController : public SettingsPane
{
    Q_OBJECT

public:
    explicit ShortcutsViewController(QuickActionChanges *changes, QWidget *parent = nullptr);

    QVBoxLayout *contentStackView() const { return m_contentStackView; }
    // The rows in order, the separator left out.
    QList<QuickActionsView *> rows() const;

private:
    QVBoxLayout *m_contentStackView;
};

} // namespace paneo
