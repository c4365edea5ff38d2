#include "PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace paneo::platform {

bool peerIsThisUser(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

} // namespace paneo::platform
