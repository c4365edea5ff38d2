#include "windows/AccessibilityHelper.h"

#include "EngineLog.h"
#include "windows/AccessibilityPermissionWindow.h"

#include <x11/XConnection.h>
#include <x11/XServerCapabilities.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area accessibilityHelperLog{lcWindows, u"AccessibilityHelper"};

namespace paneo {

namespace {

constexpr int pollInterval = 500;

AccessibilityHelper::WindowFactory &windowFactory()
{
    static AccessibilityHelper::WindowFactory factory;
    return factory;
}

x11::XServerCapabilities probe()
{
    return x11::XServerCapabilities::probe(x11::XConnection::instance());
}

} // namespace

void AccessibilityHelper::setWindowFactory(WindowFactory factory)
{
    windowFactory() = std::move(factory);
}

AccessibilityHelper::AccessibilityHelper(QObject *parent)
    : QObject(parent)
{
    m_pollTimer.setInterval(pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &AccessibilityHelper::poll);
}

AccessibilityHelper::~AccessibilityHelper()
{
    if (m_accessibilityWindowController)
        m_accessibilityWindowController->closePermissionWindow();
}

bool AccessibilityHelper::checkAccess(std::function<void()> onGranted)
{
    const x11::XServerCapabilities capabilities = probe();
    if (capabilities.isComplete()) {
        if (onGranted)
            onGranted();
        return true;
    }
    if (onGranted)
        m_continuations.push_back(std::move(onGranted));
    showPermissionWindow();
    if (m_accessibilityWindowController)
        m_accessibilityWindowController->setMissingRequirements(capabilities);
    // A second request while waiting joins the running check instead of starting another.
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
    return false;
}

bool AccessibilityHelper::requestAccess(bool prompt)
{
    Q_UNUSED(prompt)
    const bool trusted = probe().isComplete();
    qInfo("Reading Accessibility privileges - Current access status %s", trusted ? "true" : "false");
    return trusted;
}

void AccessibilityHelper::showPermissionWindow()
{
    if (!m_accessibilityWindowController) {
        if (!windowFactory()) {
            Log::error(accessibilityHelperLog, u"No permission window was set up"_s);
            return;
        }
        m_accessibilityWindowController = windowFactory()();
        if (!m_accessibilityWindowController)
            return;
        m_accessibilityWindowController->setGrantAccess([gate = QPointer(this)] {
            if (gate)
                gate->requestAccess(true);
        });
    }
    m_accessibilityWindowController->showPermissionWindow();
}

void AccessibilityHelper::poll()
{
    const x11::XServerCapabilities capabilities = probe();
    if (!capabilities.isComplete()) {
        if (m_accessibilityWindowController)
            m_accessibilityWindowController->setMissingRequirements(capabilities);
        Q_EMIT didCheckAccess(false);
        return;
    }
    m_pollTimer.stop();
    if (auto window = std::move(m_accessibilityWindowController))
        window->closePermissionWindow();
    // A continuation may ask the gate again; it then waits on a fresh list.
    const auto continuations = std::exchange(m_continuations, {});
    const QPointer gate(this); // a continuation may end the gate's owner
    for (const auto &continuation : continuations)
        continuation();
    if (gate)
        Q_EMIT didCheckAccess(true);
}

} // namespace paneo
