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

    // The entry for the PaneoLaunchHelper of the installation or build tree
    // that `folder` (the folder of `paneo`) belongs to; when there is none,
    // for the place beside it, which setEnabled(true) refuses.
    static LaunchAtLogin forProgramIn(const QString &folder);
    // The same for the running executable.
    static LaunchAtLogin installed();

    QString helperProgram() const { return m_helperProgram; }
    // Why the helper cannot run, as a sentence for the user; empty when it can.
    QString helperProblem() const;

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
