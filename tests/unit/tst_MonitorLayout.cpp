/*
 * Checks MonitorLayout's pure functions: ordering monitors from left to right, matching freshly
 * connected monitors to a stored list, turning screen geometry into a desktop area, and building
 * the short text that names a monitor. The helpers build Monitor values from a name and a
 * rectangle, and reduce a list to names so results compare as string lists. Renumbering is checked
 * through three views of one result: the name order, how many of those monitors are connected, and
 * where each came from in the stored list.
 */
#include "cycle/MonitorLayout.h"

#include <QTest>

namespace {

// Width and height default to a 1920 × 1080 screen, so most rows give only the name and the
// origin.
Monitor monitor(const char* name, int x, int y, int width = 1920, int height = 1080)
{
    return {QString::fromLatin1(name), QRect(x, y, width, height)};
}

QStringList names(const QList<Monitor>& monitors)
{
    QStringList result;
    for (const Monitor& each : monitors) {
        result.append(each.name);
    }
    return result;
}

} // namespace

class tst_MonitorLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberedFromTheLeftThenTheTop()
    {
        // The expected order sorts by left edge first, then by top. The monitor at x −1280 comes
        // before both monitors at x 0, of which y 0 precedes y 1080, and x 1920 comes last.
        const QList<Monitor> sorted = MonitorLayout::sortedFromTheLeft(
            {monitor("right", 1920, 0), monitor("lower left", 0, 1080), monitor("upper left", 0, 0),
             monitor("left of the primary", -1280, 200, 1280, 1024)});

        QCOMPARE(names(sorted), (QStringList{"left of the primary", "upper left", "lower left", "right"}));
    }

    void renumber_data()
    {
        QTest::addColumn<QList<Monitor>>("stored");
        QTest::addColumn<QList<Monitor>>("connected");
        QTest::addColumn<QStringList>("numbered");
        // connectedCount is how many leading entries of the numbering are connected. storedIndex
        // gives, for each numbered monitor, its position in the stored list, or −1 when it was not
        // stored.
        QTest::addColumn<qsizetype>("connectedCount");
        QTest::addColumn<QList<qsizetype>>("storedIndex");

        const Monitor left = monitor("DP-1", 0, 0);
        const Monitor right = monitor("HDMI-1", 1920, 0, 1080, 1920);
        // Connected order does not matter: the right monitor is listed first yet still numbers
        // second, because numbering follows the left edge.
        QTest::newRow("unchanged") << QList<Monitor>{left, right} << QList<Monitor>{right, left}
                                   << QStringList{"DP-1", "HDMI-1"} << qsizetype(2) << QList<qsizetype>{0, 1};
        QTest::newRow("nothing stored yet")
            << QList<Monitor>{} << QList<Monitor>{right, left} << QStringList{"DP-1", "HDMI-1"}
            << qsizetype(2) << QList<qsizetype>{-1, -1};
        // The right one, alone, is now the first; the left one keeps its list after it.
        QTest::newRow("left one unplugged")
            << QList<Monitor>{left, right} << QList<Monitor>{monitor("HDMI-1", 0, 0, 1080, 1920)}
            << QStringList{"HDMI-1", "DP-1"} << qsizetype(1) << QList<qsizetype>{1, 0};
        // Stored order is HDMI-1 then DP-1 here. Once DP-1 returns at x 0 the numbering flips
        // back, and storedIndex points to stored positions 1 and 0.
        QTest::newRow("plugged back")
            << QList<Monitor>{monitor("HDMI-1", 0, 0, 1080, 1920), left} << QList<Monitor>{left, right}
            << QStringList{"DP-1", "HDMI-1"} << qsizetype(2) << QList<qsizetype>{1, 0};
        // The two outputs trade places, so the numbering follows their new left edges while
        // storedIndex still records where each name was stored.
        QTest::newRow("swapped sides")
            << QList<Monitor>{left, right}
            << QList<Monitor>{monitor("DP-1", 1080, 0), monitor("HDMI-1", 0, 0, 1080, 1920)}
            << QStringList{"HDMI-1", "DP-1"} << qsizetype(2) << QList<qsizetype>{1, 0};
        // The new name HDMI-A-1 sits at 1920,0 with the same 1080 × 1920 size as the stored
        // HDMI-1, so it takes stored index 1.
        QTest::newRow("renamed output found by its place")
            << QList<Monitor>{left, right} << QList<Monitor>{left, monitor("HDMI-A-1", 1920, 0, 1080, 1920)}
            << QStringList{"DP-1", "HDMI-A-1"} << qsizetype(2) << QList<qsizetype>{0, 1};
        // DP-2 was never stored, so it gets −1, while HDMI-1, now third, keeps stored index 1.
        QTest::newRow("a new monitor in the middle")
            << QList<Monitor>{left, monitor("HDMI-1", 3840, 0)}
            << QList<Monitor>{left, monitor("DP-2", 1920, 0), monitor("HDMI-1", 3840, 0)}
            << QStringList{"DP-1", "DP-2", "HDMI-1"} << qsizetype(3) << QList<qsizetype>{0, -1, 1};
        // A name is claimed once: the second monitor of the same name goes by its place, or is new.
        QTest::newRow("two of one name")
            << QList<Monitor>{monitor("Xinerama", 0, 0), monitor("Xinerama", 1920, 0)}
            << QList<Monitor>{monitor("Xinerama", 1920, 0), monitor("Xinerama", 0, 0)}
            << QStringList{"Xinerama", "Xinerama"} << qsizetype(2) << QList<qsizetype>{0, 1};
    }

    void renumber()
    {
        QFETCH(QList<Monitor>, stored);
        QFETCH(QList<Monitor>, connected);
        QFETCH(QStringList, numbered);
        QFETCH(qsizetype, connectedCount);
        QFETCH(QList<qsizetype>, storedIndex);

        const MonitorLayout::Numbering numbering = MonitorLayout::renumber(stored, connected);

        QCOMPARE(names(numbering.monitors), numbered);
        QCOMPARE(numbering.connectedCount, connectedCount);
        QCOMPARE(numbering.storedIndex, storedIndex);
    }

    void desktopArea_data()
    {
        QTest::addColumn<QRect>("screenGeometry");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::addColumn<MonitorLayout::ScreenGeometry>("kind");
        QTest::addColumn<QRect>("area");

        const auto scaledSize = MonitorLayout::ScreenGeometry::ScaledSize;
        const auto compositorLayout = MonitorLayout::ScreenGeometry::CompositorLayout;
        // ScaledSize multiplies the size by the device pixel ratio but keeps the origin: 1280 ×
        // 1.5 = 1920 and 720 × 1.5 = 1080, while x stays 1920.
        QTest::newRow("X11, scaled by 1.5: the origin stays")
            << QRect(1920, 0, 1280, 720) << 1.5 << scaledSize << QRect(1920, 0, 1920, 1080);
        // GNOME lays its monitors out in device pixels, sway in its outputs' own scale.
        QTest::newRow("Wayland, GNOME's monitor of scale 2")
            << QRect(0, 0, 1600, 1200) << 2.0 << compositorLayout << QRect(0, 0, 1600, 1200);
        // CompositorLayout takes the geometry as it comes, whatever the ratio; both rows with
        // ratio 2 return their input unchanged.
        QTest::newRow("Wayland, sway's output of scale 2")
            << QRect(0, 0, 800, 600) << 2.0 << compositorLayout << QRect(0, 0, 800, 600);
    }

    void desktopArea()
    {
        QFETCH(QRect, screenGeometry);
        QFETCH(qreal, devicePixelRatio);
        QFETCH(MonitorLayout::ScreenGeometry, kind);
        QFETCH(QRect, area);

        QCOMPARE(MonitorLayout::desktopArea(screenGeometry, devicePixelRatio, kind), area);
    }

    void describe_data()
    {
        QTest::addColumn<QList<Monitor>>("connected");
        QTest::addColumn<QStringList>("texts");

        // A lone monitor is described by name and size only. With several, a position word
        // follows, taken from a row (left, middle, right) or a column (top, bottom).
        QTest::newRow("one") << QList<Monitor>{monitor("DP-1", 0, 0, 2560, 1440)}
                             << QStringList{"DP-1, 2560×1440"};
        QTest::newRow("side by side")
            << QList<Monitor>{monitor("DP-1", 0, 0, 2560, 1440), monitor("HDMI-1", 2560, 0, 1080, 1920)}
            << QStringList{"DP-1, 2560×1440, left", "HDMI-1, 1080×1920, right"};
        QTest::newRow("three in a row")
            << QList<Monitor>{monitor("A", 0, 0), monitor("B", 1920, 0), monitor("C", 3840, 0)}
            << QStringList{"A, 1920×1080, left", "B, 1920×1080, middle", "C, 1920×1080, right"};
        QTest::newRow("one above the other") << QList<Monitor>{monitor("A", 0, 0), monitor("B", 0, 1080)}
                                             << QStringList{"A, 1920×1080, top", "B, 1920×1080, bottom"};
    }

    void describe()
    {
        QFETCH(QList<Monitor>, connected);
        QFETCH(QStringList, texts);

        QStringList described;
        for (const Monitor& each : connected) {
            // Each monitor is described against the whole connected list, since its position word
            // depends on the others.
            described.append(MonitorLayout::describe(each, connected));
        }
        QCOMPARE(described, texts);
    }
};

QTEST_GUILESS_MAIN(tst_MonitorLayout)
#include "tst_MonitorLayout.moc"
