#pragma once

#include <memory>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <type_traits>

// Runs work on a thread of the global pool and hands its result over through the future, from which
// the calling thread goes on (a continuation, or a wait where it must) without being held up meanwhile.
template <typename Work> QFuture<std::invoke_result_t<Work>> runOnWorker(Work work)
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// Hands the future's result to handled on context's thread once it is there (at once where it is
// there already), and never once context is gone: the watcher that waits belongs to context. Qt 6.4's
// own QFuture::then(context, ...) asserts in a worker thread when context goes first.
template <typename Result, typename Handler>
void whenFinished(const QFuture<Result>& future, QObject* context, Handler handled)
{
    if (future.isFinished()) {
        handled(future.result());
        return;
    }
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, handled = std::move(handled)]() mutable {
                         watcher->deleteLater();
                         handled(watcher->result());
                     });
    watcher->setFuture(future);
}
