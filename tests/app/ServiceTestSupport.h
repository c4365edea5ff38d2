#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryFile>
#include <QStringList>

namespace paneo::test {

// Collects the application's log lines while it lives.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    QStringList messages() const;
    bool contains(const QString &text) const;
};

// The desktop's Secret Service on the current session bus: gnome-keyring with
// a login keyring (under $XDG_DATA_HOME) unlocked by a password given on its
// standard input, so no prompt is ever shown.
class UnlockedKeyring
{
public:
    UnlockedKeyring();
    ~UnlockedKeyring();
    bool isRunning() const;

private:
    QProcess m_daemon;
};

} // namespace paneo::test
