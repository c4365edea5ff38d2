#include "placement/SnappingManager.h"

#include "AppSettingsStream.h"
#include "placement/WindowHistory.h"
#include "placement/WindowSnapping.h"
#include "windows/MonitorEvent.h"
#include "windows/PassiveEventMonitor.h"

#include <x11/XConnection.h>
#include <x11/XProperty.h>
#include <x11/XWindowControl.h>

#include <algorithm>
#include <utility>
#include <xcb/xcb.h>

namespace paneo {

namespace {

// _NET_WM_MOVERESIZE directions and the rest of its message.
constexpr uint32_t moveResizeMove = 8;
constexpr uint32_t moveResizeCancel = 11;
constexpr uint32_t leftButton = 1;
constexpr uint32_t sourcePager = 2;

// A null rectangle when the window's frame cannot be read.
QRect frameOf(const AccessibilityElement &window)
{
    const auto position = window.axPosition();
    const auto size = window.axSize();
    return position && size ? QRect(*position, *size) : QRect();
}

// Where the restored window's top-left corner goes so that the pointer still
// holds it: the current corner when the pointer falls within the restored size
// there, else the corner that keeps the right edge, else centred on the pointer.
QPoint restoredTopLeft(const QRect &frame, const QSize &size, const QPoint &cursor)
{
    const QPoint current = frame.topLeft();
    if (QRect(current, size).contains(cursor))
        return current;
    const QPoint rightAligned(frame.x() + frame.width() - size.width(), frame.y());
    if (QRect(rightAligned, size).contains(cursor))
        return rightAligned;
    return QPoint(cursor.x() - size.width() / 2, frame.y());
}

bool supportsMoveResize(x11::XConnection *c)
{
    const x11::PropertyReply supported(
        c->xcb(), x11::requestProperty(c->xcb(), c->root(), c->atoms().netSupported, XCB_ATOM_ATOM, 4096));
    const std::vector<uint32_t> atoms = supported.cardinals();
    return std::find(atoms.begin(), atoms.end(), c->atoms().netWmMoveresize) != atoms.end();
}

void sendMoveResize(x11::XConnection *c, xcb_window_t window, const QPoint &pointer, uint32_t direction)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = c->atoms().netWmMoveresize;
    event.data.data32[0] = uint32_t(pointer.x());
    event.data.data32[1] = uint32_t(pointer.y());
    event.data.data32[2] = direction;
    event.data.data32[3] = leftButton;
    event.data.data32[4] = sourcePager;
    xcb_send_event(c->xcb(), false, c->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

SnappingManager::SnappingManager(AppSettingsStream &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
    connect(WindowSnapping::shared(), &WindowSnapping::windowSnapping, this, [this](bool allow) {
        allowListening = allow;
        updateMonitor();
    });
    connect(&settings, &AppSettingsStream::objectDidChange, this, [this](AppSettingsKey key) {
        if (key == AppSettingsKey::restoreFrame)
            updateMonitor();
    });
}

SnappingManager::~SnappingManager() = default;

void SnappingManager::updateMonitor()
{
    if (allowListening && settings.restoreFrame()) {
        if (!eventMonitor) {
            eventMonitor =
                std::make_unique<PassiveEventMonitor>([this](const MonitorEvent &event) { handleMouseEvent(event); });
            eventMonitor->start();
        }
        return;
    }
    eventMonitor.reset();
}

void SnappingManager::handleMouseEvent(const MonitorEvent &event)
{
    switch (event.type) {
    case MonitorEvent::Type::leftMouseDown:
        // A press always begins a new drag, also when the last release went unseen.
        windowMoving = false;
        pendingRestore.reset();
        windowElement = AccessibilityElement::windowUnderMouse();
        takeDragStart(event.location);
        break;
    case MonitorEvent::Type::leftMouseUp:
        applyPendingRestore();
        windowElement.reset();
        windowId.reset();
        initialWindowRect.reset();
        windowMoving = false;
        break;
    case MonitorEvent::Type::leftMouseDragged:
        handleDrag(event);
        break;
    default:
        break;
    }
}

void SnappingManager::takeDragStart(const QPoint &pointer)
{
    if (!windowElement) {
        windowId.reset();
        initialWindowRect.reset();
        return;
    }
    windowId = windowElement->windowID();
    initialWindowRect = frameOf(*windowElement);
    grabOffset = pointer - initialWindowRect->topLeft();
}

void SnappingManager::handleDrag(const MonitorEvent &event)
{
    // The button went down before we listened, or the window's number was unreadable.
    if (!windowId) {
        if (!windowElement)
            windowElement = AccessibilityElement::windowUnderMouse();
        takeDragStart(event.location);
    }
    if (!windowElement || !windowId || windowMoving)
        return;
    const QRect frame = frameOf(*windowElement);
    if (initialWindowRect && frame.size() == initialWindowRect->size()) {
        if (frame.topLeft() == initialWindowRect->topLeft())
            return; // not moved yet
        windowMoving = true;
        restoreSizeOnDrag(*windowId, frame.topLeft() + grabOffset, frame);
        return;
    }
    // The user is resizing the window: it no longer has the frame we gave it.
    WindowHistory::shared()->removeLastRectangleAction(*windowId);
}

void SnappingManager::restoreSizeOnDrag(quint32 windowId, const QPoint &cursor, const QRect &frame)
{
    if (!settings.restoreFrame())
        return;
    WindowHistory *history = WindowHistory::shared();
    const auto lastRectangle = history->lastRectangleAction(windowId);
    const auto restoreRect = history->restoreRect(windowId);
    const bool placedAndUntouched =
        lastRectangle && initialWindowRect && *initialWindowRect == *lastRectangle && restoreRect;
    if (!placedAndUntouched) {
        // The frame the user gave the window is the size a later drag gives back.
        if (initialWindowRect && !initialWindowRect->isNull())
            history->setRestoreRect(windowId, *initialWindowRect);
        else
            history->removeRestoreRect(windowId);
        return;
    }

    history->removeLastRectangleAction(windowId);
    if (restoreRect->isEmpty()) {
        // The frame before the placement was unreadable: there is no size to give back.
        history->removeRestoreRect(windowId);
        return;
    }
    if (windowElement) {
        const QRect target(restoredTopLeft(frame, restoreRect->size(), cursor), restoreRect->size());
        applyRestoredFrame(windowId, target, frame, cursor);
    }
}

void SnappingManager::applyRestoredFrame(quint32 windowId, const QRect &target, const QRect &frame,
                                         const QPoint &heldPoint)
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return;
    if (!supportsMoveResize(c)) {
        pendingRestore = PendingRestore{windowId, target.topLeft() - frame.topLeft(), target.size()};
        return;
    }
    // The window manager is moving the window and would put its own frame back
    // at the next step: end its move, write ours, and hand the move back at the
    // point the pointer holds, so the drag goes on with the restored size.
    sendMoveResize(c, windowId, heldPoint, moveResizeCancel);
    x11::requestMoveResize(c, windowId, target.topLeft(), target.size());
    sendMoveResize(c, windowId, heldPoint, moveResizeMove);
    c->flush();
}

void SnappingManager::applyPendingRestore()
{
    const std::optional<PendingRestore> pending = std::exchange(pendingRestore, std::nullopt);
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!pending || !c || !windowElement)
        return;
    // The window manager has ended its move by now: the release reached it first.
    const QRect dropped = frameOf(*windowElement);
    if (!dropped.isNull())
        x11::requestMoveResize(c, pending->window, dropped.topLeft() + pending->offset, pending->size);
}

} // namespace paneo
