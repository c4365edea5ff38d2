#include "onboarding/InstalledApplication.h"

#include <DesktopEntry.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QIcon entryIcon(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo(icon).isFile() ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

} // namespace

std::optional<InstalledApplication> InstalledApplication::find(const QString &id)
{
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + u".desktop"_s);
    if (path.isEmpty())
        return std::nullopt;
    const auto entry = platform::DesktopEntry::read(path);
    if (!entry)
        return InstalledApplication{path, QCoreApplication::translate("Onboarding", "No name", "Import button"), {}};
    if (entry->hidden)
        return std::nullopt;

    QString title = entry->localisedName(QLocale().name());
    if (title.isEmpty())
        title = entry->program();
    if (title.isEmpty())
        title = id;
    return InstalledApplication{path, title, entryIcon(entry->icon)};
}

} // namespace paneo
