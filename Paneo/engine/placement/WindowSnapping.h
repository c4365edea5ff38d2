#pragma once

#include <QObject>

namespace paneo {

// Pauses and resumes drag-to-restore: our own windows and file panels pause it
// while they are shown, so that dragging them around never counts as dragging
// another application's window. The shell hands its one instance to the
// drag-to-restore monitor and a way to post to it to the windows.
class WindowSnapping : public QObject
{
    Q_OBJECT

public:
    // The one instance of the running application object.
    static WindowSnapping *shared();

    using QObject::QObject;

    // false pauses, true resumes.
    void post(bool allowListening);

Q_SIGNALS:
    void windowSnapping(bool allowListening);
};

} // namespace paneo
