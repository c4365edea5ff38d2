#include "AccessibilityWindowController.h"
#include "AppDelegate.h"
#include "SingleInstance.h"
#include "Version.h"
#include "windows/AccessibilityHelper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"paneo"_s);
    QApplication::setApplicationName(u"paneo"_s);
    QApplication::setApplicationDisplayName(u"Paneo"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(paneo::version));
    QApplication::setDesktopFileName(u"com.tallowmereapps.paneo"_s);
    QApplication::setWindowIcon(QIcon(u":/paneo/MenubarIcon.svg"_s));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Moves and resizes windows on a grid."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"files"_s, u"Layouts files (.paneo) to import."_s, u"[files...]"_s);
    parser.process(application);
    const QStringList files = parser.positionalArguments();

    // One Paneo per user: a later start hands its files to the running one.
    switch (paneo::SingleInstance::forward(files)) {
    case paneo::SingleInstance::Forwarding::Opened:
        return 0;
    case paneo::SingleInstance::Forwarding::Failed:
        return 1;
    case paneo::SingleInstance::Forwarding::NoInstance:
        break;
    }

    paneo::AccessibilityHelper::setWindowFactory(paneo::AccessibilityWindowController::factory());
    paneo::AppDelegate delegate;
    paneo::SingleInstance instance;
    instance.listen([&delegate](const QString &path) { return delegate.openFile(path); });
    QObject::connect(&instance, &paneo::SingleInstance::reopenRequested, &delegate, &paneo::AppDelegate::reopen);

    delegate.applicationDidFinishLaunching();
    for (const QString &file : files)
        QTimer::singleShot(0, &delegate, [&delegate, file] { delegate.openFile(file); });

    return QApplication::exec();
}
