#pragma once

#include <QTimer>
#include <functional>

namespace paneo {

// Runs only the last of a burst of calls, `timeInterval` seconds after it
// was made, on the thread that owns the debouncer (the main thread). A
// pending action dies with the debouncer.
class Debouncer
{
public:
    explicit Debouncer(double timeInterval);

    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    double timeInterval() const { return m_timeInterval; }

    void call(std::function<void()> action);

private:
    void run();

    const double m_timeInterval;
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace paneo
