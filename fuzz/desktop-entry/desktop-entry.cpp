// Desktop entries of other applications, as anyone who can write to an XDG
// data folder leaves them: what the reader takes from one is written back
// with the format's escapes and read again unchanged, a localised name is one
// of the entry's names and the program is a bare file name.

#include "FuzzCheck.h"

#include <DesktopEntry.h>

using paneo::platform::DesktopEntry;

namespace {

QByteArray escaped(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += u"\\\\"; break;
        case ' ': out += u"\\s"; break;
        case '\n': out += u"\\n"; break;
        case '\t': out += u"\\t"; break;
        case '\r': out += u"\\r"; break;
        default: out += c; break;
        }
    }
    return out.toUtf8();
}

QByteArray written(const DesktopEntry &entry)
{
    QByteArray text = "# written back\n[Desktop Entry]\n";
    const auto line = [&text](const QByteArray &key, const QString &value) {
        text += key + " = " + escaped(value) + '\n';
    };
    if (!entry.type.isEmpty())
        line("Type", entry.type);
    line("Name", entry.name);
    for (auto it = entry.localisedNames.cbegin(); it != entry.localisedNames.cend(); ++it)
        line("Name[" + it.key().toUtf8() + ']', it.value());
    line("Exec", entry.exec);
    line("Icon", entry.icon);
    if (entry.hidden)
        line("Hidden", QStringLiteral("true"));
    return text + "[Desktop Action other]\nName=Not this one\n";
}

bool sameEntry(const DesktopEntry &a, const DesktopEntry &b)
{
    return a.type == b.type && a.name == b.name && a.localisedNames == b.localisedNames && a.exec == b.exec
        && a.icon == b.icon && a.hidden == b.hidden;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const DesktopEntry entry = DesktopEntry::parse(bytes);
    PANEO_FUZZ_CHECK(sameEntry(DesktopEntry::parse(written(entry)), entry));

    for (const QString &locale : {QStringLiteral("de_AT"), QStringLiteral("sr_RS@latin"), QStringLiteral("C"),
                                  QString()}) {
        const QString name = entry.localisedName(locale);
        PANEO_FUZZ_CHECK(name == entry.name || entry.localisedNames.values().contains(name));
    }
    PANEO_FUZZ_CHECK(!entry.program().contains(u'/'));
    PANEO_FUZZ_CHECK(entry.program().size() <= entry.exec.size());
    return 0;
}
