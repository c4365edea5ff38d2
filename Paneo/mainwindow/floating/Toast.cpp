#include "floating/Toast.h"

#include "MainWindowLog.h"
#include "floating/FloatingWindow.h"
#include "floating/ToastLayoutView.h"
#include "floating/ToastWindow.h"

#include "drawing/Icon.h"
#include <screens/Screens.h>

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area toastLog{lcMainWindow, u"Toast"};

namespace paneo {

namespace {

constexpr int kFadeInMs = 250;
const QSize kIconSize(90, 78);

QPixmap warningImage()
{
    return ui::symbolImage(ui::SymbolConfiguration{.pointSize = 44, .palette = {}}, QColor(255, 149, 0),
                           ui::Icon::warning);
}

// The shortcut the demonstration shows, written as every other shortcut.
LocalKeyboardShortcuts::Shortcut demoShortcut()
{
    return {LocalKeyboardShortcuts::Key::c, Qt::ControlModifier | Qt::MetaModifier};
}

} // namespace

Toast::Toast(double dismissInterval, const AppSettingsStream &settings, AppearanceMonitor *appearanceMonitor,
             QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_appearanceMonitor(appearanceMonitor)
    , m_debouncer(dismissInterval)
{
}

Toast::~Toast() = default;

QString Toast::shortcutText(const Layout &layout)
{
    QStringList parts;
    if (layout.shortcut)
        parts << layout.shortcut->description();
    if (layout.localShortcut)
        parts << layout.localShortcut->description();
    return parts.join(u" | "_s);
}

QRectF Toast::frame(const ScreenInfo &screen, qreal side)
{
    const QRectF usable = screen.visibleFrame;
    const qreal x = usable.x() + usable.width() / 2 - side / 2;
    const qreal y = usable.y() + usable.height() - usable.height() * 5 / 100 - side;
    return {x, y, side, side};
}

ToastWindow *Toast::makeWindow()
{
    return new ToastWindow(m_settings, m_appearanceMonitor);
}

void Toast::show(const State &state, const ScreenInfo &screen)
{
    if (!m_window)
        m_window.reset(makeWindow());
    ToastWindow *window = m_window.get();

    switch (state.kind) {
    case State::Kind::layout:
        window->imageView()->hide();
        window->layoutView()->setLayout(state.shownLayout);
        window->layoutView()->show();
        window->setTitle(shortcutText(state.shownLayout));
        window->subtitleLabel()->hide();
        break;
    case State::Kind::warning:
        window->setImage(warningImage());
        window->layoutView()->setLayout(state.shownLayout);
        window->layoutView()->show();
        window->setTitle(shortcutText(state.shownLayout));
        window->subtitleLabel()->setText(tr("Can't set desired size", "OSD warning message"));
        window->subtitleLabel()->show();
        break;
    case State::Kind::icon:
        // A quick action's icon is a symbol: it takes the texts' colour, dark or light.
        window->setSymbol(state.image.scaled(kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        window->setTitle(state.text);
        window->layoutView()->hide();
        // A warning shown before must not linger under a quick action.
        window->subtitleLabel()->hide();
        break;
    }

    // The interval runs from the moment the toast is fully shown: a process
    // scheduled late must not start fading out what has not yet faded in,
    // nor let an earlier show's interval end this one.
    QPointer<ToastWindow> guarded(window);
    const quint64 show = ++m_shows;
    present(window, screen, [this, guarded, show] {
        m_debouncer.call([this, guarded, show] {
            if (guarded && show == m_shows)
                dismiss(guarded);
        });
    });
}

void Toast::showDemo()
{
    const std::optional<ScreenInfo> screen = Screens::withMouse();
    if (!screen) {
        Log::warning(toastLog, u"No screen to show the demonstration on"_s);
        return;
    }
    showDemo(*screen);
}

void Toast::showDemo(const ScreenInfo &screen)
{
    Layout demo;
    demo.id = Layout::newId();
    demo.minIndexPath = {1, 0};
    demo.maxIndexPath = {4, 3};
    demo.columns = 6;
    demo.rows = 4;
    demo.updatedDate = Layout::now();

    ToastWindow *window = makeWindow();
    window->layoutView()->setLayout(demo);
    window->setTitle(demoShortcut().description());
    window->subtitleLabel()->setText(tr("This is a demo OSD", "Preferences screen"));
    window->subtitleLabel()->show();
    present(window, screen);

    // The demonstration outlives a toast that goes away before it fades.
    QTimer::singleShot(int(dismissInterval() * 1000), window, [window] {
        window->fadeTo(0, fadeOutMs, [window] { window->deleteLater(); });
    });
}

void Toast::present(ToastWindow *window, const ScreenInfo &screen, std::function<void()> shown)
{
    window->setGeometry(rootToLogical(frame(screen, ToastWindow::side * window->devicePixelRatioF()), window));
    window->show();
    window->raise();
    window->fadeTo(1, kFadeInMs, std::move(shown));
}

void Toast::dismiss(ToastWindow *window)
{
    window->fadeTo(0, fadeOutMs, [this, window] {
        window->hide();
        Q_EMIT dismissed(window);
    });
}

} // namespace paneo
