// The single-instance socket: files handed over by a second process, one
// listener at a time, and the import that follows.

#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"
#include <SettingsFile.h>
#include "desktop/SingleInstance.h"
#include <WaitUntil.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using paneo::SingleInstance;
using paneo::test::waitUntil;

namespace {

struct SilentPrompter : paneo::LayoutImportPrompter {
    QStringList failures;
    Confirmation confirmImport(bool) override { return {true, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &reason) override { failures.append(reason); }
    void showShortcutProblems(const QStringList &) override {}
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

class SingleInstanceTest : public testing::Test
{
protected:
    // Runs a second process that forwards the files, serving the socket meanwhile.
    int forwardFromSecondProcess(const QStringList &files)
    {
        QProcess process;
        process.setWorkingDirectory(directory.path());
        process.start(QStringLiteral(PANEO_OPEN_FILE_TEST_CLIENT), files);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    QTemporaryDir directory;
};

TEST_F(SingleInstanceTest, SecondProcessHandsItsFilesToTheRunningInstance)
{
    QStringList opened;
    SingleInstance instance;
    ASSERT_TRUE(instance.listen([&opened](const QString &path) {
        opened.append(path);
        return !path.contains(u"refused"_s);
    }));
    EXPECT_EQ(QFileInfo(SingleInstance::defaultSocketPath()).permissions() & 0x0077, 0);

    EXPECT_EQ(forwardFromSecondProcess({u"relative.paneo"_s, u"/elsewhere/ü layouts.paneo"_s}), 0);
    EXPECT_EQ(opened, (QStringList{directory.filePath(u"relative.paneo"_s), u"/elsewhere/ü layouts.paneo"_s}));

    // The instance's answer is the second process's result.
    EXPECT_EQ(forwardFromSecondProcess({u"refused.paneo"_s, u"fine.paneo"_s}), 1);
    EXPECT_EQ(opened.size(), 4);
}

TEST_F(SingleInstanceTest, OneInstanceListensAtATime)
{
    EXPECT_EQ(forwardFromSecondProcess({u"any.paneo"_s}), 2);

    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->listen([](const QString &) { return true; }));
    SingleInstance second;
    EXPECT_FALSE(second.listen([](const QString &) { return true; }));
    first.reset();

    // A socket left behind by a crashed instance is taken over.
    const QByteArray path = QFile::encodeName(SingleInstance::defaultSocketPath());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFile::exists(SingleInstance::defaultSocketPath()));
    EXPECT_TRUE(second.listen([](const QString &) { return true; }));
    EXPECT_EQ(forwardFromSecondProcess({u"any.paneo"_s}), 0);
}

// `paneo FILE` with an application already running: the running one imports.
TEST_F(SingleInstanceTest, RunningInstanceImportsTheForwardedFile)
{
    QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
    auto prompter = std::make_unique<SilentPrompter>();
    SilentPrompter *alerts = prompter.get();
    paneo::LayoutStore store(std::move(prompter));
    SingleInstance instance;
    ASSERT_TRUE(instance.listen([&store](const QString &path) {
        using Result = paneo::LayoutImporterExporter::ImportResult;
        return store.importExport().importLayouts(path, true) == Result::Imported;
    }));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_LAYOUT_TEST_DATA "/layouts.paneo"), directory.filePath(u"shared.paneo"_s)));

    EXPECT_EQ(forwardFromSecondProcess({u"shared.paneo"_s}), 0);
    EXPECT_EQ(store.layouts().size(), 3);

    EXPECT_EQ(forwardFromSecondProcess({u"missing.paneo"_s}), 1);
    ASSERT_EQ(alerts->failures.size(), 1);
    EXPECT_TRUE(alerts->failures.first().contains(u"missing.paneo"_s));
    EXPECT_EQ(store.layouts().size(), 3);
}

} // namespace
