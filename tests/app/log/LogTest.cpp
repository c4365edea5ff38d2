// The application log: line and JSON forms, the stored lines and their export
// into a private file, and export errors.

#include "log/Log.h"
#include "log/LogStore.h"
#include <WaitUntil.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::test::waitUntil;

// Named "paneo.logtest", the string collectAreaMessages matches against.
Q_LOGGING_CATEGORY(lcLogTest, "paneo.logtest")

namespace {

// Every fixed date below is measured from this local time, 9:41 on 15 June 2024.
const QDateTime june15 = QDateTime(QDate(2024, 6, 15), QTime(9, 41));

// Records what an export completion received: how often it ran, whether it ran on the main thread,
// and the last result.
struct Completion {
    int calls = 0;
    bool onMainThread = false;
    std::optional<Log::ExportResult> result;

    Log::ExportCompletion callback()
    {
        // Captures this, so the Completion must outlive the export. Each test keeps it on the
        // stack until it has finished waiting.
        return [this](const Log::ExportResult &exported) {
            ++calls;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            result = exported;
        };
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so a content check fails rather than the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LogExportTest : public testing::Test
{
protected:
    // US English fixes the date format the exported lines are compared with. The store's clock
    // returns now, which appendAt and exportAt set before each call.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        now = june15;
        Log::LogStore::Options options;
        options.clock = [this] { return now; };
        store = std::make_shared<Log::LogStore>(storeDir.path(), options);
    }

    // Restores the C locale so later tests don't format dates in US English.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void appendAt(const QDateTime &date, qint64 level, const QString &message)
    {
        now = date;
        store->append(level, message);
    }

    // Exports with no context and waits for the completion. It then spins 20 ms more to catch a
    // second call. A missing completion becomes an ExportError, so the callers' holds_alternative
    // checks fail.
    Log::ExportResult exportAt(const QDateTime &date)
    {
        now = date;
        Completion completion;
        Log::exportLogs(store, exportDir.path(), nullptr, completion.callback());
        EXPECT_TRUE(waitUntil([&] { return completion.calls > 0; }));
        paneo::test::spinEventLoop(20);
        EXPECT_EQ(completion.calls, 1);
        EXPECT_TRUE(completion.onMainThread);
        return completion.result.value_or(Log::ExportError{u"no completion"_s});
    }

    QTemporaryDir storeDir;
    QTemporaryDir exportDir;
    QDateTime now;
    std::shared_ptr<Log::LogStore> store;
};

TEST(LogEntryTest, LineHasLevelDateCategorySubsystemAndMessage)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Log::LogEntry entry{3, u"com.tallowmereapps.paneo"_s, u"main"_s,
                              u"\u2139\uFE0F [LayoutStore] Loading layouts..."_s, june15};
    // The line gives the level, the date in the locale's short form, the category and then the
    // subsystem, even though the entry is built with the subsystem before the category.
    EXPECT_EQ(entry.line(),
              u"[3] [6/15/2024, 9:41 AM] [main] [com.tallowmereapps.paneo] \u2139\uFE0F [LayoutStore] Loading layouts..."_s);
    QLocale::setDefault(QLocale::c());
}

TEST(LogEntryTest, JsonKeysAreTheFieldNames)
{
    const Log::LogEntry entry{4, u"s"_s, u"c"_s, u"m"_s, june15.addMSecs(123)};
    const QJsonObject json = entry.toJson();
    // QJsonObject returns its keys sorted. The 123 ms checks that a round trip keeps milliseconds,
    // and an object holding only a level does not make an entry.
    EXPECT_EQ(json.keys(), (QStringList{u"category"_s, u"composedMessage"_s, u"date"_s, u"level"_s, u"subsystem"_s}));
    EXPECT_EQ(Log::LogEntry::fromJson(json), entry);
    EXPECT_FALSE(Log::LogEntry::fromJson(QJsonObject{{u"level"_s, 1}}));
}

TEST_F(LogExportTest, ExportsTheLastHourOldestFirstIntoAPrivateFile)
{
    // The export at 9:41 keeps only the last hour. The entries 7200 s and 3601 s back are left
    // out; those 3599 s and 60 s back are kept, oldest first.
    appendAt(june15.addSecs(-7200), Log::defaultLevel, u"two hours ago"_s);
    appendAt(june15.addSecs(-3601), Log::errorLevel, u"just over an hour ago"_s);
    appendAt(june15.addSecs(-3599), Log::errorLevel, u"\U0001F6A8 first"_s);
    appendAt(june15.addSecs(-60), Log::defaultLevel, u"\u2139\uFE0F second"_s);

    const Log::ExportResult result = exportAt(june15);
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(result));
    const Log::LogData &data = std::get<Log::LogData>(result);

    ASSERT_EQ(data.logEntries.size(), 2);
    EXPECT_EQ(data.logEntries[0].composedMessage, u"\U0001F6A8 first"_s);
    EXPECT_EQ(data.logEntries[0].level, Log::errorLevel);
    EXPECT_EQ(data.logEntries[1].composedMessage, u"\u2139\uFE0F second"_s);

    const QString path = data.url.toLocalFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(exportDir.path()).absoluteFilePath());
    // The file name is an uppercase UUID with a .log suffix, which is how each export gets a new
    // name.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.log$"_s)
                    .match(QFileInfo(path).fileName())
                    .hasMatch());
    // Read and write for the owner only, with no group, other or execute bits.
    EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The entry 3599 s before 9:41 shows as 8:41 in the short time format. errorLevel prints as 4
    // and defaultLevel as 3. The lines are joined by a newline, with none after the last.
    EXPECT_EQ(readAll(path),
              (u"[4] [6/15/2024, 8:41 AM] [main] [com.tallowmereapps.paneo] \U0001F6A8 first\n"
               "[3] [6/15/2024, 9:40 AM] [main] [com.tallowmereapps.paneo] \u2139\uFE0F second"_s)
                  .toUtf8());
}

// An export with nothing in the last hour still succeeds and leaves a zero-byte file.
TEST_F(LogExportTest, NothingToExportWritesAnEmptyFile)
{
    appendAt(june15.addSecs(-7200), Log::defaultLevel, u"too old"_s);
    const Log::ExportResult result = exportAt(june15);
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(result));
    const Log::LogData &data = std::get<Log::LogData>(result);
    EXPECT_TRUE(data.logEntries.isEmpty());
    EXPECT_TRUE(QFile::exists(data.url.toLocalFile()));
    EXPECT_EQ(QFileInfo(data.url.toLocalFile()).size(), 0);
}

TEST_F(LogExportTest, EveryExportWritesANewFile)
{
    appendAt(june15, Log::defaultLevel, u"entry"_s);
    const auto first = exportAt(june15);
    const auto second = exportAt(june15);
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(first));
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(second));
    // Two exports at the same moment still get different file names, and both files remain.
    EXPECT_NE(std::get<Log::LogData>(first).url, std::get<Log::LogData>(second).url);
    EXPECT_EQ(QDir(exportDir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(LogExportTest, ForeignSubsystemsAndDamagedLinesAreLeftOut)
{
    appendAt(june15.addSecs(-10), Log::defaultLevel, u"ours"_s);
    // flush puts "ours" into the file before the test appends to that file directly.
    store->flush();
    {
        QFile file(store->currentFilePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        Log::LogEntry foreign{3, u"com.tallowmereapps.paneoLaunchHelper"_s, u"main"_s, u"theirs"_s, june15};
        // A complete line from another subsystem, then a cut-off JSON line with no newline after
        // it.
        file.write(QJsonDocument(foreign.toJson()).toJson(QJsonDocument::Compact) + "\n{\"level\":3,\"subsy");
    }
    const auto result = exportAt(june15);
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(result));
    const auto &entries = std::get<Log::LogData>(result).logEntries;
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].composedMessage, u"ours"_s);
}

TEST_F(LogExportTest, UnwritableFolderReportsAnError)
{
    // A first export shows the store itself works, so the error below can only come from the
    // missing folder.
    const auto result = exportAt(june15);
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(result));

    Completion completion;
    Log::exportLogs(store, exportDir.path() + u"/missing"_s, nullptr, completion.callback());
    ASSERT_TRUE(waitUntil([&] { return completion.calls > 0; }));
    ASSERT_TRUE(std::holds_alternative<Log::ExportError>(*completion.result));
    EXPECT_FALSE(std::get<Log::ExportError>(*completion.result).message.isEmpty());
}

// The context is destroyed before the completion can arrive. Waiting for the global thread pool
// and then spinning the loop gives a queued completion time to come, and none does.
TEST_F(LogExportTest, CompletionIsDroppedWhenItsContextIsGone)
{
    Completion completion;
    auto context = std::make_unique<QObject>();
    Log::exportLogs(store, exportDir.path(), context.get(), completion.callback());
    context.reset();
    QThreadPool::globalInstance()->waitForDone();
    paneo::test::spinEventLoop(20);
    EXPECT_EQ(completion.calls, 0);
}

// With a 64 KiB limit and a line a minute for four hours, the last hour up to minute 239 holds 61
// entries, minutes 179 to 239. Fewer than 180 entries survive in all.
TEST(LogStoreTest, RotationKeepsTheLastHourAndBoundsTheFiles)
{
    QTemporaryDir dir;
    QDateTime now = june15;
    Log::LogStore::Options options;
    options.clock = [&now] { return now; };
    options.maximumSize = 64 * 1024;
    Log::LogStore store(dir.path(), options);

    // Four hours of a line a minute, then a burst far larger than the limit.
    for (int minute = 0; minute < 240; ++minute) {
        now = june15.addSecs(minute * 60);
        store.append(Log::defaultLevel, u"minute %1"_s.arg(minute));
    }
    const auto lastHour = store.entriesSince(now.addSecs(-3600));
    ASSERT_EQ(lastHour.size(), 61);
    EXPECT_EQ(lastHour.first().composedMessage, u"minute 179"_s);
    EXPECT_EQ(lastHour.last().composedMessage, u"minute 239"_s);
    EXPECT_LT(store.entriesSince(QDateTime()).size(), 180);

    // A burst far past the limit. The current and previous files together stay within twice the
    // limit plus 1 KiB, and the newest line can still be read back.
    for (int i = 0; i < 5000; ++i)
        store.append(Log::defaultLevel, u"burst %1"_s.arg(i));
    EXPECT_LE(QFileInfo(store.currentFilePath()).size() + QFileInfo(store.previousFilePath()).size(),
              2 * options.maximumSize + 1024);
    EXPECT_EQ(store.entriesSince(now).last().composedMessage, u"burst 4999"_s);
    EXPECT_EQ(QFileInfo(store.currentFilePath()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// One huge message (a long stored list, say) must not rotate the history
// away: the store keeps its beginning and says how long it was.
TEST(LogStoreTest, AHugeMessageKeepsItsBeginningAndTheHistory)
{
    QTemporaryDir dir;
    QDateTime now = june15;
    Log::LogStore::Options options;
    options.clock = [&now] { return now; };
    Log::LogStore store(dir.path(), options);
    for (int minute = 0; minute < 30; ++minute) {
        now = june15.addSecs(minute * 60);
        store.append(Log::defaultLevel, u"minute %1"_s.arg(minute));
    }

    // A 19-character prefix plus 8388608 x characters, 8388627 in all: the length the cut marker
    // must report.
    const QString huge = u"Retrieved layouts: "_s + QString(8 * 1024 * 1024, u'x');
    // A stored list is logged as it is read and again as it is written.
    store.append(Log::defaultLevel, huge);
    store.append(Log::defaultLevel, huge);
    store.append(Log::defaultLevel, u"after"_s);

    const auto entries = store.entriesSince(june15);
    // Thirty minute lines, two huge messages and the "after" line make 33, starting with minute 0.
    // The huge messages rotated nothing away.
    ASSERT_EQ(entries.size(), 33) << "nothing was rotated away";
    EXPECT_EQ(entries.first().composedMessage, u"minute 0"_s);
    const QString kept = entries.at(30).composedMessage;
    EXPECT_LE(kept.size(), Log::LogStore::maximumMessageLength + 100);
    EXPECT_TRUE(kept.startsWith(huge.left(Log::LogStore::maximumMessageLength))) << "the beginning is kept";
    EXPECT_TRUE(kept.endsWith(u"[cut: the message has %1 characters]"_s.arg(huge.size())));
}

// An entry longer than any the store writes, already in its file (from a build
// that did not cap messages), is passed over on read instead of being read whole.
TEST(LogStoreTest, AHugeEntryAlreadyInTheFileIsPassedOver)
{
    QTemporaryDir dir;
    // Builds a line the way the store writes one: compact JSON followed by a newline.
    const auto line = [](const QString &message) -> QByteArray {
        const Log::LogEntry entry{Log::defaultLevel, QString::fromLatin1(Log::subsystem),
                                  QString::fromLatin1(Log::category), message, june15};
        return QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n';
    };
    for (const QString &name : {u"/paneo.log"_s, u"/paneo.1.log"_s}) {
        QFile file(dir.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both the current and the previous file names get an 8 MiB line of x between two short
        // lines.
        file.write(line(u"before"_s) + line(QString(8 * 1024 * 1024, u'x')) + line(u"after"_s));
    }
    Log::LogStore::Options options;
    // The clock is fixed at june15, the date of every written entry, so entriesSince(june15)
    // includes them all.
    options.clock = [] { return june15; };
    Log::LogStore store(dir.path(), options);

    QStringList messages;
    for (const Log::LogEntry &entry : store.entriesSince(june15))
        messages << entry.composedMessage;
    // The huge line in each file is skipped, while the lines around it are kept.
    EXPECT_EQ(messages, (QStringList{u"before"_s, u"after"_s, u"before"_s, u"after"_s}));
}

// Entries are written by the store's own thread: none is lost when the store
// ends with entries waiting, nor after it has finished (as the process exits).
TEST(LogStoreTest, EntriesWaitingWhenTheStoreEndsAreWritten)
{
    QTemporaryDir dir;
    {
        // The store ends with up to 1000 appends possibly still waiting for its thread.
        Log::LogStore store(dir.path());
        for (int i = 0; i < 1000; ++i)
            store.append(Log::defaultLevel, u"entry %1"_s.arg(i));
    }
    Log::LogStore reopened(dir.path());
    // An append after finish is still stored. The 1000 earlier entries plus this one make 1001,
    // with "entry 999" at index 999.
    reopened.finish();
    reopened.append(Log::defaultLevel, u"after the end"_s);

    // A null date as the start returns every stored entry, as the count of 1001 shows.
    const auto entries = reopened.entriesSince(QDateTime());
    ASSERT_EQ(entries.size(), 1001);
    EXPECT_EQ(entries.at(999).composedMessage, u"entry 999"_s);
    EXPECT_EQ(entries.last().composedMessage, u"after the end"_s);
}

// A hold only puts off waking the writer: a reader under the hold sees every
// entry, and what is logged under it reaches the file once it is let go.
TEST(LogStoreTest, HeldEntriesAreReadAndWrittenAllTheSame)
{
    QTemporaryDir dir;
    Log::LogStore store(dir.path());
    // Appends made under the hold are visible to entriesSince at once. The one made after the read
    // must reach the file once release is called.
    store.hold();
    store.append(Log::defaultLevel, u"held"_s);
    EXPECT_EQ(store.entriesSince(QDateTime()).size(), 1) << "read under the hold";
    store.append(Log::defaultLevel, u"held after a read"_s);
    store.release();
    ASSERT_TRUE(paneo::test::waitUntil([&] {
        return readAll(store.currentFilePath()).contains("held after a read");
    })) << "written once let go";
}

TEST(LogTest, DebugLinesAreOffUnlessTurnedOn)
{
    // With no filter rules set, a debug line leaves the stored count unchanged. start is a second
    // back so that entries from the current second are counted.
    QLoggingCategory::setFilterRules(QString());
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
    const int before = int(Log::sharedStore()->entriesSince(start).size());
    Log::debug(u"[Test] not kept"_s);
    EXPECT_EQ(Log::sharedStore()->entriesSince(start).size(), before) << "as a system log keeps its debug type off";
}

TEST(LogTest, WritingFunctionsReachTheExport)
{
    // Turns debug on for paneo.main. The debug line is then stored, but with its text replaced by
    // <private>.
    QLoggingCategory::setFilterRules(u"paneo.main.debug=true"_s);
    Log::info(u"[Test] an info"_s);
    Log::warning(u"[Test] a warning"_s);
    Log::error(u"[Test] an error"_s);
    Log::debug(u"[Test] a secret"_s);

    QObject context;
    Completion completion;
    Log::exportLogs(&context, completion.callback());
    ASSERT_TRUE(waitUntil([&] { return completion.calls > 0; }));
    ASSERT_TRUE(std::holds_alternative<Log::LogData>(*completion.result));
    const Log::LogData &data = std::get<Log::LogData>(*completion.result);

    QList<std::pair<qint64, QString>> found;
    for (const Log::LogEntry &entry : data.logEntries) {
        // Lines are picked by [Test] or by <private>, since the debug line has lost its text.
        if (!entry.composedMessage.contains(u"[Test]") && !entry.composedMessage.contains(u"<private>"))
            continue; // the lines of other exports in this process
        EXPECT_EQ(entry.subsystem, u"com.tallowmereapps.paneo"_s);
        EXPECT_EQ(entry.category, u"main"_s);
        found.append({entry.level, entry.composedMessage});
    }
    // Each level gets its own prefix: 3 for info, 4 for warning and error, 1 for debug.
    const QList<std::pair<qint64, QString>> expected = {
        {3, u"\u2139\uFE0F [Test] an info"_s},
        {4, u"\u26A0\uFE0F [Test] a warning"_s},
        {4, u"\U0001F6A8 [Test] an error"_s},
        {1, u"\U0001F6E0 <private>"_s},
    };
    EXPECT_EQ(found, expected);

    const QFileInfo file(data.url.toLocalFile());
    // An export given only a context goes to a paneo folder under XDG_RUNTIME_DIR, and that folder
    // is open to its owner only.
    EXPECT_EQ(file.absolutePath(), qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/paneo");
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// The Qt messages of the category "paneo.logtest".
QStringList s_areaMessages;

void collectAreaMessages(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Messages from other categories are dropped, not passed on to the previous handler.
    if (context.category && qstrcmp(context.category, "paneo.logtest") == 0)
        s_areaMessages.append(message);
}

TEST(LogTest, AnAreaWritesToItsCategoryAndNamesItsMessages)
{
    // The area pairs the test category with the name "Area", which prefixes its messages as
    // [Area].
    constexpr Log::Area named{lcLogTest, u"Area"};
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QtMessageHandler previous = qInstallMessageHandler(collectAreaMessages);
    // Info is turned off for this category, so the info line below reaches neither the handler nor
    // the store.
    QLoggingCategory::setFilterRules(u"paneo.logtest.info=false"_s);
    Log::info(named, u"area test: info turned off"_s);
    Log::warning(named, u"area test: a warning"_s);
    QLoggingCategory::setFilterRules(QString());
    // Logging to a bare category adds no name prefix.
    Log::info(lcLogTest, u"area test: unnamed"_s);
    // Restores the previous handler so later tests log as before.
    qInstallMessageHandler(previous);

    const QStringList expected = {u"\u26A0\uFE0F [Area] area test: a warning"_s, u"\u2139\uFE0F area test: unnamed"_s};
    EXPECT_EQ(s_areaMessages, expected);

    QStringList stored;
    for (const Log::LogEntry &entry : Log::sharedStore()->entriesSince(start)) {
        if (!entry.composedMessage.contains(u"area test"))
            continue;
        EXPECT_EQ(entry.category, u"main"_s) << "the store keeps one category";
        stored.append(entry.composedMessage);
    }
    EXPECT_EQ(stored, expected) << "a level the area turns off is not stored either";
}

TEST(LogTest, ThreadsMayLogAtOnce)
{
    constexpr int threads = 4;
    constexpr int messages = 250;
    QList<QThread *> writers;
    for (int t = 0; t < threads; ++t) {
        // Four threads each log 250 distinct lines at the same time.
        writers.append(QThread::create([t] {
            for (int i = 0; i < messages; ++i)
                Log::info(u"[Threads] %1 %2"_s.arg(t).arg(i));
        }));
        writers.last()->start();
    }
    for (QThread *writer : std::as_const(writers)) {
        // Each thread is waited for before it is deleted, because a QThread destroyed while
        // running ends the process.
        writer->wait();
        delete writer;
    }

    const auto entries = Log::sharedStore()->entriesSince(QDateTime::currentDateTimeUtc().addSecs(-3600));
    QSet<QString> seen;
    for (const Log::LogEntry &entry : entries) {
        if (entry.composedMessage.contains(u"[Threads]"))
            seen.insert(entry.composedMessage);
    }
    // seen is a set, so 1000 distinct lines means none was lost; a duplicate could not make up for
    // a missing line.
    EXPECT_EQ(seen.size(), threads * messages);
}

} // namespace
