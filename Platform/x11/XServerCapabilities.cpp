#include "XServerCapabilities.h"

#include "XConnection.h"
#include "XProperty.h"
#include "XReply.h"

#include <algorithm>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace paneo::x11 {

namespace {

bool versionAtLeast(int major, int minor, int wantedMajor, int wantedMinor)
{
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

// XInput 2.2 is announced for our connection (the server requires that before
// any XI2 request); absent from the server, it cannot be asked for.
PendingReply<xcb_input_xi_query_version_reply> askXInputVersion(XConnection *connection)
{
    xcb_connection_t *c = connection->xcb();
    if (!connection->hasExtension(&xcb_input_id))
        return {};
    return {c, xcb_input_xi_query_version(c, 2, 2)};
}

bool isXInput21(const PendingReply<xcb_input_xi_query_version_reply> &reply)
{
    return reply && versionAtLeast(reply->major_version, reply->minor_version, 2, 1);
}

} // namespace

bool ensureXInput21(XConnection *connection)
{
    if (!connection || !connection->isValid())
        return false;
    return isXInput21(askXInputVersion(connection));
}

// Every question goes out before an answer is read: two round trips to the
// server where asking one at a time took six, at each start.
XServerCapabilities XServerCapabilities::probe(XConnection *connection)
{
    XServerCapabilities capabilities;
    if (!connection || !connection->isValid())
        return capabilities;
    capabilities.hasDisplay = true;
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_input_id);
    const auto checkCookie = requestProperty(c, connection->root(), atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 1);
    const auto supportedCookie = requestProperty(c, connection->root(), atoms.netSupported, XCB_ATOM_ATOM, 4096);

    PendingReply<xcb_randr_query_version_reply> randr;
    if (connection->hasExtension(&xcb_randr_id))
        randr = {c, xcb_randr_query_version(c, 1, 5)};
    const auto xinput = askXInputVersion(connection);
    const auto check = PropertyReply(c, checkCookie).cardinal();
    const auto supported = PropertyReply(c, supportedCookie).cardinals();
    // A window manager that died leaves its root property behind; its check window is gone then.
    if (check && *check != XCB_WINDOW_NONE) {
        const auto self = PropertyReply(c, requestProperty(c, *check, atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 1))
                              .cardinal();
        const auto supports = [&](xcb_atom_t atom) {
            return std::find(supported.begin(), supported.end(), atom) != supported.end();
        };
        capabilities.hasEwmhWindowManager =
            self == *check && supports(atoms.netActiveWindow) && supports(atoms.netMoveresizeWindow);
    }
    capabilities.hasRandr15 = randr && versionAtLeast(randr->major_version, randr->minor_version, 1, 5);
    capabilities.hasXInput21 = isXInput21(xinput);
    return capabilities;
}

} // namespace paneo::x11
