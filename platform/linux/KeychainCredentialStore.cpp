#include "platform/linux/KeychainCredentialStore.h"

#include <functional>
#include <memory>
#include <QPointer>
#include <qt6keychain/keychain.h>
#include <QTimer>
#include <utility>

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

// Starts the job and hands its outcome to done once, from the event loop: when the job finishes or,
// if it has not by then, when the time limit has passed. The job deletes itself once it has finished,
// also when that happens after the time limit: the store's back ends call back into a running job,
// so it must never be deleted before it has finished.
void runJob(QKeychain::Job* job, std::chrono::milliseconds timeLimit, QObject* context,
            std::function<void(const JobOutcome&)> done)
{
    const auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, context = QPointer<QObject>(context),
                         done = std::move(done)](const JobOutcome& outcome) {
        if (std::exchange(*answered, true) || !context) {
            return;
        }
        done(outcome);
    };
    // Some back ends finish inside start(); the caller must not be answered before its call returns.
    QObject::connect(job, &QKeychain::Job::finished, context, [answer, context](QKeychain::Job* finishedJob) {
        JobOutcome outcome;
        outcome.finished = true;
        outcome.error = finishedJob->error();
        outcome.errorText = finishedJob->errorString();
        if (const auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(finishedJob)) {
            outcome.text = readJob->textData();
        }
        QMetaObject::invokeMethod(
            context, [answer, outcome] { answer(outcome); }, Qt::QueuedConnection);
    });
    job->setAutoDelete(true);
    job->start();
    QTimer::singleShot(timeLimit, Qt::PreciseTimer, context, [answer] { answer(JobOutcome{}); });
}

QString describe(const JobOutcome& outcome, std::chrono::milliseconds timeLimit)
{
    if (!outcome.finished) {
        return QStringLiteral("the credential store did not answer within %1 ms").arg(timeLimit.count());
    }
    return outcome.errorText.isEmpty() ? QStringLiteral("error %1").arg(outcome.error) : outcome.errorText;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit)
{
}

void KeychainCredentialStore::readPassword(QObject* context, ReadAnswer answer)
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(entryKey);
    runJob(job, m_timeLimit, context,
           [timeLimit = m_timeLimit, answer = std::move(answer)](const JobOutcome& outcome) {
               ReadResult result;
               if (outcome.finished && outcome.error == QKeychain::NoError) {
                   result.status = Status::Found;
                   result.password = outcome.text;
               } else if (outcome.finished && outcome.error == QKeychain::EntryNotFound) {
                   result.status = Status::NotFound;
               } else {
                   result.status = Status::Unavailable;
                   result.error = describe(outcome, timeLimit);
               }
               answer(result);
           });
}

void KeychainCredentialStore::writePassword(const QString& password, QObject* context, WriteAnswer answer)
{
    auto* job = new QKeychain::WritePasswordJob(serviceName); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(entryKey);
    job->setTextData(password);
    runJob(job, m_timeLimit, context,
           [timeLimit = m_timeLimit, answer = std::move(answer)](const JobOutcome& outcome) {
               if (outcome.finished && outcome.error == QKeychain::NoError) {
                   answer({});
               } else {
                   answer({describe(outcome, timeLimit)});
               }
           });
}

void KeychainCredentialStore::removePassword(QObject* context, WriteAnswer answer)
{
    auto* job = new QKeychain::DeletePasswordJob(serviceName); // deletes itself when finished
    job->setInsecureFallback(false);
    job->setKey(entryKey);
    runJob(job, m_timeLimit, context,
           [timeLimit = m_timeLimit, answer = std::move(answer)](const JobOutcome& outcome) {
               if (outcome.finished &&
                   (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)) {
                   answer({});
               } else {
                   answer({describe(outcome, timeLimit)});
               }
           });
}
