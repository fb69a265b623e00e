#pragma once

#include "cycle/Downloader.h"

#include <functional>
#include <QList>

// Stands in for the download worker: records each request and finishes only when the test says so.
class FakeDownloader final : public Downloader
{
public:
    void start(const DownloadRequest& request) override;
    DownloadOutcome outcome() const override { return m_outcome; }
    DownloadResult result() const override { return m_result; }

    // Ends the running download with the given outcome, as the worker's end would.
    void finish(DownloadOutcome outcome, const DownloadResult& result);

    // The result of a download of this request that went through without a redirect.
    static DownloadResult resultFor(const DownloadRequest& request, const QString& statusLine);

    QList<DownloadRequest> requests;
    // Runs inside start(), after the request was recorded; may be empty.
    std::function<void(const DownloadRequest&)> onStart;
    // When not empty, start() throws std::runtime_error with this message instead of starting.
    QString startError;

private:
    DownloadOutcome m_outcome = DownloadOutcome::Pending;
    DownloadResult m_result;
};
