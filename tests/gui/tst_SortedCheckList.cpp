/*
 * Exercises SortedCheckList, a checkable list widget that keeps its entries in case-insensitive
 * order however they arrive. Data-driven cases feed every insertion order of a list and compare
 * bulk setEntries with one-by-one addEntry, including the item flags. Other cases check that a
 * tick stays with its entry when later entries push it down, that clearEntries resets the tick
 * count too, that rows are at least one text line high at any font size, and that Tab and Space
 * work when the list sits among other focusable widgets.
 */
#include "app/SortedCheckList.h"
#include "config/DefaultCatalog.h"

#include <algorithm>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

class tst_SortedCheckList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The second column is what the list must show whatever the insertion order. "radar A"
    // precedes "Radar b" although 'R' sorts before 'r' by code point, so plain case-sensitive
    // sorting would fail this row. "Radar Mid-Atlantic" precedes "Radar Midwest" because '-' sorts
    // before 'w', and the bare "~u" comes last because '~' sorts after every letter.
    void staysSortedWhateverTheOrder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("case ignored")
            << QStringList{"sat US ~u", "Radar b ~u", "radar A ~u", "CAM x ~u", "cam Y ~u"}
            << QStringList{"CAM x ~u", "cam Y ~u", "radar A ~u", "Radar b ~u", "sat US ~u"};
        QTest::newRow("equal entries stand twice") << QStringList{"B ~u", "A ~u", "B ~u", "C ~u", "A ~u"}
                                                   << QStringList{"A ~u", "A ~u", "B ~u", "B ~u", "C ~u"};
        QTest::newRow("punctuation and digits")
            << QStringList{"Radar Midwest ~u", "Radar Mid-Atlantic ~u", "2 Cams ~u", "Radar Mississippi ~u",
                           "~u"}
            << QStringList{"2 Cams ~u", "Radar Mid-Atlantic ~u", "Radar Midwest ~u", "Radar Mississippi ~u",
                           "~u"};
    }
    void staysSortedWhateverTheOrder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, sorted);
        // std::next_permutation visits every order only when it starts from the lowest
        // arrangement, so the entries are sorted first. With duplicates each distinct order comes
        // once: five entries with two equal pairs give 5!/(2!·2!) = 30 orders.
        std::sort(entries.begin(), entries.end());
        int orders = 0;
        do {
            // A fresh list for each order, so entries from the previous permutation never carry
            // over.
            SortedCheckList list;
            for (const QString& entry : entries) {
                list.addEntry(entry);
            }
            QCOMPARE(list.entries(), sorted);
            ++orders;
        } while (std::next_permutation(entries.begin(), entries.end()));
        // Guards against a data row whose entries have only one order, which would run the loop
        // once and prove nothing about order independence.
        QVERIFY(orders > 1);
    }

    // The rows cover the shipped catalog, entries equal but for case, duplicates, non-ASCII
    // letters, signs such as '[' and '_' that lie between the upper- and lowercase ASCII letters,
    // and an empty list. Each row is only compared with what addEntry yields, so the test fixes
    // consistency between the two paths rather than one particular order.
    void setEntriesMatchesAddingOneByOne_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("defaults") << DefaultCatalog::entries();
        QTest::newRow("equal but for case, in the order given")
            << QStringList{"radar b ~u", "Cam ~u", "Radar B ~u", "cam ~u", "RADAR B ~u", "CAM ~u"};
        QTest::newRow("equal entries") << QStringList{"B ~u", "A ~u", "B ~u", "A ~u"};
        QTest::newRow("signs between the cases, and non-ASCII letters")
            << QStringList{QStringLiteral("z\u00fcrich ~u"),
                           "Zebra ~u",
                           QStringLiteral("\u00c4pfel ~u"),
                           "_y ~u",
                           "[x] ~u",
                           "a ~u",
                           QStringLiteral("\u00e4PFEL ~u"),
                           "@ ~u",
                           "A ~u"};
        QTest::newRow("none") << QStringList{};
    }
    void setEntriesMatchesAddingOneByOne()
    {
        QFETCH(QStringList, entries);
        SortedCheckList oneByOne;
        for (const QString& entry : entries) {
            oneByOne.addEntry(entry);
        }
        SortedCheckList bulk;
        // The bulk list starts with a ticked entry, which shows that setEntries replaces the old
        // entries and drops their ticks rather than appending.
        bulk.addEntry(QStringLiteral("an earlier entry ~u"));
        bulk.setTicked(0, true);

        bulk.setEntries(entries);

        QCOMPARE(bulk.entries(), oneByOne.entries());
        // Every entry set in bulk arrives unticked; for the "none" row both sides are empty lists.
        QCOMPARE(bulk.ticks(), QList<bool>(entries.size(), false));
        // Items made in bulk must carry the same flags, such as user-checkable, as items made by
        // addEntry.
        for (int index = 0; index < bulk.count(); ++index) {
            QCOMPARE(bulk.model()->index(index, 0).flags(), oneByOne.model()->index(index, 0).flags());
        }
    }

    void defaultsSortWithAirportNorthFirst()
    {
        SortedCheckList list;
        for (const QString& entry : DefaultCatalog::entries()) {
            list.addEntry(entry);
        }
        const QStringList entries = list.entries();
        // The count and the first and last entries tie this test to the current DefaultCatalog
        // contents, so changing the catalog means updating them.
        QCOMPARE(entries.size(), 41);
        QVERIFY(entries.first().startsWith(QStringLiteral("CAM DFW Airport North ~")));
        QVERIFY(entries.last().startsWith(QStringLiteral("Sat US ~")));
        // is_sorted with a strict less-than accepts equal neighbours, so entries equal but for
        // case still pass.
        QVERIFY(
            std::is_sorted(entries.cbegin(), entries.cend(), [](const QString& left, const QString& right) {
                return QString::compare(left, right, Qt::CaseInsensitive) < 0;
            }));
    }

    void ticksFollowTheirItems()
    {
        SortedCheckList list;
        list.addEntry(QStringLiteral("M ~u"));
        list.addEntry(QStringLiteral("Z ~u"));
        // "M" is ticked at row 0. Adding "A" sorts in at row 0 and pushes "M" to row 1, so the
        // tick must move with it, giving false, true, false.
        list.setTicked(0, true);
        list.addEntry(QStringLiteral("A ~u"));
        QCOMPARE(list.entries(), (QStringList{"A ~u", "M ~u", "Z ~u"}));
        QCOMPARE(list.ticks(), (QList<bool>{false, true, false}));
        QCOMPARE(list.tickedCount(), 1);
        QVERIFY(list.isTicked(1));
        QVERIFY(!list.isTicked(0));

        list.tickAll(true);
        QCOMPARE(list.tickedCount(), 3);
        list.tickAll(false);
        QCOMPARE(list.tickedCount(), 0);
        // setTicks takes one flag per row, in row order.
        list.setTicks({true, false, true});
        QCOMPARE(list.ticks(), (QList<bool>{true, false, true}));
        QVERIFY(list.model()->index(0, 0).flags().testFlag(Qt::ItemIsUserCheckable));

        list.clearEntries();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.tickedCount(), 0);
    }

    void itemsAreAsHighAsTheirText_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("default font") << 0;
        QTest::newRow("large font") << 20;
    }

    // The row height must follow the widget's font: at least fontMetrics().height(), with the
    // second row not overlapping the first. The 20-point row fails if rows keep a height sized for
    // the default font.
    void itemsAreAsHighAsTheirText()
    {
        QFETCH(int, pointSize);
        SortedCheckList list;
        if (pointSize > 0) {
            QFont font = list.font();
            font.setPointSize(pointSize);
            list.setFont(font);
        }
        list.resize(377, 200);
        list.addEntry(QStringLiteral("B ~u"));
        list.addEntry(QStringLiteral("A ~u"));
        list.show();
        // visualRect only gives real geometry once the widget is laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect first = list.visualRect(list.model()->index(0, 0));
        QVERIFY2(first.height() >= list.fontMetrics().height(),
                 qPrintable(QStringLiteral("row %1 px for text %2 px")
                                .arg(first.height())
                                .arg(list.fontMetrics().height())));
        // QRect::bottom() is top() + height() - 1, so an equal value means the rows touch without
        // overlapping.
        QVERIFY(list.visualRect(list.model()->index(1, 0)).top() >= first.bottom());
    }

    // The list sits between two line edits. It must take focus from Tab and pass it on with the
    // next Tab, and after two Down presses Space must tick only row 1, "B".
    void tabReachesTheListAndSpaceTicks()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* before = new QLineEdit(&page);
        auto* list = new SortedCheckList(&page);
        auto* after = new QLineEdit(&page);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        list->addEntry(QStringLiteral("A ~u"));
        list->addEntry(QStringLiteral("B ~u"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Focus changes go through the window system, so the window is activated and focus is
        // polled with QTRY_VERIFY rather than checked at once.
        page.activateWindow();
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->ticks(), (QList<bool>{false, true}));
        QTest::keyClick(list, Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());
    }
};

QTEST_MAIN(tst_SortedCheckList)
#include "tst_SortedCheckList.moc"
