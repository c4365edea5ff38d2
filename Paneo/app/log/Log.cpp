/*
 * Every writing function checks its Qt category's level, prints the prefixed text through Qt
 * logging and appends the same text to the shared store; debug text reaches the store only as a
 * placeholder. A LogEntry turns into a display line or a JSON object and reads back from one store
 * line. The export runs on a pool thread: it reads the last hour of this application's entries,
 * writes them to a new file in the private runtime folder and queues the completion to the
 * application's thread. The shared store is made on first use and finished at process exit.
 */
#include "log/Log.h"
#include "log/LogStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUuid>
#include <cstdlib>

#include "AppLog.h"
#include "RuntimeDirectory.h"

using namespace Qt::Literals::StringLiterals;

// Both categories pass info and above unless logging rules change them; lcMain takes messages with
// no area, and lcApp the export's own notice.
Q_LOGGING_CATEGORY(lcMain, "paneo.main", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "paneo.app", QtInfoMsg)

namespace Log {

namespace {

// The prefixes are exact: the first two carry the emoji variation selector.
constexpr QStringView infoPrefix = u"\u2139\uFE0F ";
constexpr QStringView warningPrefix = u"\u26A0\uFE0F ";
constexpr QStringView errorPrefix = u"\U0001F6A8 ";
constexpr QStringView debugPrefix = u"\U0001F6E0 ";

constexpr qint64 exportedSeconds = 3600;

QString named(const Area &area, const QString &message)
{
    // An unnamed area adds nothing; the area "Updater" turns "saved" into "[Updater] saved".
    return area.name.isEmpty() ? message : u'[' + area.name + u"] " + message;
}

QString shortDateTime(const QDateTime &date)
{
    const QLocale locale;
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit short year gets four digits, so "M/d/yy" becomes "M/d/yyyy"; a format that
    // already holds yyyy is left alone, because the replacement would turn it into yyyyyyyy.
    if (!dateFormat.contains(u"yyyy"))
        dateFormat.replace(u"yy"_s, u"yyyy"_s);
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), dateFormat) + u", "
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString exportDirectory()
{
    return paneo::platform::privateRuntimeDirectory();
}

ExportResult runExport(const LogStore &store, const QString &directory)
{
    // An empty folder means there is no private runtime folder, and then nothing is read or
    // written.
    if (directory.isEmpty())
        return ExportError{u"There is no private folder to write the log export to."_s};

    QList<LogEntry> entries = store.entriesSince(store.now().addSecs(-exportedSeconds));
    // The same filtered entries go both to the file and to the returned data.
    entries.removeIf([](const LogEntry &entry) { return entry.subsystem != QLatin1StringView(subsystem); });

    QStringList lines;
    lines.reserve(entries.size());
    for (const LogEntry &entry : std::as_const(entries))
        lines.append(entry.line());

    // A fresh random UUID names each export, so exports do not share a file name.
    const QString path = directory + u'/'
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".log";
    QSaveFile file(path);
    // The file is limited to its owner before anything is written, and QSaveFile leaves the target
    // untouched unless commit succeeds.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return ExportError{file.errorString()};
    file.write(lines.join(u'\n').toUtf8());
    if (!file.commit())
        return ExportError{file.errorString()};

    const QUrl url = QUrl::fromLocalFile(path);
    // This notice is appended after the entries were read, so it shows in later exports, not in
    // this one.
    info(lcApp, u"Logs generated at: " + url.toString());
    return LogData{url, entries};
}

} // namespace

void info(const Area &area, const QString &message)
{
    const QLoggingCategory &lc = area.qtCategory();
    if (!lc.isInfoEnabled())
        return;
    const QString composed = infoPrefix + named(area, message);
    qCInfo(lc).noquote() << composed;
    // Info is kept at defaultLevel, while warnings and errors share errorLevel; a level the
    // category disables is neither printed nor kept.
    sharedStore()->append(defaultLevel, composed);
}

void warning(const Area &area, const QString &message)
{
    const QLoggingCategory &lc = area.qtCategory();
    if (!lc.isWarningEnabled())
        return;
    const QString composed = warningPrefix + named(area, message);
    qCWarning(lc).noquote() << composed;
    sharedStore()->append(errorLevel, composed);
}

void error(const Area &area, const QString &message)
{
    const QLoggingCategory &lc = area.qtCategory();
    if (!lc.isCriticalEnabled())
        return;
    const QString composed = errorPrefix + named(area, message);
    qCCritical(lc).noquote() << composed;
    sharedStore()->append(errorLevel, composed);
}

void debug(const Area &area, const QString &message)
{
    const QLoggingCategory &lc = area.qtCategory();
    if (!lc.isDebugEnabled())
        return;
    qCDebug(lc).noquote() << debugPrefix + named(area, message);
    // The argument is private: the kept store, which the export sends
    // away with feedback, only learns that a debug message was written.
    sharedStore()->append(debugLevel, debugPrefix + u"<private>");
}

void info(const QString &message)
{
    // lcMain converts implicitly into an Area with no name, so these messages carry no bracketed
    // prefix.
    info(lcMain, message);
}

void warning(const QString &message)
{
    warning(lcMain, message);
}

void error(const QString &message)
{
    error(lcMain, message);
}

void debug(const QString &message)
{
    debug(lcMain, message);
}

QString LogEntry::line() const
{
    return u'[' + QString::number(level) + u"] [" + shortDateTime(date) + u"] [" + category + u"] ["
        + subsystem + u"] " + composedMessage;
}

QJsonObject LogEntry::toJson() const
{
    // The date is written in UTC with milliseconds, the form fromJson reads back.
    return {
        {u"level"_s, level},
        {u"subsystem"_s, subsystem},
        {u"category"_s, category},
        {u"composedMessage"_s, composedMessage},
        {u"date"_s, date.toUTC().toString(Qt::ISODateWithMs)},
    };
}

std::optional<LogEntry> LogEntry::fromJson(const QJsonObject &object)
{
    const QJsonValue level = object.value(u"level");
    const QJsonValue subsystemValue = object.value(u"subsystem");
    const QJsonValue categoryValue = object.value(u"category");
    const QJsonValue message = object.value(u"composedMessage");
    const QDateTime date = QDateTime::fromString(object.value(u"date").toString(), Qt::ISODateWithMs);
    // ISO 8601 writes four digits of a year: "9999-12-31T24" reads as a date of
    // the year 10000, which no entry could write back.
    const int year = date.toUTC().date().year();
    // The level must be a JSON number and the texts strings; one missing or mistyped field, or an
    // unreadable date, rejects the whole entry.
    if (!level.isDouble() || !subsystemValue.isString() || !categoryValue.isString() || !message.isString()
        || !date.isValid() || year < 1 || year > 9999)
        return std::nullopt;
    return LogEntry{level.toInteger(), subsystemValue.toString(), categoryValue.toString(), message.toString(), date};
}

std::optional<LogEntry> LogEntry::fromLine(const QByteArray &line)
{
    // A line that is not a JSON object, such as one cut off mid-write, gives no entry.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

std::shared_ptr<LogStore> sharedStore()
{
    // Never destroyed, so that objects that log while the process ends still can:
    // from exit() on they write the file themselves.
    static const auto *const store = [] {
        auto *made = new std::shared_ptr<LogStore>(std::make_shared<LogStore>(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/paneo/logs"));
        // The handler is registered inside the one-time initializer, so its call to sharedStore
        // finds the store already made and finishes that same store.
        std::atexit([] { sharedStore()->finish(); });
        return made;
    }();
    return *store;
}

HoldWrites::HoldWrites()
    : m_store(sharedStore())
{
    // The holder keeps the store alive, so release reaches the store that hold went to.
    m_store->hold();
}

HoldWrites::~HoldWrites()
{
    m_store->release();
}

void exportLogs(ExportCompletion completion)
{
    exportLogs(sharedStore(), exportDirectory(), nullptr, std::move(completion));
}

void exportLogs(const QObject *context, ExportCompletion completion)
{
    exportLogs(sharedStore(), exportDirectory(), context, std::move(completion));
}

void exportLogs(std::shared_ptr<LogStore> store, const QString &directory, const QObject *context,
                ExportCompletion completion)
{
    const QPointer<QCoreApplication> application = QCoreApplication::instance();
    const QPointer<const QObject> guard = context;
    // A null context and a destroyed one both leave guard null; the flag tells them apart, so a
    // completion given no context is not dropped.
    const bool guarded = context != nullptr;
    QThreadPool::globalInstance()->start([=, store = std::move(store), completion = std::move(completion)] {
        const ExportResult result = runExport(*store, directory);
        // With no application object left there is no thread to queue to, so the completion is
        // dropped.
        if (!application)
            return;
        // Queued to the application object, the completion runs on that object's thread once the
        // export has finished.
        QMetaObject::invokeMethod(
            application.data(),
            [=] {
                if (!guarded || guard)
                    completion(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace Log
