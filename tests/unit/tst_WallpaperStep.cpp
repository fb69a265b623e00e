#include "FakeDesktop.h"
#include "WallpaperStep.h"

#include <QTimer>
#include <QtTest>

// Each test posts one event before the step; the step's own event processing runs it, so its place
// among the recorded calls shows where the step lets pending events run.
class tst_WallpaperStep : public QObject
{
    Q_OBJECT

private:
    void postMarker(FakeDesktopFactory& desktop)
    {
        QTimer::singleShot(0, this, [&desktop] { desktop.calls.append(QStringLiteral("events")); });
    }

private Q_SLOTS:
    void setsWallpaperInOrder_data()
    {
        QTest::addColumn<QString>("Imageexpand");
        QTest::addColumn<QString>("options");
        QTest::newRow("stretch") << "1"
                                 << "8,2";
        QTest::newRow("off") << "0"
                             << "8,0";
        QTest::newRow("empty") << ""
                               << "8,0";
        QTest::newRow("other") << "x"
                               << "8,0";
    }

    void setsWallpaperInOrder()
    {
        QFETCH(QString, Imageexpand);
        QFETCH(QString, options);
        FakeDesktopFactory desktop;
        CycleState state;
        state.LocalFile = QStringLiteral("/data/Zürich/wallpaper.JPG");
        Settings settings;
        settings.displayondesktop = QStringLiteral("1");
        settings.Imageexpand = Imageexpand;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        postMarker(desktop);
        QVERIFY(step.SetDesktopWallpaper());

        QCOMPARE(desktop.calls,
                 QStringList({"create", "SetWallpaper:/data/Zürich/wallpaper.JPG",
                              "SetWallpaperOptions:" + options, "ApplyChanges:15", "release", "events"}));
        QVERIFY(logs.errorLines().isEmpty());
    }

    void reachesDesktopEvenWhenNotWanted_data()
    {
        QTest::addColumn<QString>("displayondesktop");
        QTest::newRow("off") << "0";
        QTest::newRow("empty") << "";
    }

    void reachesDesktopEvenWhenNotWanted()
    {
        QFETCH(QString, displayondesktop);
        FakeDesktopFactory desktop;
        CycleState state;
        Settings settings;
        settings.displayondesktop = displayondesktop;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        QVERIFY(step.SetDesktopWallpaper());
        QCOMPARE(desktop.calls, QStringList({"create", "release"}));
    }

    void failureIsReported_data()
    {
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QString>("failingCall");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("no desktop") << "No desktop can be reached"
                                    << ""
                                    << "No desktop can be reached" << QStringList({"create"});
        QTest::newRow("wallpaper refused")
            << ""
            << "SetWallpaper"
            << "" << QStringList({"create", "SetWallpaper:/d/wallpaper.GIF", "release"});
        QTest::newRow("apply refused")
            << ""
            << "ApplyChanges"
            << ""
            << QStringList({"create", "SetWallpaper:/d/wallpaper.GIF", "SetWallpaperOptions:8,2",
                            "ApplyChanges:15", "release"});
    }

    void failureIsReported()
    {
        QFETCH(QString, unavailable);
        QFETCH(QString, failingCall);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        FakeDesktopFactory desktop;
        desktop.unavailable = unavailable;
        desktop.failingCall = failingCall;
        CycleState state;
        state.LocalFile = QStringLiteral("/d/wallpaper.GIF");
        state.ResultText = QStringLiteral("HTTP/1.1 200 OK");
        state.SourceTitle = QStringLiteral("Radar US");
        Settings settings;
        settings.displayondesktop = QStringLiteral("1");
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        const QString before = timeStamp();
        QVERIFY(!step.SetDesktopWallpaper());
        const QString after = timeStamp();

        QCOMPARE(desktop.calls, calls);
        QCOMPARE(logs.errorLines().size(), 1);
        const QString tail = message + "[HTTP/1.1 200 OK] Error setting desktop image.";
        const QString line = logs.errorLines().constFirst();
        QVERIFY2(line == before + tail || line == after + tail, qPrintable(line));
        QCOMPARE(logs.statusText(), QStringLiteral("Error setting desktop image: Radar US"));
        QCOMPARE(logs.statusColour(), StatusColour::Red);
    }

    void clearSetsEmptyPathWithoutOptions()
    {
        FakeDesktopFactory desktop;
        CycleState state;
        state.LocalFile = QStringLiteral("/d/wallpaper.JPG");
        Settings settings;
        settings.displayondesktop = QStringLiteral("1");
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        postMarker(desktop);
        step.ClearDesktopWallpaper();

        QCOMPARE(desktop.calls,
                 QStringList({"create", "SetWallpaper:", "ApplyChanges:15", "events", "release"}));
    }

    void clearPassesFailureOn()
    {
        FakeDesktopFactory desktop;
        desktop.unavailable = QStringLiteral("No desktop can be reached");
        CycleState state;
        Settings settings;
        Logs logs;
        WallpaperStep step(desktop, state, settings, logs);

        QVERIFY_THROWS_EXCEPTION(DesktopUnavailable, step.ClearDesktopWallpaper());
        QVERIFY(logs.errorLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_WallpaperStep)
#include "tst_WallpaperStep.moc"
