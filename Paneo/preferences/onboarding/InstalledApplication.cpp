#include "onboarding/InstalledApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// A string value with the escapes of the desktop entry format undone.
QString unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        default: out += value[i]; break;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group; none when the file cannot be read.
std::optional<QHash<QString, QString>> readDesktopEntry(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray bytes = file.read(InstalledApplication::maximumEntrySize + 1);
    if (bytes.size() > InstalledApplication::maximumEntrySize || file.error() != QFileDevice::NoError)
        return std::nullopt;

    QHash<QString, QString> keys;
    bool inDesktopEntry = false;
    for (const QString &rawLine : QString::fromUtf8(bytes).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inDesktopEntry = line == "[Desktop Entry]"_L1;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inDesktopEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of a repeated key counts.
        if (!keys.contains(key))
            keys.insert(key, unescape(QStringView(line).mid(equals + 1).trimmed()));
    }
    return keys;
}

// Name[ll_CC], Name[ll], then Name.
QString localisedName(const QHash<QString, QString> &keys)
{
    const QString locale = QLocale().name();
    const QString language = locale.section(u'_', 0, 0);
    for (const QString &key : {u"Name[%1]"_s.arg(locale), u"Name[%1]"_s.arg(language), u"Name"_s}) {
        if (const QString name = keys.value(key); !name.isEmpty())
            return name;
    }
    return {};
}

QString programName(const QString &exec)
{
    QString program = exec.section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (program.startsWith(u'"'))
        program = exec.section(u'"', 1, 1);
    return QFileInfo(program).fileName();
}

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
    const auto keys = readDesktopEntry(path);
    if (!keys)
        return InstalledApplication{path, QCoreApplication::translate("Onboarding", "No name", "Import button"), {}};
    if (keys->value(u"Hidden"_s) == "true"_L1)
        return std::nullopt;

    QString title = localisedName(*keys);
    if (title.isEmpty())
        title = programName(keys->value(u"Exec"_s));
    if (title.isEmpty())
        title = id;
    return InstalledApplication{path, title, entryIcon(keys->value(u"Icon"_s))};
}

} // namespace paneo
