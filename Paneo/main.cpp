#include "AccessibilityWindowController.h"
#include "AppDelegate.h"
#include "log/Log.h"
#include "desktop/SingleInstance.h"
#include "desktop/Translations.h"
#include "Version.h"
#include "windows/AccessibilityHelper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <FileName.h>
#include <SettingsFile.h>
#include <TerminationSignals.h>
#include <x11/XConnection.h>
#include <x11/XEventMask.h>
#include <x11/XStartupNotification.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using paneo::SingleInstance;

namespace {

// Exit statuses of a start that hands its files to the running Paneo.
enum ExitStatus {
    exitDone = 0,
    exitCannotStart = 1,
    exitRefused = 2,
    exitCancelled = 3,
    exitNoAnswer = 4,
};

// How long a start waits for an instance that holds the lock but does not
// listen yet: it is starting, which takes a moment on a busy machine.
constexpr int instanceStartWaitMs = 15000;
constexpr int instanceRetryMs = 50;

QString text(const char *source)
{
    return QCoreApplication::translate("main", source);
}

QString description()
{
    return text("Moves and resizes windows on a grid.\n"
                "\n"
                "When Paneo runs already, it imports the files given here (or, without files,\n"
                "opens its settings); this start says on stderr what happened and exits with:\n"
                "  0  every file was imported, or Paneo came forward\n"
                "  1  Paneo could not start (no X11 display, wrong options)\n"
                "  2  refused: a file could not be imported\n"
                "  3  cancelled by the user, who kept the current layouts\n"
                "  4  the running Paneo did not answer");
}

void printLine(const QString &line)
{
    QString oneLine = line;
    // Names of files and reasons may hold line breaks.
    for (QChar &c : oneLine) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    std::fprintf(stderr, "paneo: %s\n", qPrintable(oneLine));
}

// Qt's X11 platform aborts the process when it cannot reach the display, so
// the start asks first. Another platform plugin, chosen through
// QT_QPA_PLATFORM, answers for itself.
bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

void describeApplication()
{
    QCoreApplication::setOrganizationName(u"paneo"_s);
    QCoreApplication::setApplicationName(u"paneo"_s);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(paneo::version));
}

// Qt selects the pointer crossing the root window, which wakes the whole
// application each time the pointer enters or leaves any window on the
// desktop. Its input comes through XInput 2, which leaves those events unused.
void quietRootCrossings()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        paneo::x11::deselectEvents(connection, it.data->root, XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW);
}

// The user's action that ran this start: the launcher's, else now on the
// server, which comes after the key press that ran it in a terminal.
quint32 userTime(const QByteArray &startupId)
{
    if (const auto launched = paneo::x11::startupIdTime(startupId))
        return *launched;
    auto *connection = paneo::x11::XConnection::validInstance();
    return connection ? connection->serverTime() : 0;
}

int exitStatus(const SingleInstance::Answer &answer)
{
    switch (answer.status) {
    case SingleInstance::Answer::Status::Done:
        return exitDone;
    case SingleInstance::Answer::Status::Refused:
        return exitRefused;
    case SingleInstance::Answer::Status::Cancelled:
        return exitCancelled;
    }
    return exitRefused;
}

// Becomes the instance, or hands the request to the one that runs, waiting
// while another start holds the lock and is not listening yet. An exit
// status when this start is done.
std::optional<int> becomeOrHandOver(SingleInstance &instance, const SingleInstance::Request &request)
{
    const QDeadlineTimer deadline(instanceStartWaitMs);
    for (;;) {
        SingleInstance::Answer answer;
        switch (SingleInstance::forward(request, SingleInstance::defaultSocketPath(), &answer)) {
        case SingleInstance::Forwarding::Answered:
            if (!answer.text.isEmpty())
                printLine(answer.text);
            return exitStatus(answer);
        case SingleInstance::Forwarding::NoAnswer:
            printLine(text("the running Paneo ended the exchange without an answer."));
            return exitNoAnswer;
        case SingleInstance::Forwarding::NoInstance:
            break;
        }
        // Failed: no lock can be made; running without one beats not running.
        if (instance.claim() != SingleInstance::Claim::Taken)
            return std::nullopt;
        if (deadline.hasExpired()) {
            printLine(text("another Paneo holds the lock but does not answer on %1.")
                          .arg(SingleInstance::defaultSocketPath()));
            return exitNoAnswer;
        }
        QThread::msleep(instanceRetryMs);
    }
}

void describeGuiApplication()
{
    QApplication::setApplicationDisplayName(u"Paneo"_s);
    QApplication::setDesktopFileName(u"com.tallowmereapps.paneo"_s);
    QApplication::setQuitOnLastWindowClosed(false);
}

// The files named on the command line as their bytes came: Qt's arguments
// hold U+FFFD where a name is not UTF-8, which names another file. Each
// positional argument is found again among the remaining arguments in order.
QStringList fileArguments(const QStringList &positional, int argc, char **argv)
{
    QStringList files;
    int next = 1;
    for (const QString &argument : positional) {
        while (next < argc && QString::fromLocal8Bit(argv[next]) != argument)
            ++next;
        files.append(next < argc ? paneo::platform::decodeFileName(argv[next++]) : argument);
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt takes the launcher's startup id from the environment for its first
    // window; a start that hands its files over passes it on instead.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    // --help and --version need no display: without one they run on a core application.
    const bool hasDisplay = displayReachable();
    std::unique_ptr<QCoreApplication> application;
    if (hasDisplay)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    describeApplication();
    paneo::installTranslations(*application);

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"files"_s, u"Layouts files (.paneo) to import."_s, u"[files...]"_s);
    parser.process(*application);
    const QStringList files = fileArguments(parser.positionalArguments(), argc, argv);

    if (!hasDisplay) {
        const QString display = qEnvironmentVariable("DISPLAY");
        const QString reason = display.isEmpty() ? u"DISPLAY is not set"_s : u"cannot connect to display \"%1\""_s.arg(display);
        std::fprintf(stderr, "paneo: Paneo needs an X11 display: %s.\n", qPrintable(reason));
        return exitCannotStart;
    }
    describeGuiApplication();
    quietRootCrossings();

    // One Paneo per user: a later start hands its files to the running one.
    SingleInstance instance;
    if (const auto status = becomeOrHandOver(instance, {files, startupId, userTime(startupId)}))
        return *status;
    paneo::platform::createSettingsFile();

    // A signal to end ends the event loop, so the socket, the lock and the
    // settings are put away as on a quit from the menu.
    paneo::platform::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &paneo::platform::TerminationSignals::received, application.get(),
                     [](int signalNumber) {
                         Log::info(u"Quitting on signal %1"_s.arg(signalNumber));
                         QCoreApplication::quit();
                     });

    paneo::AccessibilityHelper::setWindowFactory(paneo::AccessibilityWindowController::factory());
    paneo::AppDelegate delegate;
    instance.setHandler([&delegate](const SingleInstance::Request &request) { return delegate.handleRequest(request); });
    instance.listen();

    delegate.applicationDidFinishLaunching();
    if (!files.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.openFiles(files); });

    const int status = QCoreApplication::exec();
    // The delegate goes first; a request still queued meets no handler.
    instance.setHandler({});
    return status;
}
