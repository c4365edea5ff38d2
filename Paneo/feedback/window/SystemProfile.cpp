#include "window/SystemProfile.h"

#include <RegularFile.h>
#include <Version.h>
#include <x11/XConnection.h>
#include <x11/XProperty.h>
#include <x11/XRandrMonitors.h>

#include <QHash>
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

// An os-release file is a few hundred bytes.
constexpr qint64 maxOsReleaseBytes = 64 * 1024;

// One line of the profile: printable characters only (a line break would
// forge a line of its own) and no longer than a line should be.
QString profileValue(const QString &value)
{
    QString out;
    for (const char32_t c : value.toUcs4()) {
        if (!QChar::isPrint(c))
            continue;
        const auto character = QChar::fromUcs4(c);
        if (out.size() + QStringView(character).size() > SystemProfile::maximumValueLength)
            break;
        out += QStringView(character);
    }
    return out.trimmed();
}

// A value of os-release: shell-style, in double or single quotes or bare;
// inside double quotes and bare, a backslash escapes the next character.
QString osReleaseValue(QStringView raw)
{
    QString value;
    QChar quote;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (quote.isNull() && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (c == quote) {
            quote = QChar();
        } else if (c == u'\\' && quote != u'\'' && i + 1 < raw.size()) {
            value += raw[++i];
        } else {
            value += c;
        }
    }
    return value;
}

QString readDistribution()
{
    // The file's first place, then its fallback.
    for (const QString &path : {u"/etc/os-release"_s, u"/usr/lib/os-release"_s}) {
        const platform::RegularFile file = platform::RegularFile::read(path, maxOsReleaseBytes);
        if (file.status == platform::RegularFile::Status::Read)
            return SystemProfile::distributionName(file.bytes);
        if (file.status != platform::RegularFile::Status::Missing)
            return {};
    }
    return {};
}

QString orUnknown(const QString &value)
{
    return value.isEmpty() ? u"unknown"_s : value;
}

} // namespace

SystemProfile SystemProfile::current()
{
    SystemProfile profile;
    // Read here rather than through QSysInfo, which blocks on a FIFO and reads a file of any size.
    profile.distribution = readDistribution();
    profile.kernel = QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + u" ("_s
        + QSysInfo::currentCpuArchitecture() + u')';
    profile.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    profile.qtVersion = QString::fromLatin1(qVersion());
    profile.paneoVersion = QString::fromLatin1(paneo::version) + u" ("_s + QString::fromLatin1(paneo::buildNumber)
        + u')';
    if (x11::XConnection *connection = x11::XConnection::validInstance()) {
        profile.windowManager = profileValue(windowManagerName(*connection));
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

QString SystemProfile::distributionName(QByteArrayView osRelease)
{
    QHash<QString, QString> values;
    for (const QByteArrayView rawLine : QByteArray::fromRawData(osRelease.data(), osRelease.size()).split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        // A later assignment replaces an earlier one, as in a shell.
        values.insert(line.first(equals), osReleaseValue(QStringView(line).sliced(equals + 1)));
    }
    QString name = values.value(u"PRETTY_NAME"_s);
    if (profileValue(name).isEmpty())
        name = values.value(u"NAME"_s) + u' ' + values.value(u"VERSION"_s);
    return profileValue(name);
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
