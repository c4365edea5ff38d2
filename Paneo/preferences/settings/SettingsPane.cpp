#include "settings/SettingsPane.h"

#include <QFile>

namespace paneo {

SettingsPane::SettingsPane(QString identifier, QString title, ui::Icon icon, QWidget *parent)
    : QWidget(parent)
    , m_paneIdentifier(std::move(identifier))
    , m_paneTitle(std::move(title))
    , m_icon(icon)
{
    setObjectName(m_paneIdentifier);
}

QIcon SettingsPane::toolbarIcon() const
{
    const QString path = ui::iconResourcePath(m_icon);
    if (!QFile::exists(path))
        qFatal("The toolbar icon %s of the %s pane is missing", qPrintable(ui::iconName(m_icon)),
               qPrintable(m_paneIdentifier));
    // Drawn in the toolbar's text colour, light or dark.
    return QIcon(ui::symbolImage(ui::SymbolConfiguration{24, {}}, palette().color(QPalette::ButtonText), m_icon));
}

void SettingsPane::paneDidAppear()
{
    // Nothing has keyboard focus when a pane appears, so no recorder is active.
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
}

} // namespace paneo
