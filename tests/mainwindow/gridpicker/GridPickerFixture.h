#pragma once

// Shared pieces of the grid picker's tests: desktop probes the test sets,
// screens of the test's own arrangement, and desktop pictures of one colour
// per display, delivered in a later turn of the event loop as the real
// loaders do.

#include "config/AppSettingsStream.h"
#include "gridpicker/GridPickerContext.h"
#include "screens/DesktopProbes.h"
#include "screens/Display.h"
#include "screens/DisplayManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace paneo::test {

class FakeProbes : public DesktopProbes
{
public:
    bool isStageManagerEnabled() const override { return stageManager; }
    bool isStageManagerStripVisible() const override { return stageManager; }
    bool isDockOnLeft(const ScreenInfo &) const override { return dockOnLeft; }
    int regularApplicationCount() const override { return applications; }

    bool stageManager = false;
    bool dockOnLeft = false;
    int applications = 3;
};

// A configuration of the given grid, the rest as by default.
inline DisplayConfiguration gridOf(int columns, int rows, bool stageManagerOffset = false)
{
    DisplayConfiguration configuration;
    configuration.columns = columns;
    configuration.rows = rows;
    configuration.stageManagerOffset = stageManagerOffset;
    return configuration;
}

inline ScreenInfo makeScreen(quint32 id, const QRect &frame, const QRect &visibleFrame = {})
{
    ScreenInfo screen;
    screen.displayID = id;
    screen.displayUUID = QStringLiteral("00000000-0000-0000-0000-%1").arg(id, 12, 10, QLatin1Char('0'));
    screen.localizedName = QStringLiteral("Monitor %1").arg(id);
    screen.monitorName = QStringLiteral("M%1").arg(id);
    screen.frame = frame;
    screen.visibleFrame = visibleFrame.isNull() ? frame : visibleFrame;
    return screen;
}

class GridPickerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.reset();
        settings.setReduceAnimations(true);
        // The Dock counts applications through the installed probes.
        DesktopProbes::setCurrent(&probes);
        screens = {makeScreen(1, QRect(0, 0, 1440, 900)), makeScreen(2, QRect(1440, 0, 1920, 1080))};
    }

    void TearDown() override { DesktopProbes::setCurrent(nullptr); }

    // The display manager over the test's screens; made when first asked for.
    DisplayManager *displayManager()
    {
        if (!m_manager) {
            DisplayManager::Source source;
            source.displays = [this] {
                QList<Display> displays;
                for (const ScreenInfo &screen : std::as_const(screens))
                    displays.append(Display{screen.displayID, screen.displayUUID, QStringLiteral("27.0\""),
                                            QRectF(screen.frame), screen.isMain, false, QStringLiteral("27.0\"")});
                return displays;
            };
            source.screens = [this] { return screens; };
            m_manager = std::make_unique<DisplayManager>(&settings, source);
        }
        return m_manager.get();
    }

    GridPickerContext context()
    {
        GridPickerContext context;
        context.settings = &settings;
        context.displayManager = displayManager();
        context.probes = &probes;
        context.screens = [this] { return screens; };
        context.screenWithMouse = [this]() -> std::optional<ScreenInfo> {
            if (mouseScreen < 0 || mouseScreen >= screens.size())
                return std::nullopt;
            return screens[mouseScreen];
        };
        context.captureDesktopImage = [this](const ScreenInfo &screen, const std::optional<QSizeF> &size, QObject *,
                                             DesktopPictures::Completion completion) {
            ++captures;
            const QColor colour = screen.displayID == 1 ? QColor(Qt::red) : QColor(Qt::blue);
            QTimer::singleShot(0, [size, colour, completion] {
                if (!size || size->isEmpty()) {
                    completion(std::nullopt);
                    return;
                }
                QImage image(size->toSize(), QImage::Format_RGB32);
                image.fill(colour);
                completion(image);
            });
        };
        return context;
    }

    // Stores a configuration for the display, as the displays settings do.
    void storeConfiguration(const ScreenInfo &screen, const DisplayConfiguration &configuration)
    {
        auto stored = settings.displayConfiguration().value_or(AppSettingsStream::DisplayConfigurations());
        stored.insert(screen.displayUUID, *configuration.encoded());
        settings.setDisplayConfiguration(stored);
    }

    AppSettingsStream settings;
    FakeProbes probes;
    QList<ScreenInfo> screens;
    int mouseScreen = 0;
    int captures = 0;

private:
    std::unique_ptr<DisplayManager> m_manager;
};

// A mouse event at a position with fractions, sent the way the window system
// delivers it: to the widget, then to its parents while none accepts it.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &position,
                      Qt::MouseButtons buttons = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace paneo::test
