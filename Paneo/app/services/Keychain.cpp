#include "services/Keychain.h"

#include "AppLog.h"

#include <PluginLoader.h>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace paneo::keychain {

namespace {

// The plugin, loaded once for the run; null when it cannot be, with the reason.
KeychainBackend *backend(QString *error)
{
    static QString reason;
    static KeychainBackend *const instance = [] {
        auto *loaded = qobject_cast<KeychainBackend *>(platform::pluginInstance(u"paneo-keychain"_s, &reason));
        if (!loaded)
            Log::error(lcApp, u"The keychain cannot be reached: "_s + reason);
        return loaded;
    }();
    *error = reason;
    return instance;
}

// A keychain that cannot be loaded answers as one that cannot be read, on the next turn as a job would.
void fail(QObject *context, const QString &error, const Done &done)
{
    QTimer::singleShot(0, context, [done, error] { done({Answer::Status::Failed, {}, error}); });
}

} // namespace

void read(const QString &service, const QString &key, QObject *context, Done done)
{
    QString error;
    if (KeychainBackend *keychain = backend(&error))
        keychain->read(service, key, context, std::move(done));
    else
        fail(context, error, done);
}

void write(const QString &service, const QString &key, const QString &text, QObject *context, Done done)
{
    QString error;
    if (KeychainBackend *keychain = backend(&error))
        keychain->write(service, key, text, context, std::move(done));
    else
        fail(context, error, done);
}

} // namespace paneo::keychain
