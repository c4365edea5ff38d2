// Two real paneo processes: a later start hands its files to the running
// instance, whose dialog comes to the front with the focus (the launcher's
// startup id on it), and says on stderr what became of them, with its exit
// status; a later start killed while the question is open leaves the
// instance running and the import going on; two starts at the same moment
// leave one instance; a file whose name is not UTF-8 is opened by its bytes.

#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <SettingsFile.h>
#include <X11/keysym.h>
#include <x11/XConnection.h>
#include <x11/XEventMask.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <xcb/xcb.h>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString goldenId = u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s;

// Startup notification messages to the root, put together from their pieces.
class StartupMessages : public paneo::x11::XEventFilter
{
public:
    StartupMessages()
        : m_connection(paneo::x11::XConnection::instance())
    {
        paneo::x11::selectEvents(m_connection->xcb(), m_connection->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
        m_connection->installEventFilter(this);
    }
    ~StartupMessages() override { m_connection->removeEventFilter(this); }

    bool xcbEvent(const xcb_generic_event_t *event) override
    {
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        const auto &atoms = m_connection->atoms();
        if (message->type == atoms.netStartupInfoBegin)
            m_pending = {};
        else if (message->type != atoms.netStartupInfo)
            return false;
        const auto *bytes = reinterpret_cast<const char *>(message->data.data8);
        const qsizetype end = QByteArrayView(bytes, 20).indexOf('\0');
        m_pending += QByteArray(bytes, end < 0 ? 20 : end);
        if (end >= 0)
            received.append(m_pending);
        return false;
    }

    QList<QByteArray> received;

private:
    paneo::x11::XConnection *m_connection;
    QByteArray m_pending;
};

class SecondInstanceTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // Fresh settings, also when the binary runs whole: no layouts of an earlier test.
        QFile::remove(paneo::platform::settingsFilePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_GOLDEN_LAYOUTS), layouts));
    }

    void TearDown() override
    {
        second.reset();
        first.kill();
        X11Test::TearDown();
    }

    void startFirst()
    {
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForSocket()) << "the first instance listens";
    }

    void startSecond(const QStringList &arguments, const QList<std::pair<QString, QString>> &environment = {})
    {
        second.emplace(PaneoProcessOptions{.arguments = arguments, .environment = environment});
        ASSERT_TRUE(second->start());
    }

    // A window of another program has the focus and the user has just typed
    // in it, as in the terminal where `paneo FILE` runs.
    void focusTerminal()
    {
        if (!terminal)
            terminal = client({.name = u"terminal"_s});
        const QString id = QString::number(terminal->window());
        ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, id}), 0);
        const QString now = QString::number(paneo::x11::XConnection::instance()->serverTime());
        ASSERT_EQ(bed->run(u"xprop"_s, {u"-id"_s, id, u"-f"_s, u"_NET_WM_USER_TIME"_s, u"32c"_s, u"-set"_s,
                                        u"_NET_WM_USER_TIME"_s, now}),
                  0);
    }

    // The running instance's window that has the focus; empty when none gets it.
    QString focusedDialog()
    {
        QString window;
        waitUntil(
            [&] {
                window = xdotool({u"getactivewindow"_s});
                return !window.isEmpty()
                    && xdotool({u"getwindowpid"_s, window}) == QString::number(first.processId());
            },
            10000);
        return xdotool({u"getwindowpid"_s, window}) == QString::number(first.processId()) ? window : QString();
    }

    struct Outcome {
        int exitCode = -1;
        QString said; // the second start's stderr
    };

    // Answers the instance's dialog with one key; what the second start said and how it ended.
    Outcome answerWith(uint32_t keysym)
    {
        EXPECT_FALSE(focusedDialog().isEmpty()) << "the dialog comes to the front with the focus";
        pressKeys({keysym});
        EXPECT_TRUE(second->waitForEnd());
        return {second->process().exitCode(), QString::fromUtf8(second->log()).trimmed()};
    }

    static QString storedLayouts()
    {
        return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).value(u"user-layouts"_s).toString();
    }

    QTemporaryDir directory;
    const QString layouts = directory.filePath(u"golden.paneo"_s);
    std::unique_ptr<TestClient> terminal;
    PaneoProcess first;
    std::optional<PaneoProcess> second;
};

} // namespace

TEST_F(SecondInstanceTest, ASecondStartSaysWhatBecameOfItsFiles)
{
    startFirst();
    QStringList missing;
    for (int i = 1; i <= 20; ++i)
        missing.append(directory.filePath(u"missing-%1.paneo"_s.arg(i)));
    const struct {
        const char *name;
        QStringList files;
        uint32_t answer;
        int exitCode;
        QString said;
    } cases[] = {
        // Into an empty store: the success alert offers to delete the file; Return keeps it.
        {"imported", {layouts}, XK_Return, 0, u"paneo: imported 3 layouts from golden.paneo"_s},
        // Over stored layouts: the question, which Escape cancels.
        {"cancelled", {layouts}, XK_Escape, 3, u"paneo: cancelled by the user"_s},
        {"refused", {missing.first()}, XK_Return, 2, u"paneo: refused: The file “missing-1.paneo” does not exist."_s},
        // One message for all twenty: one key ends the request.
        {"twenty refused", missing, XK_Return, 2, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        focusTerminal();
        startSecond(c.files);
        const Outcome outcome = answerWith(c.answer);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.said.count(u'\n'), 0) << "one line";
        if (!c.said.isEmpty()) {
            EXPECT_EQ(outcome.said, c.said);
            continue;
        }
        EXPECT_TRUE(outcome.said.startsWith(u"paneo: refused: "_s)) << outcome.said.toStdString();
        for (const QString &file : c.files)
            EXPECT_TRUE(outcome.said.contains(QFileInfo(file).fileName())) << file.toStdString();
    }
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(storedLayouts().contains(goldenId));
    EXPECT_TRUE(QFile::exists(layouts)) << "kept";
}

// From a desktop launcher: the launcher's id goes on the dialog, and the
// startup is completed, which ends the launcher's busy cursor.
TEST_F(SecondInstanceTest, TheLaunchersStartupIdGoesOnTheDialog)
{
    StartupMessages messages;
    startFirst();
    focusTerminal();
    const QString id = u"test-launcher-%1-host-paneo-0_TIME%2"_s.arg(QCoreApplication::applicationPid())
                           .arg(paneo::x11::XConnection::instance()->serverTime());
    startSecond({directory.filePath(u"missing.paneo"_s)}, {{u"DESKTOP_STARTUP_ID"_s, id}});
    const QString dialog = focusedDialog();
    ASSERT_FALSE(dialog.isEmpty());
    QByteArray property;
    bed->run(u"xprop"_s, {u"-id"_s, dialog, u"_NET_STARTUP_ID"_s}, &property);
    EXPECT_TRUE(property.contains(id.toUtf8())) << property.constData();
    EXPECT_TRUE(waitUntil([&] { return messages.received.contains("remove: ID=" + id.toUtf8()); }))
        << messages.received.join('\n').constData();

    const Outcome outcome = answerWith(XK_Return);
    EXPECT_EQ(outcome.exitCode, 2);
}

TEST_F(SecondInstanceTest, AStartKilledDuringItsQuestionLeavesTheImportGoingOn)
{
    startFirst();
    startSecond({layouts});
    ASSERT_EQ(answerWith(XK_Return).exitCode, 0);
    // The same layouts under another id, so the second import shows.
    QString text;
    {
        QFile golden(layouts);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(golden.readAll());
    }
    const QString otherId = u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F02"_s;
    const QString other = directory.filePath(u"other.paneo"_s);
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.replace(goldenId, otherId).toUtf8());
    }

    // Over stored layouts the instance asks first; the start that asked dies meanwhile.
    startSecond({other});
    ASSERT_FALSE(focusedDialog().isEmpty());
    ::kill(pid_t(second->processId()), SIGKILL);
    ASSERT_TRUE(second->waitForEnd());
    pressKeys({XK_Return});
    EXPECT_TRUE(waitUntil([&] { return storedLayouts().contains(otherId); }, 10000)) << "the import went on";
    ASSERT_TRUE(first.isRunning());

    startSecond({directory.filePath(u"missing.paneo"_s)});
    EXPECT_EQ(answerWith(XK_Return).exitCode, 2) << "the instance still answers";
}

// Started together, one start becomes the instance and the other hands its
// request over and ends, also when it finds the lock taken but no socket yet.
TEST_F(SecondInstanceTest, TwoStartsAtTheSameMomentLeaveOneInstance)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        second.emplace();
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(second->start());
        ASSERT_TRUE(waitUntil([&] { return !first.isRunning() || !second->isRunning(); }, 20000));
        PaneoProcess &ended = first.isRunning() ? *second : first;
        PaneoProcess &survivor = first.isRunning() ? first : *second;
        EXPECT_EQ(ended.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.process().exitCode(), 0);
        EXPECT_TRUE(ended.log().contains("paneo: Paneo is running already")) << ended.log().constData();
        EXPECT_TRUE(survivor.isRunning()) << "exactly one remains";
        survivor.kill();
        EXPECT_FALSE(survivor.log().contains("taken by another program")) << survivor.log().constData();
    }
}

// A file name is bytes, and "\xff\xfe" is not UTF-8: the running instance opens
// the file those bytes name, and names it with U+FFFD for each such byte.
TEST_F(SecondInstanceTest, AFileNameThatIsNotUtf8IsOpenedByItsBytes)
{
    const std::string base = QFile::encodeName(directory.path()).toStdString();
    const std::string names[] = {base + "/\xff\xfe.paneo", base + "/\xff\xfe-broken.paneo"};
    // The temporary folder removes only what its names decode to, so these go by their bytes.
    const auto removeFiles = qScopeGuard([&names] {
        std::error_code ignored;
        for (const std::string &name : names)
            std::filesystem::remove(name, ignored);
    });
    std::filesystem::copy_file(PANEO_GOLDEN_LAYOUTS, names[0]);
    std::ofstream(names[1]) << "not layouts";
    startFirst();

    // The shell hands the name over as it is in the folder.
    const struct {
        const char *pattern;
        int exitCode;
        QString said;
    } cases[] = {
        {"[!g]*[!n].paneo", 0, u"paneo: imported 3 layouts from \ufffd\ufffd.paneo"_s},
        {"*-broken.paneo", 2, u"“\ufffd\ufffd-broken.paneo” is not a Paneo layouts file"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        focusTerminal();
        second.emplace(PaneoProcessOptions{
            .arguments = {u"-c"_s, u"exec \"$0\" "_s + QLatin1StringView(c.pattern), PaneoProcess::executable()},
            .program = u"/bin/sh"_s,
            .workingDirectory = directory.path()});
        ASSERT_TRUE(second->start());
        const Outcome outcome = answerWith(XK_Return);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(outcome.said.contains(c.said)) << outcome.said.toStdString();
    }
    EXPECT_TRUE(storedLayouts().contains(goldenId));
}
