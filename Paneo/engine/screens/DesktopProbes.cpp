#include "screens/DesktopProbes.h"

#include "screens/ScreenInfo.h"

#include <x11/XConnection.h>
#include <x11/XProperty.h>

#include <QSet>
#include <QString>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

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
    const auto windows =
        x11::PropertyReply(c, x11::requestProperty(c, connection->root(), atoms.netClientList, XCB_ATOM_WINDOW,
                                                   1u << 16))
            .cardinals();
    struct Cookies {
        xcb_get_property_cookie_t type, transientFor, pid, leader, wmClass;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (uint32_t window : windows) {
        cookies.push_back({x11::requestProperty(c, window, atoms.netWmWindowType, XCB_ATOM_ATOM, 32),
                           x11::requestProperty(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1),
                           x11::requestProperty(c, window, atoms.netWmPid, XCB_ATOM_CARDINAL, 1),
                           x11::requestProperty(c, window, atoms.wmClientLeader, XCB_ATOM_WINDOW, 1),
                           x11::requestProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256)});
    }
    QSet<QString> applications;
    for (const Cookies &cookie : cookies) {
        const auto types = x11::PropertyReply(c, cookie.type).cardinals();
        const auto transientFor = x11::PropertyReply(c, cookie.transientFor).cardinal();
        const auto pid = x11::PropertyReply(c, cookie.pid).cardinal();
        const auto leader = x11::PropertyReply(c, cookie.leader).cardinal();
        const QByteArray wmClass = x11::PropertyReply(c, cookie.wmClass).bytes();
        // Without a type, a transient window is a dialog and any other is normal.
        const bool normal = types.empty() ? !transientFor : types.front() == atoms.netWmWindowTypeNormal;
        if (!normal)
            continue;
        if (pid)
            applications.insert(u"pid:"_s + QString::number(*pid));
        else if (leader)
            applications.insert(u"leader:"_s + QString::number(*leader));
        else if (!wmClass.isEmpty())
            applications.insert(u"class:"_s + QString::fromLatin1(wmClass));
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
