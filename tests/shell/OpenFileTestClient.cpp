// Plays a second `paneo FILE...`: hands the files to the running instance.
// Exit status: 0 opened, 1 refused or broken off, 2 no instance runs.
#include "desktop/SingleInstance.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    switch (paneo::SingleInstance::forward(application.arguments().mid(1))) {
    case paneo::SingleInstance::Forwarding::Opened:
        return 0;
    case paneo::SingleInstance::Forwarding::Failed:
        return 1;
    case paneo::SingleInstance::Forwarding::NoInstance:
        return 2;
    }
    return 1;
}
