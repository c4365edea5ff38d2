// The login item: starts Paneo at login unless it already runs. Paneo runs
// when its single-instance socket answers; then nothing is done. Otherwise
// `paneo` is started on its own, from beside this program (installed) or from
// its folder of the same build tree, and the helper exits. A missing or
// failing `paneo` is not reported to the user.

#include <PeerCredentials.h>
#include <ProgramLocation.h>
#include <RuntimeDirectory.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

// Quiet unless asked for: QT_LOGGING_RULES="paneo.launchhelper.debug=true".
Q_LOGGING_CATEGORY(lcLaunchHelper, "paneo.launchhelper", QtInfoMsg)

namespace {

constexpr auto applicationBundleIdentifier = "com.tallowmereapps.paneo";
constexpr int connectTimeoutMs = 1000;

// Paneo of this user listens on its socket. The connection asks for nothing:
// the instance drops it without acting.
bool applicationIsRunning()
{
    const QString directory = paneo::platform::privateRuntimeDirectory();
    if (directory.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(directory + u"/instance"_s);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    const bool ours = paneo::platform::peerIsThisUser(socket.socketDescriptor());
    socket.abort();
    return ours;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"PaneoLaunchHelper"_s);

    if (applicationIsRunning()) {
        qCDebug(lcLaunchHelper) << applicationBundleIdentifier << "is already running";
        return 0;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = paneo::platform::findProgram(folder, paneo::platform::applicationProgram);
    if (program.isEmpty()) {
        qCDebug(lcLaunchHelper) << "No application at"
                                << paneo::platform::programCandidates(folder, paneo::platform::applicationProgram);
        return 0;
    }
    qint64 pid = 0;
    // From the home folder, or from the root when there is none: an account
    // without one still gets its Paneo.
    const QString folderToStartIn = QDir(QDir::homePath()).exists() ? QDir::homePath() : QDir::rootPath();
    if (!QProcess::startDetached(program, {}, folderToStartIn, &pid)) {
        qCDebug(lcLaunchHelper) << "Cannot start" << program;
        return 0;
    }
    qCDebug(lcLaunchHelper) << "Started" << program << "with pid" << pid;
    return 0;
}
