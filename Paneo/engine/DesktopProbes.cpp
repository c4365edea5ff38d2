#include "DesktopProbes.h"

#include "ScreenInfo.h"
#include "XConnection.h"
#include "XReply.h"

#include <QSet>
#include <QString>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QList<uint32_t> cardinals(const x11::XReply<xcb_get_property_reply_t> &reply)
{
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

class SystemProbes : public DesktopProbes
{
public:
    bool isStageManagerEnabled() const override { return false; }
    bool isStageManagerStripVisible() const override { return false; }
    bool isDockOnLeft(const ScreenInfo &screen) const override
    {
        return screen.visibleFrame.left() > screen.frame.left();
    }
    int regularApplicationCount() const override;
};

// Applications are told apart by _NET_WM_PID, else WM_CLIENT_LEADER, else WM_CLASS.
int SystemProbes::regularApplicationCount() const
{
    auto *connection = x11::XConnection::instance();
    if (!connection->isValid())
        return 0;
    xcb_connection_t *c = connection->xcb();
    const x11::Atoms &atoms = connection->atoms();
    const x11::XReply<xcb_get_property_reply_t> list{xcb_get_property_reply(
        c, xcb_get_property(c, false, connection->root(), atoms.netClientList, XCB_ATOM_WINDOW, 0, 1u << 16),
        nullptr)};
    struct Cookies {
        xcb_get_property_cookie_t type, transientFor, pid, leader, wmClass;
    };
    const QList<uint32_t> windows = cardinals(list);
    std::vector<Cookies> cookies;
    cookies.reserve(size_t(windows.size()));
    for (uint32_t window : windows) {
        cookies.push_back({xcb_get_property(c, false, window, atoms.netWmWindowType, XCB_ATOM_ATOM, 0, 32),
                           xcb_get_property(c, false, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                           xcb_get_property(c, false, window, atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(c, false, window, atoms.wmClientLeader, XCB_ATOM_WINDOW, 0, 1),
                           xcb_get_property(c, false, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256)});
    }
    QSet<QString> applications;
    for (const Cookies &cookie : cookies) {
        const x11::XReply<xcb_get_property_reply_t> type{xcb_get_property_reply(c, cookie.type, nullptr)};
        const x11::XReply<xcb_get_property_reply_t> transientFor{
            xcb_get_property_reply(c, cookie.transientFor, nullptr)};
        const x11::XReply<xcb_get_property_reply_t> pid{xcb_get_property_reply(c, cookie.pid, nullptr)};
        const x11::XReply<xcb_get_property_reply_t> leader{xcb_get_property_reply(c, cookie.leader, nullptr)};
        const x11::XReply<xcb_get_property_reply_t> wmClass{xcb_get_property_reply(c, cookie.wmClass, nullptr)};
        const QList<uint32_t> types = cardinals(type);
        // Without a type, a transient window is a dialog and any other is normal.
        const bool normal = types.isEmpty() ? cardinals(transientFor).isEmpty()
                                            : types.first() == atoms.netWmWindowTypeNormal;
        if (!normal)
            continue;
        if (const QList<uint32_t> p = cardinals(pid); !p.isEmpty())
            applications.insert(u"pid:"_s + QString::number(p.first()));
        else if (const QList<uint32_t> l = cardinals(leader); !l.isEmpty())
            applications.insert(u"leader:"_s + QString::number(l.first()));
        else if (wmClass && wmClass->format == 8)
            applications.insert(u"class:"_s
                                + QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(wmClass.get())),
                                                      xcb_get_property_value_length(wmClass.get())));
    }
    return int(applications.size());
}

const DesktopProbes *s_current = nullptr;

} // namespace

const DesktopProbes &DesktopProbes::current()
{
    static const SystemProbes system;
    return s_current ? *s_current : system;
}

void DesktopProbes::setCurrent(const DesktopProbes *probes)
{
    s_current = probes;
}

bool isStageManagerEnabled()
{
    return DesktopProbes::current().isStageManagerEnabled();
}

bool isStageManagerStripVisible()
{
    return DesktopProbes::current().isStageManagerStripVisible();
}

bool isDockOnLeft(const ScreenInfo &screen)
{
    return DesktopProbes::current().isDockOnLeft(screen);
}

} // namespace paneo
