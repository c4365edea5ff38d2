#pragma once

#include "XReply.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>
#include <xcb/xproto.h>

namespace paneo::x11 {

// Asks for a property; read the answer later with PropertyReply.
// maxLongs caps the answer in 32-bit units, so a hostile client cannot make us read megabytes.
xcb_get_property_cookie_t requestProperty(xcb_connection_t *connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY,
                                          uint32_t maxLongs = 1024);

// The answer to one GetProperty request, read on first use and discarded when
// never used. Every accessor checks type and format and answers "nothing"
// instead of reading a value of another kind; a window that went away (BadWindow)
// reads as an absent property.
class PropertyReply
{
public:
    PropertyReply() = default;
    PropertyReply(xcb_connection_t *connection, xcb_get_property_cookie_t cookie);

    // False when the window has gone or the property is absent.
    bool exists() const;
    xcb_atom_t type() const;

    std::vector<uint32_t> cardinals() const;
    std::optional<uint32_t> cardinal() const;
    QByteArray bytes() const;
    // A UTF8_STRING or STRING property as text; nothing when absent or empty.
    std::optional<QString> text() const;
    // WM_CLASS-like lists of NUL-separated strings.
    std::vector<QByteArray> strings() const;
    // True when the server had more data than we asked for.
    bool truncated() const;

private:
    const xcb_get_property_reply_t *reply() const { return m_reply.get(); }

    PendingReply<xcb_get_property_reply> m_reply;
};

} // namespace paneo::x11
