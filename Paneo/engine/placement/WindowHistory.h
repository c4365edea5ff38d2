#pragma once

#include "XConnection.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <optional>

namespace paneo {

// Per window (by XID): the frame before Paneo first moved it and the frame
// read back after its latest move. Kept in memory only. The entries of a
// window go when the window is destroyed, as X hands its XID out again.
class WindowHistory : public QObject, public x11::XEventFilter
{
    Q_OBJECT

public:
    // The one history of the application's X connection.
    static WindowHistory *shared();

    // Without a connection nothing is followed and entries stay until removed.
    explicit WindowHistory(x11::XConnection *connection = nullptr, QObject *parent = nullptr);
    ~WindowHistory() override;

    // The setters keep nothing for a window that has gone: its XID may soon
    // name another window.
    std::optional<QRect> restoreRect(quint32 window) const;
    // Records the frame unless the window has one already; true when recorded.
    bool recordRestoreRect(quint32 window, const QRect &frame);
    void setRestoreRect(quint32 window, const QRect &frame);
    void removeRestoreRect(quint32 window);

    std::optional<QRect> lastRectangleAction(quint32 window) const;
    void setLastRectangleAction(quint32 window, const QRect &frame);
    void removeLastRectangleAction(quint32 window);

    bool xcbEvent(const xcb_generic_event_t *event) override;

private:
    bool follow(quint32 window);
    void forget(quint32 window);

    x11::XConnection *const m_connection;
    QHash<quint32, QRect> m_restoreRects;
    QHash<quint32, QRect> m_lastRectangleActions;
};

} // namespace paneo
