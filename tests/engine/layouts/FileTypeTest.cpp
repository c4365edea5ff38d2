// The layouts file type as the desktop sees it: MIME type, glob and the
// desktop entry that opens the files.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

int run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Layouts files are recognised by the desktop once our MIME package is installed.
TEST(FileTypeTest, PaneoFilesAreLayoutsFilesAndJson)
{
    const QString mime = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/mime"_s;
    ASSERT_TRUE(QDir().mkpath(mime + u"/packages"_s));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_RESOURCES "/mime/com.tallowmereapps.paneo.xml"),
                            mime + u"/packages/com.tallowmereapps.paneo.xml"_s));
    ASSERT_EQ(run(u"update-mime-database"_s, {mime}), 0);

    const QMimeType type = QMimeDatabase().mimeTypeForFile(u"shared layouts.paneo"_s, QMimeDatabase::MatchExtension);
    EXPECT_EQ(type.name(), u"application/x-paneo-layouts"_s);
    EXPECT_TRUE(type.inherits(u"application/json"_s));
}

TEST(FileTypeTest, DesktopEntryOpensLayoutsFiles)
{
    const QString desktop = QStringLiteral(PANEO_RESOURCES "/com.tallowmereapps.paneo.desktop");
    ASSERT_EQ(run(u"desktop-file-validate"_s, {desktop}), 0);
    QFile entry(desktop);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = entry.readAll().split('\n');
    EXPECT_TRUE(lines.contains("Exec=paneo %F"));
    EXPECT_TRUE(lines.contains("MimeType=application/x-paneo-layouts;"));
}

} // namespace
