// The real `paneo` executable on a private X server: how it ends on a signal,
// what it logs on a plain start (and that it prints nothing on stdout), where
// its shortcuts are stored, how its instance socket survives forged requests,
// and bursts of connections, and a sync file that is no file.
#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <SettingsFile.h>
#include <X11/keysym.h>

#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// AddressSanitizer reserves terabytes of address space for its shadow memory,
// so the peak address space of a sanitized paneo says nothing.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PANEO_ADDRESS_SANITIZER
#endif
#endif

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class PaneoProcessTest : public X11Test
{
protected:
    void TearDown() override
    {
        paneo.reset();
        X11Test::TearDown();
    }

    // Starts paneo and waits until it listens on its instance socket.
    void startPaneo(const QStringList &arguments = {})
    {
        paneo.emplace(PaneoProcessOptions{.arguments = arguments});
        ASSERT_TRUE(paneo->start());
        ASSERT_TRUE(paneo->waitForSocket()) << "paneo listens";
    }

    static QString socketPath() { return PaneoProcess::socketPath(); }
    static QSettings settings() { return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat); }

    // The peak of the process's address space, in KiB.
    qint64 peakVirtualMemory() const
    {
        QFile status(u"/proc/%1/status"_s.arg(paneo->processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const auto match = QRegularExpression(u"VmPeak:\\s+(\\d+) kB"_s).match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    // How many file descriptors paneo has open.
    qsizetype openDescriptors() const
    {
        return QDir(u"/proc/%1/fd"_s.arg(paneo->processId())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
    }

    // Whether the running paneo answers a request to come forward.
    static bool answers()
    {
        return paneo::SingleInstance::forward({}, socketPath()) == paneo::SingleInstance::Forwarding::Answered;
    }

    std::optional<PaneoProcess> paneo;
};

QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// Connections that say nothing, made without waiting for paneo to take them.
class IdlePeers
{
public:
    // Returns how many the system let through.
    int open(int count, const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        int connected = 0;
        for (int i = 0; i < count; ++i) {
            const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (peer < 0)
                break;
            m_peers.push_back(peer);
            if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                ++connected;
        }
        return connected;
    }

    void close()
    {
        for (const int peer : m_peers)
            ::close(peer);
        m_peers.clear();
    }

    ~IdlePeers() { close(); }

private:
    std::vector<int> m_peers;
};

} // namespace

TEST_F(PaneoProcessTest, TerminationSignalsEndThroughTheNormalQuit)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        startPaneo();
        ASSERT_TRUE(QFile::exists(socketPath() + u".lock"_s));
        ::kill(pid_t(paneo->processId()), signalNumber);
        ASSERT_TRUE(paneo->waitForEnd());
        EXPECT_EQ(paneo->process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(paneo->process().exitCode(), 0);
        EXPECT_FALSE(QFile::exists(socketPath())) << "the instance socket is removed";
        EXPECT_FALSE(QFile::exists(socketPath() + u".lock"_s)) << "the lock is released";
    }
}

// An ordinary install configures no web service: that is news, not an error.
TEST_F(PaneoProcessTest, UnconfiguredServicesAreOneInfoLineEach)
{
    startPaneo();
    ::kill(pid_t(paneo->processId()), SIGTERM);
    ASSERT_TRUE(paneo->waitForEnd());
    const QStringList lines = QString::fromUtf8(paneo->log()).split(u'\n');
    for (const QString &service : {u"Software updates"_s, u"Analytics"_s, u"Remote feature flags"_s}) {
        const QStringList said = lines.filter(service + u" is off"_s);
        ASSERT_EQ(said.size(), 1) << service.toStdString();
        EXPECT_TRUE(said.first().contains(u"\u2139"_s)) << said.first().toStdString();
    }
}

// Global and in-app shortcuts live in the one settings file with everything
// else, which paneo makes readable by the user alone.
TEST_F(PaneoProcessTest, ImportedShortcutsAreStoredInTheSettingsFile)
{
    QFile::remove(paneo::platform::settingsFilePath());
    const QString layouts = QDir::temp().filePath(u"paneo-process-%1.paneo"_s.arg(QCoreApplication::applicationPid()));
    QFile::remove(layouts);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_GOLDEN_LAYOUTS), layouts));

    startPaneo({layouts});
    const QString id = u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s;
    // The layouts are stored once their shortcuts are.
    ASSERT_TRUE(waitUntil([] { return settings().contains(u"user-layouts"_s); }, 10000));
    EXPECT_TRUE(settings().contains(u"KeyboardShortcuts_layout-"_s + id));
    EXPECT_TRUE(settings().contains(u"LocalKeyboardShortcuts_layout-"_s + id));
    const QString configFolder = QFileInfo(paneo::platform::settingsFilePath()).absolutePath();
    EXPECT_EQ(QDir(configFolder).entryList({u"*.ini"_s, u"*.conf"_s}, QDir::Files), QStringList{u"paneo.conf"_s});
    EXPECT_EQ(QFileInfo(paneo::platform::settingsFilePath()).permissions() & 0x0077, 0) << "0600";
    QFile::remove(layouts);
}

TEST_F(PaneoProcessTest, ForgedRequestCountsAreRefusedWithoutReservingMemory)
{
    startPaneo();
    for (const quint32 count : {0xffffffffU, 0x30000000U, 0x00100000U}) {
        SCOPED_TRACE(count);
        QLocalSocket peer;
        peer.connectToServer(socketPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(paneo::SingleInstance::encodeRequest({}).chopped(4) + bigEndian(count));
        peer.flush();
        EXPECT_TRUE(waitUntil([&peer] { return peer.state() == QLocalSocket::UnconnectedState; }))
            << "the instance drops the peer";
        ASSERT_TRUE(paneo->isRunning());
    }
#ifndef PANEO_ADDRESS_SANITIZER
    EXPECT_LT(peakVirtualMemory(), 4 * 1024 * 1024) << "KiB";
#endif

    // An empty list asks the running instance to come forward: it still answers.
    EXPECT_TRUE(answers());
}

// A tray program prints nothing on stdout: neither the instance nor a later
// start that hands its request over.
TEST_F(PaneoProcessTest, NothingGoesToStandardOutput)
{
    startPaneo();
    PaneoProcess later;
    ASSERT_TRUE(later.start());
    ASSERT_TRUE(later.waitForEnd());
    EXPECT_EQ(later.process().exitCode(), 0);
    EXPECT_EQ(later.standardOutput(), QByteArray());
    ::kill(pid_t(paneo->processId()), SIGTERM);
    ASSERT_TRUE(paneo->waitForEnd());
    EXPECT_EQ(paneo->standardOutput(), QByteArray());
}

// More connections than paneo may keep open, all silent: it holds a few at
// a time, drops the silent ones after a while, and answers once they are gone.
TEST_F(PaneoProcessTest, ABurstOfConnectionsLeavesTheInstanceListening)
{
    startPaneo();
    ASSERT_TRUE(answers()) << "started";
    const qsizetype before = openDescriptors();
    IdlePeers peers;
    EXPECT_GT(peers.open(1500, socketPath()), 16);
    EXPECT_TRUE(paneo->waitForLog("connections are open on the instance socket"));
    EXPECT_LT(openDescriptors(), before + 100) << "a handful at a time, not one per connection";
    EXPECT_TRUE(QFile::exists(socketPath()));
    peers.close();
    EXPECT_TRUE(waitUntil(&answers, 20000)) << "the instance answers after the burst";
    EXPECT_TRUE(paneo->isRunning());
}

// The sync folder is the user's choice and its file anyone's: a FIFO there
// would block the start forever, a link to /dev/zero would read until memory
// runs out. Paneo starts anyway and says why it ignores the file.
TEST_F(PaneoProcessTest, ASyncFileThatIsNoRegularFileIsIgnored)
{
    for (const char *kind : {"FIFO", "link to /dev/zero"}) {
        SCOPED_TRACE(kind);
        QTemporaryDir folder;
        const QByteArray file = QFile::encodeName(folder.filePath(u"paneo-settings.json"_s));
        if (QByteArrayView(kind) == "FIFO")
            ASSERT_EQ(::mkfifo(file.constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(u"/dev/zero"_s, QFile::decodeName(file)));
        {
            QSettings stored = settings();
            stored.setValue(u"syncFolder"_s, folder.path());
            stored.setValue(u"iCloudPreferences"_s, true);
        }

        startPaneo();
        ::kill(pid_t(paneo->processId()), SIGTERM);
        ASSERT_TRUE(paneo->waitForEnd());
        EXPECT_EQ(paneo->process().exitCode(), 0);
        EXPECT_TRUE(paneo->log().contains("is not a regular file"));
    }
    QSettings stored = settings();
    stored.remove(u"syncFolder"_s);
    stored.remove(u"iCloudPreferences"_s);
}

// A FIFO where the settings file belongs would block the start forever, and
// the signals that end paneo with it. Paneo starts with the default settings,
// says why, ends on SIGTERM and leaves the FIFO as it was.
TEST_F(PaneoProcessTest, ASettingsFileThatIsNoRegularFileIsLeftAlone)
{
    const QString configured = paneo::platform::configuredSettingsFilePath();
    const QByteArray path = QFile::encodeName(configured);
    QFile::remove(configured);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(configured).absolutePath()));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const auto removeFifo = qScopeGuard([&configured] { QFile::remove(configured); });

    paneo.emplace(PaneoProcessOptions{.firstLaunch = true});
    ASSERT_TRUE(paneo->start());
    EXPECT_TRUE(paneo->waitForSocket()) << "paneo starts";
    EXPECT_TRUE(paneo->waitForLog("because it is not a regular file"));
    ::kill(pid_t(paneo->processId()), SIGTERM);
    ASSERT_TRUE(paneo->waitForEnd());
    EXPECT_EQ(paneo->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(paneo->process().exitCode(), 0);
    struct stat status {};
    ASSERT_EQ(::lstat(path.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is still there, not replaced by a file";
}
