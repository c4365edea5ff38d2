#include "placement/SnappingManager.h"

#include "config/AppSettingsStream.h"
#include "placement/WindowHistory.h"
#include "placement/WindowSnapping.h"
#include "windows/MonitorEvent.h"
#include "windows/PassiveEventMonitor.h"

#include <x11/XConnection.h>
#include <x11/XWindowControl.h>

#include <utility>

namespace paneo {

namespace {

// A null rectangle when the window's frame cannot be read.
QRect frameOf(const AccessibilityElement &window)
{
    return window.frame().value_or(QRect());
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

} // namespace

SnappingManager::SnappingManager(AppSettingsStream &settings, WindowHistory &history, WindowSnapping &pauses,
                                 QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_history(history)
{
    connect(&pauses, &WindowSnapping::windowSnapping, this, [this](bool allow) {
        m_allowListening = allow;
        updateMonitor();
    });
    connect(&m_settings, &AppSettingsStream::objectDidChange, this, [this](AppSettingsKey key) {
        if (key == AppSettingsKey::restoreFrame)
            updateMonitor();
    });
}

SnappingManager::~SnappingManager() = default;

void SnappingManager::updateMonitor()
{
    if (m_allowListening && m_settings.restoreFrame()) {
        if (!m_eventMonitor) {
            m_eventMonitor =
                std::make_unique<PassiveEventMonitor>([this](const MonitorEvent &event) { handleMouseEvent(event); });
            m_eventMonitor->start();
        }
        return;
    }
    m_eventMonitor.reset();
}

void SnappingManager::handleMouseEvent(const MonitorEvent &event)
{
    switch (event.type) {
    case MonitorEvent::Type::leftMouseDown:
        // A press always begins a new drag, also when the last release went unseen.
        m_dragDecided = false;
        m_pendingRestore.reset();
        // A press on one of our windows: they are never placed, and the window
        // manager moves no other window in that drag.
        m_windowElement = event.isLocal ? nullptr : AccessibilityElement::windowUnderMouse();
        takeDragStart(event.location);
        if (!m_windowId)
            decideDrag(); // no window under the pointer: nothing to restore
        break;
    case MonitorEvent::Type::leftMouseUp:
        applyPendingRestore();
        m_windowElement.reset();
        m_windowId.reset();
        m_initialWindowRect.reset();
        m_dragDecided = false;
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
    if (!m_windowElement) {
        m_windowId.reset();
        m_initialWindowRect.reset();
        return;
    }
    m_windowId = m_windowElement->windowID();
    m_initialWindowRect = frameOf(*m_windowElement);
    m_grabOffset = pointer - m_initialWindowRect->topLeft();
}

void SnappingManager::decideDrag()
{
    m_dragDecided = true;
    if (m_eventMonitor)
        m_eventMonitor->ignoreRestOfDrag();
}

void SnappingManager::handleDrag(const MonitorEvent &event)
{
    if (m_dragDecided)
        return;
    // The button went down before we listened.
    if (!m_windowId) {
        if (!m_windowElement)
            m_windowElement = AccessibilityElement::windowUnderMouse();
        takeDragStart(event.location);
        if (!m_windowId)
            return decideDrag();
    }
    const QRect frame = frameOf(*m_windowElement);
    if (m_initialWindowRect && frame.size() == m_initialWindowRect->size()) {
        if (frame.topLeft() == m_initialWindowRect->topLeft())
            return; // not moved yet
        decideDrag();
        restoreSizeOnDrag(*m_windowId, frame.topLeft() + m_grabOffset, frame);
        return;
    }
    // The user is resizing the window: it no longer has the frame we gave it.
    decideDrag();
    m_history.removeLastRectangleAction(*m_windowId);
}

void SnappingManager::restoreSizeOnDrag(quint32 window, const QPoint &cursor, const QRect &frame)
{
    if (!m_settings.restoreFrame())
        return;
    const auto lastRectangle = m_history.lastRectangleAction(window);
    const auto restoreRect = m_history.restoreRect(window);
    const bool placedAndUntouched =
        lastRectangle && m_initialWindowRect && *m_initialWindowRect == *lastRectangle && restoreRect;
    if (!placedAndUntouched) {
        // The frame the user gave the window is the size a later drag gives back.
        if (m_initialWindowRect && !m_initialWindowRect->isNull())
            m_history.setRestoreRect(window, *m_initialWindowRect);
        else
            m_history.removeRestoreRect(window);
        return;
    }

    m_history.removeLastRectangleAction(window);
    if (restoreRect->isEmpty()) {
        // The frame before the placement was unreadable: there is no size to give back.
        m_history.removeRestoreRect(window);
        return;
    }
    if (m_windowElement) {
        const QRect target(restoredTopLeft(frame, restoreRect->size(), cursor), restoreRect->size());
        applyRestoredFrame(window, target, frame, cursor);
    }
}

void SnappingManager::applyRestoredFrame(quint32 window, const QRect &target, const QRect &frame,
                                         const QPoint &heldPoint)
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return;
    const x11::MoveHandover handover = x11::windowManagerMoveHandover(c);
    if (handover == x11::MoveHandover::SizeOnly && target.topLeft() == frame.topLeft()) {
        // The window manager goes on with its own move, holding the window where the pointer
        // grabbed it, a point the restored size still holds: the size is all it needs.
        x11::requestMoveResize(c, window, target.topLeft(), target.size());
        return;
    }
    if (handover != x11::MoveHandover::Restart) {
        // The window manager cannot let the pointer hold the restored window where it must:
        // the size comes back where the window is dropped.
        m_pendingRestore = PendingRestore{window, target.topLeft() - frame.topLeft(), target.size()};
        return;
    }
    // The window manager is moving the window and would put its own frame back
    // at the next step: end its move, write ours, and hand the move back at the
    // point the pointer holds, so the drag goes on with the restored size.
    x11::cancelInteractiveMove(c, window, heldPoint);
    x11::requestMoveResize(c, window, target.topLeft(), target.size());
    x11::requestInteractiveMove(c, window, heldPoint);
}

void SnappingManager::applyPendingRestore()
{
    const std::optional<PendingRestore> pending = std::exchange(m_pendingRestore, std::nullopt);
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!pending || !c || !m_windowElement)
        return;
    // The window manager has ended its move by now: the release reached it first.
    const QRect dropped = frameOf(*m_windowElement);
    if (!dropped.isNull())
        x11::requestMoveResize(c, pending->window, dropped.topLeft() + pending->offset, pending->size);
}

} // namespace paneo
