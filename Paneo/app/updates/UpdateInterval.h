#pragma once

#include <QList>
#include <QtGlobal>

namespace paneo {

// The choices offered for the updater's automatic check interval. The
// interval itself lives in the updater; nothing stores these cases.
enum class UpdateInterval {
    hourly,
    daily,
    weeky, // one week
};

// Every case, in the order the updates settings show them.
inline const QList<UpdateInterval> &allUpdateIntervals()
{
    static const QList<UpdateInterval> cases = {UpdateInterval::hourly, UpdateInterval::daily, UpdateInterval::weeky};
    return cases;
}

// The interval in seconds: 3600, 86400 or 604800.
qint64 timeInterval(UpdateInterval interval);

// The case to show for an updater interval: the first whose seconds are a
// whole multiple of it, else daily (also for an interval of 0 or less).
UpdateInterval updateInterval(qint64 seconds);

} // namespace paneo
