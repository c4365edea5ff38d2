#include "desktop/Debouncer.h"

#include <cmath>

namespace paneo {

Debouncer::Debouncer(double timeInterval)
    : m_timeInterval(timeInterval)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(int(std::lround(std::max(0.0, timeInterval) * 1000)));
    QObject::connect(&m_timer, &QTimer::timeout, [this] { run(); });
}

void Debouncer::call(std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start();
}

void Debouncer::run()
{
    // The action may end the debouncer's owner, and with it the debouncer.
    const auto action = std::exchange(m_action, {});
    if (action)
        action();
}

} // namespace paneo
