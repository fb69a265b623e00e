// The time-lapse on a folder of archived pictures of one title.
// Usage: bench_timelapse make <folder> <count>
//        bench_timelapse export <folder> <target.webp> <frames per second> <quality>
//        bench_timelapse replay <folder> <frames per second>
//        bench_timelapse list <folder>
// export prints "export_ms", "bytes" and "peak_rss_mb"; replay plays the whole series once in the
// window (offscreen) and prints "replay_ms", "frames_shown", "worst_stall_ms" (the longest gap
// between two ticks of a 10 ms probe timer on the window's thread) and "peak_rss_mb"; list and
// replay first print "listing_ms" and "listing_worst_stall_ms" for opening the window on the folder.

#include "bench/BenchSupport.h"
#include "cycle/Logs.h"
#include "viewer/ArchiveIndex.h"
#include "viewer/TimeLapseExporter.h"
#include "viewer/TimeLapseWindow.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>

namespace {

// count pictures of 640 x 480 as JPEG, named as the archive names them, one minute apart: a scene of
// soft shapes that drift from frame to frame over a little noise, as a web cam's pictures change.
int makePictures(const QString& folder, int count)
{
    QRandomGenerator random(13);
    const QDateTime start(QDate(2024, 3, 10), QTime(0, 0));
    for (int frame = 0; frame < count; ++frame) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(40, 70, 110));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int shape = 0; shape < 12; ++shape) {
            const double phase = frame * 0.03 + shape;
            QRadialGradient gradient(
                QPointF(320 + 260 * std::sin(phase * 0.7 + shape), 240 + 200 * std::cos(phase)),
                60 + 10 * shape);
            gradient.setColorAt(0, QColor::fromHsv((shape * 30 + frame) % 360, 200, 240));
            gradient.setColorAt(1, Qt::transparent);
            painter.fillRect(image.rect(), gradient);
        }
        painter.end();
        for (int dot = 0; dot < 4000; ++dot) {
            const int x = int(random.bounded(640));
            const int y = int(random.bounded(480));
            image.setPixel(
                x, y, qRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256))));
        }
        const QString name =
            QStringLiteral("%1/Bench Cam %2.JPG")
                .arg(folder, start.addSecs(frame * 60).toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")));
        if (!image.save(name, "JPEG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}

int runExport(const QString& folder, const QString& target, int framesPerSecond, float quality)
{
    const ArchiveIndex index = ArchiveIndex::scan(folder);
    if (index.titles().isEmpty()) {
        std::fprintf(stderr, "no archived pictures in %s\n", qPrintable(folder));
        return 1;
    }
    QStringList pictures;
    for (const ArchivePicture& picture : index.select(index.titles().constFirst().title, TimeRange::All)) {
        pictures.append(picture.path);
    }
    QElapsedTimer clock;
    clock.start();
    const ExportOutcome outcome = TimeLapseExporter::write(
        pictures, target, ExportOptions{.framesPerSecond = framesPerSecond, .quality = quality});
    std::printf("export_ms %lld\nframes %d\nbytes %lld\npeak_rss_mb %ld\n", clock.elapsed(),
                outcome.framesWritten, QFileInfo(target).size(), peakResidentMegabytes());
    return 0;
}

// Opens the window on the folder, as the menu item does, and prints how long the titles took to show
// and the worst stall of the user interface meanwhile.
void openAndList(TimeLapseWindow& window, const QString& folder)
{
    QElapsedTimer sinceTick;
    qint64 worstStall = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] { worstStall = qMax(worstStall, sinceTick.restart()); });
    QElapsedTimer listing;
    listing.start();
    sinceTick.start();
    probe.start();
    window.openFolder(folder);
    QEventLoop listed;
    QTimer listedPoll;
    listedPoll.setInterval(1);
    QObject::connect(&listedPoll, &QTimer::timeout, [&] {
        if (!window.isReadingArchive()) {
            listed.quit();
        }
    });
    listedPoll.start();
    listed.exec();
    worstStall = qMax(worstStall, sinceTick.elapsed());
    std::printf("listing_ms %lld\nlisting_worst_stall_ms %lld\n", listing.elapsed(), worstStall);
}

int runListing(const QString& folder)
{
    Logs logs;
    NoPrompts prompts;
    TimeLapseWindow window(logs, prompts);
    window.resize(800, 700);
    openAndList(window, folder);
    std::printf("pictures_selected %lld\npeak_rss_mb %ld\n", window.selection().size(),
                peakResidentMegabytes());
    return 0;
}

int runReplay(const QString& folder, int framesPerSecond)
{
    Logs logs;
    NoPrompts prompts;
    TimeLapseWindow window(logs, prompts);
    window.resize(800, 700);
    openAndList(window, folder);

    QElapsedTimer sinceTick;
    qint64 worstStall = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] { worstStall = qMax(worstStall, sinceTick.restart()); });

    window.findChild<QSpinBox*>(QStringLiteral("speedBox"))->setValue(framesPerSecond);
    window.findChild<QCheckBox*>(QStringLiteral("loopBox"))->setChecked(false);
    QElapsedTimer clock;
    int shown = 0;
    int lastPosition = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window.position() != lastPosition) {
            lastPosition = window.position();
            ++shown;
        }
        if (!window.isPlaying()) {
            QApplication::quit();
        }
    });
    QTimer::singleShot(200, [&] {
        sinceTick.start();
        probe.start();
        clock.start();
        window.findChild<QPushButton*>(QStringLiteral("playButton"))->click();
        watch.start();
    });
    QApplication::exec();
    std::printf("replay_ms %lld\nframes_shown %d of %lld\nworst_stall_ms %lld\npeak_rss_mb %ld\n",
                clock.elapsed(), shown, window.selection().size(), worstStall, peakResidentMegabytes());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    try {
        if (arguments.size() == 4 && arguments[1] == QLatin1String("make")) {
            return makePictures(arguments[2], arguments[3].toInt());
        }
        if (arguments.size() == 6 && arguments[1] == QLatin1String("export")) {
            return runExport(arguments[2], arguments[3], arguments[4].toInt(), arguments[5].toFloat());
        }
        if (arguments.size() == 4 && arguments[1] == QLatin1String("replay")) {
            return runReplay(arguments[2], arguments[3].toInt());
        }
        if (arguments.size() == 3 && arguments[1] == QLatin1String("list")) {
            return runListing(arguments[2]);
        }
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_timelapse make <folder> <count>\n"
                         "       bench_timelapse export <folder> <target.webp> <fps> <quality>\n"
                         "       bench_timelapse replay <folder> <fps>\n"
                         "       bench_timelapse list <folder>\n");
    return 2;
}
