#pragma once

#include <QIcon>
#include <QString>
#include <optional>

namespace paneo {

// An application the desktop knows through its desktop entry.
struct InstalledApplication {
    QString entryPath;
    // The entry's Name for the user's language, else its plain Name, else its
    // program's file name, else the identifier; "No name" when the entry cannot be read.
    QString title;
    QIcon icon;

    // The application whose entry is "<id>.desktop" in the applications
    // folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS; the first one found).
    // None when there is no entry or the entry says Hidden=true.
    static std::optional<InstalledApplication> find(const QString &id);
};

} // namespace paneo
