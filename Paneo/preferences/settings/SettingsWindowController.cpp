/*
 * Builds the settings window as a toolbar of checkable actions above a stacked widget of panes.
 * The width is fixed once to the widest pane or the toolbar. The height follows the shown pane:
 * showPane sets it on each selection, and the event filter fits it again when that pane's layout
 * changes. A size animation moves the height unless motion is reduced, and keyboard shortcuts
 * close the window or step through the panes.
 */
#include "settings/SettingsWindowController.h"

#include "settings/AboutViewController.h"
#include "settings/DisplayPreferencesViewController.h"
#include "settings/MainPreferencesViewController.h"
#include "settings/SettingsPane.h"
#include "settings/ShortcutsViewController.h"
#include "settings/UpdatesPreferencesViewController.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLayout>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

SettingsWindowController::SettingsWindowController(const SettingsDependencies &dependencies, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_dependencies(dependencies)
    , m_toolbar(new QToolBar(this))
    , m_actions(new QActionGroup(this))
    , m_stack(new QStackedWidget(this))
    , m_heightAnimation(new QPropertyAnimation(this, "size", this))
{
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("Preferences", "Settings", "Settings window title"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMovable(false);
    m_actions->setExclusive(true);
    m_heightAnimation->setDuration(heightAnimationMs);
    m_heightAnimation->setEasingCurve(QEasingCurve::InOutCubic);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_stack, 1);
    // The window takes the height the code gives it, not the largest pane's.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    // The order of adding is the toolbar order and the order stepPane cycles through. The first
    // pane is shown first.
    addPane(new MainPreferencesViewController(dependencies));
    addPane(new DisplayPreferencesViewController(dependencies));
    addPane(new ShortcutsViewController(dependencies.quickActionChanges));
    addPane(new UpdatesPreferencesViewController(dependencies));
    addPane(new AboutViewController(dependencies.website));
    // The toolbar is hidden when there is only one pane, and heightFor then leaves its height out.
    m_toolbar->setVisible(m_panes.size() > 1);

    // Example: panes hinting 420, 480 and 390 pixels wide with a 450-pixel toolbar give a fixed
    // width of 480.
    int width = 0;
    for (const SettingsPane *pane : std::as_const(m_panes))
        width = std::max(width, pane->sizeHint().width());
    width = std::max(width, m_toolbar->sizeHint().width());
    setFixedWidth(width);
    // Shown without animation, since the window is not on screen yet.
    showPane(m_panes.constFirst(), false);
    addKeyboardShortcuts();
}

void SettingsWindowController::addKeyboardShortcuts()
{
    // Each shortcut is parented to the window, so it lives exactly as long as the window.
    const auto add = [this](const QKeySequence &keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        add(keys, &QWidget::close);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        add(keys, [this] { stepPane(1); });
    // Shift+Tab arrives as Backtab, so both forms are listed for the backward step.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        add(keys, [this] { stepPane(-1); });
}

void SettingsWindowController::stepPane(int step)
{
    const qsizetype count = m_panes.size();
    const qsizetype index = m_panes.indexOf(selectedPane());
    // The double modulo wraps in both directions. With 5 panes, index 0 and step -1 give (-1 % 5 +
    // 5) % 5 = 4, the last pane.
    showPane(m_panes.at(((index + step) % count + count) % count), isVisible());
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::addPane(SettingsPane *pane)
{
    // A hidden pane takes no room, so the window can be as tall as the shown one.
    pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The filter watches for LayoutRequest events; see eventFilter.
    pane->installEventFilter(this);
    m_stack->addWidget(pane);
    m_panes.append(pane);
    QAction *action = m_toolbar->addAction(pane->toolbarIcon(), pane->paneTitle());
    action->setCheckable(true);
    action->setObjectName(pane->paneIdentifier());
    m_actions->addAction(action);
    // A toolbar click asks for animation, and showPane still skips it when motion is reduced.
    connect(action, &QAction::triggered, this, [this, pane] { showPane(pane, true); });
}

SettingsPane *SettingsWindowController::pane(const QString &identifier) const
{
    // A linear search by identifier that returns null when nothing matches, in which case
    // selectPane does nothing.
    for (SettingsPane *candidate : m_panes) {
        if (candidate->paneIdentifier() == identifier)
            return candidate;
    }
    return nullptr;
}

SettingsPane *SettingsWindowController::selectedPane() const
{
    return qobject_cast<SettingsPane *>(m_stack->currentWidget());
}

void SettingsWindowController::selectPane(const QString &identifier)
{
    if (SettingsPane *found = pane(identifier))
        showPane(found, isVisible());
}

int SettingsWindowController::heightFor(const SettingsPane *pane) const
{
    // Matches the toolbar visibility set in the constructor.
    const int toolbar = m_panes.size() > 1 ? m_toolbar->sizeHint().height() : 0;
    // The height the layout needs at the fixed width, or -1 without a layout so that sizeHint
    // decides. Example: a layout needing 300 with a hint of 280 and a 50-pixel toolbar gives 350.
    const int content = pane->layout() ? pane->layout()->totalHeightForWidth(width()) : -1;
    return toolbar + std::max(content, pane->sizeHint().height());
}

// The fit is deferred with a zero timer so it runs after the pending layout request has been
// handled. The base result is returned, so the event still reaches the pane.
bool SettingsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The shown pane's content changed its size (a display of another shape,
    // a note that appears): the window follows, so nothing is cut off.
    if (event->type() == QEvent::LayoutRequest && watched == selectedPane())
        QTimer::singleShot(0, this, &SettingsWindowController::fitSelectedPane);
    return QWidget::eventFilter(watched, event);
}

void SettingsWindowController::fitSelectedPane()
{
    const QSize target(width(), heightFor(selectedPane()));
    // A running animation is retargeted rather than cut short, so a pane that grows mid-animation
    // ends at its new height. Otherwise the window is resized only when the size actually differs.
    if (m_heightAnimation->state() == QAbstractAnimation::Running)
        m_heightAnimation->setEndValue(target);
    else if (size() != target)
        resize(target);
}

void SettingsWindowController::showPane(SettingsPane *pane, bool animated)
{
    // Exactly one action ends checked, the one named after the pane. This also updates the toolbar
    // when a pane is chosen by keyboard or by selectPane.
    for (QAction *action : m_actions->actions())
        action->setChecked(action->objectName() == pane->paneIdentifier());
    // The previous pane goes back to Ignored, so the stack stops sizing itself for it.
    if (QWidget *old = m_stack->currentWidget(); old && old != pane)
        old->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pane->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_stack->setCurrentWidget(pane);
    const QSize target(width(), heightFor(pane));
    // Any running animation is stopped first, so a quick second selection starts from the window's
    // current size.
    m_heightAnimation->stop();
    if (animated && !m_dependencies.motionReduced()) {
        m_heightAnimation->setStartValue(size());
        m_heightAnimation->setEndValue(target);
        m_heightAnimation->start();
    } else {
        resize(target);
    }
    // Called once the pane is current, and only then is the identifier announced.
    pane->paneDidAppear();
    Q_EMIT paneSelected(pane->paneIdentifier());
}

} // namespace paneo
