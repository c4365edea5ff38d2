#pragma once

#include <QString>
#include <QStringList>

namespace paneo {

// The alert and the administrator step of the move; tests answer them.
class AppMoverPrompter
{
public:
    virtual ~AppMoverPrompter() = default;
    // Modal; true for "Move to Applications Folder".
    virtual bool askToMove(const QString &messageText, const QString &informativeText) = 0;
    // Runs program with arguments (no shell) and returns its exit code.
    virtual int runAsAdministrator(const QString &program, const QStringList &arguments) = 0;
};

class MessageBoxAppMoverPrompter : public AppMoverPrompter
{
public:
    bool askToMove(const QString &messageText, const QString &informativeText) override;
    int runAsAdministrator(const QString &program, const QStringList &arguments) override; // through pkexec
};

// A portable AppImage run from outside an Applications folder offers to move
// itself into one and to start again from there. Package installs and build
// trees count as installed.
namespace AppMover {

enum class Outcome {
    alreadyInstalled, // or no place to install to
    declined,         // the user chose "Do Not Move"
    failed,           // a file operation failed; the launch goes on
    openedExisting,   // the same application already runs from the destination
    moved,            // the image is at the destination: relaunch from there and quit
    terminate,        // the administrator step failed
};

struct Context {
    QString imagePath;               // $APPIMAGE; empty when not run as an AppImage
    QStringList applicationFolders;  // ~/Applications, /Applications
    QString applicationName;         // empty: "The App"
};

// True when a path component of imagePath is "Applications" or the image lies
// inside one of the folders.
bool isInstalled(const QString &imagePath, const QStringList &applicationFolders);

// The existing folder with the most entries; ~/Applications (the first) when none exists.
QString installFolder(const QStringList &applicationFolders);

Outcome moveIfNeeded(const Context &context, AppMoverPrompter &prompter, QString *destination);

// The launch step: checks, moves, and relaunches the moved image.
void moveToApplicationsIfNeeded();

} // namespace AppMover

} // namespace paneo
