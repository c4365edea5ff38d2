// The desktop-entry reader shared by the onboarding and the main window: only
// regular files of a bounded size, only the [Desktop Entry] group, the string
// escapes and the quoting of Exec undone, names matched to a locale.

#include <DesktopEntry.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using paneo::platform::DesktopEntry;

namespace {

TEST(DesktopEntryTest, readsOnlyRegularFilesOfABoundedSize)
{
    QTemporaryDir folder;
    const QString entry = folder.filePath(u"entry.desktop"_s);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nName=Tool\n");
    file.close();
    const QString large = folder.filePath(u"large.desktop"_s);
    QFile largeFile(large);
    ASSERT_TRUE(largeFile.open(QIODevice::WriteOnly));
    largeFile.write("[Desktop Entry]\nName=Large\n#" + QByteArray(DesktopEntry::maximumSize, 'x') + '\n');
    largeFile.close();
    const QString fifo = folder.filePath(u"fifo.desktop"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.filePath(u"zero.desktop"_s);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));

    ASSERT_TRUE(DesktopEntry::read(entry));
    EXPECT_EQ(DesktopEntry::read(entry)->name, u"Tool"_s);
    for (const QString &path : {large, fifo, zero, folder.path(), folder.filePath(u"missing.desktop"_s)})
        EXPECT_FALSE(DesktopEntry::read(path)) << path.toStdString();
}

TEST(DesktopEntryTest, takesTheFirstDesktopEntryGroupAndTheFirstOfARepeatedKey)
{
    const DesktopEntry entry = DesktopEntry::parse(
        "Name=Before any group\n"
        "[Desktop Action new]\nName=New window\nHidden=true\n"
        "[Desktop Entry]\n# Name=Comment\n  Type = Application  \nName=Sketch\\sPad\\\\\nName=Second\n"
        "Icon=/opt/sketch pad/icon.png\r\nHidden=true\nName[ de ]=spaced\nName[de]=Zeichenblock\n"
        "[Desktop Entry]\nExec=second-group\n");
    EXPECT_EQ(entry.type, u"Application"_s);
    EXPECT_EQ(entry.name, u"Sketch Pad\\"_s);
    EXPECT_EQ(entry.icon, u"/opt/sketch pad/icon.png"_s);
    EXPECT_TRUE(entry.hidden);
    EXPECT_EQ(entry.exec, QString()) << "a second [Desktop Entry] group is not read";
    EXPECT_EQ(entry.localisedNames, (QHash<QString, QString>{{u"de"_s, u"Zeichenblock"_s}}));

    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nHidden=True\n").hidden);
    EXPECT_EQ(DesktopEntry::parse("[Desktop Entry]\nName=\\q\\;\\n\\t\\r\\\n").name, u"\\q\\;\n\t\r\\"_s)
        << "unknown escapes and a trailing backslash stay as they are";
}

TEST(DesktopEntryTest, localisedNameFollowsTheMatchingOrder)
{
    const DesktopEntry entry = DesktopEntry::parse(
        "[Desktop Entry]\nName=Plain\nName[sr]=sr\nName[sr_RS]=sr_RS\nName[sr@latin]=sr@latin\n"
        "Name[sr_RS@latin]=sr_RS@latin\nName[de]=\nName[fr_FR]=fr_FR\n");
    const struct {
        QString locale;
        QString name;
    } cases[] = {
        {u"sr_RS@latin"_s, u"sr_RS@latin"_s}, {u"sr_RS.UTF-8@latin"_s, u"sr_RS@latin"_s},
        {u"sr_ME@latin"_s, u"sr@latin"_s},   {u"sr_RS"_s, u"sr_RS"_s},
        {u"sr_ME"_s, u"sr"_s},               {u"fr"_s, u"Plain"_s},
        {u"de_DE"_s, u"Plain"_s},            {u"C"_s, u"Plain"_s},
        {QString(), u"Plain"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry.localisedName(c.locale), c.name) << c.locale.toStdString();
}

TEST(DesktopEntryTest, programIsTheFirstArgumentOfExec)
{
    const struct {
        QByteArray exec;
        QString program;
    } cases[] = {
        {"sketchpad %U", u"sketchpad"_s},
        {"  /usr/bin/sketchpad --new", u"sketchpad"_s},
        {"\"/opt/rect tools/rect\\sapp\" %U", u"rect app"_s},
        {"\"/opt/my \\\\\"quoted\\\\\" tools/run\" --flag", u"run"_s},
        {"\"/opt/a \\\\$b\"", u"a $b"_s},
        {"\"unterminated", u"unterminated"_s},
        {"/opt/tools/", QString()},
        {"", QString()},
    };
    for (const auto &c : cases) {
        const QByteArray text = "[Desktop Entry]\nExec=" + c.exec;
        EXPECT_EQ(DesktopEntry::parse(text).program(), c.program) << c.exec.constData();
    }
}

} // namespace
