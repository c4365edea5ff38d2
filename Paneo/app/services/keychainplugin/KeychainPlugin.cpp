/*
 * Implements keychain reads and writes on QtKeychain password jobs. Both go through run, which
 * sets the key, turns off the plain-text fallback, lets the job delete itself, and maps the job's
 * error to an Answer status. Only reads supply a text extractor, so writes answer with empty text.
 */
#include "KeychainPlugin.h"

#include <qt6keychain/keychain.h>

namespace paneo {

namespace {

using keychain::Answer;

// Starts the job; its answer goes to done unless the context (its parent) goes first.
void run(QKeychain::Job *job, const QString &key, QObject *context, keychain::Done done,
         std::function<QString(QKeychain::Job *)> text = {})
{
    job->setKey(key);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // The job is parented to context and connected with context as receiver, so if context is
    // destroyed first, done is never called.
    QObject::connect(job, &QKeychain::Job::finished, context, [job, done = std::move(done), text = std::move(text)] {
        switch (job->error()) {
        case QKeychain::NoError:
            done({Answer::Status::Ok, text ? text(job) : QString(), {}});
            return;
        case QKeychain::EntryNotFound:
            done({Answer::Status::NotFound, {}, job->errorString()});
            return;
        default:
            done({Answer::Status::Failed, {}, job->errorString()});
        }
    });
    job->start();
}

} // namespace

void KeychainPlugin::read(const QString &service, const QString &key, QObject *context, keychain::Done done)
{
    run(new QKeychain::ReadPasswordJob(service, context), key, context, std::move(done),
        [](QKeychain::Job *job) { return static_cast<QKeychain::ReadPasswordJob *>(job)->textData(); });
}

void KeychainPlugin::write(const QString &service, const QString &key, const QString &text, QObject *context,
                           keychain::Done done)
{
    auto *job = new QKeychain::WritePasswordJob(service, context);
    job->setTextData(text);
    run(job, key, context, std::move(done));
}

} // namespace paneo
