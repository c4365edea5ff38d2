#include "XServerCapabilities.h"

#include "XConnection.h"
#include "XProperty.h"

#include <algorithm>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace paneo::x11 {

namespace {

bool detectEwmhWindowManager(XConnection *connection)
{
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    const auto checkCookie = requestProperty(c, connection->root(), atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 1);
    const auto supportedCookie = requestProperty(c, connection->root(), atoms.netSupported, XCB_ATOM_ATOM, 4096);
    const auto check = PropertyReply(c, checkCookie).cardinal();
    const auto supported = PropertyReply(c, supportedCookie).cardinals();
    if (!check || *check == XCB_WINDOW_NONE)
        return false;
    // A window manager that died leaves its root property behind; its check window is gone then.
    const auto self = PropertyReply(c, requestProperty(c, *check, atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 1))
                          .cardinal();
    if (self != *check)
        return false;
    const auto supports = [&](xcb_atom_t atom) {
        return std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    return supports(atoms.netActiveWindow) && supports(atoms.netMoveresizeWindow);
}

bool detectRandr15(XConnection *connection)
{
    if (!connection->hasExtension(&xcb_randr_id))
        return false;
    xcb_connection_t *c = connection->xcb();
    const auto reply = takeReply(c, xcb_randr_query_version(c, 1, 5), xcb_randr_query_version_reply);
    return reply && (reply->major_version > 1 || (reply->major_version == 1 && reply->minor_version >= 5));
}

} // namespace

bool ensureXInput21(XConnection *connection)
{
    if (!connection || !connection->isValid())
        return false;
    if (!connection->hasExtension(&xcb_input_id))
        return false;
    xcb_connection_t *c = connection->xcb();
    const auto reply = takeReply(c, xcb_input_xi_query_version(c, 2, 2), xcb_input_xi_query_version_reply);
    return reply && (reply->major_version > 2 || (reply->major_version == 2 && reply->minor_version >= 1));
}

XServerCapabilities XServerCapabilities::probe(XConnection *connection)
{
    XServerCapabilities capabilities;
    if (!connection || !connection->isValid())
        return capabilities;
    capabilities.hasDisplay = true;
    capabilities.hasEwmhWindowManager = detectEwmhWindowManager(connection);
    capabilities.hasRandr15 = detectRandr15(connection);
    capabilities.hasXInput21 = ensureXInput21(connection);
    return capabilities;
}

} // namespace paneo::x11
