#include "AccessibilityWindowController.h"

#include "AccessibilityViewController.h"
#include "StoryboardScene.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace paneo {

AccessibilityWindowController::AccessibilityWindowController(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_contentViewController(new AccessibilityViewController(this))
{
    setWindowTitle(tr("Paneo", "Accessibility permission window title"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentViewController);
}

AccessibilityWindowController::~AccessibilityWindowController() = default;

AccessibilityHelper::WindowFactory AccessibilityWindowController::factory()
{
    return [] {
        return std::unique_ptr<AccessibilityPermissionWindow>(
            instantiateAccessibilityWindow(StoryboardScene::accessibilityWindow).first);
    };
}

void AccessibilityWindowController::setGrantAccess(std::function<void()> grantAccess)
{
    m_contentViewController->grantAccess = std::move(grantAccess);
}

void AccessibilityWindowController::setMissingRequirements(const x11::XServerCapabilities &capabilities)
{
    m_contentViewController->setMissingRequirements(capabilities);
}

void AccessibilityWindowController::showPermissionWindow()
{
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void AccessibilityWindowController::closePermissionWindow()
{
    // Hiding sends no close event, so the application goes on.
    hide();
}

void AccessibilityWindowController::quit()
{
    QCoreApplication::quit();
}

void AccessibilityWindowController::closeEvent(QCloseEvent *event)
{
    event->accept();
    quit();
}

} // namespace paneo
