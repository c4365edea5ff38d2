/*
 * Reads service credentials and moves them from the user's settings file to the system keychain.
 * read collects one answer per key in a shared Reading record and calls done when the last answer
 * arrives. A value still in the settings file is answered from the file and handed to
 * moveToKeychain; any other comes from readKeychain, with the deployment value as fallback.
 * readKeychain races the keychain job against a single-shot timer. moveToKeychain removes the file
 * entry only after a successful write and reports the outcome on moveFinished.
 */
#include "services/ServiceSecrets.h"

#include "AppLog.h"
#include "config/ServiceSettings.h"
#include "services/Keychain.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <SettingsFile.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area serviceSecretsLog{lcApp, u"ServiceSecrets"};

namespace paneo {

ServiceSecrets *ServiceSecrets::shared()
{
    static ServiceSecrets *const instance = new ServiceSecrets;
    return instance;
}

ServiceSecrets::ServiceSecrets(QString service, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_timeoutMs(timeoutMs)
{
}

QStringList ServiceSecrets::keys()
{
    return {QString::fromLatin1(ServiceSettings::analyticsSecret), QString::fromLatin1(ServiceSettings::trelloKey),
            QString::fromLatin1(ServiceSettings::trelloToken)};
}

void ServiceSecrets::read(const QStringList &keys, QObject *context, std::function<void(const Values &values)> done)
{
    struct Reading {
        qsizetype remaining;
        Values values;
        QPointer<QObject> context;
        std::function<void(const Values &)> done;
    };
    // Shared by all answer callbacks. remaining starts at the key count, so each duplicate key
    // answers too, and the later value wins in the hash.
    auto reading = std::make_shared<Reading>(Reading{keys.size(), {}, context, std::move(done)});
    const auto answer = [reading](const QString &key, const QString &value) {
        reading->values.insert(key, value);
        // done fires on the last answer only, and not at all if context has been destroyed by
        // then.
        if (--reading->remaining == 0 && reading->context)
            reading->done(reading->values);
    };
    if (keys.isEmpty()) {
        // Even with no keys the callback comes later through the event loop, never from inside
        // read.
        QMetaObject::invokeMethod(this, [reading] { if (reading->context) reading->done({}); }, Qt::QueuedConnection);
        return;
    }
    const QSettings user(platform::settingsFilePath(), QSettings::IniFormat);
    for (const QString &key : keys) {
        if (const QString inFile = user.value(key).toString().trimmed(); !inFile.isEmpty()) {
            moveToKeychain(key, inFile);
            // Queued like the empty case, so a file answer never completes the count while the
            // loop is still running.
            QMetaObject::invokeMethod(this, [answer, key, inFile] { answer(key, inFile); }, Qt::QueuedConnection);
            continue;
        }
        readKeychain(key, [answer, key](const QString &value) {
            // An empty keychain entry and a failed or timed-out read both fall back to the
            // deployment value.
            answer(key, value.isEmpty() ? ServiceSettings::deploymentValue(key) : value);
        });
    }
}

void ServiceSecrets::moveFromSettingsFile()
{
    const QSettings user(platform::settingsFilePath(), QSettings::IniFormat);
    const QStringList secrets = keys();
    for (const QString &key : secrets) {
        if (const QString inFile = user.value(key).toString().trimmed(); !inFile.isEmpty())
            moveToKeychain(key, inFile);
    }
}

void ServiceSecrets::readKeychain(const QString &key, std::function<void(const QString &value)> done)
{
    // The first of the answer and the time-out decides.
    auto decided = std::make_shared<bool>(false);
    // A child of this object, deleted by whichever side decides first.
    auto *timeout = new QTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [timeout, decided, key, done] {
        timeout->deleteLater();
        *decided = true;
        Log::error(serviceSecretsLog, u"The keychain did not answer for "_s + key);
        done({});
    });
    keychain::read(m_service, key, this, [timeout, decided, key, done](const keychain::Answer &answer) {
        // Marks the read as decided, and returns if the timeout already answered with an empty
        // value, so done runs once.
        if (std::exchange(*decided, true))
            return;
        timeout->deleteLater();
        if (answer.status == keychain::Answer::Status::Failed)
            Log::error(serviceSecretsLog, u"The keychain cannot give "_s + key + u": "_s + answer.error);
        done(answer.status == keychain::Answer::Status::Ok ? answer.text.trimmed() : QString());
    });
    timeout->start(m_timeoutMs);
}

void ServiceSecrets::moveToKeychain(const QString &key, const QString &value)
{
    keychain::write(m_service, key, value, this, [this, key, value](const keychain::Answer &answer) {
        // On a failed write the file entry is kept, so a later read still finds the value and
        // tries the move again.
        if (answer.status != keychain::Answer::Status::Ok) {
            Log::error(serviceSecretsLog, key + u" stays in the settings file until a keychain can keep it ("_s
                                              + answer.error + u')');
            Q_EMIT moveFinished(key, false);
            return;
        }
        QSettings user(platform::settingsFilePath(), QSettings::IniFormat);
        // Only the value that went to the keychain leaves the file.
        if (user.value(key).toString().trimmed() == value) {
            user.remove(key);
            user.sync();
        }
        Log::info(serviceSecretsLog, key + u" moved from the settings file to the keychain"_s);
        Q_EMIT moveFinished(key, true);
    });
}

} // namespace paneo
