/*
 * Chooses and installs the application palette to match the light or dark appearance an
 * AppearanceMonitor reports. Qt's own startup palette is kept when its window colour already has
 * the wanted darkness. Otherwise a hand-built dark palette or the style's standard palette
 * replaces it. followAppearance applies the choice at once and again on every appearanceChanged
 * signal.
 */
#include "drawing/AppearancePalette.h"

#include <QApplication>
#include <QStyle>

namespace paneo::ui {

namespace {

bool isDark(const QPalette &palette)
{
    // HSL lightness runs from 0 to 255, so 128 splits it in half; a window colour with lightness
    // 40 counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2e), base(0x1e, 0x1e, 0x20), text(0xee, 0xee, 0xf0);
    const QColor button(0x3a, 0x3a, 0x3e), highlight(0x35, 0x84, 0xe4), disabledText(0x80, 0x80, 0x86);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, button.lighter(150));
    palette.setColor(QPalette::Midlight, button.lighter(120));
    palette.setColor(QPalette::Mid, button.darker(120));
    palette.setColor(QPalette::Dark, base.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(130));
    palette.setColor(QPalette::LinkVisited, highlight.lighter(110));
    // These Disabled entries must follow the calls without a group, because those set every colour
    // group and would overwrite them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return palette;
}

QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

QPalette paletteFor(AppearanceMonitor::Appearance appearance, const QPalette &given)
{
    const bool dark = appearance == AppearanceMonitor::Appearance::dark;
    if (isDark(given) == dark)
        return given;
    return dark ? darkPalette() : lightPalette();
}

void followAppearance(AppearanceMonitor *monitor)
{
    // What Qt gives before any palette of ours is set.
    const QPalette given = QApplication::palette();
    // The lambda holds its own copy of the startup palette. Each later change is therefore
    // compared with Qt's palette, never with one this function installed.
    const auto apply = [given](AppearanceMonitor::Appearance appearance) {
        QApplication::setPalette(paletteFor(appearance, given));
    };
    apply(monitor->appearance());
    // With qApp as the context, the connection ends when the application object is destroyed.
    QObject::connect(monitor, &AppearanceMonitor::appearanceChanged, qApp, apply);
}

} // namespace paneo::ui
