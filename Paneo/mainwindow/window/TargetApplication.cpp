#include "window/TargetApplication.h"

#include "windows/AccessibilityElement.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XProperty.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Desktop entries are a few kilobytes; anything larger is not one.
constexpr qint64 maxEntryBytes = 256 * 1024;
constexpr qint64 maxCommBytes = 64;
constexpr uint32_t maxIdentifierLongs = 64;

struct WindowIdentity {
    QStringList identifiers; // most specific first
    std::optional<QString> desktopEntry;
};

// The keys of the [Desktop Entry] group; later groups are other actions.
QHash<QString, QString> desktopEntryKeys(const QString &path)
{
    QHash<QString, QString> keys;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxEntryBytes)
        return keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inEntry = false;
    const QList<QByteArray> lines = file.read(maxEntryBytes).split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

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

std::optional<QString> commandName(std::optional<qint32> pid)
{
    if (!pid || *pid <= 0)
        return std::nullopt;
    QFile comm(u"/proc/%1/comm"_s.arg(*pid));
    if (!comm.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString name = QString::fromUtf8(comm.read(maxCommBytes)).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

QImage themeIcon(const std::optional<QString> &entry, int size)
{
    if (!entry)
        return {};
    const QString name = desktopEntryKeys(*entry).value(u"Icon"_s);
    if (name.isEmpty())
        return {};
    // An absolute path names the file itself; anything else is a theme name.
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
    const QHash<QString, QString> keys = desktopEntryKeys(path);
    if (keys.value(u"Type"_s, u"Application"_s) != u"Application"_s)
        return std::nullopt;
    const QString language = locale.section(u'_', 0, 0);
    for (const QString &key : {u"Name[%1]"_s.arg(locale), u"Name[%1]"_s.arg(language), u"Name"_s}) {
        if (const QString name = keys.value(key); !name.isEmpty())
            return name;
    }
    return std::nullopt;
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
    TargetApplication application;
    if (identity.desktopEntry)
        application.name = desktopEntryName(*identity.desktopEntry, QLocale().name()).value_or(QString());
    if (application.name.isEmpty())
        application.name = commandName(pid).value_or(QString());
    if (application.name.isEmpty())
        //: Main window: the name of an application that cannot be found out
        application.name = QCoreApplication::translate("MainWindow", "Unknown");

    if (const auto icon = appIcon(pid, iconSize); icon && !isBlank(*icon))
        application.icon = *icon;
    else
        application.icon = themeIcon(identity.desktopEntry, iconSize);
    return application;
}

} // namespace paneo
