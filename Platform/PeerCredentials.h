#pragma once

#include <QtGlobal>

namespace paneo::platform {

// Whether the process at the other end of a connected local socket runs as
// this user (SO_PEERCRED). False when the system cannot tell.
bool peerIsThisUser(qintptr socketDescriptor);

} // namespace paneo::platform
