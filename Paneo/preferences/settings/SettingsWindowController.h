#pragma once

#include "settings/SettingsDependencies.h"

#include <QWidget>

class QActionGroup;
class QPropertyAnimation;
class QStackedWidget;
class QToolBar;

namespace paneo {

class SettingsPane;

// The settings window: a toolbar with one button per pane over the pane
// shown, General, Displays, Shortcuts, Updates and About in that order. The
// window's height follows the pane, animated unless motion is reduced, also
// when the pane's content changes size. Escape and Ctrl+W close it, Ctrl+Tab
// and Ctrl+PgDown show the next pane, Ctrl+Shift+Tab and Ctrl+PgUp the one
// before. It deletes itself, with its panes, when closed.
class SettingsWindowController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int heightAnimationMs = 250;

    explicit SettingsWindowController(const SettingsDependencies &dependencies, QWidget *parent = nullptr);
    ~SettingsWindowController() override;

    QList<SettingsPane *> panes() const { return m_panes; }
    SettingsPane *pane(const QString &identifier) const;
    SettingsPane *selectedPane() const;
    // Shows the pane with this identifier; an unknown one changes nothing.
    void selectPane(const QString &identifier);

    QToolBar *toolbar() const { return m_toolbar; }
    QPropertyAnimation *heightAnimation() const { return m_heightAnimation; }
    // The height the window takes for the pane.
    int heightFor(const SettingsPane *pane) const;

Q_SIGNALS:
    void paneSelected(const QString &identifier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPane(SettingsPane *pane);
    void addKeyboardShortcuts();
    void showPane(SettingsPane *pane, bool animated);
    // Shows the pane `step` places on in toolbar order, wrapping at the ends.
    void stepPane(int step);
    void fitSelectedPane();

    SettingsDependencies m_dependencies;
    QToolBar *m_toolbar;
    QActionGroup *m_actions;
    QStackedWidget *m_stack;
    QPropertyAnimation *m_heightAnimation;
    QList<SettingsPane *> m_panes;
};

} // namespace paneo
