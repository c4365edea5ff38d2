#pragma once

#include "layouts/Layout.h"
#include "placement/WindowSize.h"
#include "screens/ScreenInfo.h"

#include <QString>
#include <optional>

namespace paneo {

// One change the user asks for on another application's window.
class WindowAction
{
public:
    enum class Kind {
        moveAndResize,   // the layout's cells of the screen
        predefinedSize,  // the size alone; the position stays
        previousDisplay, // centred on the previous screen
        nextDisplay,     // centred on the next screen
        center,          // centred on its screen
        increase,        // grown by the screen's gap and centred
        decrease,        // shrunk by the screen's gap and centred
        focus,           // focus mode
    };

    static WindowAction moveAndResize(Layout layout, ScreenInfo screen);
    static WindowAction predefinedSize(WindowSize size);
    // A kind without payload; not moveAndResize nor predefinedSize.
    explicit WindowAction(Kind kind);

    Kind kind() const { return m_kind; }
    // Only for moveAndResize.
    const Layout &layout() const;
    const ScreenInfo &screen() const;
    // Only for predefinedSize.
    WindowSize windowSize() const;

    // The case name as log lines write it, e.g. "nextDisplay".
    QString name() const;

private:
    WindowAction(Kind kind, std::optional<Layout> layout, std::optional<ScreenInfo> screen,
                 std::optional<WindowSize> size);

    Kind m_kind;
    std::optional<Layout> m_layout;
    std::optional<ScreenInfo> m_screen;
    std::optional<WindowSize> m_size;
};

} // namespace paneo
