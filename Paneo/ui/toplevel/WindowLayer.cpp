/*
 * Keeps the window material's background tint matched to the desktop appearance. The constructor
 * applies the current appearance once and subscribes to later changes. Each change sets
 * backgroundColor and emits changed() so listeners can repaint.
 */
#include "toplevel/WindowLayer.h"

#include "drawing/Color.h"
#include "UiLog.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

WindowLayer::WindowLayer(AppearanceMonitor *appearance, QObject *parent)
    : QObject(parent)
{
    // Without a monitor the light tint is applied and nothing is connected, so the tint never
    // changes.
    if (!appearance) {
        interfaceModeChanged(AppearanceMonitor::Appearance::light);
        return;
    }
    interfaceModeChanged(appearance->appearance());
    connect(appearance, &AppearanceMonitor::appearanceChanged, this, &WindowLayer::interfaceModeChanged);
}

void WindowLayer::interfaceModeChanged(AppearanceMonitor::Appearance appearance)
{
    const bool dark = appearance == AppearanceMonitor::Appearance::dark;
    Log::info(lcUi, u"Window interfaceModeChanged to "_s % (dark ? u"dark mode"_s : u"light mode"_s));
    backgroundColor = dark ? colorFromHex(u"#242436"_s, 0.5) : colorFromHex(u"#e8f6ff"_s, 0.4);
    Q_EMIT changed();
}

} // namespace paneo::ui
