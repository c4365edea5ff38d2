#include "XProperty.h"

#include <xcb/xcb.h>

namespace paneo::x11 {

xcb_get_property_cookie_t requestProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, uint32_t maxLongs)
{
    return xcb_get_property(connection, false, window, property, type, 0, maxLongs);
}

PropertyReply::PropertyReply(xcb_connection_t *connection, xcb_get_property_cookie_t cookie)
    : m_reply(connection, cookie)
{
}

bool PropertyReply::exists() const
{
    return reply() && reply()->type != XCB_ATOM_NONE;
}

xcb_atom_t PropertyReply::type() const
{
    return reply() ? reply()->type : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> PropertyReply::cardinals() const
{
    if (!exists() || reply()->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply()));
    const int length = xcb_get_property_value_length(reply()) / 4;
    return std::vector<uint32_t>(values, values + length);
}

std::optional<uint32_t> PropertyReply::cardinal() const
{
    const auto values = cardinals();
    if (values.empty())
        return std::nullopt;
    return values.front();
}

QByteArray PropertyReply::bytes() const
{
    if (!exists() || reply()->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply())),
                      xcb_get_property_value_length(reply()));
}

std::optional<QString> PropertyReply::text() const
{
    QByteArray value = bytes();
    // Some clients include the terminating NUL in the length.
    while (value.endsWith('\0'))
        value.chop(1);
    if (value.isEmpty())
        return std::nullopt;
    if (reply()->type == XCB_ATOM_STRING)
        return QString::fromLatin1(value);
    return QString::fromUtf8(value);
}

std::vector<QByteArray> PropertyReply::strings() const
{
    std::vector<QByteArray> result;
    const QByteArray value = bytes();
    qsizetype start = 0;
    while (start < value.size()) {
        qsizetype end = value.indexOf('\0', start);
        if (end < 0)
            end = value.size();
        result.push_back(value.mid(start, end - start));
        start = end + 1;
    }
    return result;
}

bool PropertyReply::truncated() const
{
    return reply() && reply()->bytes_after > 0;
}

} // namespace paneo::x11
