/*
 * Decides at launch whether a portable AppImage should move into an Applications folder, asks the
 * user through a prompter, and then moves it by a plain copy or, when the target is not writable,
 * by running install as administrator. moveIfNeeded makes the whole decision, fills destination
 * and returns an Outcome. moveToApplicationsIfNeeded builds the real context from the environment
 * and turns that Outcome into relaunching, quitting or carrying on. The prompter interface keeps
 * the dialog and the privileged step replaceable.
 */
#include "desktop/AppMover.h"

#include "AppLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area appMoverLog{lcApp, u"AppMover"};

namespace paneo {

namespace {

// pkexec's exit code when the user dismissed the authentication dialog.
constexpr int PkexecDismissed = 126;

// A folder that does not exist yet is writable when its nearest existing ancestor is.
bool isWritable(const QString &path)
{
    // Walks up toward the root, so when ~/Applications is missing but the home folder exists, the
    // home folder's permission decides.
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot())
        info = QFileInfo(info.absolutePath());
    return info.isWritable();
}

bool isInside(const QString &path, const QString &folder)
{
    // For folder /opt/Applications, the path /opt/Applications/x.AppImage gives x.AppImage and
    // counts as inside, while /opt/other.AppImage gives ../other.AppImage and does not.
    const QString relative = QDir(folder).relativeFilePath(path);
    return !relative.isEmpty() && !relative.startsWith(u"../"_s) && relative != u".."_s
        && !QDir::isAbsolutePath(relative);
}

QString canonicalOrClean(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, so such a path is only cleaned of
    // . and .. parts and doubled slashes, which still lets the comparisons work.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// Whether a process of ours runs the AppImage at path.
bool isRunningFrom(const QString &path)
{
    // environ holds NUL-separated NAME=value entries, and only a whole entry matches, so
    // /a/x.AppImage does not match a process run from /a/x.AppImage.old.
    const QByteArray wanted = "APPIMAGE=" + QFile::encodeName(path);
    const QDir proc(u"/proc"_s);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // Names under /proc that are not numbers are not processes, and this process is skipped so
        // that only another one counts.
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        QFile environ(proc.filePath(entry) + u"/environ"_s);
        // An environ that cannot be opened is passed over.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
            return true;
    }
    return false;
}

} // namespace

bool MessageBoxAppMoverPrompter::askToMove(const QString &messageText, const QString &informativeText)
{
    QMessageBox box;
    box.setText(messageText);
    box.setInformativeText(informativeText);
    QPushButton *move = box.addButton(u"Move to Applications Folder"_s, QMessageBox::AcceptRole);
    box.addButton(u"Do Not Move"_s, QMessageBox::RejectRole);
    box.setDefaultButton(move);
    box.exec();
    // Any other way of closing the box, the reject button included, gives false.
    return box.clickedButton() == static_cast<QAbstractButton *>(move);
}

int MessageBoxAppMoverPrompter::runAsAdministrator(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(u"pkexec"_s, QStringList{program} + arguments);
    // waitForFinished(-1) blocks without a limit while the password dialog is up. A program that
    // fails to start or crashes gives -1, which is neither 0 nor PkexecDismissed, so moveIfNeeded
    // ends with terminate.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

namespace AppMover {

bool isInstalled(const QString &imagePath, const QStringList &applicationFolders)
{
    const QString path = canonicalOrClean(imagePath);
    for (const QString &folder : applicationFolders) {
        if (isInside(path, canonicalOrClean(folder)))
            return true;
    }
    // Beyond the listed folders, any path component named exactly Applications counts, so
    // /mnt/data/Applications/x.AppImage is installed while /mnt/MyApplications/x.AppImage is not.
    return path.split(u'/', Qt::SkipEmptyParts).contains(u"Applications"_s);
}

QString installFolder(const QStringList &applicationFolders)
{
    QString chosen;
    // Starts at -1 so that an existing but empty folder, with 0 entries, can still be chosen.
    qsizetype most = -1;
    for (const QString &folder : applicationFolders) {
        const QFileInfo info(folder);
        if (!info.isDir())
            continue;
        const qsizetype entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        if (entries >= most) { // the last of equal counts, as a stable sort would give
            most = entries;
            chosen = info.canonicalFilePath();
        }
    }
    // When no listed folder exists, the first one is returned as given; the copy path creates it
    // later with mkpath.
    return chosen.isEmpty() ? applicationFolders.value(0) : chosen;
}

Outcome moveIfNeeded(const Context &context, AppMoverPrompter &prompter, QString *destination)
{
    // Not running as an AppImage, which leaves the path empty, also ends here.
    if (context.imagePath.isEmpty() || isInstalled(context.imagePath, context.applicationFolders))
        return Outcome::alreadyInstalled;
    const QString folder = installFolder(context.applicationFolders);
    // Only a folder list that is empty, or whose first entry is empty, gets here.
    if (folder.isEmpty())
        return Outcome::alreadyInstalled;

    const QString image = canonicalOrClean(context.imagePath);
    *destination = QDir(folder).filePath(QFileInfo(image).fileName());
    const QFileInfo target(*destination);
    // An existing target must itself be writable to be replaced, and so must the folder. Without a
    // target, only the folder counts, judged through its nearest existing ancestor.
    const bool needsAuthentication = target.exists() ? !target.isWritable() || !isWritable(folder) : !isWritable(folder);

    QString informative = (context.applicationName.isEmpty() ? u"The App"_s : context.applicationName)
        + u" needs to move to your Applications folder in order to work properly."_s;
    if (needsAuthentication)
        informative += u" You need to authenticate with your administrator password to complete this step."_s;

    // The question repeats only when the administrator password prompt is dismissed. Every other
    // path leaves by a return or, when no authentication is needed, by the break.
    while (true) {
        if (!prompter.askToMove(u"Move to Applications folder"_s, informative))
            return Outcome::declined;
        if (!needsAuthentication)
            break;
        // Empty paths end the move as terminate before anything privileged runs.
        if (destination->trimmed().isEmpty() || image.trimmed().isEmpty())
            return Outcome::terminate;
        // One program with an argument list: no shell sees the paths.
        const int status = prompter.runAsAdministrator(
            u"/usr/bin/install"_s, {u"-p"_s, u"-m"_s, u"0755"_s, u"-T"_s, u"--"_s, image, *destination});
        if (status == PkexecDismissed)
            continue; // the password prompt was cancelled: ask again
        if (status != 0)
            return Outcome::terminate;
        // The original is removed as the ordinary user; its result is not checked, so the
        // installed copy stands either way.
        QFile::remove(image);
        return Outcome::moved;
    }

    // Only the unprivileged path reaches this point. A destination that another process is running
    // from is opened instead of overwritten; any other existing one goes to the trash before the
    // copy.
    if (target.exists()) {
        if (isRunningFrom(*destination))
            return Outcome::openedExisting;
        if (!QFile::moveToTrash(*destination))
            return Outcome::failed;
    }
    // Creates the folder when installFolder fell back to one that does not exist yet.
    QDir().mkpath(folder);
    if (!QFile::copy(image, *destination))
        return Outcome::failed;
    // Keeps the image's own permissions and makes sure the owner can read and run the copy.
    QFile::setPermissions(*destination, QFile::permissions(image) | QFile::ExeOwner | QFile::ReadOwner);
    QFile::remove(image); // a failure leaves the old copy; the move still completes
    return Outcome::moved;
}

void moveToApplicationsIfNeeded()
{
    static MessageBoxAppMoverPrompter prompter;
    const Context context{
        qEnvironmentVariable("APPIMAGE"),
        {QDir::homePath() + u"/Applications"_s, u"/Applications"_s},
        QGuiApplication::applicationDisplayName(),
    };
    QString destination;
    switch (moveIfNeeded(context, prompter, &destination)) {
    case Outcome::alreadyInstalled:
    case Outcome::declined:
    case Outcome::failed:
        return;
    case Outcome::openedExisting:
        // Reaches the running copy, which comes forward.
        QProcess::startDetached(destination, {});
        return;
    case Outcome::terminate:
        Log::error(appMoverLog, u"Moving to the Applications folder failed"_s);
        // Queued on the application object, so the exit with status 1 reaches the event loop once
        // it runs.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return;
    case Outcome::moved:
        // Start the moved copy once this one has gone, so it does not find us running.
        static QString movedImage;
        // A static because qAddPostRoutine takes a plain function pointer, which a capturing
        // lambda cannot be; the routine runs as the application object is destroyed.
        movedImage = destination;
        qAddPostRoutine([] { QProcess::startDetached(movedImage, {}); });
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
}

} // namespace AppMover

} // namespace paneo
