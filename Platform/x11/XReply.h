#pragma once

#include <cstdlib>
#include <memory>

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

} // namespace paneo::x11
