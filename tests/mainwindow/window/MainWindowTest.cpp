// The widget window without an X server: its one-colour pictures follow the
// application's colours, light and dark.

#include "window/MainWindow.h"

#include "config/AppSettingsStream.h"
#include "controls/ActionSegment.h"
#include "drawing/AppearancePalette.h"
#include "desktop/AppearanceMonitor.h"
#include "placement/QuickAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDBusConnection>
#include <QToolButton>
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

// The colour of a button's picture: that of its most opaque pixel.
QRgb pictureColour(const QAbstractButton *button)
{
    const QImage image = button->icon().pixmap(button->iconSize()).toImage();
    QRgb colour = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) > qAlpha(colour))
                colour = pixel;
        }
    }
    return qRgb(qRed(colour), qGreen(colour), qBlue(colour));
}

// Near enough for a colour blended at the edge of a line.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 && std::abs(qBlue(a) - qBlue(b)) <= 4;
}

TEST(MainWindow, TheGearAndTheQuickActionsTakeTheButtonTextColourLightAndDark)
{
    const QPalette original = QApplication::palette();
    AppSettingsStream settings;
    AppearanceMonitor appearance{QDBusConnection(u"none"_s)};
    MainWindow window(settings, &appearance);
    window.setQuickActionSegmentCount(2);
    ui::setActionSegment(window.quickActionSegments(), 0, QuickAction::center);
    ui::setActionSegment(window.quickActionSegments(), 1, QuickAction::maximize);
    QToolButton *gear = nullptr;
    for (QToolButton *button : window.findChildren<QToolButton *>()) {
        if (button->toolTip() == u"Preferences"_s)
            gear = button;
    }
    ASSERT_TRUE(gear);

    // The desktop turning dark and light again while the window exists.
    for (const QPalette &palette : {ui::darkPalette(), ui::lightPalette()}) {
        QApplication::setPalette(palette);
        const QRgb text = palette.color(QPalette::ButtonText).rgb();
        const bool dark = palette.color(QPalette::Window).lightness() < 128;
        const QList<QAbstractButton *> buttons{gear, window.quickActionSegment(0), window.quickActionSegment(1)};
        for (const QAbstractButton *button : buttons) {
            // The buttons take the application's new colours as its events reach them.
            EXPECT_TRUE(test::waitUntil([&] { return near(pictureColour(button), text); }))
                << (dark ? "dark: " : "light: ") << qPrintable(button->toolTip()) << " "
                << qPrintable(QColor(pictureColour(button)).name());
        }
    }
    QApplication::setPalette(original);
}

} // namespace
