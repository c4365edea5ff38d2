/*
 * Hands out one installation identifier per run, read from the keychain once and created there
 * when it is missing. Callers arriving while a read is in flight wait in m_waiting. read races the
 * keychain's answer against a timer, and whichever comes first calls resolve. resolve caches the
 * value and answers every waiting caller whose context still exists; later calls are answered at
 * once from the cache.
 */
#include "services/InstallationIdentifier.h"

#include "AppLog.h"

#include "services/Keychain.h"

#include <QTimer>
#include <QUuid>
#include <memory>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area installationIdentifierLog{lcApp, u"InstallationIdentifier"};

namespace paneo {

InstallationIdentifier *InstallationIdentifier::shared()
{
    // The instance has no parent and is never deleted, so it lasts for the whole process.
    static InstallationIdentifier *const instance = new InstallationIdentifier;
    return instance;
}

InstallationIdentifier::InstallationIdentifier(QString service, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_timeoutMs(timeoutMs)
{
}

void InstallationIdentifier::installationIdentifier(QObject *context, std::function<void(const QString &)> callback)
{
    if (!m_identifier.isEmpty()) {
        callback(m_identifier);
        return;
    }
    m_waiting.append({context, std::move(callback)});
    // Only one keychain read runs at a time; callers arriving during it simply join the waiting
    // list.
    if (!m_reading)
        read();
}

void InstallationIdentifier::read()
{
    m_reading = true;
    // The first of the answer and the time-out decides.
    auto decided = std::make_shared<bool>(false);
    auto *timeout = new QTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this, timeout, decided] {
        timeout->deleteLater();
        *decided = true;
        Log::error(installationIdentifierLog, u"The keychain did not answer; using an identifier for this run only"_s);
        // This identifier is not written back, so the stored one, if any, can still be found on a
        // later run.
        resolve(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    });
    keychain::read(m_service, QString::fromLatin1(keychainKey), this,
                   [this, timeout, decided](const keychain::Answer &answer) {
        if (std::exchange(*decided, true))
            return;
        timeout->deleteLater();
        using Status = keychain::Answer::Status;
        // An Ok answer with empty text is handled like a missing identifier.
        if (answer.status == Status::Ok && !answer.text.isEmpty()) {
            resolve(answer.text);
            return;
        }
        const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (answer.status != Status::Failed) {
            resolve(identifier);
            // Resolving comes first: callers get the new identifier without waiting for the write.
            write(identifier);
            return;
        }
        // A keychain that cannot be read may still hold an identifier: do not overwrite it.
        Log::error(installationIdentifierLog, u"The keychain cannot be read ("_s + answer.error
                                              + u"); using an identifier for this run only"_s);
        resolve(identifier);
    });
    timeout->start(m_timeoutMs);
}

void InstallationIdentifier::resolve(const QString &identifier)
{
    m_reading = false;
    m_identifier = identifier;
    // The list is taken out before the callbacks run, so a callback that asks again is answered
    // from the cache and never appends to the list being walked.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[context, callback] : waiting) {
        if (context)
            callback(identifier);
    }
}

void InstallationIdentifier::write(const QString &identifier)
{
    // The write's outcome is only logged; the identifier is already in use for this run.
    keychain::write(m_service, QString::fromLatin1(keychainKey), identifier, this, [](const keychain::Answer &answer) {
        if (answer.status != keychain::Answer::Status::Ok) {
            Log::error(installationIdentifierLog, u"The keychain did not keep the identifier ("_s + answer.error
                                                  + u"); it holds for this run"_s);
        }
    });
}

} // namespace paneo
