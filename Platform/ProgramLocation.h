#pragma once

#include <QString>
#include <QStringList>

namespace paneo::platform {

// One of this installation's programs: its file name and the folder of its
// target in a build tree.
struct Program {
    const char *name;
    const char *buildFolder;
};

inline constexpr Program applicationProgram{"paneo", "Paneo"};
inline constexpr Program launchHelperProgram{"PaneoLaunchHelper", "PaneoLaunchHelper"};

// Where `program` may be, seen from the folder of the program asking: beside
// it (installed, both in <prefix>/bin), then in its own target's folder of
// the same build tree (build/Paneo/paneo, build/PaneoLaunchHelper/...).
QStringList programCandidates(const QString &ownFolder, Program program);

// The first candidate that is an executable regular file; empty when none is.
QString findProgram(const QString &ownFolder, Program program);

} // namespace paneo::platform
