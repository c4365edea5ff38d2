#include "window/TargetApplication.h"

#include "windows/AccessibilityElement.h"

#include <DesktopEntry.h>
#include <RegularFile.h>
#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XProperty.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr qint64 maxCommBytes = 64;
constexpr uint32_t maxIdentifierLongs = 64;

struct WindowIdentity {
    QStringList identifiers; // most specific first
    std::optional<QString> desktopEntry;
};

WindowIdentity readIdentity(const AccessibilityElement &window)
{
    WindowIdentity identity;
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c || window.elementRef.kind != AccessibilityElement::Kind::window)
        return identity;
    const xcb_window_t id = window.elementRef.window;
    const auto gtkCookie = x11::requestProperty(c->xcb(), id, c->atoms().gtkApplicationId, c->atoms().utf8String,
                                                maxIdentifierLongs);
    const x11::ClientWindow client = x11::readClientWindow(c, id, x11::ClientField::Identity);
    if (const auto gtkId = x11::PropertyReply(c->xcb(), gtkCookie).text(); gtkId && !gtkId->isEmpty())
        identity.identifiers << *gtkId;
    for (const QByteArray &name : {client.className, client.instanceName}) {
        if (!name.isEmpty())
            identity.identifiers << QString::fromUtf8(name);
    }
    identity.desktopEntry = TargetApplication::findDesktopEntry(identity.identifiers);
    return identity;
}

// The name a process gave itself (any bytes but NUL): only its printable characters.
std::optional<QString> commandName(std::optional<qint32> pid)
{
    if (!pid || *pid <= 0)
        return std::nullopt;
    const platform::RegularFile comm = platform::RegularFile::read(u"/proc/%1/comm"_s.arg(*pid), maxCommBytes);
    QString name;
    for (const QChar c : QString::fromUtf8(comm.bytes)) {
        if (c.isPrint())
            name += c;
    }
    name = name.trimmed();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

std::optional<QString> applicationName(const platform::DesktopEntry &entry, const QString &locale)
{
    if (!entry.type.isEmpty() && entry.type != "Application"_L1)
        return std::nullopt;
    const QString name = entry.localisedName(locale);
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

QImage themeIcon(const std::optional<platform::DesktopEntry> &entry, int size)
{
    const QString name = entry ? entry->icon : QString();
    if (name.isEmpty())
        return {};
    // An absolute path names the file itself (a regular one: a FIFO would
    // block the interface); anything else is a theme name.
    if (QFileInfo(name).isAbsolute() && !QFileInfo(name).isFile())
        return {};
    const QIcon icon = QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name);
    return icon.isNull() ? QImage() : icon.pixmap(size).toImage();
}

bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<QString> TargetApplication::desktopEntryName(const QString &path, const QString &locale)
{
    const auto entry = platform::DesktopEntry::read(path);
    return entry ? applicationName(*entry, locale) : std::nullopt;
}

std::optional<QString> TargetApplication::findDesktopEntry(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        // An identifier names a file: nothing that could walk out of the folder.
        if (identifier.contains(u'/') || identifier.startsWith(u'.'))
            continue;
        for (const QString &name : {identifier, identifier.toLower()}) {
            const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                         u"applications/"_s + name + u".desktop"_s);
            if (!found.isEmpty())
                return found;
        }
    }
    return std::nullopt;
}

TargetApplication TargetApplication::of(const AccessibilityElement &window, std::optional<qint32> pid, int iconSize)
{
    const WindowIdentity identity = readIdentity(window);
    const auto entry = identity.desktopEntry ? platform::DesktopEntry::read(*identity.desktopEntry) : std::nullopt;
    TargetApplication application;
    if (entry)
        application.name = applicationName(*entry, QLocale().name()).value_or(QString());
    if (application.name.isEmpty())
        application.name = commandName(pid).value_or(QString());
    if (application.name.isEmpty())
        //: Main window: the name of an application that cannot be found out
        application.name = QCoreApplication::translate("MainWindow", "Unknown");

    if (const auto icon = appIcon(pid, iconSize); icon && !isBlank(*icon))
        application.icon = *icon;
    else
        application.icon = themeIcon(entry, iconSize);
    return application;
}

} // namespace paneo
