#include "window/SystemProfile.h"

#include <Version.h>
#include <x11/XConnection.h>
#include <x11/XProperty.h>
#include <x11/XRandrMonitors.h>

#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// The name the EWMH window manager gives its check window (_NET_SUPPORTING_WM_CHECK, _NET_WM_NAME).
QString windowManagerName(x11::XConnection &connection)
{
    xcb_connection_t *c = connection.xcb();
    const x11::Atoms &atoms = connection.atoms();
    const auto check = x11::PropertyReply(c, x11::requestProperty(c, connection.root(), atoms.netSupportingWmCheck,
                                                                  XCB_ATOM_WINDOW, 1))
                           .cardinal();
    if (!check || *check == XCB_WINDOW_NONE)
        return {};
    return x11::PropertyReply(c, x11::requestProperty(c, *check, atoms.netWmName, atoms.utf8String, 64))
        .text()
        .value_or(QString());
}

QString orUnknown(const QString &value)
{
    return value.isEmpty() ? u"unknown"_s : value;
}

} // namespace

SystemProfile SystemProfile::current()
{
    SystemProfile profile;
    profile.distribution = QSysInfo::prettyProductName();
    profile.kernel = QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + u" ("_s
        + QSysInfo::currentCpuArchitecture() + u')';
    profile.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    profile.qtVersion = QString::fromLatin1(qVersion());
    profile.paneoVersion = QString::fromLatin1(paneo::version) + u" ("_s + QString::fromLatin1(paneo::buildNumber)
        + u')';
    if (x11::XConnection *connection = x11::XConnection::validInstance()) {
        profile.windowManager = windowManagerName(*connection);
        for (const x11::XMonitor &monitor : x11::XRandrMonitors::read(*connection)) {
            const QRect &g = monitor.geometry;
            profile.monitors.append(u"%1%2: %3 x %4 at %5,%6, %7 x %8 mm"_s.arg(
                monitor.name, monitor.primary ? u" (primary)"_s : QString(), QString::number(g.width()),
                QString::number(g.height()), QString::number(g.x()), QString::number(g.y()),
                QString::number(monitor.millimetres.width()), QString::number(monitor.millimetres.height())));
        }
    }
    return profile;
}

QString SystemProfile::text() const
{
    QString text = u"Paneo: "_s + paneoVersion + u'\n' + u"Distribution: "_s + orUnknown(distribution) + u'\n'
        + u"Kernel: "_s + orUnknown(kernel) + u'\n' + u"Desktop: "_s + orUnknown(desktop) + u'\n'
        + u"Window manager: "_s + orUnknown(windowManager) + u'\n' + u"Qt: "_s + qtVersion + u'\n' + u"Monitors:"_s;
    if (monitors.isEmpty())
        text += u" unknown"_s;
    for (const QString &monitor : monitors)
        text += u"\n  "_s + monitor;
    return text + u'\n';
}

} // namespace paneo
