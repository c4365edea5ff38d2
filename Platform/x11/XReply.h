#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace paneo::x11 {

struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};

// Owns a reply or error that libxcb allocated with malloc().
template<typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;

// Takes the reply of a cookie: XReply<xcb_get_geometry_reply_t> r{xcb_get_geometry_reply(c, cookie, nullptr)};
template<typename T>
XReply<T> adoptReply(T *reply) { return XReply<T>(reply); }

// Reads the reply of a cookie. An X error (BadWindow for a window that went
// away, say) means no reply; it is dropped here rather than left for the
// event queue.
template<typename Reply, typename Cookie>
XReply<Reply> takeReply(xcb_connection_t *connection, Cookie cookie,
                        Reply *(*read)(xcb_connection_t *, Cookie, xcb_generic_error_t **))
{
    xcb_generic_error_t *error = nullptr;
    XReply<Reply> reply{read(connection, cookie, &error)};
    std::free(error);
    return reply;
}

} // namespace paneo::x11
