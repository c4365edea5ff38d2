#pragma once

#include <QString>

namespace paneo {

// "Current version: 1.2.0 (74)": the version and build number of this program.
QString currentVersionString();

} // namespace paneo
