/*
 * Records each started request and stays Pending until the test calls finish, which stores the
 * outcome and result and emits finished.
 */
#include "support/FakeDownloader.h"

#include <stdexcept>

void FakeDownloader::start(const DownloadRequest& request)
{
    // Throws before recording, so a refused start leaves requests unchanged.
    if (!startError.isEmpty()) {
        throw std::runtime_error(startError.toStdString());
    }
    requests.append(request);
    // Reset comes before onStart, so onStart may call finish at once and its outcome stays.
    m_outcome = DownloadOutcome::Pending;
    m_result = DownloadResult();
    if (onStart) {
        onStart(request);
    }
}

void FakeDownloader::finish(DownloadOutcome outcome, const DownloadResult& result)
{
    // Both values are set before the signal, so listeners read the new pair.
    m_result = result;
    m_outcome = outcome;
    Q_EMIT finished();
}

DownloadResult FakeDownloader::resultFor(const DownloadRequest& request, const QString& statusLine)
{
    return DownloadResult{.resultText = statusLine,
                          .sourceUrl = request.sourceUrl,
                          .imageType = request.imageType,
                          .localFile = request.localFile,
                          .typeFound = request.typeFound,
                          .picture = {}};
}
