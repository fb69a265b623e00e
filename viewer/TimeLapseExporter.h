#pragma once

#include <functional>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <stop_token>

struct ExportOptions
{
    int framesPerSecond = 10;
    float quality = 75; // lossy WebP quality, 0 to 100
};

// A picture of the series that could not be read, and why.
struct SkippedPicture
{
    QString path;
    QString reason;
};

struct ExportOutcome
{
    int framesWritten = 0;
    QList<SkippedPicture> skipped;
    bool cancelled = false;
};

// Writes a series of pictures as an animated WebP that loops forever. The frames are as large as the
// first picture that reads; a picture of another size is fitted into that frame with its proportions,
// on black. Pictures are decoded one ahead of the encoder and handed to it one at a time, so a long
// series never sits decoded in memory. The file appears only complete: it is written under a
// temporary name and renamed at the end, and a cancelled export writes nothing.
namespace TimeLapseExporter {

// Called after each picture with the number done and the total.
using ProgressReport = std::function<void(int done, int total)>;

// Throws std::runtime_error when no picture reads, the encoder fails or the file cannot be written.
ExportOutcome write(const QStringList& pictures, const QString& target, const ExportOptions& options,
                    std::stop_token stop = {}, const ProgressReport& progress = {});

// The picture fitted into a frame of the given size with its proportions, on black, without alpha.
QImage fitIntoFrame(const QImage& picture, QSize frame);

} // namespace TimeLapseExporter
