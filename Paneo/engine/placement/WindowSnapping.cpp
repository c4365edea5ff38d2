#include "placement/WindowSnapping.h"

#include <QCoreApplication>
#include <QPointer>

namespace paneo {

WindowSnapping *WindowSnapping::shared()
{
    // Owned by the application object: a new application object starts afresh.
    static QPointer<WindowSnapping> instance;
    if (!instance)
        instance = new WindowSnapping(QCoreApplication::instance());
    return instance;
}

void WindowSnapping::post(bool allowListening)
{
    Q_EMIT windowSnapping(allowListening);
}

} // namespace paneo
