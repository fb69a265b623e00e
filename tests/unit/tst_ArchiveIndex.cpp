/*
 * Tests ArchiveIndex against a sample archive that TimeLapseArchive writes to disk. scan() reads a
 * folder into an index; titles() gives each title with its picture count and first and last times;
 * select() picks one title's pictures for a TimeRange; parseName() splits one file name into
 * title, time and type. Each test function builds its own archive, so no state passes between
 * them. rangeSelection names its expected pictures by position in the archive's own entry list for
 * the title and turns them into paths before comparing.
 */
#include "support/TimeLapseArchive.h"
#include "viewer/ArchiveIndex.h"

#include <QTest>

namespace {

// Builds a moment in the one month all fixtures share, so tests give only day, hour and minute:
// at(10, 1, 15) is 01:15 on day 10, in local time because no time spec is passed.
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

} // namespace

class tst_ArchiveIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesWithCountsAndSpans()
    {
        TimeLapseArchive archive;
        // The checks below rely on titles() returning exactly these two titles in this order, so
        // positions 0 and 1 are fixed.
        const QList<ArchiveTitle> titles = ArchiveIndex::scan(archive.path()).titles();
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles[0].title, QStringLiteral("Cam Harbour"));
        // Ten pictures whose span crosses from day 10 into day 11, so first and last must come
        // from the whole scan, not from one day.
        QCOMPARE(titles[0].count, 10);
        QCOMPARE(titles[0].first, at(10, 1, 15));
        QCOMPARE(titles[0].last, at(11, 13, 15));
        // The damaged picture counts: listing never decodes; the names that do not fit do not.
        QCOMPARE(titles[1].title, QStringLiteral("Radar US"));
        // Twenty counted, the damaged picture included, spanning three days from day 9 late in the
        // evening.
        QCOMPARE(titles[1].count, 20);
        QCOMPARE(titles[1].first, at(9, 23, 0));
        QCOMPARE(titles[1].last, at(11, 19, 20));
    }

    // Each row names a title, a range and, for Between only, its two ends; expected holds
    // positions in archive.of(title), which rangeSelection turns into paths.
    void rangeSelection_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<TimeRange>("range");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("all, in time order")
            << "Radar US" << TimeRange::All << QDateTime() << QDateTime()
            << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        // The hour is counted back from the title's newest picture, not from the clock, so only
        // position 19 is inside it and position 18 must be more than an hour older.
        QTest::newRow("last hour ends at the newest picture")
            << "Radar US" << TimeRange::LastHour << QDateTime() << QDateTime() << QList<int>{19};
        // Eleven pictures, positions 9 to 19, lie within 24 hours of the newest one.
        QTest::newRow("last 24 hours") << "Radar US" << TimeRange::Last24Hours << QDateTime() << QDateTime()
                                       << QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        // 05:15 and 13:15 are exact picture times and both are kept, giving positions 1 to 3.
        QTest::newRow("between, both ends inclusive")
            << "Cam Harbour" << TimeRange::Between << at(10, 5, 15) << at(10, 13, 15) << QList<int>{1, 2, 3};
        QTest::newRow("between, nothing inside")
            << "Cam Harbour" << TimeRange::Between << at(10, 2, 0) << at(10, 5, 0) << QList<int>{};
        // Ends given the wrong way round select nothing; they are not swapped.
        QTest::newRow("between, reversed ends")
            << "Cam Harbour" << TimeRange::Between << at(10, 13, 15) << at(10, 5, 15) << QList<int>{};
        // Radar is the start of Radar US but is not a title of its own, so titles are matched
        // whole and nothing is selected.
        QTest::newRow("unknown title")
            << "Radar" << TimeRange::All << QDateTime() << QDateTime() << QList<int>{};
    }

    // Collects the selected paths in their order and checks every picture carries the requested
    // title.
    void rangeSelection()
    {
        QFETCH(QString, title);
        QFETCH(TimeRange, range);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QList<int>, expected);
        TimeLapseArchive archive;
        const QList<TimeLapseArchive::Entry> entries = archive.of(title);

        const QList<ArchivePicture> selected =
            ArchiveIndex::scan(archive.path()).select(title, range, from, to);

        // Comparing path lists as a whole checks both which pictures were chosen and that they
        // come in time order.
        QStringList paths;
        for (const ArchivePicture& picture : selected) {
            paths.append(picture.path);
            QCOMPARE(picture.title, title);
        }
        QStringList expectedPaths;
        // Time and type are checked pairwise, the selected picture at the same position as the
        // expected one.
        for (const int index : expected) {
            expectedPaths.append(entries[index].path);
            QCOMPARE(selected[expectedPaths.size() - 1].taken, entries[index].taken);
            QCOMPARE(selected[expectedPaths.size() - 1].type, entries[index].type);
        }
        QCOMPARE(paths, expectedPaths);
    }

    // Accepted names are a title, a space, a time stamp of six dash-separated fields and a picture
    // type; every rejected row expects empty title and type.
    void nameParsing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");

        // The title keeps its inner spaces and its dash; only the last part before the type is the
        // stamp.
        QTest::newRow("title with spaces") << "Cam - North Pier 2024-03-10-01-15-00.PNG"
                                           << "Cam - North Pier"
                                           << "PNG";
        // The type is returned in upper case whatever case the name used.
        QTest::newRow("lower-case type") << "Radar 2024-03-10-01-15-00.pcx"
                                         << "Radar"
                                         << "PCX";
        QTest::newRow("webp") << "Loop 2024-03-10-01-15-00.WEBP"
                              << "Loop"
                              << "WEBP";
        // A name that starts straight with the space and stamp has no title and is rejected as a
        // whole.
        QTest::newRow("no title") << " 2024-03-10-01-15-00.JPG"
                                  << ""
                                  << "";
        QTest::newRow("no time stamp") << "Radar latest.JPG"
                                       << ""
                                       << "";
        // Day 30 of month 2 does not exist, so a stamp with the right layout but no real moment is
        // rejected.
        QTest::newRow("no real moment") << "Radar 2024-02-30-10-00-00.JPG"
                                        << ""
                                        << "";
        // Only picture types are accepted; ERR is refused.
        QTest::newRow("type not a picture") << "Radar 2024-03-10-01-15-00.ERR"
                                            << ""
                                            << "";
        // A trailing extra suffix means the name does not end in a picture type, so a file still
        // being written is not listed.
        QTest::newRow("unfinished export") << "Radar 2024-03-10-01-15-00.JPG.partial"
                                           << ""
                                           << "";
    }

    // For a rejected name the path must also be empty, and for an accepted one set; every accepted
    // row shares the stamp for at(10, 1, 15).
    void nameParsing()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, type);
        const ArchivePicture picture = ArchiveIndex::parseName(name);
        QCOMPARE(picture.title, title);
        QCOMPARE(picture.type, type);
        QCOMPARE(picture.path.isEmpty(), title.isEmpty());
        if (!title.isEmpty()) {
            QCOMPARE(picture.taken, at(10, 1, 15));
        }
    }

    // A folder that does not exist yields an empty index rather than an error.
    void missingFolderListsNothing()
    {
        QVERIFY(ArchiveIndex::scan(QStringLiteral("/nonexistent/archive")).titles().isEmpty());
    }
};

// A GUI-less test main: only a core application object is made, which the file scanning needs.
QTEST_GUILESS_MAIN(tst_ArchiveIndex)
#include "tst_ArchiveIndex.moc"
