#pragma once

#include <QString>

namespace paneo {

// Starting Paneo at login: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<helper id>.desktop that runs PaneoLaunchHelper.
class LaunchAtLogin
{
public:
    // helperProgram: the absolute path of the PaneoLaunchHelper to start.
    LaunchAtLogin(QString desktopId, QString helperProgram);

    // The entry for the installed PaneoLaunchHelper beside the running executable.
    static LaunchAtLogin installed();

    QString entryPath() const;
    bool isEnabled() const;

    // Writes or removes the entry. On failure the entry is as it was and
    // `error` says why, as a sentence for the user.
    bool setEnabled(bool on, QString *error);

    // The entry's text: Exec quoted as the desktop entry specification asks.
    QByteArray entry() const;

private:
    QString m_desktopId;
    QString m_helperProgram;
};

} // namespace paneo
