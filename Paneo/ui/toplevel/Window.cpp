/*
 * Runs the floating window: it paints its WindowLayer material, checks at each show made by the
 * application whether a compositor runs, and sets its shape and window-manager properties from
 * that. m_translucent, set in showEvent, decides the painting, the mask and the fade-in;
 * resizeEvent recomputes the mask for the new size. Off X11, or without a valid connection, the
 * window is opaque and no desktop properties are written.
 */
#include "toplevel/Window.h"

#include "UiLog.h"
#include "drawing/ViewHelpers.h"
#include "toplevel/WindowLayer.h"

#include "config/AppSettingsStream.h"
#include <XConnection.h>
#include <XReply.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWindow>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area windowLog{lcUi, u"Window"};

namespace paneo::ui {

namespace {

constexpr qreal kCornerRadius = 16;
constexpr int kOpenAnimationMs = 150;
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

bool isX11()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

} // namespace

Window::Window(const AppSettingsStream &settings, AppearanceMonitor *appearance, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_settings(settings)
    , m_blurLayer(new WindowLayer(appearance, this))
{
    m_blurLayer->blurRadius = 15;
    m_blurLayer->borderColor = QColor::fromRgbF(1, 1, 1, 0.1f);
    m_blurLayer->borderWidth = 1;
    m_blurLayer->saturation = 1.5;
    m_blurLayer->adaptiveTintOpacity = 0.05;
    m_blurLayer->fillOpacity = 0;
    m_blurLayer->cornerRadius = kCornerRadius;
    // Any change of the layer repaints the window; qOverload picks the update() with no arguments.
    connect(m_blurLayer, &WindowLayer::changed, this, qOverload<>(&QWidget::update));

    // Painted fully opaque inside the mask when no compositor blends it.
    setAttribute(Qt::WA_TranslucentBackground);
}

Window::~Window() = default;

void Window::setContentView(QWidget *view)
{
    // The QPointer is null if the old view was already destroyed, and deleting null does nothing.
    delete m_contentView;
    m_contentView = view;
    if (view)
        pin(view, this);
    update();
}

Window::AnimationBehavior Window::animationBehavior() const
{
    // Read on each call, so a change of the setting applies at the next show.
    return m_settings.motionReduced() ? AnimationBehavior::none : AnimationBehavior::alertPanel;
}

bool Window::isCompositing()
{
    if (!isX11())
        return false;
    auto *x = x11::XConnection::instance();
    if (!x || !x->isValid())
        return false;
    // A compositing manager owns the _NET_WM_CM_S0 selection; a failed request gives a null reply
    // and counts as none.
    const x11::XReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x->xcb(), xcb_get_selection_owner(x->xcb(), x->atoms().netWmCmS0), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void Window::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_blurLayer->paint(painter, rect(), m_translucent);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

void Window::updateShape()
{
    // A translucent window relies on the layer's smoothed corners and needs no mask.
    if (m_translucent) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    // The polygon gives hard-edged corners; outside them nothing of the opaque fill shows.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system; only a show by the application runs the setup
    // again.
    if (event->spontaneous())
        return;
    // Runs before the window is mapped: the window manager reads these then.
    m_translucent = isCompositing();
    updateShape();
    setDesktopProperties();

    // windowOpacity only shows when a compositor runs, so the fade needs one.
    if (m_translucent && animationBehavior() == AnimationBehavior::alertPanel) {
        // Parented to the window so it goes with it; DeleteWhenStopped frees it after the fade.
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(kOpenAnimationMs);
        fade->setEasingCurve(easeOut());
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void Window::setDesktopProperties()
{
    if (!isX11())
        return;
    auto *x = x11::XConnection::instance();
    if (!x || !x->isValid())
        return;
    // winId() creates the native window if it does not exist yet.
    const auto window = xcb_window_t(winId());
    const x11::Atoms &atoms = x->atoms();
    // The window manager drops both when a window is withdrawn, so every
    // show writes them again; Qt adds its own states to these. Sticky says
    // "every desktop" too: xfwm4 takes it only so for undecorated windows,
    // and put them on its last desktop instead.
    const xcb_atom_t states[] = {atoms.netWmStateSkipTaskbar, atoms.netWmStateSkipPager, atoms.netWmStateAbove,
                                 atoms.netWmStateSticky};
    // The checked requests return cookies through which errorCode() reports any X error.
    const xcb_void_cookie_t stateCookie = xcb_change_property_checked(
        x->xcb(), XCB_PROP_MODE_REPLACE, window, atoms.netWmState, XCB_ATOM_ATOM, 32, std::size(states), states);
    const xcb_void_cookie_t desktopCookie = xcb_change_property_checked(
        x->xcb(), XCB_PROP_MODE_REPLACE, window, atoms.netWmDesktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    // Waiting for both makes them land before Qt's connection maps the window.
    if (x->errorCode(stateCookie) != 0 || x->errorCode(desktopCookie) != 0)
        Log::warning(windowLog, u"Could not set the desktop properties of window 0x"_s + QString::number(window, 16));
}

void Window::mousePressEvent(QMouseEvent *event)
{
    // A left press that no child takes starts a move by the window manager; other buttons go to
    // the default handler.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace paneo::ui
