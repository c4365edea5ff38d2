// One source of light and dark: the palette Qt gives when it already matches
// the desktop's appearance, else one of our own, readable either way.

#include "drawing/AppearancePalette.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace paneo;
using Appearance = AppearanceMonitor::Appearance;

namespace {

// Treats a palette as dark when its Window colour's HSL lightness, on Qt's 0 to 255 scale, is
// under 128. For example, 0x202020 has lightness 32 and counts as dark, while white at 255 does
// not.
bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// Text a reader can tell from its background.
bool readable(const QPalette &palette)
{
    // Contrast is the absolute difference in lightness. Text counts as readable only when each of
    // the three pairs differs by more than 100. For example, white text on 0x202020 gives 255 - 32
    // = 223.
    const auto contrast = [](const QColor &a, const QColor &b) { return std::abs(a.lightness() - b.lightness()); };
    return contrast(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) > 100
        && contrast(palette.color(QPalette::Text), palette.color(QPalette::Base)) > 100
        && contrast(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)) > 100;
}

TEST(AppearancePalette, FollowsTheDesktopAndKeepsTextReadable)
{
    const QPalette light = ui::lightPalette();
    const QPalette dark = ui::darkPalette();
    // These ASSERTs stop the test at once, because the table below only means something if the two
    // palettes fall on opposite sides of the 128 line.
    ASSERT_FALSE(isDark(light));
    ASSERT_TRUE(isDark(dark));
    EXPECT_TRUE(readable(light));
    EXPECT_TRUE(readable(dark));

    const struct {
        Appearance appearance;
        QPalette given;
        QPalette expected;
        const char *what;
    } cases[] = {
        {Appearance::dark, light, dark, "the desktop asks for dark, Qt gives light: ours"},
        {Appearance::light, light, light, "both light: Qt's"},
        {Appearance::light, dark, light, "the desktop asks for light, Qt gives dark: light"},
        {Appearance::dark, dark, dark, "both dark: Qt's"},
    };
    // Whichever palette Qt gives, the chosen one must match the desktop's light or dark request.
    // Its WindowText colour must equal the expected palette's, and its text must stay readable.
    for (const auto &c : cases) {
        const QPalette chosen = ui::paletteFor(c.appearance, c.given);
        EXPECT_EQ(isDark(chosen), c.appearance == Appearance::dark) << c.what;
        EXPECT_EQ(chosen.color(QPalette::WindowText), c.expected.color(QPalette::WindowText)) << c.what;
        EXPECT_TRUE(readable(chosen)) << c.what;
    }
}

} // namespace
