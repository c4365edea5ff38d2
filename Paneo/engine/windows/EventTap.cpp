#include "windows/EventTap.h"

#include <Key.h>
#include <x11/XConnection.h>
#include <x11/XRawPointerEvents.h>
#include <x11/XkbKeymap.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace paneo {

namespace {

constexpr int leftButton = 1;
constexpr int rightButton = 3;

QPoint pointerLocation(const QPointF &fallback)
{
    return x11::queryPointer(x11::XConnection::instance()).value_or(fallback.toPoint());
}

std::optional<MonitorEvent> fromMouseEvent(const QEvent *event)
{
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    MonitorEvent result;
    result.modifiers = mouse->modifiers();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton)
            result.type = MonitorEvent::Type::leftMouseDown;
        else if (mouse->button() == Qt::RightButton)
            result.type = MonitorEvent::Type::rightMouseDown;
        else
            return std::nullopt;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            result.type = MonitorEvent::Type::leftMouseUp;
        else if (mouse->button() == Qt::RightButton)
            result.type = MonitorEvent::Type::rightMouseUp;
        else
            return std::nullopt;
        break;
    case QEvent::MouseMove:
        if (!(mouse->buttons() & Qt::LeftButton))
            return std::nullopt;
        result.type = MonitorEvent::Type::leftMouseDragged;
        break;
    default:
        return std::nullopt;
    }
    return result;
}

std::optional<MonitorEvent> fromKeyEvent(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    MonitorEvent result;
    result.key = key->key();
    result.modifiers = key->modifiers();
    result.isShortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (LocalKeyboardShortcuts::isModifierKey(key->key()))
        result.type = MonitorEvent::Type::flagsChanged;
    else if (event->type() == QEvent::KeyRelease)
        return std::nullopt;
    else
        result.type = MonitorEvent::Type::keyDown;
    return result;
}

// The modifiers of a core key-and-button mask, as the server's keymap assigns them.
Qt::KeyboardModifiers modifiersOf(uint16_t mask)
{
    const x11::XkbKeymap *keymap = x11::XkbKeymap::server();
    if (!keymap)
        return {};
    const x11::XkbKeymap::ModifierMasks masks = keymap->modifierMasks();
    Qt::KeyboardModifiers modifiers;
    const std::pair<uint16_t, Qt::KeyboardModifier> pairs[] = {
        {masks.shift, Qt::ShiftModifier},
        {masks.control, Qt::ControlModifier},
        {masks.alt, Qt::AltModifier},
        {masks.super, Qt::MetaModifier},
    };
    for (const auto &[bits, modifier] : pairs) {
        if (bits && (mask & bits))
            modifiers |= modifier;
    }
    return modifiers;
}

bool isOwnWindow(xcb_window_t window)
{
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow *own) {
        return own->handle() && own->winId() == window;
    });
}

bool isPointerOverOwnWindow()
{
    const auto chain = x11::windowsUnderPointer(x11::XConnection::instance());
    return std::any_of(chain.begin(), chain.end(), isOwnWindow);
}

} // namespace

LocalEventTap::LocalEventTap(EventMask mask, Handler handler)
    : m_mask(mask)
    , m_handler(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

LocalEventTap::~LocalEventTap()
{
    stop();
}

void LocalEventTap::stop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool LocalEventTap::eventFilter(QObject *watched, QEvent *event)
{
    std::optional<MonitorEvent> monitorEvent;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Sent to the focus object before the key press reaches the window.
        monitorEvent = fromKeyEvent(event);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Every input event reaches its window first, then the widgets inside;
        // looking at the window's copy sees each event once.
        if (watched->isWindowType())
            monitorEvent = fromKeyEvent(event);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (watched->isWindowType())
            monitorEvent = fromMouseEvent(event);
        break;
    default:
        break;
    }
    if (!monitorEvent || !(m_mask & eventMask(monitorEvent->type)))
        return false;
    monitorEvent->isLocal = true;
    // A round trip to the server: only for the events this tap reports.
    if (event->isPointerEvent())
        monitorEvent->location = pointerLocation(static_cast<QMouseEvent *>(event)->globalPosition());
    if (m_handler(*monitorEvent) == Delivery::pass)
        return false;
    event->accept();
    return true;
}

std::unique_ptr<GlobalMouseTap> GlobalMouseTap::create(EventMask mask, Handler handler)
{
    std::unique_ptr<GlobalMouseTap> tap(new GlobalMouseTap(mask, std::move(handler)));
    return tap->m_events ? std::move(tap) : nullptr;
}

GlobalMouseTap::GlobalMouseTap(EventMask mask, Handler handler)
    : m_mask(mask)
    , m_handler(std::move(handler))
{
    m_dragDelivery.setSingleShot(true);
    m_dragDelivery.setInterval(0);
    m_dragDelivery.callOnTimeout([this] { deliver(MonitorEvent::Type::leftMouseDragged); });

    using Raw = x11::XRawPointerEvents;
    const Raw::Motion motion = (m_mask & eventMask(MonitorEvent::Type::leftMouseDragged)) ? Raw::Motion::whileLeftButtonDown
                                                                                         : Raw::Motion::none;
    m_events = Raw::listen([this, motion](const Raw::Event &raw) {
        std::optional<MonitorEvent::Type> type;
        if (raw.type == Raw::Type::ButtonPress) {
            if (raw.button == leftButton) {
                m_leftButtonDown = true;
                m_sequenceIsLocal = isPointerOverOwnWindow();
                // A drag over our own windows is the local tap's: the server need not report its motion twice.
                m_events->setMotion(m_sequenceIsLocal ? Raw::Motion::none : motion);
                type = MonitorEvent::Type::leftMouseDown;
            } else if (raw.button == rightButton) {
                type = MonitorEvent::Type::rightMouseDown;
                if (isPointerOverOwnWindow())
                    return;
            }
        } else if (raw.type == Raw::Type::ButtonRelease) {
            if (raw.button == leftButton) {
                m_leftButtonDown = false;
                type = MonitorEvent::Type::leftMouseUp;
            } else if (raw.button == rightButton) {
                type = MonitorEvent::Type::rightMouseUp;
                if (isPointerOverOwnWindow())
                    return;
            }
        } else if (m_leftButtonDown) {
            type = MonitorEvent::Type::leftMouseDragged;
        }
        const bool local = m_sequenceIsLocal;
        if (type == MonitorEvent::Type::leftMouseUp)
            m_sequenceIsLocal = false;
        if (!type || local || !(m_mask & eventMask(*type)))
            return;
        if (*type == MonitorEvent::Type::leftMouseDragged) {
            if (!m_dragDelivery.isActive())
                m_dragDelivery.start();
            return;
        }
        // A drag still waiting goes out before the press or release that follows it.
        if (m_dragDelivery.isActive()) {
            m_dragDelivery.stop();
            deliver(MonitorEvent::Type::leftMouseDragged);
        }
        deliver(*type);
    }, motion);
}

void GlobalMouseTap::ignoreRestOfDrag()
{
    m_dragDelivery.stop();
    if (m_events)
        m_events->setMotion(x11::XRawPointerEvents::Motion::none);
}

void GlobalMouseTap::deliver(MonitorEvent::Type type)
{
    // One request gives both the position and the modifiers.
    const auto pointer = x11::queryPointerState(x11::XConnection::instance());
    MonitorEvent event;
    event.type = type;
    event.location = pointer ? pointer->position : QPoint();
    event.modifiers = pointer ? modifiersOf(pointer->mask) : Qt::KeyboardModifiers();
    m_handler(event);
}

GlobalMouseTap::~GlobalMouseTap() = default;

} // namespace paneo
