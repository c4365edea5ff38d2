#pragma once

#include <QDBusConnection>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

class QDBusVariant;

namespace paneo {

// Whether the desktop shows a light or a dark interface: the desktop portal's
// color-scheme (org.freedesktop.portal.Settings), or, without a portal, the
// lightness of the application palette. Every change is sent, also one that
// leaves the appearance as it was.
class AppearanceMonitor : public QObject
{
    Q_OBJECT

public:
    enum class Appearance { light, dark };
    Q_ENUM(Appearance)

    static AppearanceMonitor *shared();
    explicit AppearanceMonitor(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    Appearance appearance() const { return m_appearance; }
    // The desktop's org.gnome.desktop.interface enable-animations through the
    // portal; true where no desktop publishes it.
    bool animationsEnabled() const { return m_animationsEnabled; }
    // Reads the appearance now.
    Appearance currentAppearance() const;

Q_SIGNALS:
    void appearanceChanged(paneo::AppearanceMonitor::Appearance appearance);
    void animationsEnabledChanged(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void interfaceModeChanged(Appearance appearance);
    // Without a portal: watches the palette of the current application object.
    void followApplicationPalette();

    QDBusConnection m_bus;
    QPointer<QCoreApplication> m_paletteSource;
    bool m_hasPortal = false;
    Appearance m_appearance = Appearance::light;
    bool m_animationsEnabled = true;
};

} // namespace paneo
