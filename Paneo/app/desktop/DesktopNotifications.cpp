/*
 * Shows, replaces and closes desktop notifications over the org.freedesktop.Notifications D-Bus
 * interface, mapping identifiers chosen by the caller to the server's numeric ids in m_ids. notify
 * sends its message asynchronously and records the id the server returns. The ActionInvoked and
 * NotificationClosed signals are translated back through that map, either into actionInvoked or
 * into dropping the entry.
 */
#include "desktop/DesktopNotifications.h"

#include "AppLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area notificationsLog{lcApp, u"Notifications"};

namespace paneo {

namespace {
const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString Interface = u"org.freedesktop.Notifications"_s;
} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    m_bus.connect(Service, Path, Interface, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, u"NotificationClosed"_s, this, SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifications::notify(const QString &identifier, const QString &title, const QString &body)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, u"Notify"_s);
    // Arguments follow the Notify order: application name, replaces_id, icon, summary, body,
    // actions as key and label pairs, hints, and a timeout of -1 for the server's default. A
    // replaces_id of 0 asks for a new notification, while a stored id replaces the earlier one.
    message << u"Paneo"_s << m_ids.value(identifier, 0u) << u"com.tallowmereapps.paneo"_s << title << body
            << QStringList{u"default"_s, title} << QVariantMap{{u"desktop-entry"_s, u"com.tallowmereapps.paneo"_s}}
            << -1;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, identifier] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            Log::warning(notificationsLog, u"Cannot show a notification: "_s + reply.error().message());
            return;
        }
        // The id is stored only when the reply arrives, so a second notify for the same identifier
        // sent before then goes out as a new notification.
        m_ids.insert(identifier, reply.value());
    });
}

void DesktopNotifications::remove(const QString &identifier)
{
    // An identifier with no known id is ignored, including one whose Notify reply has not arrived
    // yet.
    const auto it = m_ids.constFind(identifier);
    if (it == m_ids.cend())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(Service, Path, Interface, u"CloseNotification"_s) << *it);
    // The entry is dropped without waiting for the close to be confirmed.
    m_ids.erase(it);
}

void DesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    // key() searches the values and returns an empty string for an id it does not hold, as with a
    // notification shown by another program on the same bus.
    const QString identifier = m_ids.key(id);
    if (!identifier.isEmpty())
        Q_EMIT actionInvoked(identifier, actionKey);
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    // The server may reuse the number; a notification closed by the user is gone.
    const QString identifier = m_ids.key(id);
    if (!identifier.isEmpty())
        m_ids.remove(identifier);
}

} // namespace paneo
