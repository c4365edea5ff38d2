#pragma once

#include <x11/XConnection.h>

#include <QPointer>

namespace paneo::test {

// Proves that the window manager has handled everything sent to it before:
// asks it for the frame extents of an unmapped window of our own
// (_NET_REQUEST_FRAME_EXTENTS) and waits for the PropertyNotify of its answer.
// The window manager reads its events in order, so by then it has acted on
// every request of ours and every input event the server had queued for it,
// and the server has carried out what it asked in return. Use it to prove that
// nothing happened, instead of waiting a while.
class WindowManagerSync : public x11::XEventFilter
{
public:
    explicit WindowManagerSync(x11::XConnection *connection);
    ~WindowManagerSync() override;
    WindowManagerSync(const WindowManagerSync &) = delete;
    WindowManagerSync &operator=(const WindowManagerSync &) = delete;

    // False when the window manager did not answer within the time.
    [[nodiscard]] bool sync(int timeoutMs = 5000);

private:
    bool xcbEvent(const xcb_generic_event_t *event) override;

    QPointer<x11::XConnection> m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    int m_answers = 0;
};

} // namespace paneo::test
