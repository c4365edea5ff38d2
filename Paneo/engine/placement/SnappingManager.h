#pragma once

#include "windows/AccessibilityElement.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>

namespace paneo {

class AppSettingsStream;
class PassiveEventMonitor;
class WindowHistory;
class WindowSnapping;
struct MonitorEvent;

// Drag-to-restore: when the user drags away a window that Paneo placed and
// whose size they have not changed since, the window gets back the size it had
// before Paneo first placed it, and stays under the pointer. Frames the user
// gives windows by hand become their restore frames, kept in the history the
// resizer records in. Runs while the restoreFrame setting is on and nobody
// has paused it through the given WindowSnapping.
class SnappingManager : public QObject
{
    Q_OBJECT

public:
    SnappingManager(AppSettingsStream &settings, WindowHistory &history, WindowSnapping &pauses,
                    QObject *parent = nullptr);
    ~SnappingManager() override;

    // Starts the mouse monitor when allowed and the setting is on, else stops it.
    void updateMonitor();
    void handleMouseEvent(const MonitorEvent &event);

    bool isMonitoring() const { return m_eventMonitor != nullptr; }
    // The window the current drag began on; nothing between drags.
    std::optional<quint32> trackedWindowId() const { return m_windowId; }

private:
    // A restored frame waiting for the button's release, for window managers
    // that cannot hand a running move over at another point
    // (x11::windowManagerMoveHandover).
    struct PendingRestore {
        quint32 window = 0;
        QPoint offset; // from the dropped frame's top-left corner
        QSize size;
    };

    void takeDragStart(const QPoint &pointer);
    void handleDrag(const MonitorEvent &event);
    // The drag has been restored or found to be none of ours: no more frame reads nor drag events until the release.
    void decideDrag();
    void restoreSizeOnDrag(quint32 window, const QPoint &cursor, const QRect &frame);
    void applyRestoredFrame(quint32 window, const QRect &target, const QRect &frame, const QPoint &heldPoint);
    void applyPendingRestore();

    std::unique_ptr<PassiveEventMonitor> m_eventMonitor;
    AccessibilityElementPtr m_windowElement;
    std::optional<quint32> m_windowId;
    // A null rectangle when the frame could not be read.
    std::optional<QRect> m_initialWindowRect;
    bool m_dragDecided = false;
    bool m_allowListening = true;

    // Where the pointer holds the window, from its top-left corner. The window
    // manager moves the window after the pointer, so the frame read during a
    // drag may lag the pointer; the held point stays put within the window.
    QPoint m_grabOffset;
    std::optional<PendingRestore> m_pendingRestore;
    AppSettingsStream &m_settings;
    WindowHistory &m_history;
};

} // namespace paneo
