#include "services/InstallationIdentifier.h"

#include "AppLog.h"

#include <QTimer>
#include <QUuid>
#include <memory>
#include <qt6keychain/keychain.h>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area installationIdentifierLog{lcApp, u"InstallationIdentifier"};

namespace paneo {

InstallationIdentifier *InstallationIdentifier::shared()
{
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
    if (!m_reading)
        read();
}

void InstallationIdentifier::read()
{
    m_reading = true;
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setKey(QString::fromLatin1(keychainKey));
    job->setInsecureFallback(false);
    job->setAutoDelete(true);

    auto *timeout = new QTimer(job);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this, job] {
        disconnect(job, nullptr, this, nullptr);
        Log::error(installationIdentifierLog, u"The keychain did not answer; using an identifier for this run only"_s);
        resolve(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    });
    connect(job, &QKeychain::Job::finished, this, [this, job, timeout] {
        timeout->stop();
        if (job->error() == QKeychain::NoError && !job->textData().isEmpty()) {
            resolve(job->textData());
            return;
        }
        const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
            resolve(identifier);
            write(identifier);
            return;
        }
        // A keychain that cannot be read may still hold an identifier: do not overwrite it.
        Log::error(installationIdentifierLog, u"The keychain cannot be read ("_s + job->errorString()
                                              + u"); using an identifier for this run only"_s);
        resolve(identifier);
    });
    job->start();
    timeout->start(m_timeoutMs);
}

void InstallationIdentifier::resolve(const QString &identifier)
{
    m_reading = false;
    m_identifier = identifier;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[context, callback] : waiting) {
        if (context)
            callback(identifier);
    }
}

void InstallationIdentifier::write(const QString &identifier)
{
    auto *job = new QKeychain::WritePasswordJob(m_service, this);
    job->setKey(QString::fromLatin1(keychainKey));
    job->setTextData(identifier);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [job] {
        if (job->error() != QKeychain::NoError) {
            Log::error(installationIdentifierLog, u"The keychain did not keep the identifier ("_s + job->errorString()
                                                  + u"); it holds for this run"_s);
        }
    });
    job->start();
}

} // namespace paneo
