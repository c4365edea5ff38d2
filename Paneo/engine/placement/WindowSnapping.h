#pragma once

#include <QObject>

namespace paneo {

// Pauses and resumes drag-to-restore from anywhere in the application: our own
// windows and file panels pause it while they are shown, so that dragging them
// around never counts as dragging another application's window.
class WindowSnapping : public QObject
{
    Q_OBJECT

public:
    // The one instance of the running application object.
    static WindowSnapping *shared();

    // false pauses, true resumes.
    static void post(bool allowListening);

Q_SIGNALS:
    void windowSnapping(bool allowListening);

private:
    using QObject::QObject;
};

} // namespace paneo
