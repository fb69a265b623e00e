#pragma once

#include <memory>
#include <QFuture>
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
