#pragma once

#include "updates/UpdateFeed.h"

#include <NetworkPolicy.h>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <functional>

class QNetworkAccessManager;
class QTimer;

namespace paneo {

class Updater;

// The application's answers to the updater.
class UpdaterDelegate
{
public:
    virtual ~UpdaterDelegate() = default;
    virtual QSet<QString> allowedChannels() const = 0;
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    virtual void willShowUpdate(const UpdateItem &update, bool userInitiated) = 0;
    virtual void didAttendToUpdate() = 0;
    virtual void willFinishUpdateSession() = 0;
};

// How an update is shown to the user. The default one asks with a dialog and
// opens the release page (or the folder holding the verified package).
class UpdateUserDriver
{
public:
    virtual ~UpdateUserDriver() = default;
    // reply(true) when the user wants the update; called once.
    virtual void showUpdateFound(const UpdateItem &update, const QString &downloadedPackage,
                                 std::function<void(bool)> reply) = 0;
    virtual void showUpdateNotFound() = 0;
    virtual void showUpdaterError(const QString &message) = 0;
};

// Checks the JSON release feed at the chosen interval and on demand. With
// automatic downloads on, the package of a found release is streamed into the
// cache folder and kept only when its SHA-256 matches the feed's. Nothing
// downloaded is ever run. Every check ends its session, however its requests
// end (each has a size cap and a deadline).
class Updater : public QObject
{
    Q_OBJECT

public:
    Updater(QUrl feed, QVersionNumber currentVersion, UpdaterDelegate *delegate, UpdateUserDriver *userDriver,
            QObject *parent = nullptr);
    ~Updater() override;

    // Schedules the automatic checks; the first one is due one interval after the last check.
    void startUpdater();

    // Seconds between automatic checks, kept in the settings and always
    // within one hour to 30 days.
    static constexpr qint64 minimumUpdateCheckInterval = 3600;
    static constexpr qint64 maximumUpdateCheckInterval = 30 * 86400;
    qint64 updateCheckInterval() const;
    void setUpdateCheckInterval(qint64 seconds);
    // Whether the scheduled checks run (on unless the user turned them off).
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);
    QDateTime lastUpdateCheckDate() const;
    // Without a feed address no check ever runs.
    bool hasFeed() const { return !m_feed.isEmpty(); }
    bool sessionInProgress() const { return m_sessionInProgress; }

    // A feed is a few kilobytes; a package may have up to maximumPackageSize bytes.
    static constexpr qint64 maximumFeedSize = 256 * 1024;
    static constexpr qint64 maximumPackageSize = 512 * 1024 * 1024;
    void setFeedLimits(const NetworkingKit::Limits &limits) { m_feedLimits = limits; }
    void setPackageLimits(const NetworkingKit::Limits &limits) { m_packageLimits = limits; }

public Q_SLOTS:
    void checkForUpdates();             // the user asked
    void checkForUpdatesInBackground(); // scheduled

Q_SIGNALS:
    void packageDownloaded(const QString &path);

private:
    void check(bool userInitiated);
    void handleFeed(const QByteArray &body, bool ok, bool userInitiated);
    void present(const UpdateItem &update, const QString &package, bool userInitiated);
    void download(const UpdateItem &update, bool userInitiated);
    void finishSession();
    void scheduleNextCheck();
    void waitForNextCheck();

    const QUrl m_feed;
    const QVersionNumber m_currentVersion;
    UpdaterDelegate *const m_delegate;
    UpdateUserDriver *const m_userDriver;
    QNetworkAccessManager *const m_network;
    QTimer *const m_timer;
    QDeadlineTimer m_nextCheck;
    bool m_sessionInProgress = false;
    NetworkingKit::Limits m_feedLimits{maximumFeedSize, std::chrono::seconds(30), std::chrono::seconds(60)};
    NetworkingKit::Limits m_packageLimits{maximumPackageSize, std::chrono::seconds(60), std::chrono::hours(1)};
};

// The standard dialogs.
class DialogUpdateUserDriver : public UpdateUserDriver
{
public:
    void showUpdateFound(const UpdateItem &update, const QString &downloadedPackage,
                         std::function<void(bool)> reply) override;
    void showUpdateNotFound() override;
    void showUpdaterError(const QString &message) override;
};

} // namespace paneo
