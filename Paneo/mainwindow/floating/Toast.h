#pragma once

#include "desktop/Debouncer.h"
#include "floating/ToastWindow.h"
#include <layouts/Layout.h>
#include <screens/ScreenInfo.h>

#include <QObject>
#include <QPixmap>
#include <functional>
#include <memory>
#include <optional>

namespace paneo {

class AppearanceMonitor;
class AppSettingsStream;

// The on-screen display that confirms an action without taking the focus: a
// small square panel near the bottom of a screen showing the applied layout
// with its shortcuts, a warning when the window did not take the desired
// size, or a quick action's icon and title. It fades away by itself
// `dismissInterval` seconds after the last show has faded in. One window
// serves the whole run; a show while it is up (or fading) reuses it and
// restarts the interval.
class Toast : public QObject
{
    Q_OBJECT

public:
    struct State {
        enum class Kind { layout, warning, icon };

        static State layout(const Layout &layout) { return {Kind::layout, layout, {}, {}}; }
        static State warning(const Layout &layout) { return {Kind::warning, layout, {}, {}}; }
        static State icon(const QPixmap &image, const QString &text) { return {Kind::icon, {}, image, text}; }

        Kind kind;
        Layout shownLayout;
        QPixmap image;
        QString text;
    };

    static constexpr int fadeOutMs = 500;

    // Its fades follow the settings' motionReduced().
    Toast(double dismissInterval, const AppSettingsStream &settings, AppearanceMonitor *appearanceMonitor,
          QObject *parent = nullptr);
    ~Toast() override;

    double dismissInterval() const { return m_debouncer.timeInterval(); }

    void show(const State &state, const ScreenInfo &screen);

    // A demonstration in a window of its own on the screen under the pointer,
    // dismissed after the interval whatever else is shown.
    void showDemo();
    void showDemo(const ScreenInfo &screen);

    // The run's window; none before the first show.
    ToastWindow *window() const { return m_window.get(); }

    // Where the toast goes on a screen, in root pixels: centred in the usable
    // area, its bottom 5 % of the usable height above the usable area's bottom.
    // `side` is the window's side in root pixels: the toast's own at a scale of 1.
    static QRectF frame(const ScreenInfo &screen, qreal side = ToastWindow::side);

    // The layout's global and in-app shortcuts, " | " between them.
    static QString shortcutText(const Layout &layout);

Q_SIGNALS:
    // The window has faded out and is hidden.
    void dismissed(paneo::ToastWindow *window);

private:
    ToastWindow *makeWindow();
    void present(ToastWindow *window, const ScreenInfo &screen, std::function<void()> shown = {});
    void dismiss(ToastWindow *window);

    const AppSettingsStream &m_settings;
    AppearanceMonitor *m_appearanceMonitor;
    Debouncer m_debouncer;
    quint64 m_shows = 0;
    std::unique_ptr<ToastWindow> m_window;
};

} // namespace paneo
