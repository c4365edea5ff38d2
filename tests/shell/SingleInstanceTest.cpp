// The single-instance socket: files handed over by a second process, one
// listener at a time, requests that come before the application is ready,
// and the import that follows.

#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"
#include <SettingsFile.h>
#include "desktop/SingleInstance.h"
#include <WaitUntil.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLocalSocket>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using paneo::SingleInstance;
using paneo::test::waitUntil;
using Status = SingleInstance::Answer::Status;

namespace {

struct SilentPrompter : paneo::LayoutImportPrompter {
    QStringList failures;
    Confirmation confirmImport(bool) override { return {true, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &reason) override { failures.append(reason); }
    void showShortcutProblems(const QStringList &) override {}
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

struct Forwarded {
    int exitCode = -1;
    QString line;
};

class SingleInstanceTest : public testing::Test
{
protected:
    // Runs a second process that forwards the files, serving the socket meanwhile.
    Forwarded forwardFromSecondProcess(const QStringList &files)
    {
        QProcess process;
        process.setWorkingDirectory(directory.path());
        process.start(QStringLiteral(PANEO_OPEN_FILE_TEST_CLIENT), files);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
    }

    QTemporaryDir directory;
};

TEST_F(SingleInstanceTest, SecondProcessHandsItsFilesToTheRunningInstance)
{
    QList<SingleInstance::Request> requests;
    SingleInstance instance;
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Claimed);
    ASSERT_TRUE(instance.listen());
    instance.setHandler([&requests](const SingleInstance::Request &request) {
        requests.append(request);
        const bool refused = !request.paths.filter(u"refused"_s).isEmpty();
        return SingleInstance::Answer{refused ? Status::Refused : Status::Done, u"%1 files"_s.arg(request.paths.size())};
    });
    EXPECT_EQ(QFileInfo(SingleInstance::defaultSocketPath()).permissions() & 0x0077, 0);

    const Forwarded opened = forwardFromSecondProcess({u"relative.paneo"_s, u"/elsewhere/ü layouts.paneo"_s});
    EXPECT_EQ(opened.exitCode, 0);
    EXPECT_EQ(opened.line, u"2 files"_s) << "the instance's line reaches the second process";
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].paths, (QStringList{directory.filePath(u"relative.paneo"_s), u"/elsewhere/ü layouts.paneo"_s}));

    // The instance's answer is the second process's result.
    EXPECT_EQ(forwardFromSecondProcess({u"refused.paneo"_s, u"fine.paneo"_s}).exitCode, 1);
    ASSERT_EQ(requests.size(), 2);
}

TEST_F(SingleInstanceTest, OneInstanceListensAtATime)
{
    EXPECT_EQ(forwardFromSecondProcess({u"any.paneo"_s}).exitCode, 2);

    auto first = std::make_unique<SingleInstance>();
    ASSERT_EQ(first->claim(), SingleInstance::Claim::Claimed);
    SingleInstance second;
    EXPECT_EQ(second.claim(), SingleInstance::Claim::Taken);
    EXPECT_FALSE(second.listen()) << "only with the lock";
    ASSERT_TRUE(first->listen());
    first.reset();
    EXPECT_FALSE(QFile::exists(SingleInstance::defaultSocketPath() + u".lock"_s)) << "the lock file is removed";
    // A lock file that a crashed instance left behind is locked again.
    QFile leftBehind(SingleInstance::defaultSocketPath() + u".lock"_s);
    ASSERT_TRUE(leftBehind.open(QIODevice::WriteOnly));
    leftBehind.close();

    // A socket left behind by a crashed instance is taken over.
    const QByteArray path = QFile::encodeName(SingleInstance::defaultSocketPath());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFile::exists(SingleInstance::defaultSocketPath()));
    ASSERT_EQ(second.claim(), SingleInstance::Claim::Claimed);
    EXPECT_TRUE(second.listen());
    second.setHandler([](const SingleInstance::Request &) { return SingleInstance::Answer{}; });
    EXPECT_EQ(forwardFromSecondProcess({u"any.paneo"_s}).exitCode, 0);
}

// Requests that arrive before the application has a handler wait for it.
TEST_F(SingleInstanceTest, RequestsWaitUntilThereIsAHandler)
{
    SingleInstance instance;
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Claimed);
    ASSERT_TRUE(instance.listen());
    QProcess process;
    process.start(QStringLiteral(PANEO_OPEN_FILE_TEST_CLIENT), {u"/early.paneo"_s});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(waitUntil([&instance] { return !instance.findChildren<QLocalSocket *>().isEmpty(); }, 20000))
        << "the request's connection is taken before there is a handler";

    QStringList opened;
    instance.setHandler([&opened](const SingleInstance::Request &request) {
        opened += request.paths;
        return SingleInstance::Answer{};
    });
    EXPECT_TRUE(waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(opened, QStringList{u"/early.paneo"_s});
}

// `paneo FILE` with an application already running: the running one imports.
TEST_F(SingleInstanceTest, RunningInstanceImportsTheForwardedFile)
{
    QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
    auto prompter = std::make_unique<SilentPrompter>();
    SilentPrompter *alerts = prompter.get();
    paneo::LayoutStore store(std::move(prompter));
    SingleInstance instance;
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Claimed);
    ASSERT_TRUE(instance.listen());
    instance.setHandler([&store](const SingleInstance::Request &request) {
        using Result = paneo::LayoutImporterExporter::ImportResult;
        const auto imports = store.importExport().importFiles(request.paths, true);
        const bool imported = std::all_of(imports.begin(), imports.end(),
                                          [](const auto &import) { return import.result == Result::Imported; });
        return SingleInstance::Answer{imported ? Status::Done : Status::Refused, {}};
    });
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_LAYOUT_TEST_DATA "/layouts.paneo"), directory.filePath(u"shared.paneo"_s)));

    EXPECT_EQ(forwardFromSecondProcess({u"shared.paneo"_s}).exitCode, 0);
    EXPECT_EQ(store.layouts().size(), 3);

    EXPECT_EQ(forwardFromSecondProcess({u"missing.paneo"_s}).exitCode, 1);
    ASSERT_EQ(alerts->failures.size(), 1);
    EXPECT_TRUE(alerts->failures.first().contains(u"missing.paneo"_s));
    EXPECT_EQ(store.layouts().size(), 3);
}

// Twenty missing files in one request: one message names them all.
TEST_F(SingleInstanceTest, MissingFilesOfOneRequestAreToldInOneMessage)
{
    QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
    auto prompter = std::make_unique<SilentPrompter>();
    SilentPrompter *alerts = prompter.get();
    paneo::LayoutStore store(std::move(prompter));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_LAYOUT_TEST_DATA "/layouts.paneo"), directory.filePath(u"shared.paneo"_s)));
    QStringList paths;
    for (int i = 1; i <= 20; ++i)
        paths.append(directory.filePath(u"missing-%1.paneo"_s.arg(i)));
    paths.insert(10, directory.filePath(u"shared.paneo"_s));

    using Result = paneo::LayoutImporterExporter::ImportResult;
    const auto imports = store.importExport().importFiles(paths, false);
    ASSERT_EQ(imports.size(), 21);
    ASSERT_EQ(alerts->failures.size(), 1);
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(alerts->failures.first().contains(u"“missing-%1.paneo”"_s.arg(i))) << i;
    EXPECT_EQ(imports[0].result, Result::Missing);
    EXPECT_EQ(imports[10].result, Result::Imported) << "the readable file is imported all the same";
    EXPECT_EQ(imports[10].layouts, 3);
    EXPECT_EQ(store.layouts().size(), 3);
}

} // namespace
