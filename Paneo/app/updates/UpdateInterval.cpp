/*
 * Converts between the interval choices and the updater's interval in seconds.
 */
#include "updates/UpdateInterval.h"

namespace paneo {

qint64 timeInterval(UpdateInterval interval)
{
    switch (interval) {
    case UpdateInterval::hourly:
        return 3600;
    case UpdateInterval::daily:
        return 86400;
    case UpdateInterval::weeky:
        return 604800;
    }
    Q_UNREACHABLE();
    return 86400;
}

UpdateInterval updateInterval(qint64 seconds)
{
    if (seconds <= 0)
        return UpdateInterval::daily;
    for (const UpdateInterval interval : allUpdateIntervals()) {
        // Example: 7200 skips hourly, since 3600 % 7200 is 3600, and matches daily, since 86400 %
        // 7200 is 0.
        if (timeInterval(interval) % seconds == 0)
            return interval;
    }
    return UpdateInterval::daily;
}

} // namespace paneo
