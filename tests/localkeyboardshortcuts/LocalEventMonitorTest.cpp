// The local key monitor: what it swallows while it lives, and a callback that
// ends its own monitor.

#include <LocalEventMonitor.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace LocalKeyboardShortcuts;

namespace {

class KeyCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
};

void sendKey(QWidget *to)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, 45, 0, 0x4);
    QCoreApplication::sendEvent(to, &press);
}

TEST(LocalEventMonitor, SwallowsWhatTheCallbackClaimsUntilItEnds)
{
    KeyCounter target;
    int seen = 0;
    {
        LocalEventMonitor monitor({QEvent::KeyPress}, [&](QObject *, QEvent *) {
            ++seen;
            return true;
        });
        sendKey(&target);
        EXPECT_EQ(seen, 0) << "nothing is watched before start()";
        EXPECT_EQ(target.presses, 1);

        monitor.start();
        sendKey(&target);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(target.presses, 1) << "swallowed";

        QEvent other(QEvent::FocusIn);
        QCoreApplication::sendEvent(&target, &other);
        EXPECT_EQ(seen, 1) << "other event types pass unseen";
    }
    sendKey(&target);
    EXPECT_EQ(seen, 1) << "the monitor ends with its owner";
    EXPECT_EQ(target.presses, 2);
}

TEST(LocalEventMonitor, CallbackMayEndItsOwnMonitor)
{
    KeyCounter target;
    std::optional<LocalEventMonitor> monitor;
    int seen = 0;
    monitor.emplace(QList<QEvent::Type>{QEvent::KeyPress}, [&](QObject *, QEvent *) {
        ++seen;
        monitor.reset();
        return false;
    });
    monitor->start();
    sendKey(&target);
    sendKey(&target);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(target.presses, 2);
}

} // namespace
