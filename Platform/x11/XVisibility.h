#pragma once

#include "XConnection.h"

#include <QObject>
#include <QPointer>

namespace paneo::x11 {

// Follows whether one of our windows is fully covered by others, as the X
// server reports it: what draws for the eye alone can rest meanwhile. A
// window starts uncovered until the server says otherwise; under a
// compositor the server never calls a window covered.
class XVisibilityWatch : public QObject, public XEventFilter
{
    Q_OBJECT

public:
    XVisibilityWatch(XConnection *connection, xcb_window_t window, QObject *parent = nullptr);
    ~XVisibilityWatch() override;

    bool isCovered() const { return m_covered; }

    bool xcbEvent(const xcb_generic_event_t *event) override;

Q_SIGNALS:
    void coveredChanged(bool covered);

private:
    QPointer<XConnection> m_connection;
    xcb_window_t m_window;
    bool m_covered = false;
};

} // namespace paneo::x11
