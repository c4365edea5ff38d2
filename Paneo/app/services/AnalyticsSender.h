#pragma once

#include <NetworkPolicy.h>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <optional>

class QNetworkAccessManager;

namespace paneo {

class AppSettingsStream;

// One window placed on a layout, as the action executor reports it.
struct LayoutUsage {
    std::optional<qint64> processId; // of the window's application, when known
    QString displayUuid;             // unique identifier of the target display
    QSizeF screenSize;               // the target screen's whole frame
    int minItem = 0;                 // row of the layout's first cell
    int minSection = 0;              // column of the layout's first cell
    int maxItem = 0;
    int maxSection = 0;
    int columns = 0; // of the layout
    int rows = 0;
};

// What a process says about itself, read from /proc.
struct RunningApplication {
    QString bundleIdentifier; // its desktop-entry id, when it was launched from one
    QString localizedName;    // its command name

    static std::optional<RunningApplication> fromProcessId(qint64 processId);
};

// The usage report: one POST to https://<usage report host>/learn/<twelve
// values> per window placed on a layout. Nothing waits for it; the answer is
// only logged.
class AnalyticsSender : public QObject
{
    Q_OBJECT

public:
    // An empty host turns the reports off.
    AnalyticsSender(QString host, AppSettingsStream *settings, QObject *parent = nullptr);

    // The answer is only logged: a few kilobytes are plenty.
    void setLimits(const NetworkingKit::Limits &limits) { m_limits = limits; }

    void sendLayoutUsage(const LayoutUsage &usage);
    void postAnalytics(const QString &bundleIdentifier, const QString &name, double width, double height,
                       const QList<int> &numbers);

    // The request for these values; each value is one percent-encoded path segment.
    static QUrl reportUrl(const QString &host, const QStringList &values);

private:
    void handleResponse(const NetworkingKit::BoundedRequest &answer);

    const QString m_host;
    AppSettingsStream *const m_settings;
    QNetworkAccessManager *const m_network;
    NetworkingKit::Limits m_limits{64 * 1024, std::chrono::seconds(30), std::chrono::seconds(60)};
};

} // namespace paneo
