#include "placement/WindowAction.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo {

WindowAction::WindowAction(Kind kind, std::optional<Layout> layout, std::optional<ScreenInfo> screen,
                           std::optional<WindowSize> size)
    : m_kind(kind)
    , m_layout(std::move(layout))
    , m_screen(std::move(screen))
    , m_size(size)
{
}

WindowAction::WindowAction(Kind kind)
    : m_kind(kind)
{
    Q_ASSERT(kind != Kind::moveAndResize && kind != Kind::predefinedSize);
}

WindowAction WindowAction::moveAndResize(Layout layout, ScreenInfo screen)
{
    return {Kind::moveAndResize, std::move(layout), std::move(screen), std::nullopt};
}

WindowAction WindowAction::predefinedSize(WindowSize size)
{
    return {Kind::predefinedSize, std::nullopt, std::nullopt, size};
}

const Layout &WindowAction::layout() const
{
    Q_ASSERT(m_layout);
    return *m_layout;
}

const ScreenInfo &WindowAction::screen() const
{
    Q_ASSERT(m_screen);
    return *m_screen;
}

WindowSize WindowAction::windowSize() const
{
    Q_ASSERT(m_size);
    return *m_size;
}

QString WindowAction::name() const
{
    switch (m_kind) {
    case Kind::moveAndResize: return u"moveAndResize"_s;
    case Kind::predefinedSize: return u"predefinedSize"_s;
    case Kind::previousDisplay: return u"previousDisplay"_s;
    case Kind::nextDisplay: return u"nextDisplay"_s;
    case Kind::center: return u"center"_s;
    case Kind::increase: return u"increase"_s;
    case Kind::decrease: return u"decrease"_s;
    case Kind::focus: return u"focus"_s;
    }
    Q_UNREACHABLE();
}

} // namespace paneo
