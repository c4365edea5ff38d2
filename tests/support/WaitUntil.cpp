#include "WaitUntil.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace paneo::test {

namespace {

constexpr int kTickMs = 5;

// Runs the event loop as the application's own would, blocking until
// something happens: code that works before the loop sleeps (draining X
// events that replies pulled in) then runs in tests too. A ticking timer
// wakes it to look again at state outside this process. A thread with no
// event loop just sleeps for a tick.
class EventWaiter
{
public:
    EventWaiter()
    {
        if (m_loop)
            m_tick.start(kTickMs);
    }
    void wait() const
    {
        if (m_loop)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        else
            QThread::msleep(kTickMs);
    }

private:
    const bool m_loop = QCoreApplication::instance() && QAbstractEventDispatcher::instance();
    QTimer m_tick;
};

} // namespace

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const EventWaiter waiter;
    while (!predicate()) {
        if (deadline.hasExpired())
            return predicate();
        waiter.wait();
    }
    return true;
}

void spinEventLoop(int ms)
{
    const QDeadlineTimer deadline(ms);
    const EventWaiter waiter;
    while (!deadline.hasExpired())
        waiter.wait();
}

} // namespace paneo::test
