#include "Secrets.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace davsync {

namespace {

const QString Service = QStringLiteral("Tessaly");

// Runs a keychain job to its end. The job never falls back to a file of its own: a password is kept in a keyring
// or not at all.
void runJob(QKeychain::Job& job, const QString& key) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// A keyring that answered "no such entry" works; every other error means there is none to use now.
bool reachedKeyring(const QKeychain::Job& job) {
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

} // namespace

QString secretKey(qint64 accountId, const QString& server, const QString& user) {
    return QStringLiteral("sync %1 %2@%3").arg(accountId).arg(user, server.trimmed());
}

Secrets& Secrets::instance() {
    static Secrets secrets;
    return secrets;
}

std::optional<QString> Secrets::read(const QString& key) {
    if (const auto kept = memory_.constFind(key); kept != memory_.constEnd())
        return kept.value();
    QKeychain::ReadPasswordJob job(Service);
    runJob(job, key);
    keyringAnswered_ = reachedKeyring(job);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool Secrets::write(const QString& key, const QString& password) {
    QKeychain::WritePasswordJob job(Service);
    job.setTextData(password);
    runJob(job, key);
    keyringAnswered_ = job.error() == QKeychain::NoError;
    if (keyringAnswered_)
        memory_.remove(key);
    else
        memory_.insert(key, password);
    return keyringAnswered_;
}

void Secrets::forget(const QString& key) {
    memory_.remove(key);
    QKeychain::DeletePasswordJob job(Service);
    runJob(job, key);
    keyringAnswered_ = reachedKeyring(job);
}

} // namespace davsync
