#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

namespace paneo::platform {

// The [Desktop Entry] group of a desktop entry file (Desktop Entry
// Specification 1.5), as far as this program reads it: values have the
// string escapes (\s \n \t \r \\) undone, the first of a repeated key counts
// and the keys of every other group ("[Desktop Action ...]") are skipped.
struct DesktopEntry {
    // Entries are a few kilobytes, the largest with many translations some
    // tens; anything larger is not one.
    static constexpr qint64 maximumSize = 256 * 1024;

    QString type; // "Application", "Link", "Directory"; empty when the entry names none
    QString exec;
    QString icon; // a theme name or an absolute path
    bool hidden = false; // Hidden=true: the entry counts as deleted
    QString name;
    QHash<QString, QString> localisedNames; // Name[<locale>] by locale

    // The entry of a regular file of at most maximumSize bytes; none when
    // there is no such file or it cannot be read (a FIFO never blocks).
    static std::optional<DesktopEntry> read(const QString &path);
    // Bytes without a [Desktop Entry] group give an empty entry.
    static DesktopEntry parse(QByteArrayView bytes);

    // The Name for a locale like "de_AT" or "sr_RS@latin": Name[lang_COUNTRY@MODIFIER],
    // Name[lang_COUNTRY], Name[lang@MODIFIER], Name[lang], then Name; empty when none.
    QString localisedName(const QString &locale) const;
    // The file name of the program Exec runs: its first argument with the
    // quoting of the Exec key undone; empty when Exec names none.
    QString program() const;
};

} // namespace paneo::platform
