#include "platform/linux/KeychainCredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>
#include <QTimer>

namespace {

const QString serviceName = QStringLiteral("Tavelin");
const QString entryKey = QStringLiteral("Proxypassword");

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// Runs the job and waits for it at most timeLimit. The job deletes itself once it has finished,
// also when that happens after the wait gave up: the store's back ends call back into a running
// job, so it must never be deleted before it has finished. The connections end with the wait.
JobOutcome runJob(QKeychain::Job* job, std::chrono::milliseconds timeLimit)
{
    JobOutcome outcome;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* finishedJob) {
        outcome.finished = true;
        outcome.error = finishedJob->error();
        outcome.errorText = finishedJob->errorString();
        if (const auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(finishedJob))
            outcome.text = readJob->textData();
        loop.quit();
    });
    job->setAutoDelete(true);
    job->start();
    timer.start(timeLimit);
    if (!outcome.finished)
        loop.exec();
    return outcome;
}

QString describe(const JobOutcome& outcome, std::chrono::milliseconds timeLimit)
{
    if (!outcome.finished)
        return QStringLiteral("the credential store did not answer within %1 ms").arg(timeLimit.count());
    return outcome.errorText.isEmpty() ? QStringLiteral("error %1").arg(outcome.error) : outcome.errorText;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit)
{
}

CredentialStore::ReadResult KeychainCredentialStore::readPassword()
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(entryKey);
    const JobOutcome outcome = runJob(job, m_timeLimit);

    ReadResult result;
    if (outcome.finished && outcome.error == QKeychain::NoError) {
        result.status = Status::Found;
        result.password = outcome.text;
    } else if (outcome.finished && outcome.error == QKeychain::EntryNotFound) {
        result.status = Status::NotFound;
    } else {
        result.status = Status::Unavailable;
        result.error = describe(outcome, m_timeLimit);
    }
    return result;
}

CredentialStore::WriteResult KeychainCredentialStore::writePassword(const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(serviceName); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(entryKey);
    job->setTextData(password);
    const JobOutcome outcome = runJob(job, m_timeLimit);
    if (outcome.finished && outcome.error == QKeychain::NoError)
        return {};
    return {describe(outcome, m_timeLimit)};
}

CredentialStore::WriteResult KeychainCredentialStore::removePassword()
{
    auto* job = new QKeychain::DeletePasswordJob(serviceName); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(entryKey);
    const JobOutcome outcome = runJob(job, m_timeLimit);
    if (outcome.finished &&
        (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound))
        return {};
    return {describe(outcome, m_timeLimit)};
}
