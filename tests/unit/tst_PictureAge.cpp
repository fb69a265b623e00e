/*
 * Checks how a picture's age is found and shown. The time comes from the answer's Last-Modified
 * header, or else the fetch time; it becomes a label of description and time, drawn in a band at
 * the top right of the wallpaper. The later tests run WallpaperStep with a fake desktop, then a
 * whole RefreshCycle against a local HTTP server. Together they show that the desktop gets the
 * labelled picture while the local file and the archived copy keep the served bytes. The pixel
 * helpers find the rectangle that changed and check that it holds both light and dark pixels,
 * which is how readability is judged.
 */
#include "cycle/CyclePicture.h"
#include "cycle/RefreshCycle.h"
#include "cycle/ThreadDownloader.h"
#include "cycle/WallpaperStep.h"
#include "picture/PictureAge.h"
#include "support/FakeDesktop.h"
#include "support/FakePrompts.h"
#include "support/FakeServices.h"
#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Left half light, right half dark: the label must read on both.
QImage halvesPicture(QSize size, QColor left, QColor right)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, size.width() / 2, size.height(), left);
    // The right half takes width − width/2, so an odd width leaves no unpainted column.
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    return picture;
}

// The smallest rectangle holding every pixel that differs between the two pictures.
QRect differingArea(const QImage& before, const QImage& after)
{
    // Both pictures are converted to RGB32 so indexed and greyscale inputs compare pixel for
    // pixel. The loop uses the first picture's size, so both sizes must match.
    const QImage first = before.convertToFormat(QImage::Format_RGB32);
    const QImage second = after.convertToFormat(QImage::Format_RGB32);
    QRect area;
    for (int y = 0; y < first.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (a[x] != b[x]) {
                // Uniting one-pixel rectangles grows the bounding box. An unchanged picture leaves
                // the null rectangle, which the tests reject as empty.
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// The label reads when it holds both light and dark pixels, whatever lies under it.
bool holdsLightAndDark(const QImage& picture, const QRect& area)
{
    bool light = false;
    bool dark = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            // Grey above 200 counts as light and below 90 as dark; mid-grey pixels count as
            // neither.
            light = light || grey > 200;
            dark = dark || grey < 90;
        }
    }
    return light && dark;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, which then fail any comparison with served content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString title = QStringLiteral("Radar Europe");

class NoSound final : public SoundPlayer
{
public:
    // This is passed to PictureArchive in place of a real player, so the camera sound does
    // nothing.
    void playCamera() override {}
};

} // namespace

class tst_PictureAge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureTime_data()
    {
        QTest::addColumn<QByteArray>("lastModified");
        QTest::addColumn<QDateTime>("expected");

        // 05:00 UTC on the same day is the fetch time, returned whenever the header is missing or
        // cannot be read.
        const QDateTime fetched(QDate(2026, 12, 16), QTime(5, 0), QTimeZone::utc());
        QTest::newRow("HTTP date") << QByteArray("Wed, 16 Dec 2026 02:30:00 GMT")
                                   << QDateTime(QDate(2026, 12, 16), QTime(2, 30), QTimeZone::utc());
        // Blanks around the value are trimmed before parsing.
        QTest::newRow("blanks around") << QByteArray(" Tue, 01 Sep 2026 23:59:59 GMT ")
                                       << QDateTime(QDate(2026, 9, 1), QTime(23, 59, 59), QTimeZone::utc());
        QTest::newRow("none sent") << QByteArray() << fetched;
        QTest::newRow("not a date") << QByteArray("yesterday") << fetched;
        // Only the "Wed, 16 Dec 2026 02:30:00 GMT" form is accepted. The RFC 850 form and the 31st
        // of February both fall back to the fetch time.
        QTest::newRow("obsolete RFC 850 form") << QByteArray("Wednesday, 16-Dec-26 02:30:00 GMT") << fetched;
        QTest::newRow("impossible day") << QByteArray("Wed, 31 Feb 2026 02:30:00 GMT") << fetched;
    }

    void pictureTime()
    {
        QFETCH(QByteArray, lastModified);
        QFETCH(QDateTime, expected);
        const QDateTime fetched(QDate(2026, 12, 16), QTime(5, 0), QTimeZone::utc());
        QCOMPARE(PictureAge::pictureTime(lastModified, fetched), expected);
    }

    void labelText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        const QDate today(2026, 12, 16);
        // With now at 16:00 on 16 December, a time on the same day shows as hours and minutes
        // only. A middle dot separates it from the description.
        QTest::newRow("today, time only") << title << QDateTime(today, QTime(14, 5)) << "en_GB"
                                          << QStringLiteral("Radar Europe \u00b7 14:05");
        // Any other day adds the locale's short date before the time: 15/12/2026 in en_GB and
        // 15.12.26 in de_DE.
        QTest::newRow("yesterday, with the date")
            << title << QDateTime(today.addDays(-1), QTime(23, 50)) << "en_GB"
            << QStringLiteral("Radar Europe \u00b7 15/12/2026 23:50");
        QTest::newRow("another day in the locale's order")
            << title << QDateTime(today.addDays(-1), QTime(23, 50)) << "de_DE"
            << QStringLiteral("Radar Europe \u00b7 15.12.26 23:50");
        // With no description the label is the time alone, without the separator.
        QTest::newRow("no description")
            << QString() << QDateTime(today, QTime(9, 0)) << "en_GB" << QStringLiteral("09:00");
    }

    void labelText()
    {
        QFETCH(QString, description);
        QFETCH(QDateTime, time);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 12, 16), QTime(16, 0));
        QCOMPARE(PictureAge::labelText(description, time, now, QLocale(locale)), expected);
    }

    void drawnInTheCornerOnly_data()
    {
        QTest::addColumn<QImage>("picture");

        // The rows cover both halves swapped, a uniform grey with no contrast to lean on, small
        // and large sizes, and indexed and greyscale formats that the label must still mark.
        QTest::newRow("light and dark, 640 x 480") << halvesPicture({640, 480}, Qt::white, Qt::black);
        QTest::newRow("dark and light, 1920 x 1080") << halvesPicture({1920, 1080}, Qt::black, Qt::white);
        QTest::newRow("mid grey, 4000 x 3000") << halvesPicture({4000, 3000}, Qt::gray, Qt::gray);
        QTest::newRow("indexed white, 300 x 200")
            << halvesPicture({300, 200}, Qt::white, Qt::white).convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("grey white, 300 x 200")
            << halvesPicture({300, 200}, Qt::white, Qt::white).convertToFormat(QImage::Format_Grayscale8);
    }

    void drawnInTheCornerOnly()
    {
        QFETCH(QImage, picture);
        const QString text = QStringLiteral("Radar Europe \u00b7 14:05");

        const QImage labelled = PictureAge::labelled(picture, text, PictureAge::labelFont());

        QCOMPARE(labelled.size(), picture.size());
        const QRect changed = differingArea(picture, labelled);
        QVERIFY(!changed.isEmpty());
        // This is the top-right quarter: x from half the width, y within the top quarter. For 640
        // × 480 that is 320,0 with size 320 × 120.
        const QRect topRight(picture.width() / 2, 0, picture.width() - picture.width() / 2,
                             picture.height() / 4);
        QVERIFY2(topRight.contains(changed), qPrintable(QStringLiteral("changed %1,%2 %3x%4")
                                                            .arg(changed.x())
                                                            .arg(changed.y())
                                                            .arg(changed.width())
                                                            .arg(changed.height())));
        QVERIFY(PictureAge::labelBand(picture.rect(), text, PictureAge::labelFont()).contains(changed));
        // The label must hold both light and dark pixels, so it reads on white, black and grey
        // alike.
        QVERIFY(holdsLightAndDark(labelled, changed));
    }

    // The label takes the same share of a larger screen, and a text too long for the picture is cut.
    void scaledWithThePicture()
    {
        const QString text = QStringLiteral("Radar Europe \u00b7 14:05");
        const QRect full = PictureAge::labelBand(QRect(0, 0, 1920, 1080), text, PictureAge::labelFont());
        const QRect doubled = PictureAge::labelBand(QRect(0, 0, 3840, 2160), text, PictureAge::labelFont());
        // The band is at least 20 px high at 1920 × 1080. Doubling the screen doubles the band
        // within 4 px in height and within a fifth of its width, allowing for font rounding.
        QVERIFY(full.height() >= 20);
        QVERIFY(qAbs(doubled.height() - 2 * full.height()) <= 4);
        QVERIFY(qAbs(doubled.width() - 2 * full.width()) <= full.width() / 5);

        const QRect narrow(0, 0, 200, 1080);
        // Five repeats of the text cannot fit in 200 px, yet the band stays inside the picture.
        const QRect cut = PictureAge::labelBand(narrow, text.repeated(5), PictureAge::labelFont());
        QVERIFY(narrow.contains(cut));
    }

    // The wallpaper step draws the age on the picture it hands the desktop, in the corner only; the
    // local picture, which the archive copies, stays as it was served.
    void wallpaperCarriesTheAge_data()
    {
        QTest::addColumn<bool>("paints");
        QTest::newRow("desktop painted by the program") << true;
        QTest::newRow("desktop that takes a file") << false;
    }

    void wallpaperCarriesTheAge()
    {
        QFETCH(bool, paints);
        QTemporaryDir data;
        CycleState state;
        // The trailing slash matters because file names are appended to the folder directly, as
        // the labelled-file checks below do.
        state.dataFolder = data.path() + QLatin1Char('/');
        state.imageType = QStringLiteral("PNG");
        state.localFile = localFileFor(state.dataFolder, state.imageType);
        QVERIFY(halvesPicture({800, 600}, Qt::white, Qt::darkBlue).save(state.localFile, "PNG"));
        // The served bytes are kept so the test can show later that labelling never rewrites the
        // local file.
        const QByteArray served = fileBytes(state.localFile);
        state.sourceTitle = title;
        state.shownPicture = {state.localFile, title, state.imageType, QDateTime::currentDateTime()};
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        Logs logs;
        FakeDesktopFactory desktop;
        if (paints) {
            // With a painted screen size, the test reads the image the fake desktop recorded in
            // picture. Without one, it reads the path from the last setWallpaper call.
            desktop.paintedScreen = QSize(1024, 768);
        }
        WallpaperStep step(desktop, state, settings, logs);

        const auto deliver = [&] {
            QCOMPARE(step.reachDesktop(), WallpaperStep::Result::Done);
            // The step needs the picture when the desktop is painted or the age must be drawn;
            // otherwise it needs none.
            QVERIFY(step.needsPicture() == (paints || settings.showPictureAge));
            // result() waits for the picture to be read. The step then sets it, and the result
            // must be Done.
            const auto picture = readCyclePicture(state.localFile, step.paintedLayout()).result();
            QCOMPARE(step.wallpaperSet(step.setDesktopWallpaper(picture).result()),
                     WallpaperStep::Result::Done);
        };
        const auto shown = [&] {
            if (paints) {
                return desktop.picture;
            }
            const QString call = desktop.calls.filter(QStringLiteral("setWallpaper:")).constLast();
            // The call is recorded as "setWallpaper:" followed by the path, so everything after
            // the first colon is the file to load.
            return QImage(call.mid(call.indexOf(QLatin1Char(':')) + 1));
        };

        deliver();
        const QImage without = shown();
        QVERIFY(!without.isNull());
        // Without the age setting, the labelled file is not what the desktop receives.
        QVERIFY(!desktop.calls.contains(QStringLiteral("setWallpaper:") + state.dataFolder +
                                        WallpaperStep::labelledFileName));

        // The second delivery differs only in the age setting, so any changed pixel comes from the
        // label.
        settings.showPictureAge = true;
        desktop.calls.clear();
        deliver();
        const QImage with = shown();
        QCOMPARE(with.size(), without.size());
        const QRect changed = differingArea(without, with);
        QVERIFY(!changed.isEmpty());
        // The band is computed for the shown picture's own size, using the label text for the
        // shown picture's time.
        QVERIFY(PictureAge::labelBand(with.rect(), PictureAge::labelText(title, state.shownPicture.time),
                                      PictureAge::labelFont())
                    .contains(changed));
        if (!paints) {
            // A desktop that takes a file gets exactly one call, naming the labelled copy in the
            // data folder.
            QCOMPARE(desktop.calls.filter(QStringLiteral("setWallpaper:")),
                     QStringList{QStringLiteral("setWallpaper:") + state.dataFolder +
                                 WallpaperStep::labelledFileName});
        }
        QCOMPARE(fileBytes(state.localFile), served);
        QVERIFY(logs.errorLines().isEmpty());
    }

    // The whole cycle against a local server: the time shown is the answer's Last-Modified, else the
    // time of the fetch, and the archive keeps the served bytes while the desktop gets the label.
    void cycleShowsTheAnswersTime_data()
    {
        QTest::addColumn<QByteArray>("lastModified");
        QTest::newRow("Last-Modified sent") << QByteArray("Wed, 16 Dec 2026 02:30:00 GMT");
        QTest::newRow("none sent") << QByteArray();
    }

    void cycleShowsTheAnswersTime()
    {
        QFETCH(QByteArray, lastModified);
        QByteArray served;
        QBuffer buffer(&served);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(halvesPicture({640, 480}, Qt::white, Qt::black).save(&buffer, "PNG"));
        TestHttpServer::Answer answer = TestHttpServer::ok(served);
        // An empty value means the header is left out, which is the "none sent" row.
        if (!lastModified.isEmpty()) {
            answer.headers.append({QByteArray("Last-Modified"), lastModified});
        }
        TestHttpServer server;
        server.setAnswer("/radar.png", answer);
        QTemporaryDir data;
        QTemporaryDir archive;
        CycleState state;
        state.dataFolder = data.path() + QLatin1Char('/');
        // A source is the title, " ~ " and the URL; that title is what the status line then shows.
        state.selectedSources = {title + QStringLiteral(" ~ ") + server.url(QStringLiteral("/radar.png"))};
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        settings.archivePictures = OutputSwitch::On;
        settings.archivePath = archive.path() + QLatin1Char('/');
        settings.showPictureAge = true;
        Logs logs;
        RefreshTimer timer;
        // The interval, one hour, is far longer than the 30 s the test waits for the cycle.
        timer.setInterval(std::chrono::milliseconds(3600000));
        timer.setEnabled(true);
        ThreadDownloader downloader(logs);
        FakeDesktopFactory desktop;
        FakePrompts prompts;
        NoSound sound;
        NoViewer viewer;
        WallpaperStep wallpaper(desktop, state, settings, logs);
        PictureArchive pictureArchive(state, settings, prompts, sound);
        RefreshCycle cycle(state, settings, logs, timer, downloader, wallpaper, viewer, pictureArchive);

        // The bounds are widened by a second each way, so a fetch time recorded to whole seconds
        // still falls inside them.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        cycle.runCycle();
        // runCycle starts asynchronous work, and the test spins the event loop until the cycle
        // reports idle or 30 s pass.
        QVERIFY(QTest::qWaitFor([&cycle] { return cycle.isIdle(); }, 30000));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        QVERIFY2(logs.errorLines().isEmpty(), qPrintable(logs.errorLines().join(QLatin1Char('\n'))));
        QCOMPARE(logs.statusText(), QStringLiteral("Successful processing of image: ") + title);
        const QDateTime shownTime = state.shownPicture.time;
        if (lastModified.isEmpty()) {
            QVERIFY(shownTime >= before && shownTime <= after);
        } else {
            // When the header is sent, its 02:30 GMT becomes the shown time, compared as a UTC
            // instant.
            QCOMPARE(shownTime, QDateTime(QDate(2026, 12, 16), QTime(2, 30), QTimeZone::utc()));
        }
        const QString labelledFile = state.dataFolder + WallpaperStep::labelledFileName;
        QCOMPARE(desktop.calls.filter(QStringLiteral("setWallpaper:")),
                 QStringList{QStringLiteral("setWallpaper:") + labelledFile});
        // The labelled file on disk is compared with the decoded served PNG. The change must start
        // in the top quarter (y below 120) and the right half (x above 320) of the 640 × 480
        // picture.
        const QRect changed = differingArea(QImage::fromData(served), QImage(labelledFile));
        QVERIFY(!changed.isEmpty());
        QVERIFY(changed.top() < 480 / 4 && changed.left() > 640 / 2);
        const QStringList copies = QDir(archive.path()).entryList(QDir::Files);
        // There must be exactly one archived copy, and it holds the served bytes rather than the
        // labelled picture.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(fileBytes(archive.filePath(copies.constFirst())), served);
        QCOMPARE(fileBytes(state.localFile), served);
    }
};

QTEST_MAIN(tst_PictureAge)
#include "tst_PictureAge.moc"
