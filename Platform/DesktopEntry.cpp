#include "DesktopEntry.h"

#include "RegularFile.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace paneo::platform {

namespace {

// The escapes of string values; an unknown one is kept as it stands, so that
// a Exec line with one backslash too few still reaches its own quoting rules.
QString unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1].unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default: out += value.mid(i, 2); break;
        }
        ++i;
    }
    return out;
}

// lang_COUNTRY.ENCODING@MODIFIER, each part made of letters, digits and '-'.
bool isLocale(QStringView locale)
{
    if (locale.isEmpty())
        return false;
    for (const QChar c : locale) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_' && c != u'.' && c != u'@' && c != u'-')
            return false;
    }
    return true;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    const RegularFile file = RegularFile::read(path, maximumSize);
    if (file.status != RegularFile::Status::Read)
        return std::nullopt;
    return parse(file.bytes);
}

DesktopEntry DesktopEntry::parse(QByteArrayView bytes)
{
    enum class Group { Before, Entry, After } group = Group::Before;
    DesktopEntry entry;
    QSet<QString> seen;
    qsizetype start = 0;
    while (start <= bytes.size() && group != Group::After) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QString line = QString::fromUtf8(bytes.sliced(start, end - start)).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (group == Group::Entry)
                group = Group::After;
            else if (line == "[Desktop Entry]"_L1)
                group = Group::Entry;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (group != Group::Entry || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const QString value = unescape(QStringView(line).sliced(equals + 1).trimmed());
        if (key == "Type"_L1)
            entry.type = value;
        else if (key == "Name"_L1)
            entry.name = value;
        else if (key == "Exec"_L1)
            entry.exec = value;
        else if (key == "Icon"_L1)
            entry.icon = value;
        else if (key == "Hidden"_L1)
            entry.hidden = value == "true"_L1;
        else if (key.startsWith("Name["_L1) && key.endsWith(u']') && isLocale(QStringView(key).sliced(5).chopped(1)))
            entry.localisedNames.insert(key.sliced(5).chopped(1), value);
    }
    return entry;
}

QString DesktopEntry::localisedName(const QString &locale) const
{
    // The encoding takes no part in the match.
    const qsizetype at = locale.indexOf(u'@');
    const QString modifier = at < 0 ? QString() : locale.sliced(at);
    const QString withoutModifier = at < 0 ? locale : locale.first(at);
    const QString langCountry = withoutModifier.section(u'.', 0, 0);
    const QString lang = langCountry.section(u'_', 0, 0);

    QStringList candidates;
    if (langCountry != lang) {
        if (!modifier.isEmpty())
            candidates << langCountry + modifier;
        candidates << langCountry;
    }
    if (!modifier.isEmpty())
        candidates << lang + modifier;
    candidates << lang;
    for (const QString &candidate : std::as_const(candidates)) {
        if (const QString found = localisedNames.value(candidate); !found.isEmpty())
            return found;
    }
    return name;
}

QString DesktopEntry::program() const
{
    qsizetype i = 0;
    while (i < exec.size() && (exec[i] == u' ' || exec[i] == u'\t'))
        ++i;
    QString argument;
    if (i < exec.size() && exec[i] == u'"') {
        // Inside quotes a backslash escapes '"', '`', '$' and '\'.
        for (++i; i < exec.size() && exec[i] != u'"'; ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            argument += exec[i];
        }
    } else {
        for (; i < exec.size() && exec[i] != u' ' && exec[i] != u'\t'; ++i)
            argument += exec[i];
    }
    return argument.sliced(argument.lastIndexOf(u'/') + 1);
}

} // namespace paneo::platform
