// Plays a second `paneo FILE...`: hands the files to the running instance and
// prints the answer's line on stdout.
// Exit status: 0 done, 1 refused, 2 no instance runs, 3 cancelled, 4 no answer.
#include "desktop/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

using paneo::SingleInstance;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    SingleInstance::Answer answer;
    switch (SingleInstance::forward({.paths = application.arguments().mid(1)}, SingleInstance::defaultSocketPath(), &answer)) {
    case SingleInstance::Forwarding::NoInstance:
        return 2;
    case SingleInstance::Forwarding::NoAnswer:
        return 4;
    case SingleInstance::Forwarding::Answered:
        break;
    }
    std::printf("%s\n", qPrintable(answer.text));
    switch (answer.status) {
    case SingleInstance::Answer::Status::Done:
        return 0;
    case SingleInstance::Answer::Status::Refused:
        return 1;
    case SingleInstance::Answer::Status::Cancelled:
        return 3;
    }
    return 1;
}
