#include "placement/ActionResolverFactory.h"

#include "config/AppSettingsStream.h"
#include "EngineLog.h"
#include "placement/MoveAndResizeResolver.h"
#include "placement/QuickActionsResolver.h"

#include <x11/XConnection.h>
#include <x11/XWindowControl.h>


using namespace Qt::Literals::StringLiterals;

constexpr Log::Area actionResolverFactoryLog{lcPlacement, u"ActionResolverFactory"};

namespace paneo {

ActionResolverFactory::ActionResolverFactory(AppSettingsStream &settings, WindowHistory &history, Reports reports)
    : m_settings(settings)
    , m_resizer(history)
    , m_reports(std::move(reports))
{
}

void ActionResolverFactory::performWindowAction(const WindowAction &action, const AccessibilityElementPtr &window,
                                                Completion completion)
{
    if (!window) {
        x11::ringBell(x11::XConnection::validInstance());
        Log::info(lcPlacement, u"Unable to obtain usable screens"_s);
        if (completion)
            completion(false);
        return;
    }

    switch (action.kind()) {
    case WindowAction::Kind::moveAndResize:
        moveAndResize(action, window, std::move(completion));
        return;
    case WindowAction::Kind::predefinedSize:
        m_resizer.resizeToPredefinedSize(action.windowSize(), window, std::move(completion));
        return;
    case WindowAction::Kind::focus:
        FocusModeResolver(m_focusMode).focusWindow(window, std::move(completion));
        return;
    case WindowAction::Kind::previousDisplay:
    case WindowAction::Kind::nextDisplay:
    case WindowAction::Kind::center:
    case WindowAction::Kind::increase:
    case WindowAction::Kind::decrease:
        break;
    }

    Log::debug(lcPlacement, u"Quick action triggered: "_s + action.name());
    const auto frame = QuickActionsResolver(m_settings).resolveTargetFrame({action, window});
    if (!frame) {
        x11::ringBell(x11::XConnection::validInstance());
        Log::info(actionResolverFactoryLog, u"No frame for "_s + action.name());
        if (completion)
            completion(false);
        return;
    }
    const bool activate = action.kind() != WindowAction::Kind::increase
        && action.kind() != WindowAction::Kind::decrease;
    m_resizer.moveWindow(window, *frame, activate, reachedTarget(window, *frame, {}, std::move(completion)));
}

Resizer::Completion ActionResolverFactory::reachedTarget(const AccessibilityElementPtr &window, const QRect &target,
                                                         std::function<void()> countResize, Completion completion)
{
    // The handle stays with the completion: callers often pass one made for this action alone.
    return [window, target, countResize, completion](bool moved) {
        if (moved && countResize)
            countResize();
        if (!completion)
            return;
        const auto size = moved ? window->axSize() : std::nullopt;
        if (!size)
            return completion(false);
        const auto hints = window->sizeHints();
        const QSize increment = hints && hints->increment ? *hints->increment : QSize();
        completion(Resizer::reachedTarget(*size, target.size(), increment));
    };
}

void ActionResolverFactory::moveAndResize(const WindowAction &action, const AccessibilityElementPtr &window,
                                          Completion completion)
{
    Log::debug(lcPlacement, u"Move and resize triggered"_s);
    const ScreenInfo &screen = action.screen();
    const Layout &layout = action.layout();
    const auto frame = MoveAndResizeResolver(m_settings, screen, layout).resolve();

    if (frame) {
        const QRect target = pixelFrame(*frame);
        m_resizer.moveWindow(window, target, true, reachedTarget(window, target, m_reports.windowResized, completion));
    } else {
        x11::ringBell(x11::XConnection::validInstance());
        Log::info(actionResolverFactoryLog, u"The gap or room leave no area for "_s + layout.description());
        if (completion)
            completion(false);
    }

    if (m_reports.layoutMoved)
        m_reports.layoutMoved({layout, screen, window->pid()});
}

} // namespace paneo
