/*
 * Picks the application's appearance source: an installed one while it lives, otherwise a
 * palette-reading one parented to the application. The palette source watches the application's
 * own events and sends its light or dark verdict again on each palette change.
 */
#include "AppearanceSource.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

namespace paneo::ui {

namespace {
QPointer<AppearanceSource> s_installed;
} // namespace

AppearanceSource *AppearanceSource::instance()
{
    if (s_installed)
        return s_installed;
    // One per application object, so tests with a fresh application get a fresh one.
    static QPointer<AppearanceSource> palette;
    // Parented to qApp, this source dies with the application, and the QPointer turning null makes
    // the next call build a new one.
    if (!palette)
        palette = new PaletteAppearanceSource(qApp);
    return palette;
}

void AppearanceSource::setInstance(AppearanceSource *source)
{
    s_installed = source;
}

PaletteAppearanceSource::PaletteAppearanceSource(QObject *parent)
    : AppearanceSource(parent)
{
    qApp->installEventFilter(this);
}

Appearance PaletteAppearanceSource::appearance() const
{
    // Lightness runs from 0 to 255, so a window colour of lightness 40 gives dark and one of 200
    // gives light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

bool PaletteAppearanceSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        Q_EMIT appearanceChanged(appearance());
    return false;
}

} // namespace paneo::ui
