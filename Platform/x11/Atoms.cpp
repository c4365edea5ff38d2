#include "Atoms.h"

#include "XReply.h"

#include <array>
#include <cstring>
#include <xcb/xcb.h>

namespace paneo::x11 {

void Atoms::intern(xcb_connection_t *connection)
{
#define PANEO_X11_ATOM_NAME(member, name) name,
    static constexpr const char *names[] = {PANEO_X11_ATOMS(PANEO_X11_ATOM_NAME)};
#undef PANEO_X11_ATOM_NAME
#define PANEO_X11_ATOM_ADDRESS(member, name) &member,
    xcb_atom_t *targets[] = {PANEO_X11_ATOMS(PANEO_X11_ATOM_ADDRESS)};
#undef PANEO_X11_ATOM_ADDRESS
    constexpr size_t count = std::size(names);

    std::array<xcb_intern_atom_cookie_t, count> cookies;
    for (size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(connection, false, std::strlen(names[i]), names[i]);
    for (size_t i = 0; i < count; ++i) {
        const XReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(connection, cookies[i], nullptr)};
        *targets[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

} // namespace paneo::x11
