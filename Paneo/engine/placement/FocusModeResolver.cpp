#include "placement/FocusModeResolver.h"

#include "EngineLog.h"
#include "placement/Resizer.h"
#include "screens/Screens.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XWindowControl.h>

#include <QRect>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area focusModeLog{lcPlacement, u"FocusMode"};

namespace paneo {

using x11::ClientField;
using x11::ClientWindow;

namespace {

bool isNormalWindow(const ClientWindow &client, const x11::Atoms &atoms)
{
    if (client.types.empty())
        return client.transientFor == XCB_WINDOW_NONE;
    return client.types.front() == atoms.netWmWindowTypeNormal;
}

AccessibilityElement::ApplicationId applicationOf(xcb_window_t window)
{
    const auto application =
        AccessibilityElement::windowWithNumber(window)->elementAttribute(AccessibilityElement::parentAttribute);
    return application ? application->elementRef.application : AccessibilityElement::ApplicationId{};
}

// The other applications' normal windows that lie wholly on the screen, are
// shown and may be minimised.
std::vector<xcb_window_t> candidates(x11::XConnection *c, const AccessibilityElementPtr &target, const QRect &screen)
{
    const x11::Atoms &atoms = c->atoms();
    const auto root = x11::readRootWindow(c, x11::RootField::Stacking | x11::RootField::CurrentDesktop);
    const auto clients = x11::readClientWindows(c, root.frontToBack,
                                                ClientField::Geometry | ClientField::Type | ClientField::State
                                                    | ClientField::AllowedActions | ClientField::Transient
                                                    | ClientField::Desktop);
    const xcb_window_t targetWindow = target->elementRef.window;
    const auto targetApplication = applicationOf(targetWindow);

    std::vector<xcb_window_t> result;
    for (const ClientWindow &client : clients) {
        const bool shown = client.exists && client.viewable && !client.hasState(atoms.netWmStateHidden)
            && client.isOnDesktop(root.currentDesktop);
        if (!shown || client.id == targetWindow || !isNormalWindow(client, atoms)
            || !client.allows(atoms.netWmActionMinimize))
            continue;
        if (client.frame.width() < FocusModeResolver::minimumEdge
            || client.frame.height() < FocusModeResolver::minimumEdge || !screen.contains(client.frame))
            continue;
        if (applicationOf(client.id) == targetApplication)
            continue;
        result.push_back(client.id);
    }
    return result;
}

void hide(x11::XConnection *c, FocusModeState &state, const AccessibilityElementPtr &target)
{
    const auto screen = Screens::withMouse();
    for (xcb_window_t window : candidates(c, target, screen ? screen->frame : QRect())) {
        if (!x11::requestIconify(c, window))
            Log::error(focusModeLog, u"Unable to minimise window "_s + QString::number(window));
        state.hiddenWindows.push_back(window);
    }
}

void show(x11::XConnection *c, FocusModeState &state)
{
    const auto clients = x11::readClientWindows(
        c, std::vector<xcb_window_t>(state.hiddenWindows.begin(), state.hiddenWindows.end()), ClientField::State);
    for (const ClientWindow &client : clients) {
        // Windows the user brought back or closed meanwhile are left alone.
        if (!client.exists || !client.hasState(c->atoms().netWmStateHidden))
            continue;
        if (!x11::requestActivation(c, client.id))
            Log::error(focusModeLog, u"Unable to show window "_s + QString::number(client.id));
    }
    state.hiddenWindows.clear();
}

} // namespace

FocusModeResolver::FocusModeResolver(FocusModeState &state)
    : m_state(state)
{
}

void FocusModeResolver::focusWindow(const AccessibilityElementPtr &window, std::function<void(bool)> completion) const
{
    x11::XConnection *c = x11::XConnection::instance();
    if (!window || window->elementRef.kind != AccessibilityElement::Kind::window || !c->isValid()) {
        if (completion)
            completion(false);
        return;
    }
    if (m_state.hideOnNextFocus)
        hide(c, m_state, window);
    else
        show(c, m_state);
    m_state.hideOnNextFocus = !m_state.hideOnNextFocus;
    Resizer::scheduleActivation(window, std::move(completion));
}

bool isMissionControlActive()
{
    return false;
}

} // namespace paneo
