#pragma once

#include "toplevel/Window.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace paneo {

// The widget: the target application's name and icon, the grid picker or the
// layouts gallery, the quick-action segments, the grid/layouts switch and,
// while the tray icon is hidden, a preferences button. A tool window without
// a frame, above the others, with rounded corners. It holds no logic: its
// controller fills it and reacts to its controls.
class MainWindow : public ui::Window
{
    Q_OBJECT

public:
    MainWindow(const AppSettingsStream &settings, AppearanceMonitor *appearance, QWidget *parent = nullptr);
    ~MainWindow() override;

    QLabel *appName() const { return m_appName; }
    QLabel *appIcon() const { return m_appIcon; }
    QToolButton *preferencesButton() const { return m_preferencesButton; }
    // Buttons with ids 0 (grid) and 1 (layouts).
    QButtonGroup *contentModeSegments() const { return m_contentModeSegments; }
    // One checkable button per quick action offered; rebuilt by the controller.
    QButtonGroup *quickActionSegments() const { return m_quickActionSegments; }
    void setQuickActionSegmentCount(int count);
    QAbstractButton *quickActionSegment(int index) const;

    // The two contents; each holds at most one view, given by the controller.
    QWidget *screensContainerView() const { return m_screensHost; }
    QWidget *layoutsContainer() const { return m_layoutsHost; }
    // The host takes ownership and drops any earlier content.
    void setScreensContainer(QWidget *container);
    void setLayoutsContent(QWidget *content);

    // The banner laid over the whole window while this version is no longer
    // supported; the window owns it and it starts hidden.
    QWidget *deprecationContainer() const { return m_deprecationContainer; }
    void setDeprecationContainer(QWidget *banner);

    // Keys typed now are for the window itself: it is the active window, and
    // no menu, popover or modal dialog of the application is over it.
    bool hasKeyboard() const;
    // A menu, popover or modal dialog of ours holds the keyboard.
    static bool ownMenuOrDialogOpen();

Q_SIGNALS:
    // The window is on screen and can take the focus.
    void exposed();
    // While shown, the content asks for another size than the window's (the
    // other content, a display that came or went).
    void contentSizeChanged();
    // While shown, the last modal dialog over it has closed.
    void unblocked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static void replaceContent(QWidget *host, QWidget *content);
    // The gear and the quick actions' pictures in their button's text colour,
    // light or dark; again whenever a button's colours change.
    void paintSymbol(QAbstractButton *button);

    QLabel *m_appIcon;
    QLabel *m_appName;
    QToolButton *m_preferencesButton;
    QButtonGroup *m_contentModeSegments;
    QButtonGroup *m_quickActionSegments;
    QWidget *m_quickActionBar;
    QWidget *m_screensHost;
    QWidget *m_layoutsHost;
    QWidget *m_deprecationContainer = nullptr;
};

} // namespace paneo
