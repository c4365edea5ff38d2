#include "AccessibilityWindowController.h"
#include "AppDelegate.h"
#include "log/Log.h"
#include "desktop/SingleInstance.h"
#include "desktop/Translations.h"
#include "Version.h"
#include "windows/AccessibilityHelper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>
#include <TerminationSignals.h>
#include <x11/XActiveClient.h>
#include <x11/XEventMask.h>

#include <cstdio>
#include <memory>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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

void describeGuiApplication()
{
    QApplication::setApplicationDisplayName(u"Paneo"_s);
    QApplication::setDesktopFileName(u"com.tallowmereapps.paneo"_s);
    QApplication::setWindowIcon(QIcon(u":/paneo/MenubarIcon.svg"_s));
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace

int main(int argc, char *argv[])
{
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
    parser.setApplicationDescription(u"Moves and resizes windows on a grid."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"files"_s, u"Layouts files (.paneo) to import."_s, u"[files...]"_s);
    parser.process(*application);
    const QStringList files = parser.positionalArguments();

    if (!hasDisplay) {
        const QString display = qEnvironmentVariable("DISPLAY");
        const QString reason = display.isEmpty() ? u"DISPLAY is not set"_s : u"cannot connect to display \"%1\""_s.arg(display);
        std::fprintf(stderr, "paneo: Paneo needs an X11 display: %s.\n", qPrintable(reason));
        return 1;
    }
    describeGuiApplication();
    quietRootCrossings();

    // One Paneo per user: a later start hands its files to the running one.
    switch (paneo::SingleInstance::forward(files)) {
    case paneo::SingleInstance::Forwarding::Opened:
        return 0;
    case paneo::SingleInstance::Forwarding::Failed:
        return 1;
    case paneo::SingleInstance::Forwarding::NoInstance:
        break;
    }
    // Followed from the start, so the first shortcut finds the active window read.
    paneo::x11::XActiveClient::instance();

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
    paneo::SingleInstance instance;
    instance.listen([&delegate](const QString &path) { return delegate.openFile(path); });
    QObject::connect(&instance, &paneo::SingleInstance::reopenRequested, &delegate, &paneo::AppDelegate::reopen);

    delegate.applicationDidFinishLaunching();
    for (const QString &file : files)
        QTimer::singleShot(0, &delegate, [&delegate, file] { delegate.openFile(file); });

    return QCoreApplication::exec();
}
