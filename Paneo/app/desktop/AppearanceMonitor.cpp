/*
 * Tracks whether the interface is light or dark, preferring the desktop portal's Settings
 * interface over D-Bus and falling back to the window color of the application palette. The
 * constructor probes the portal once with a blocking Read. With a reply it also reads the
 * animations setting and subscribes to SettingChanged; without one it filters the application
 * object's events to hear palette changes. Both sources end in interfaceModeChanged, which stores
 * and emits the value, while currentAppearance reads afresh without storing.
 */
#include "desktop/AppearanceMonitor.h"

#include "AppLog.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

const QString PortalService = u"org.freedesktop.portal.Desktop"_s;
const QString PortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString SettingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString AppearanceGroup = u"org.freedesktop.appearance"_s;
const QString ColorSchemeKey = u"color-scheme"_s;
const QString InterfaceGroup = u"org.gnome.desktop.interface"_s;
const QString EnableAnimationsKey = u"enable-animations"_s;
// Each blocking portal call waits at most one second, so an absent or stuck portal delays the
// constructor by up to that much per call.
constexpr int PortalTimeoutMs = 1000;

QVariant unwrap(const QVariant &value)
{
    QVariant unwrapped = value;
    // Read returns its value wrapped in a variant, and every layer is peeled until a plain value
    // remains.
    while (unwrapped.canConvert<QDBusVariant>() && unwrapped.typeId() == qMetaTypeId<QDBusVariant>())
        unwrapped = unwrapped.value<QDBusVariant>().variant();
    return unwrapped;
}

// color-scheme: 0 no preference, 1 prefer dark, 2 prefer light.
AppearanceMonitor::Appearance fromColorScheme(const QVariant &value)
{
    QVariant unwrapped = value;
    while (unwrapped.canConvert<QDBusVariant>() && unwrapped.typeId() == qMetaTypeId<QDBusVariant>())
        unwrapped = unwrapped.value<QDBusVariant>().variant();
    // Only 1 means dark; no preference (0), light (2) and any unreadable value all map to light.
    return unwrapped.toUInt() == 1 ? AppearanceMonitor::Appearance::dark : AppearanceMonitor::Appearance::light;
}

AppearanceMonitor::Appearance fromPalette()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so a window color of #303030 (lightness 48) counts as dark and
    // #f0f0f0 counts as light.
    return window.lightness() < 128 ? AppearanceMonitor::Appearance::dark : AppearanceMonitor::Appearance::light;
}

} // namespace

AppearanceMonitor *AppearanceMonitor::shared()
{
    // Created once and never deleted. Each call re-checks the application object, because a later
    // one may have replaced the first.
    static AppearanceMonitor *const instance = new AppearanceMonitor;
    instance->followApplicationPalette();
    return instance;
}

AppearanceMonitor::AppearanceMonitor(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, u"Read"_s);
    read << AppearanceGroup << ColorSchemeKey;
    const QDBusMessage reply = m_bus.call(read, QDBus::Block, PortalTimeoutMs);
    // A portal that answers with an error or with no argument counts as absent for the whole life
    // of the monitor, and no SettingChanged subscription is made.
    m_hasPortal = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    m_appearance = m_hasPortal ? fromColorScheme(reply.arguments().constFirst()) : fromPalette();

    if (m_hasPortal) {
        QDBusMessage animations =
            QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, u"Read"_s);
        animations << InterfaceGroup << EnableAnimationsKey;
        const QDBusMessage answer = m_bus.call(animations, QDBus::Block, PortalTimeoutMs);
        // When the key cannot be read, animationsEnabled keeps its default of true.
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            m_animationsEnabled = unwrap(answer.arguments().constFirst()).toBool();
        // A string-based SLOT connection, so the three argument types must match the slot's
        // declared signature for the signal to arrive.
        m_bus.connect(PortalService, PortalPath, SettingsInterface, u"SettingChanged"_s, this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    } else {
        // followApplicationPalette returns early while no application object exists yet; shared()
        // retries on each call.
        followApplicationPalette();
    }
}

void AppearanceMonitor::followApplicationPalette()
{
    // The shared monitor outlives an application object that tests replace:
    // it watches the one that runs now.
    if (m_hasPortal || !qApp || m_paletteSource == qApp)
        return;
    m_paletteSource = qApp;
    qApp->installEventFilter(this);
}

AppearanceMonitor::Appearance AppearanceMonitor::currentAppearance() const
{
    // Without a portal the palette is read directly. A failed portal read falls back to the last
    // stored appearance.
    if (!m_hasPortal)
        return fromPalette();
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, u"Read"_s);
    read << AppearanceGroup << ColorSchemeKey;
    const QDBusMessage reply = m_bus.call(read, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return m_appearance;
    return fromColorScheme(reply.arguments().constFirst());
}

void AppearanceMonitor::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // Every color-scheme signal reaches interfaceModeChanged, even one that repeats the current
    // value.
    if (group == AppearanceGroup && key == ColorSchemeKey)
        interfaceModeChanged(fromColorScheme(value.variant()));
    if (group == InterfaceGroup && key == EnableAnimationsKey) {
        m_animationsEnabled = unwrap(value.variant()).toBool();
        Q_EMIT animationsEnabledChanged(m_animationsEnabled);
    }
}

bool AppearanceMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // Only palette changes of the application object that is running now are used, and the event
    // always goes on to its target.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        interfaceModeChanged(fromPalette());
    return QObject::eventFilter(watched, event);
}

void AppearanceMonitor::interfaceModeChanged(Appearance appearance)
{
    Log::info(lcApp,
              u"interfaceModeChanged to "_s + (appearance == Appearance::dark ? u"dark mode"_s : u"light mode"_s));
    m_appearance = appearance;
    Q_EMIT appearanceChanged(appearance);
}

} // namespace paneo
