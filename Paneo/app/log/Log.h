#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QJsonObject;
class QLoggingCategory;
class QObject;

// The application's one log: a Qt logging category per module (stderr / journal)
// plus an append-only store in the data dir that the export reads back.
// Every function may be called from any thread.
namespace Log {

// Where a message comes from. Its Qt category names the module on stderr and in
// the journal and lets QT_LOGGING_RULES turn it up or down
// ("paneo.engine.layouts.debug=true"); whether a level is enabled there also
// decides whether the store keeps the message. A named area begins each of its
// messages with its name in square brackets: "[Updater] The update feed cannot be read".
struct Area {
    using QtCategory = const QLoggingCategory &(*)();

    constexpr Area(QtCategory lc, QStringView areaName = {})
        : qtCategory(lc)
        , name(areaName)
    {
    }

    QtCategory qtCategory;
    QStringView name;
};

void info(const Area &area, const QString &message);
void warning(const Area &area, const QString &message);
void error(const Area &area, const QString &message);
void debug(const Area &area, const QString &message);

// Messages of no module: the category "paneo.main".
void info(const QString &message);
void warning(const QString &message);
void error(const QString &message);
void debug(const QString &message);

inline constexpr auto subsystem = "com.tallowmereapps.paneo";
inline constexpr auto category = "main";

// Levels as the store reports them.
enum Level : qint64 {
    undefinedLevel = 0,
    debugLevel = 1,
    infoLevel = 2,
    defaultLevel = 3,
    errorLevel = 4,
    faultLevel = 5,
};

struct LogEntry {
    qint64 level = 0;
    QString subsystem;
    QString category;
    QString composedMessage;
    QDateTime date;

    // "[level] [date] [category] [subsystem] message", the date in the
    // current locale's short numeric form.
    QString line() const;

    QJsonObject toJson() const;
    static std::optional<LogEntry> fromJson(const QJsonObject &object);
    // One line of the store; none for a line cut short by a crash.
    static std::optional<LogEntry> fromLine(const QByteArray &line);

    friend bool operator==(const LogEntry &, const LogEntry &) = default;
};

struct LogData {
    QUrl url;
    QList<LogEntry> logEntries;
};

struct ExportError {
    QString message;
};

using ExportResult = std::variant<LogData, ExportError>;
using ExportCompletion = std::function<void(const ExportResult &)>;

class LogStore;

// Starts the export of the last hour and returns at once; the completion
// runs once on the main thread.
void exportLogs(ExportCompletion completion);

// As above, but the completion is dropped when `context` is destroyed first.
void exportLogs(const QObject *context, ExportCompletion completion);

// The export against a given store and into a given folder.
void exportLogs(std::shared_ptr<LogStore> store, const QString &directory,
                const QObject *context, ExportCompletion completion);

// The store the four writing functions append to.
std::shared_ptr<LogStore> sharedStore();

// Lines logged while one lives reach the store's file once the last one goes:
// waking the store's thread would hold up what the holder does next. A window
// action holds one until its requests are on their way.
class HoldWrites
{
public:
    HoldWrites();
    ~HoldWrites();
    HoldWrites(const HoldWrites &) = delete;
    HoldWrites &operator=(const HoldWrites &) = delete;

private:
    std::shared_ptr<LogStore> m_store;
};

} // namespace Log
