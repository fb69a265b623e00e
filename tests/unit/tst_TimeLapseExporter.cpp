/*
 * Exercises TimeLapseExporter::write on pictures from a TimeLapseArchive, then decodes the output
 * with QImageReader to check its frames, colours, delays and looping. Each test writes into its
 * own QTemporaryDir, so listing that folder afterwards shows whether any stray or partial file was
 * left. write reports through an ExportOutcome and an optional progress callback, can be stopped
 * through a std::stop_token, and throws std::runtime_error on failure; the tests cover each of
 * these paths.
 */
#include "support/TimeLapseArchive.h"
#include "viewer/TimeLapseExporter.h"

#include <QImageReader>
#include <QTest>
#include <stdexcept>

namespace {

struct ReadBack
{
    QList<QImage> frames;
    QList<int> delays;
    // Starts at -2 so that the -1 the tests expect can only come from the reader.
    int loopCount = -2;
};

// The format is chosen from the bytes rather than the .webp name, and frames are read until read
// fails; each delay is taken right after its frame.
ReadBack readAnimation(const QString& path)
{
    ReadBack result;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    result.loopCount = reader.loopCount();
    QImage frame;
    while (reader.read(&frame)) {
        result.frames.append(frame);
        result.delays.append(reader.nextImageDelay());
    }
    return result;
}

bool closeTo(QRgb actual, const QColor& expected)
{
    // Each channel may drift by up to 20 of 255, so small changes from encoding still match.
    const int tolerance = 20;
    return qAbs(qRed(actual) - expected.red()) <= tolerance &&
           qAbs(qGreen(actual) - expected.green()) <= tolerance &&
           qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

QStringList pathsOf(const QList<TimeLapseArchive::Entry>& entries)
{
    QStringList paths;
    for (const TimeLapseArchive::Entry& entry : entries) {
        paths.append(entry.path);
    }
    return paths;
}

} // namespace

class tst_TimeLapseExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesInOrderWithTheirColours()
    {
        TimeLapseArchive archive;
        const QList<TimeLapseArchive::Entry> radar = archive.of(QStringLiteral("Radar US"));
        QTemporaryDir output;
        const QString target = output.filePath(QStringLiteral("radar.webp"));
        QList<int> progress;

        const ExportOutcome outcome =
            TimeLapseExporter::write(pathsOf(radar), target, ExportOptions{.framesPerSecond = 10}, {},
                                     [&progress](int done, int total) {
                                         // Radar US has 20 pictures, and total counts every one of
                                         // them, the damaged one included.
                                         QCOMPARE(total, 20);
                                         progress.append(done);
                                     });

        // The damaged picture, at index 4, is skipped with a reason, leaving 19 frames; progress
        // still reaches 20 and never goes back.
        QCOMPARE(outcome.framesWritten, 19);
        QVERIFY(!outcome.cancelled);
        QCOMPARE(outcome.skipped.size(), 1);
        QCOMPARE(outcome.skipped[0].path, radar[4].path);
        QVERIFY(!outcome.skipped[0].reason.isEmpty());
        QCOMPARE(progress.size(), 20);
        QCOMPARE(progress.constLast(), 20);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // Only the target exists, so no other visible file is left beside it.
        QCOMPARE(QDir(output.path()).entryList(QDir::Files), QStringList{QStringLiteral("radar.webp")});

        const ReadBack animation = readAnimation(target);
        // -1 is what Qt reports for an animation that loops forever.
        QCOMPARE(animation.loopCount, -1);
        QCOMPARE(animation.frames.size(), 19);
        int frame = 0;
        // frame advances only past undamaged pictures, so from picture 5 onwards frame is one
        // behind index.
        for (int index = 0; index < radar.size(); ++index) {
            if (radar[index].damaged) {
                continue;
            }
            const QImage& image = animation.frames[frame];
            QCOMPARE(image.size(), TimeLapseArchive::PictureSize);
            // (32, 24) is the middle of the 64 x 48 frame.
            const QRgb centre = image.pixel(32, 24);
            QVERIFY2(closeTo(centre, radar[index].colour),
                     qPrintable(QStringLiteral("frame %1 is %2, picture %3 is %4")
                                    .arg(frame)
                                    .arg(QColor(centre).name(), QString::number(index),
                                         radar[index].colour.name())));
            // The 48 x 48 picture is fitted into the 64 x 48 frame between black bars.
            QCOMPARE(closeTo(image.pixel(2, 24), Qt::black), index == 6);
            // At 10 frames a second, each delay is 1000 / 10 = 100 milliseconds.
            QCOMPARE(animation.delays[frame], 100);
            ++frame;
        }
    }

    void durationsFollowTheSpeed_data()
    {
        QTest::addColumn<int>("framesPerSecond");
        QTest::newRow("1 per second") << 1;
        QTest::newRow("4 per second") << 4;
        QTest::newRow("30 per second, not a whole number of milliseconds") << 30;
    }

    void durationsFollowTheSpeed()
    {
        QFETCH(int, framesPerSecond);
        TimeLapseArchive archive;
        const QStringList pictures = pathsOf(archive.of(QStringLiteral("Cam Harbour")));
        QTemporaryDir output;
        const QString target = output.filePath(QStringLiteral("cam.webp"));

        TimeLapseExporter::write(pictures, target, ExportOptions{.framesPerSecond = framesPerSecond});

        const ReadBack animation = readAnimation(target);
        QCOMPARE(animation.frames.size(), 10);
        int total = 0;
        for (const int delay : animation.delays) {
            // At 30 a second, 1000 / 30 is 33.33, so delays of 33 and 34 both pass; the total must
            // round to 333, for example seven delays of 33 and three of 34.
            QVERIFY(qAbs(delay - 1000.0 / framesPerSecond) <= 1);
            total += delay;
        }
        QCOMPARE(total, qRound(10 * 1000.0 / framesPerSecond));
    }

    void cancelLeavesNoFile()
    {
        TimeLapseArchive archive;
        QTemporaryDir output;
        const QString target = output.filePath(QStringLiteral("radar.webp"));
        std::stop_source stop;

        // Requesting a stop once five pictures are done makes write return a cancelled outcome;
        // QDir::Hidden in the listing catches a hidden work file too.
        const ExportOutcome outcome =
            TimeLapseExporter::write(pathsOf(archive.of(QStringLiteral("Radar US"))), target, ExportOptions{},
                                     stop.get_token(), [&stop](int done, int) {
                                         if (done == 5) {
                                             stop.request_stop();
                                         }
                                     });

        QVERIFY(outcome.cancelled);
        QVERIFY(QDir(output.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void failuresThrowAndLeaveNoFile_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no picture reads") << false << "out.webp"
                                          << "None of the pictures could be read";
        QTest::newRow("folder missing") << true << "missing/out.webp"
                                        << "Cannot write the animation";
    }

    void failuresThrowAndLeaveNoFile()
    {
        QFETCH(bool, readable);
        QFETCH(QString, targetName);
        QFETCH(QString, message);
        TimeLapseArchive archive;
        const QList<TimeLapseArchive::Entry> radar = archive.of(QStringLiteral("Radar US"));
        // When readable is false, both inputs fail: picture 4 is the damaged one and gone.JPG does
        // not exist. When readable is true, the one good picture reads, but the target's folder
        // does not exist.
        const QStringList pictures =
            readable ? QStringList{radar[0].path} : QStringList{radar[4].path, archive.path() + "/gone.JPG"};
        QTemporaryDir output;

        try {
            TimeLapseExporter::write(pictures, output.filePath(targetName), ExportOptions{});
            QFAIL("the export did not fail");
        } catch (const std::runtime_error& error) {
            // Only the start of the message is fixed, so any detail after it may vary.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
        }
        QVERIFY(QDir(output.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(tst_TimeLapseExporter)
#include "tst_TimeLapseExporter.moc"
