#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace paneo {

// Notifications through org.freedesktop.Notifications, addressed by our own
// identifiers: a new notification replaces the one shown under its identifier.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                  QObject *parent = nullptr);

    // Clicking the notification itself invokes the action "default".
    void notify(const QString &identifier, const QString &title, const QString &body);
    void remove(const QString &identifier);

Q_SIGNALS:
    void actionInvoked(const QString &identifier, const QString &actionKey);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QHash<QString, uint> m_ids;
};

} // namespace paneo
