/*
 * Turns updater callbacks into signs the user can see: a desktop notification and a badge label
 * for updates found by scheduled checks, cleared once the user attends to the update. Clicking the
 * notification's default action runs a user-initiated check on the updater given to
 * setUpdaterController. Each session end is passed on as didFinishCheckingForUpdate.
 */
#include "updates/AppUpdateDelegate.h"

#include "desktop/DesktopNotifications.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo {

AppUpdateDelegate::AppUpdateDelegate(DesktopNotifications *notifications, QObject *parent)
    : QObject(parent)
    , m_notifications(notifications)
{
    connect(m_notifications, &DesktopNotifications::actionInvoked, this, &AppUpdateDelegate::onNotificationAction);
}

void AppUpdateDelegate::willShowUpdate(const UpdateItem &update, bool userInitiated)
{
    showUpdateNotification(update, userInitiated);
}

void AppUpdateDelegate::didAttendToUpdate()
{
    clearUpdateNotification();
}

void AppUpdateDelegate::willFinishUpdateSession()
{
    finishUpdateSession();
}

void AppUpdateDelegate::showUpdateNotification(const UpdateItem &update, bool userInitiated)
{
    // A check the user started shows its own dialog through the updater, so it gets neither badge
    // nor notification.
    if (userInitiated)
        return;
    setBadgeLabel(u"1"_s);
    m_notifications->notify(QString::fromLatin1(notificationIdentifier), tr("A new update is available", "Update process"),
                            tr("Version %1 is now available", "Update process").arg(update.displayVersion));
}

void AppUpdateDelegate::clearUpdateNotification()
{
    setBadgeLabel(QString());
    m_notifications->remove(QString::fromLatin1(notificationIdentifier));
}

void AppUpdateDelegate::finishUpdateSession()
{
    Q_EMIT didFinishCheckingForUpdate(m_updaterController);
}

void AppUpdateDelegate::setBadgeLabel(const QString &label)
{
    // Emits only on a real change, so repeated notifications or clears send one signal.
    if (m_badgeLabel == label)
        return;
    m_badgeLabel = label;
    Q_EMIT badgeLabelChanged(label);
}

void AppUpdateDelegate::onNotificationAction(const QString &identifier, const QString &actionKey)
{
    // The QPointer is null once the updater is gone, so a late click does nothing.
    if (identifier == QString::fromLatin1(notificationIdentifier) && actionKey == u"default"_s && m_updaterController)
        m_updaterController->checkForUpdates();
}

} // namespace paneo
