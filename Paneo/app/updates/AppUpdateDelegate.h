#pragma once

#include "updates/Updater.h"

#include <QObject>
#include <QPointer>
#include <QSet>

namespace paneo {

class DesktopNotifications;

// The application's answers to the updater: the allowed channels, gentle
// reminders, and for updates found by a scheduled check a desktop notification
// "UpdateCheck" (clicking it starts a check) and a badge for the tray.
class AppUpdateDelegate : public QObject, public UpdaterDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY badgeLabelChanged)

public:
    static constexpr auto notificationIdentifier = "UpdateCheck";

    explicit AppUpdateDelegate(DesktopNotifications *notifications, QObject *parent = nullptr);

    void setAllowedChannels(const QSet<QString> &channels) { m_allowedChannels = channels; }
    void setUpdaterController(Updater *updater) { m_updaterController = updater; }
    QString badgeLabel() const { return m_badgeLabel; }

    QSet<QString> allowedChannels() const override { return m_allowedChannels; }
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    void willShowUpdate(const UpdateItem &update, bool userInitiated) override;
    void didAttendToUpdate() override;
    void willFinishUpdateSession() override;

    void showUpdateNotification(const UpdateItem &update, bool userInitiated);
    void clearUpdateNotification();
    void finishUpdateSession();

Q_SIGNALS:
    void badgeLabelChanged(const QString &label);
    // An update session ended; the updates pane refreshes its last-check text.
    void didFinishCheckingForUpdate(paneo::Updater *updater);

private:
    void setBadgeLabel(const QString &label);
    void onNotificationAction(const QString &identifier, const QString &actionKey);

    QSet<QString> m_allowedChannels;
    QPointer<Updater> m_updaterController;
    DesktopNotifications *const m_notifications;
    QString m_badgeLabel;
};

} // namespace paneo
