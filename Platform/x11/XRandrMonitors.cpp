#include "XRandrMonitors.h"

#include "XConnection.h"
#include "XReply.h"

#include <xcb/randr.h>
#include <vector>

namespace paneo::x11 {

namespace {

// EDIDs are 128-byte blocks; 32 kB leaves room for every extension block.
constexpr uint32_t maxEdidLongs = 8192;

struct Pending {
    XMonitor monitor;
    xcb_randr_output_t output = XCB_NONE;
    xcb_get_atom_name_cookie_t name{};
    xcb_randr_get_output_info_cookie_t info{};
    xcb_randr_get_output_property_cookie_t edid{};
};

} // namespace

QList<XMonitor> XRandrMonitors::read(XConnection &connection)
{
    if (!connection.hasExtension(&xcb_randr_id))
        return {};
    xcb_connection_t *c = connection.xcb();
    const auto versionCookie = xcb_randr_query_version(c, 1, 5);
    const auto monitorsCookie = xcb_randr_get_monitors(c, connection.root(), true);
    const XReply<xcb_randr_query_version_reply_t> version{xcb_randr_query_version_reply(c, versionCookie, nullptr)};
    const XReply<xcb_randr_get_monitors_reply_t> monitors{xcb_randr_get_monitors_reply(c, monitorsCookie, nullptr)};
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)
        || !monitors)
        return {};

    std::vector<Pending> pending;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t *info = it.data;
        Pending p;
        p.monitor.id = info->name;
        p.monitor.geometry = QRect(info->x, info->y, info->width, info->height);
        p.monitor.millimetres = QSize(int(info->width_in_millimeters), int(info->height_in_millimeters));
        p.monitor.primary = info->primary;
        p.name = xcb_get_atom_name(c, info->name);
        if (xcb_randr_monitor_info_outputs_length(info) > 0) {
            p.output = xcb_randr_monitor_info_outputs(info)[0];
            p.info = xcb_randr_get_output_info(c, p.output, monitors->timestamp);
            p.edid = xcb_randr_get_output_property(c, p.output, connection.atoms().edid, XCB_ATOM_ANY, 0,
                                                   maxEdidLongs, false, false);
        }
        pending.push_back(p);
    }

    QList<XMonitor> result;
    result.reserve(qsizetype(pending.size()));
    for (Pending &p : pending) {
        if (const XReply<xcb_get_atom_name_reply_t> name{xcb_get_atom_name_reply(c, p.name, nullptr)}) {
            p.monitor.name = QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                               xcb_get_atom_name_name_length(name.get()));
        }
        if (p.output != XCB_NONE) {
            const XReply<xcb_randr_get_output_info_reply_t> info{xcb_randr_get_output_info_reply(c, p.info, nullptr)};
            if (info) {
                p.monitor.connector = QString::fromUtf8(
                    reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get())),
                    xcb_randr_get_output_info_name_length(info.get()));
            }
            const XReply<xcb_randr_get_output_property_reply_t> edid{
                xcb_randr_get_output_property_reply(c, p.edid, nullptr)};
            if (edid && edid->format == 8) {
                p.monitor.edid = QByteArray(reinterpret_cast<const char *>(xcb_randr_get_output_property_data(edid.get())),
                                            xcb_randr_get_output_property_data_length(edid.get()));
            }
        }
        result.append(p.monitor);
    }
    return result;
}

} // namespace paneo::x11
