#include "ClientActivation.h"

#include <QApplication>
#include <QInputEvent>
#include <QWidget>
#include <QWindow>
#include <x11/XConnection.h>
#include <x11/XStartupNotification.h>
#include <x11/XWindowControl.h>

namespace paneo {

namespace {

// X server times wrap around after 49 days.
bool isLater(quint32 time, quint32 than)
{
    return qint32(time - than) > 0;
}

// Activates its window on the window's first exposure, once the window
// manager has it, then goes.
class WindowActivator : public QObject
{
public:
    WindowActivator(QWindow *window, quint32 userTime, QByteArray startupId)
        : QObject(window)
        , m_window(window)
        , m_userTime(userTime)
        , m_startupId(std::move(startupId))
    {
        window->installEventFilter(this);
    }

    static void activate(QWindow *window, quint32 userTime)
    {
        x11::requestActivation(x11::XConnection::validInstance(), xcb_window_t(window->winId()), userTime);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            activate(m_window, m_userTime);
            x11::completeStartup(x11::XConnection::validInstance(), m_startupId);
            deleteLater();
        }
        return false;
    }

private:
    QWindow *m_window;
    quint32 m_userTime;
    QByteArray m_startupId;
};

bool isMainWindow(const QWidget *widget)
{
    return widget->isWindow() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

} // namespace

ClientActivation::ClientActivation(QByteArray startupId, quint32 userTime)
    : m_startupId(std::move(startupId))
    , m_userTime(userTime)
{
    qApp->installEventFilter(this);
}

ClientActivation::~ClientActivation()
{
    // No window showed up: the launcher stops waiting all the same.
    x11::completeStartup(x11::XConnection::validInstance(), m_startupId);
}

void ClientActivation::bringForward(QWidget *window)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible())
        return;
    if (handle->isExposed())
        WindowActivator::activate(handle, m_userTime);
    else if (!handle->findChild<WindowActivator *>(QString(), Qt::FindDirectChildrenOnly))
        new WindowActivator(handle, m_userTime, {});
}

bool ClientActivation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && isMainWindow(widget))
            windowShown(widget);
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        // On X11, an input event's timestamp is the server's time.
        if (const auto time = quint32(static_cast<QInputEvent *>(event)->timestamp());
            m_userTime == 0 || isLater(time, m_userTime))
            m_userTime = time;
        break;
    default:
        break;
    }
    return false;
}

// Sent before the window is mapped: the startup id is on it when the window manager looks.
void ClientActivation::windowShown(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->findChild<WindowActivator *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    QByteArray startupId;
    if (x11::setStartupId(x11::XConnection::validInstance(), xcb_window_t(handle->winId()), m_startupId))
        startupId = std::exchange(m_startupId, {});
    new WindowActivator(handle, m_userTime, startupId);
}

} // namespace paneo
