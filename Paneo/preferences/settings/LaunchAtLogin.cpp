/*
 * Builds, checks and writes or removes the autostart entry that starts the login helper.
 * forProgramIn and installed fix the helper path, and helperProblem tests that path on disk. entry
 * renders the desktop entry text, with execArgument quoting the path. setEnabled ties these
 * together: it validates the path, then either writes the text through a save file at entryPath or
 * deletes the file there.
 */
#include "settings/LaunchAtLogin.h"

#include "config/AppSettingsStream.h"

#include <Autostart.h>
#include <ProgramLocation.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// One argument of Exec: quoted, with the characters the quoting reserves
// escaped, then escaped again as a string value; % is doubled for field codes.
QString execArgument(const QString &argument)
{
    // Escaping happens in two passes. Example: x$y\z becomes x\$y\\z in this loop, the backslash
    // pass then makes it x\\$y\\\\z, and the result is "x\\$y\\\\z". An argument a%b gives "a%%b".
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // This runs after the first pass, so the backslashes that pass added are doubled too.
    quoted.replace(u"\\"_s, u"\\\\"_s);
    quoted.replace(u"%"_s, u"%%"_s);
    return u'"' + quoted + u'"';
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString desktopId, QString helperProgram)
    : m_desktopId(std::move(desktopId))
    , m_helperProgram(std::move(helperProgram))
{
}

LaunchAtLogin LaunchAtLogin::forProgramIn(const QString &folder)
{
    // An empty result means no helper was found, so the first candidate place is used instead and
    // helperProblem reports it. constFirst needs the candidate list to hold at least one entry.
    const QString helper = platform::findProgram(folder, platform::launchHelperProgram);
    return LaunchAtLogin(QString::fromLatin1(AppSettingsStream::helperBundleName),
                         helper.isEmpty() ? platform::programCandidates(folder, platform::launchHelperProgram).constFirst()
                                          : helper);
}

LaunchAtLogin LaunchAtLogin::installed()
{
    return forProgramIn(QCoreApplication::applicationDirPath());
}

QString LaunchAtLogin::helperProblem() const
{
    const QFileInfo helper(m_helperProgram);
    // Both checks must pass. A directory, a missing file or a file without execute permission all
    // give the message.
    if (helper.isFile() && helper.isExecutable())
        return {};
    return QCoreApplication::translate("Preferences", "Paneo cannot start when you log in: its login helper %1 is "
                                                      "missing. Reinstall Paneo and try again.")
        .arg(QDir::toNativeSeparators(m_helperProgram));
}

QString LaunchAtLogin::entryPath() const
{
    return platform::autostartEntryPath(m_desktopId);
}

bool LaunchAtLogin::isEnabled() const
{
    return platform::isAutostartEnabled(m_desktopId);
}

QByteArray LaunchAtLogin::entry() const
{
    const QString text = u"[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Paneo\n"
                         "Comment=Starts Paneo when you log in\n"
                         "Exec="_s
        + execArgument(m_helperProgram)
        + u"\n"
          "Terminal=false\n"
          "NoDisplay=true\n"
          "X-GNOME-Autostart-enabled=true\n"_s;
    return text.toUtf8();
}

bool LaunchAtLogin::setEnabled(bool on, QString *error)
{
    // Every failure path writes through error, so callers must pass a non-null pointer.
    const QString path = entryPath();
    if (!on) {
        // An entry that is already absent counts as success, so turning the feature off twice does
        // not fail.
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        *error = QCoreApplication::translate("Preferences", "Paneo could not remove %1. Check the permissions of "
                                                              "that file and try again.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A newline in the path would split the Exec line of the entry, and a relative path is refused
    // as well. Both are rejected before anything on disk changes.
    if (m_helperProgram.contains(u'\n') || !QFileInfo(m_helperProgram).isAbsolute()) {
        *error = QCoreApplication::translate("Preferences", "The login helper's location %1 cannot be written to "
                                                              "an autostart entry.")
                     .arg(m_helperProgram);
        return false;
    }
    if (const QString problem = helperProblem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so any failure
    // below leaves an existing entry as it was. mkpath creates the autostart folder when it does
    // not exist yet.
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write(entry()) < 0 || !file.commit()) {
        *error = QCoreApplication::translate("Preferences", "Paneo could not write %1. Check that the folder is "
                                                              "writable and try again.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace paneo
