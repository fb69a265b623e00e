/*
 * Writes a list of pictures as one looping animated WebP. write reads the pictures in order: the
 * first one that reads sets the frame size and starts the encoder, and each later picture is
 * fitted into that size on black by fitIntoFrame. The next picture is read on a second thread
 * while the current frame is encoded. Unreadable pictures are listed as skipped instead of
 * stopping the export. Timestamps follow from the number of frames written and the frame rate, and
 * the finished bytes go to the target through writeFileAtomically unless a stop was requested.
 */
#include "viewer/TimeLapseExporter.h"

#include "config/SafeFileWrite.h"
#include "picture/PictureLoader.h"

#include <cmath>
#include <future>
#include <memory>
#include <QPainter>
#include <stdexcept>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

using Encoder = std::unique_ptr<WebPAnimEncoder, decltype(&WebPAnimEncoderDelete)>;

struct Frame
{
    QImage image; // in the frame's format and size; null when the picture did not read
    SkippedPicture skipped;
};

// A frame size WebP can hold: its sides end at WEBP_MAX_DIMENSION.
QSize frameSizeFor(QSize first)
{
    // Example: a first picture of 20000 x 10000 gives a frame of 16383 x 8191.
    if (first.width() <= WEBP_MAX_DIMENSION && first.height() <= WEBP_MAX_DIMENSION) {
        return first;
    }
    return first.scaled(WEBP_MAX_DIMENSION, WEBP_MAX_DIMENSION, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

Frame readFrame(const QString& path, QSize frame)
{
    // Once the frame size is known, the loader may shrink the picture while decoding; before that,
    // the picture is read whole.
    const LoadedPicture picture =
        frame.isValid() ? PictureLoader::loadStillWithin(path, frame) : PictureLoader::loadStill(path);
    if (!picture.ok()) {
        return Frame{QImage(), SkippedPicture{path, picture.error}};
    }
    // Without a frame size yet, this picture defines it: its own size, capped to WebP's limit.
    const QSize size = frame.isValid() ? frame : frameSizeFor(picture.image.size());
    return Frame{TimeLapseExporter::fitIntoFrame(picture.image, size), {}};
}

int timestampOf(int frame, int framesPerSecond)
{
    // Milliseconds from the frame number, rounded. Example: at 3 frames per second, frame 1 starts
    // at 333 ms and frame 2 at 667 ms.
    return int(std::lround(frame * 1000.0 / framesPerSecond));
}

void addFrame(WebPAnimEncoder* encoder, const QImage& image, int timestamp, const WebPConfig& config)
{
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        throw std::runtime_error("The WebP encoder does not match its library");
    }
    picture.use_argb = 1;
    picture.width = image.width();
    picture.height = image.height();
    // Imports the RGBX rows with their stride; the fourth byte of each pixel is ignored, so every
    // frame is opaque.
    const bool imported = WebPPictureImportRGBX(&picture, image.constBits(), int(image.bytesPerLine()));
    const bool added = imported && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    // Freed on both paths, before any throw, so a refused frame does not leave the picture
    // allocated.
    WebPPictureFree(&picture);
    if (!added) {
        throw std::runtime_error(std::string("The WebP encoder refused a frame: ") +
                                 WebPAnimEncoderGetError(encoder));
    }
}

} // namespace

namespace TimeLapseExporter {

QImage fitIntoFrame(const QImage& picture, QSize frame)
{
    // A picture already at the frame size with no alpha only changes format. Any other picture is
    // drawn centred on black, which also flattens transparency onto black.
    if (picture.size() == frame && !picture.hasAlphaChannel()) {
        return picture.convertToFormat(QImage::Format_RGBX8888);
    }
    QImage canvas(frame, QImage::Format_RGBX8888);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // scaled also enlarges a smaller picture. Example: 800 x 600 in a 1000 x 600 frame stays 800 x
    // 600 and goes at x 100.
    const QSize fitted = picture.size().scaled(frame, Qt::KeepAspectRatio);
    const QRect place(QPoint((frame.width() - fitted.width()) / 2, (frame.height() - fitted.height()) / 2),
                      fitted);
    painter.drawImage(place, picture);
    return canvas;
}

ExportOutcome write(const QStringList& pictures, const QString& target, const ExportOptions& options,
                    std::stop_token stop, const ProgressReport& progress)
{
    ExportOutcome outcome;
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        throw std::runtime_error("The WebP encoder does not match its library");
    }
    config.lossless = 0;
    config.quality = options.quality;
    // The clamp keeps timestampOf from dividing by zero or by a negative rate.
    const int framesPerSecond = qBound(1, options.framesPerSecond, 1000);

    Encoder encoder(nullptr, WebPAnimEncoderDelete);
    QSize frameSize;
    const int total = int(pictures.size());
    // The next picture decodes on its own thread while the encoder works on the current one. Until
    // the first picture has read, the frame size is unknown, so those are read one at a time.
    std::future<Frame> next;
    for (int index = 0; index < total; ++index) {
        // Returns before anything is written; a pending prefetch future waits for its read to
        // finish when it goes out of scope.
        if (stop.stop_requested()) {
            outcome.cancelled = true;
            return outcome;
        }
        // Takes the frame read ahead in the previous pass, or reads it on this thread when there
        // is none.
        Frame frame = next.valid() ? next.get() : readFrame(pictures[index], frameSize);
        if (frame.image.isNull()) {
            outcome.skipped.append(frame.skipped);
        } else if (!encoder) {
            frameSize = frame.image.size();
            WebPAnimEncoderOptions encoderOptions;
            if (!WebPAnimEncoderOptionsInit(&encoderOptions)) {
                throw std::runtime_error("The WebP encoder does not match its library");
            }
            // A loop count of 0 makes the animation repeat without end.
            encoderOptions.anim_params.loop_count = 0;
            encoderOptions.anim_params.bgcolor = 0xFF000000;
            encoder.reset(WebPAnimEncoderNew(frameSize.width(), frameSize.height(), &encoderOptions));
            if (!encoder) {
                throw std::runtime_error("The WebP encoder could not start");
            }
        }
        // Reading ahead starts only once the encoder exists, because only then is frameSize known;
        // while the leading pictures fail, each one is read here in turn.
        if (encoder && index + 1 < total) {
            next = std::async(std::launch::async, readFrame, pictures[index + 1], frameSize);
        }
        if (!frame.image.isNull()) {
            // Timestamps count written frames, not list positions, so a skipped picture leaves no
            // gap in time.
            addFrame(encoder.get(), frame.image, timestampOf(outcome.framesWritten, framesPerSecond), config);
            ++outcome.framesWritten;
        }
        if (progress) {
            progress(index + 1, total);
        }
    }
    // Every picture failed to read, so there is nothing to assemble.
    if (!encoder) {
        throw std::runtime_error("None of the pictures could be read; no animation was written");
    }
    // The closing null frame sets the end time, which gives the last real frame its duration.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestampOf(outcome.framesWritten, framesPerSecond),
                            nullptr)) {
        throw std::runtime_error(std::string("The WebP encoder failed: ") +
                                 WebPAnimEncoderGetError(encoder.get()));
    }
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data)) {
        throw std::runtime_error(std::string("The WebP encoder failed: ") +
                                 WebPAnimEncoderGetError(encoder.get()));
    }
    // The bytes are copied before WebPDataClear frees the encoder's buffer.
    const QByteArray bytes(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    // A stop that arrives during assembly still leaves the target untouched.
    if (stop.stop_requested()) {
        outcome.cancelled = true;
        return outcome;
    }
    writeFileAtomically(target, bytes, [&target](const QString& reason) {
        return QStringLiteral("Cannot write the animation \"%1\": %2").arg(target, reason);
    });
    return outcome;
}

} // namespace TimeLapseExporter
