/*
 * Runs each operation as a keychain job that is started and left to report through its finished
 * signal. The handler maps the job's error to the store's own result and passes it to the caller's
 * callback, which may be empty. The handlers capture the job and the callback but not the store,
 * so a running operation does not depend on the store object.
 */
#include "SecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

SecretStore::Result keychainResultOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::NotFound;
    // Both mean that no store can be used at all, which callers may treat as lasting; Failed
    // covers every other error.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecretStore::Result::Unavailable;
    default:
        return SecretStore::Result::Failed;
    }
}

/// A job that deletes itself once it has reported; nothing falls back to a plain file.
template <class Job>
Job *newKeychainJob(const QString &key)
{
    auto *job = new Job(QString::fromLatin1(KeychainSecretStore::kServiceName));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void KeychainSecretStore::readSecret(const QString &key, ReadCompletion done)
{
    auto *job = newKeychainJob<QKeychain::ReadPasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done](QKeychain::Job *) {
        // Data is passed on only with Ok. Callers must look at the result, since a stored empty
        // secret and a failed read both give an empty array.
        const Result result = keychainResultOf(*job);
        if (done)
            done(result, result == Result::Ok ? job->binaryData() : QByteArray());
    });
    job->start();
}

void KeychainSecretStore::writeSecret(const QString &key, const QByteArray &data, Completion done)
{
    auto *job = newKeychainJob<QKeychain::WritePasswordJob>(key);
    job->setBinaryData(data);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done](QKeychain::Job *) {
        if (done)
            done(keychainResultOf(*job));
    });
    job->start();
}

void KeychainSecretStore::deleteSecret(const QString &key, Completion done)
{
    auto *job = newKeychainJob<QKeychain::DeletePasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done](QKeychain::Job *) {
        if (done)
            done(keychainResultOf(*job));
    });
    job->start();
}
