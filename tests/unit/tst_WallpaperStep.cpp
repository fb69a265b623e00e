/*
 * Checks WallpaperStep against a FakeDesktopFactory that records each desktop call as a string, so
 * a test can compare the whole sequence it expects. putOnDesktop drives the step in the cycle's
 * order: reachDesktop; then, when that is Done, a picture read only if the desktop paints one;
 * then setDesktopWallpaper and wallpaperSet; and finally processEvents. A marker timer posted
 * beforehand appends "events" when the queue runs, and its place among the calls shows whether the
 * step ran pending events itself. Logs, with error lines and a status, shows what the step reports
 * on failure.
 */
#include "cycle/CyclePicture.h"
#include "cycle/WallpaperStep.h"
#include "picture/PictureLoader.h"
#include "support/FakeDesktop.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A display switch as the settings file's reader takes it from the file's text.
OutputSwitch outputSwitchOf(const QString& text)
{
    // Only "1" and "0" are recognised; any other text, the empty one included, gives Unrecognised.
    if (text == QLatin1String("1")) {
        return OutputSwitch::On;
    }
    return text == QLatin1String("0") ? OutputSwitch::Off : OutputSwitch::Unrecognised;
}

// Left half red, right half blue, and a green square of 20 x 20 in the middle.
QImage markedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The right half takes width - width / 2, so an odd width leaves no unpainted column; for 100
    // x 50 the green square covers x 40 to 59 and y 15 to 34.
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    painter.fillRect(size.width() / 2 - 10, size.height() / 2 - 10, 20, 20, Qt::green);
    return picture;
}

} // namespace

// Each test posts one event before the step; the step's own event processing runs it, so its place
// among the recorded calls shows where the step lets pending events run.
class tst_WallpaperStep : public QObject
{
    Q_OBJECT

private:
    void postMarker(FakeDesktopFactory& desktop)
    {
        // A zero-time single shot runs only when events are processed, either by the step or by
        // the processEvents at the end of putOnDesktop.
        QTimer::singleShot(0, this, [&desktop] { desktop.calls.append(QStringLiteral("events")); });
    }

    // The step as the refresh cycle runs it: the desktop reached, the picture read for the screen it
    // paints (if it paints one), the picture handed over, and the events pending by then run.
    static WallpaperStep::Result putOnDesktop(WallpaperStep& step, const QString& file,
                                              std::shared_ptr<const CyclePicture>* read = nullptr)
    {
        // Any result from reachDesktop other than Done is returned as it is, with no picture read
        // and nothing handed over.
        WallpaperStep::Result result = step.reachDesktop();
        if (result == WallpaperStep::Result::Done) {
            std::shared_ptr<const CyclePicture> picture;
            // paintedLayout is empty unless the desktop paints the picture itself; in that case
            // the file is read for that screen, and otherwise picture stays null.
            if (const auto layout = step.paintedLayout()) {
                picture = readCyclePicture(file, layout).result();
            }
            // result() waits for each asynchronous part, so the whole step has finished before
            // processEvents runs the marker.
            result = step.wallpaperSet(step.setDesktopWallpaper(picture).result());
            if (read != nullptr) {
                *read = picture;
            }
        }
        QCoreApplication::processEvents();
        return result;
    }

private Q_SLOTS:
    void setsWallpaperInOrder_data()
    {
        QTest::addColumn<QString>("fullScreenOnDesktop");
        QTest::addColumn<QString>("options");
        // Only "1" turns full screen on and gives stretch; "0", empty and unknown text all give
        // center.
        QTest::newRow("stretch") << "1"
                                 << "stretch";
        QTest::newRow("off") << "0"
                             << "center";
        QTest::newRow("empty") << ""
                               << "center";
        QTest::newRow("other") << "x"
                               << "center";
    }

    void setsWallpaperInOrder()
    {
        QFETCH(QString, fullScreenOnDesktop);
        QFETCH(QString, options);
        FakeDesktopFactory desktop;
        CycleState state;
        // The path reaches setWallpaper unchanged, its non-ASCII letter included.
        state.localFile = QStringLiteral("/data/Zürich/wallpaper.JPG");
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        settings.fullScreenOnDesktop = fullScreenOnDesktop == QLatin1String("1");
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        postMarker(desktop);
        QCOMPARE(putOnDesktop(step, state.localFile), WallpaperStep::Result::Done);

        // "events" comes last, after release: the step ran no pending event, and the desktop is
        // released after applyChanges.
        QCOMPARE(desktop.calls,
                 QStringList({"create", "setWallpaper:/data/Zürich/wallpaper.JPG",
                              "setWallpaperOptions:" + options, "applyChanges", "release", "events"}));
        QVERIFY(logs.errorLines().isEmpty());
    }

    void leavesTheDesktopAloneWhenNotWanted_data()
    {
        QTest::addColumn<QString>("displayOnDesktop");
        QTest::addColumn<QString>("unavailable");
        // With display off or unrecognised, the step returns Done without creating a desktop, even
        // when none could be reached, and logs nothing.
        QTest::newRow("off") << "0"
                             << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("off, no wallpaper service") << "0"
                                                   << "no wallpaper service for this desktop";
    }

    void leavesTheDesktopAloneWhenNotWanted()
    {
        QFETCH(QString, displayOnDesktop);
        QFETCH(QString, unavailable);
        FakeDesktopFactory desktop;
        desktop.unavailable = unavailable;
        CycleState state;
        Settings settings;
        settings.displayOnDesktop = outputSwitchOf(displayOnDesktop);
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        QCOMPARE(putOnDesktop(step, state.localFile), WallpaperStep::Result::Done);
        QCOMPARE(desktop.calls, QStringList());
        QCOMPARE(logs.errorLines(), QStringList());
    }

    void failureIsReported_data()
    {
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QString>("failingCall");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("status");
        QTest::addColumn<WallpaperStep::Result>("result");
        const QString noService = QStringLiteral("No wallpaper service for this desktop: Radar US");
        const QString failed = QStringLiteral("Error setting desktop image: Radar US");
        // A failing create gives Unreachable, and its message goes into the log line; the refused
        // calls below give Failed with an empty message part.
        QTest::newRow("no desktop") << "No wallpaper service for this desktop: there is no X display"
                                    << ""
                                    << "No wallpaper service for this desktop: there is no X display"
                                    << QStringList({"create"}) << noService
                                    << WallpaperStep::Result::Unreachable;
        // A refused setWallpaper stops before the options, yet release still follows it.
        QTest::newRow("wallpaper refused")
            << ""
            << "setWallpaper"
            << "" << QStringList({"create", "setWallpaper:/d/wallpaper.GIF", "release"}) << failed
            << WallpaperStep::Result::Failed;
        QTest::newRow("apply refused")
            << ""
            << "applyChanges"
            << ""
            << QStringList({"create", "setWallpaper:/d/wallpaper.GIF", "setWallpaperOptions:stretch",
                            "applyChanges", "release"})
            << failed << WallpaperStep::Result::Failed;
    }

    void failureIsReported()
    {
        QFETCH(QString, unavailable);
        QFETCH(QString, failingCall);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        QFETCH(QString, status);
        QFETCH(WallpaperStep::Result, result);
        FakeDesktopFactory desktop;
        desktop.unavailable = unavailable;
        desktop.failingCall = failingCall;
        CycleState state;
        state.localFile = QStringLiteral("/d/wallpaper.GIF");
        state.resultText = QStringLiteral("HTTP/1.1 200 OK");
        state.sourceTitle = QStringLiteral("Radar US");
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        // Time stamps taken before and after the step let the line match even if the clock moves
        // on in between.
        const QString before = timeStamp();
        QCOMPARE(putOnDesktop(step, state.localFile), result);
        const QString after = timeStamp();

        QCOMPARE(desktop.calls, calls);
        QCOMPARE(logs.errorLines().size(), 1);
        // The expected line is the time stamp, the source title, the message, the result text in
        // brackets and a fixed sentence.
        const QString tail = "Radar US: " + message + "[HTTP/1.1 200 OK] Error setting desktop image.";
        const QString line = logs.errorLines().constFirst();
        QVERIFY2(line == before + tail || line == after + tail, qPrintable(line));
        // Every failure sets a red status that names the source.
        QCOMPARE(logs.statusText(), status);
        QCOMPARE(logs.statusColour(), StatusColour::Red);
    }

    // The session's desktop does not change under the program: its missing service is one line in
    // the error log, not one a cycle, and nothing is asked of it.
    void missingServiceIsToldOnce_data()
    {
        QTest::addColumn<QString>("displayOnDesktop");
        QTest::addColumn<WallpaperStep::Result>("result");
        QTest::addColumn<int>("errorLines");
        QTest::newRow("wanted") << "1" << WallpaperStep::Result::NoService << 1;
        QTest::newRow("not wanted") << "0" << WallpaperStep::Result::Done << 0;
    }

    void missingServiceIsToldOnce()
    {
        QFETCH(QString, displayOnDesktop);
        QFETCH(WallpaperStep::Result, result);
        QFETCH(int, errorLines);
        FakeDesktopFactory desktop;
        // noService stands for a desktop without a wallpaper service; unlike unavailable, which
        // makes create fail, it leads to no desktop call at all.
        desktop.noService = QStringLiteral("No wallpaper service for this desktop: weston sets its own");
        CycleState state;
        state.localFile = QStringLiteral("/d/wallpaper.GIF");
        state.resultText = QStringLiteral("HTTP/1.1 200 OK");
        state.sourceTitle = QStringLiteral("Radar US");
        Settings settings;
        settings.displayOnDesktop = outputSwitchOf(displayOnDesktop);
        Logs logs;
        logs.setStatus(QStringLiteral("Requesting image: Radar US"), StatusColour::Lime);
        WallpaperStep step(desktop, state, settings, logs);

        const QString before = timeStamp();
        // Two cycles in a row: when wanted, both return NoService but only one error line is
        // written; when not wanted, both are Done.
        QCOMPARE(putOnDesktop(step, state.localFile), result);
        QCOMPARE(putOnDesktop(step, state.localFile), result);
        const QString after = timeStamp();

        QCOMPARE(desktop.calls, QStringList());
        QCOMPARE(logs.errorLines().size(), errorLines);
        if (errorLines > 0) {
            const QString line = logs.errorLines().constFirst();
            QVERIFY2(line == before + desktop.noService || line == after + desktop.noService,
                     qPrintable(line));
        }
        // The status set before the step survives, so a missing service does not turn it red.
        QCOMPARE(logs.statusText(), QStringLiteral("Requesting image: Radar US"));
    }

    void paintingServiceTakesThePictureReadOnce_data()
    {
        QTest::addColumn<QString>("fullScreenOnDesktop");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("expected");
        // The screen is 200 x 100.
        QTest::newRow("stretched, left") << "1" << QSize(400, 300) << QPoint(10, 50) << QColor(Qt::red);
        QTest::newRow("stretched, right") << "1" << QSize(400, 300) << QPoint(190, 90) << QColor(Qt::blue);
        // Centred at full scale, the 400 x 300 picture's top-left corner sits at (-100, -100):
        // screen (92, 50) is picture (192, 150), inside the green square's x range of 190 to 209,
        // and (2, 50) is picture (102, 150), in the red half.
        QTest::newRow("centred larger picture: its middle at full scale")
            << "0" << QSize(400, 300) << QPoint(92, 50) << QColor(Qt::green);
        QTest::newRow("centred larger picture: to the screen's edge")
            << "0" << QSize(400, 300) << QPoint(2, 50) << QColor(Qt::red);
        // The 100 x 50 picture starts at (50, 25) on the screen: (40, 20) lies outside it and
        // stays black, while (95, 50) is picture (45, 25), inside its green square.
        QTest::newRow("centred smaller picture: black around it")
            << "0" << QSize(100, 50) << QPoint(40, 20) << QColor(Qt::black);
        QTest::newRow("centred smaller picture: in the middle")
            << "0" << QSize(100, 50) << QPoint(95, 50) << QColor(Qt::green);
    }

    void paintingServiceTakesThePictureReadOnce()
    {
        QFETCH(QString, fullScreenOnDesktop);
        QFETCH(QSize, pictureSize);
        QFETCH(QPoint, point);
        QFETCH(QColor, expected);
        QTemporaryDir folder;
        FakeDesktopFactory desktop;
        desktop.paintedScreen = QSize(200, 100);
        CycleState state;
        state.localFile = folder.filePath(QStringLiteral("wallpaper.PNG"));
        QVERIFY(markedPicture(pictureSize).save(state.localFile));
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        settings.fullScreenOnDesktop = fullScreenOnDesktop == QLatin1String("1");
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        postMarker(desktop);
        std::shared_ptr<const CyclePicture> read;
        QCOMPARE(putOnDesktop(step, state.localFile, &read), WallpaperStep::Result::Done);

        const QString style = fullScreenOnDesktop == QLatin1String("1") ? "stretch" : "center";
        // Pending events run while the picture is read, or just after.
        QVERIFY(desktop.calls.removeOne(QStringLiteral("events")));
        // setWallpaperPicture takes a picture the size of the painted screen, 200 x 100, instead
        // of a file path.
        QCOMPARE(desktop.calls, QStringList({"create", "setWallpaperPicture:200x100",
                                             "setWallpaperOptions:" + style, "applyChanges", "release"}));
        QCOMPARE(desktop.picture.pixelColor(point), expected);
        QVERIFY(logs.errorLines().isEmpty());
        // The same picture serves the viewer.
        QVERIFY(read);
        QCOMPARE(read->pictures.naturalSize, pictureSize);
    }

    void paintingServiceWithUnreadablePicture()
    {
        QTemporaryDir folder;
        FakeDesktopFactory desktop;
        desktop.paintedScreen = QSize(200, 100);
        CycleState state;
        state.localFile = folder.filePath(QStringLiteral("wallpaper.PNG"));
        {
            QFile file(state.localFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("picture of Radar US");
        }
        state.resultText = QStringLiteral("HTTP/1.1 200 OK");
        state.sourceTitle = QStringLiteral("Radar US");
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);
        const QString loaderError = PictureLoader::loadStill(state.localFile).error;
        QVERIFY(!loaderError.isEmpty());

        QCOMPARE(putOnDesktop(step, state.localFile), WallpaperStep::Result::Failed);

        // The desktop is created and released but given nothing, since the picture fails before
        // any wallpaper call.
        QCOMPARE(desktop.calls, QStringList({"create", "release"}));
        QCOMPARE(logs.errorLines().size(), 1);
        // The line ends with the path, the loader's error, the result text in brackets and the
        // fixed sentence.
        QVERIFY2(logs.errorLines().constFirst().endsWith(
                     QStringLiteral("] Radar US: Cannot read the picture ") + state.localFile +
                     QStringLiteral(": ") + loaderError + "[HTTP/1.1 200 OK] Error setting desktop image."),
                 qPrintable(logs.errorLines().constFirst()));
        QCOMPARE(logs.statusText(), QStringLiteral("Error setting desktop image: Radar US"));
    }

    void clearSetsEmptyPathWithoutOptions()
    {
        FakeDesktopFactory desktop;
        CycleState state;
        state.localFile = QStringLiteral("/d/wallpaper.JPG");
        Settings settings;
        settings.displayOnDesktop = OutputSwitch::On;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        postMarker(desktop);
        // The clear sets an empty path and applies it, with no setWallpaperOptions call in
        // between.
        step.clearDesktopWallpaper();

        // The close sequence runs the waiting events after the step; the step itself runs none.
        QCOMPARE(desktop.calls, QStringList({"create", "setWallpaper:", "applyChanges", "release"}));
    }

    void clearPassesFailureOn()
    {
        FakeDesktopFactory desktop;
        desktop.unavailable = QStringLiteral("No desktop can be reached");
        CycleState state;
        Settings settings;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        // With the settings left as constructed, the clear still tries the desktop; its
        // DesktopUnavailable passes to the caller, and nothing is logged.
        QVERIFY_THROWS_EXCEPTION(DesktopUnavailable, step.clearDesktopWallpaper());
        QVERIFY(logs.errorLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_WallpaperStep)
#include "tst_WallpaperStep.moc"
