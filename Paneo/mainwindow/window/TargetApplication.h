#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace paneo {

class AccessibilityElement;

// What the main window shows of the application that owns its target window.
struct TargetApplication {
    QString name;
    QImage icon; // null when nothing names an icon

    // The name of the window's desktop entry (found from _GTK_APPLICATION_ID,
    // then WM_CLASS), else the process's command name, else "Unknown". The
    // icon is the window's _NET_WM_ICON, else the entry's theme icon.
    static TargetApplication of(const AccessibilityElement &window, std::optional<qint32> pid, int iconSize);

    // The localised Name of a desktop entry file; none when it is not a
    // readable desktop entry with a name. `locale` is like "de_DE".
    static std::optional<QString> desktopEntryName(const QString &path, const QString &locale);
    // The first entry found in the applications folders of the XDG data
    // directories for the identifiers, tried as given and in lower case.
    static std::optional<QString> findDesktopEntry(const QStringList &identifiers);
};

} // namespace paneo
