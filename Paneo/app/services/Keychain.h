#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>

class QObject;

namespace paneo {

// The user's keychain: the Secret Service through qtkeychain, never its
// plain-text fallback. qtkeychain comes with a plugin loaded the first time a
// secret is read or written, so a start that needs no secret never loads it.
namespace keychain {

struct Answer {
    enum class Status { Ok, NotFound, Failed };
    Status status = Status::Failed;
    QString text;  // what was read
    QString error; // the keychain's own reason when it failed
};
using Done = std::function<void(const Answer &answer)>;

// Each calls done once on the main thread, unless context has gone first (the
// job goes with it). Without the plugin the answer is a failure that says so.
void read(const QString &service, const QString &key, QObject *context, Done done);
void write(const QString &service, const QString &key, const QString &text, QObject *context, Done done);

} // namespace keychain

// What the plugin offers; its jobs are children of the context.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;
    virtual void read(const QString &service, const QString &key, QObject *context, keychain::Done done) = 0;
    virtual void write(const QString &service, const QString &key, const QString &text, QObject *context,
                       keychain::Done done) = 0;
};

} // namespace paneo

#define PaneoKeychainBackend_iid "com.tallowmereapps.paneo.KeychainBackend/1"
Q_DECLARE_INTERFACE(paneo::KeychainBackend, PaneoKeychainBackend_iid)
