#pragma once

#include "drawing/Icon.h"

#include <QIcon>
#include <QWidget>

namespace paneo {

// One page of the settings window: its identifier, its title and the icon of
// its toolbar button.
class SettingsPane : public QWidget
{
    Q_OBJECT

public:
    SettingsPane(QString identifier, QString title, ui::Icon icon, QWidget *parent = nullptr);

    const QString &paneIdentifier() const { return m_paneIdentifier; }
    const QString &paneTitle() const { return m_paneTitle; }
    // Made on each call; an icon missing from the resources stops the program.
    QIcon toolbarIcon() const;

    // The window shows this pane now.
    virtual void paneDidAppear();

private:
    const QString m_paneIdentifier;
    const QString m_paneTitle;
    const ui::Icon m_icon;
};

} // namespace paneo
