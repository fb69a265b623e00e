#include "FakeDownloader.h"

#include <stdexcept>

void FakeDownloader::start(const DownloadRequest& request)
{
    if (!startError.isEmpty()) {
        throw std::runtime_error(startError.toStdString());
    }
    requests.append(request);
    m_done = 0;
    m_result = DownloadResult();
    if (onStart) {
        onStart(request);
    }
}

void FakeDownloader::finish(int done, const DownloadResult& result)
{
    m_result = result;
    m_done = done;
}

DownloadResult FakeDownloader::resultFor(const DownloadRequest& request, const QString& statusLine)
{
    return DownloadResult{.ResultText = statusLine,
                          .SourceUrl = request.SourceUrl,
                          .ImageExt = request.ImageExt,
                          .LocalFile = request.LocalFile,
                          .TypeFound = request.TypeFound};
}
