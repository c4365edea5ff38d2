/*
 * Turns one window placed on a layout into a single POST whose path carries twelve values, and
 * logs the answer. sendLayoutUsage gathers the application's desktop id and command name from
 * /proc and the display's grid from the stored settings, then hands everything to postAnalytics.
 * postAnalytics builds the address with reportUrl and sends it as a bounded request owned by this
 * object; handleResponse only writes the outcome to the log. Nothing reaches the caller: an empty
 * host or an unusable address drops the report silently.
 */
#include "services/AnalyticsSender.h"

#include "AppLog.h"
#include "config/AppSettingsStream.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::BoundedRequest;

namespace paneo {

namespace {

// "." and ".." cannot travel as path segments (they would be read as steps
// up the path), so such a name counts as missing.
QString orFallback(const QString &value, const QString &fallback)
{
    // For example "." and ".." give the fallback, while "a." and ".a" are kept; an empty value
    // also gives the fallback.
    const bool dotsOnly = !value.isEmpty() && value.count(u'.') == value.size();
    return value.isEmpty() || dotsOnly ? fallback : value;
}

// The display's grid from its stored configuration; 0 by 0 when it is missing or unreadable.
QPair<int, int> displayGrid(const AppSettingsStream *settings, const QString &displayUuid)
{
    // A null settings stream is treated like a display with no stored configuration.
    const auto configurations = settings ? settings->displayConfiguration() : std::nullopt;
    if (!configurations || !configurations->contains(displayUuid))
        return {0, 0};
    const QJsonObject object = QJsonDocument::fromJson(configurations->value(displayUuid)).object();
    const QJsonValue columns = object.value(u"columns"_s);
    const QJsonValue rows = object.value(u"rows"_s);
    // The gap is not used, but a configuration without a numeric gap still counts as unreadable
    // and gives 0 by 0.
    if (!columns.isDouble() || !rows.isDouble() || !object.value(u"gap"_s).isDouble())
        return {0, 0};
    return {columns.toInt(), rows.toInt()};
}

bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    return host == u"localhost"_s || (!address.isNull() && address.isLoopback());
}

QString transportErrorDescription(QNetworkReply::NetworkError error)
{
    // Gives the enumerator's name, for example "TimeoutError"; a code with no name gives an empty
    // string.
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

} // namespace

std::optional<RunningApplication> RunningApplication::fromProcessId(qint64 processId)
{
    const QString proc = u"/proc/"_s + QString::number(processId);
    QFile comm(proc + u"/comm"_s);
    // The path is built first, but a non-positive id is rejected before any file is opened.
    if (processId <= 0 || !comm.open(QIODevice::ReadOnly))
        return std::nullopt;
    RunningApplication application;
    // The comm file ends with a newline, which trimmed() removes.
    application.localizedName = QString::fromUtf8(comm.readAll()).trimmed();

    QFile environ(proc + u"/environ"_s);
    if (environ.open(QIODevice::ReadOnly)) {
        // The environment is NUL-separated NAME=value pairs; if the variable appears more than
        // once, the last one wins.
        for (const QByteArray &entry : environ.readAll().split('\0')) {
            if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE=")) {
                const QString file = QString::fromLocal8Bit(entry.mid(entry.indexOf('=') + 1));
                // For example "/usr/share/applications/org.foo.Bar.desktop" gives "org.foo.Bar",
                // the name up to its last dot.
                application.bundleIdentifier = QFileInfo(file).completeBaseName();
            }
        }
    }
    return application;
}

AnalyticsSender::AnalyticsSender(QString host, AppSettingsStream *settings, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
{
}

void AnalyticsSender::sendLayoutUsage(const LayoutUsage &usage)
{
    QString bundleIdentifier;
    QString name;
    // With no process id, or an unreadable /proc entry, both stay empty and the fallbacks below
    // are sent.
    if (usage.processId) {
        if (const auto application = RunningApplication::fromProcessId(*usage.processId)) {
            bundleIdentifier = application->bundleIdentifier;
            name = application->localizedName;
        }
    }
    const auto [columns, rows] = displayGrid(m_settings, usage.displayUuid);
    postAnalytics(orFallback(bundleIdentifier, u"unknown_bundleID"_s), orFallback(name, u"unknown_name"_s),
                  usage.screenSize.width(), usage.screenSize.height(),
                  {columns, rows, usage.minItem, usage.minSection, usage.maxItem, usage.maxSection, usage.columns,
                   usage.rows});
}

QUrl AnalyticsSender::reportUrl(const QString &host, const QStringList &values)
{
    // The values are percent-encoded here, '/' included, so each one stays a single segment even
    // when it contains a slash.
    QByteArray path = "/learn";
    for (const QString &value : values)
        path += '/' + QUrl::toPercentEncoding(value);
    QUrl url;
    url.setScheme(isLoopbackHost(QUrl(u"//"_s + host).host()) ? u"http"_s : u"https"_s);
    // In strict mode a malformed authority makes the URL invalid, and postAnalytics then drops the
    // report.
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    return url;
}

void AnalyticsSender::postAnalytics(const QString &bundleIdentifier, const QString &name, double width,
                                    double height, const QList<int> &numbers)
{
    if (m_host.isEmpty())
        return;
    // Sizes are truncated to whole numbers, for example 1440.7 becomes 1440.
    QStringList values{bundleIdentifier, name, QString::number(qint64(width)), QString::number(qint64(height))};
    for (const int number : numbers)
        values << QString::number(number);
    const QUrl url = reportUrl(m_host, values);
    if (!url.isValid() || url.host().isEmpty())
        return;

    Log::debug(lcApp, u"AnalyticsSender Sending... > "_s + url.toString(QUrl::FullyEncoded | QUrl::RemoveQuery));
    // The POST has an empty body, and m_limits bound the size and duration of the answer.
    auto *sent = BoundedRequest::send(m_network, QNetworkRequest(url), "POST", QByteArray(), m_limits, this);
    connect(sent, &BoundedRequest::finished, this, [this, sent] { handleResponse(*sent); });
}

void AnalyticsSender::handleResponse(const BoundedRequest &answer)
{
    if (answer.isSuccess()) {
        const QJsonDocument document = QJsonDocument::fromJson(answer.body());
        // A success whose body is not a JSON object is logged as "nil".
        QString description = u"nil"_s;
        if (document.isObject()) {
            description = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
        }
        Log::debug(lcApp, u"AnalyticsSender OK > "_s + description);
        return;
    }
    // The request's own failure line goes to info; the error line adds the transport error's name
    // and the HTTP status.
    Log::info(lcApp, answer.failureLine());
    // An answer with a failure status carries no transport error of its own.
    const QString description =
        answer.failure() ? transportErrorDescription(answer.failure()->code) : u"Unrecognized Error"_s;
    Log::error(lcApp, u"AnalyticsSender > "_s + description + u" | "_s + QString::number(answer.statusCode()));
}

} // namespace paneo
