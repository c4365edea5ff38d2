#pragma once

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace paneo::x11 {

struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};

// Owns a reply, event or error that libxcb allocated with malloc().
template<typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;

// Reads the reply of a cookie; the one place where the error of a request read
// with an error pointer is freed. An X error (BadWindow for a window that went
// away, say) means no reply, and errorCode (when given) receives its code.
template<typename Reply, typename Cookie>
XReply<Reply> takeReply(xcb_connection_t *connection, Cookie cookie,
                        Reply *(*read)(xcb_connection_t *, Cookie, xcb_generic_error_t **), int *errorCode = nullptr)
{
    xcb_generic_error_t *error = nullptr;
    XReply<Reply> reply{read(connection, cookie, &error)};
    if (errorCode)
        *errorCode = error ? error->error_code : 0;
    std::free(error);
    return reply;
}

namespace detail {
template<typename Read>
struct ReplyReader;
template<typename Reply, typename Cookie>
struct ReplyReader<Reply *(*)(xcb_connection_t *, Cookie, xcb_generic_error_t **)> {
    using ReplyType = Reply;
    using CookieType = Cookie;
};
} // namespace detail

// The answer to one request, owned from the moment the request is sent: read
// on first use, and discarded unread when it goes, so that an early return
// never leaves a reply (or an error) waiting in libxcb. Read is the request's
// reply function: PendingReply<xcb_get_geometry_reply> geometry{c, xcb_get_geometry(c, window)};
template<auto Read>
class PendingReply
{
public:
    using Reply = typename detail::ReplyReader<decltype(Read)>::ReplyType;
    using Cookie = typename detail::ReplyReader<decltype(Read)>::CookieType;

    PendingReply() = default;
    PendingReply(xcb_connection_t *connection, Cookie cookie)
        : m_connection(connection)
        , m_cookie(cookie)
    {
    }
    PendingReply(PendingReply &&other) noexcept { *this = std::move(other); }
    PendingReply &operator=(PendingReply &&other) noexcept
    {
        if (this != &other) {
            discard();
            m_connection = std::exchange(other.m_connection, nullptr);
            m_cookie = other.m_cookie;
            m_reply = std::move(other.m_reply);
            m_errorCode = other.m_errorCode;
        }
        return *this;
    }
    PendingReply(const PendingReply &) = delete;
    PendingReply &operator=(const PendingReply &) = delete;
    ~PendingReply() { discard(); }

    // The reply, read now if it was not yet; null after an X error or when nothing was asked.
    const Reply *get() const
    {
        if (m_connection)
            m_reply = takeReply(std::exchange(m_connection, nullptr), m_cookie, Read, &m_errorCode);
        return m_reply.get();
    }
    const Reply *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    unsigned sequence() const { return m_cookie.sequence; }
    // The X error the request met, 0 when none.
    int errorCode() const
    {
        get();
        return m_errorCode;
    }

private:
    void discard()
    {
        if (m_connection)
            xcb_discard_reply(std::exchange(m_connection, nullptr), m_cookie.sequence);
    }

    // Set while the answer is still unread.
    mutable xcb_connection_t *m_connection = nullptr;
    Cookie m_cookie{};
    mutable XReply<Reply> m_reply;
    mutable int m_errorCode = 0;
};

} // namespace paneo::x11
