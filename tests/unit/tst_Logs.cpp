/*
 * Checks the Logs object that holds the status line, its colour and the activity and error lists,
 * together with the free helpers statusColourValue and timeStamp. Each test builds its own Logs,
 * so no state carries from one to the next. The error-log test also records the errorLineAdded
 * signal to see when old lines start to drop.
 */
#include "cycle/Logs.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

class tst_Logs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheDesignNote()
    {
        Logs logs;
        QCOMPARE(logs.statusText(), QStringLiteral("Note: This program requires Active Desktop."));
        QCOMPARE(logs.statusColour(), StatusColour::Yellow);
        QVERIFY(logs.activityLines().isEmpty());
        QVERIFY(logs.errorLines().isEmpty());
    }

    void colours_data()
    {
        QTest::addColumn<StatusColour>("colour");
        QTest::addColumn<QColor>("value");
        // Each StatusColour maps to one fixed RGB value; green is the half-bright 128, not 255.
        QTest::newRow("yellow") << StatusColour::Yellow << QColor(255, 255, 0);
        QTest::newRow("lime") << StatusColour::Lime << QColor(0, 255, 0);
        QTest::newRow("green") << StatusColour::Green << QColor(0, 128, 0);
        QTest::newRow("red") << StatusColour::Red << QColor(255, 0, 0);
    }

    void colours()
    {
        QFETCH(StatusColour, colour);
        QFETCH(QColor, value);
        QCOMPARE(statusColourValue(colour), value);
    }

    void errorLogStopsGrowingAt3601Lines()
    {
        Logs logs;
        // Argument 1 of each recorded errorLineAdded emission is the bool the test reads. It is
        // false while the list still grows and true once an addition has dropped the first line.
        QSignalSpy added(&logs, &Logs::errorLineAdded);
        for (int line = 1; line <= 3600; ++line) {
            logs.addErrorLine(QString::number(line));
        }
        QCOMPARE(logs.errorLines().size(), 3600);

        // 3601 is the cap: the 3601st line still fits, and nothing is dropped yet.
        logs.addErrorLine(QStringLiteral("3601"));
        QCOMPARE(logs.errorLines().size(), 3601);
        QCOMPARE(logs.errorLines().first(), QStringLiteral("1"));
        QCOMPARE(added.last().at(1).toBool(), false);

        // From the 3602nd line on, each addition drops the oldest line. The size stays 3601 while
        // the first line moves from "1" to "2", then to "3".
        logs.addErrorLine(QStringLiteral("3602"));
        QCOMPARE(logs.errorLines().size(), 3601);
        QCOMPARE(logs.errorLines().first(), QStringLiteral("2"));
        QCOMPARE(logs.errorLines().last(), QStringLiteral("3602"));
        QCOMPARE(added.last().at(1).toBool(), true);

        logs.addErrorLine(QStringLiteral("3603"));
        QCOMPARE(logs.errorLines().size(), 3601);
        QCOMPARE(logs.errorLines().first(), QStringLiteral("3"));
    }

    void activityLogClears()
    {
        Logs logs;
        logs.addActivityLine(QStringLiteral("a"));
        logs.addActivityLine(QStringLiteral("b"));
        QCOMPARE(logs.activityLines(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        logs.clearActivityLog();
        QVERIFY(logs.activityLines().isEmpty());
    }

    void timeStampUsesLongTimeThenShortDate()
    {
        const auto expected = [] {
            const QLocale locale = QLocale::system();
            return QLatin1Char('[') + locale.toString(QTime::currentTime(), QLocale::LongFormat) +
                   QLatin1Char(' ') + locale.toString(QDate::currentDate(), QLocale::ShortFormat) +
                   QStringLiteral("] ");
        };
        // The clock may tick between the two readings; the stamp matches one side of it.
        const QString before = expected();
        const QString stamp = timeStamp();
        const QString after = expected();
        // On failure the actual stamp is printed, since a locale mismatch is easiest to see in the
        // text itself.
        QVERIFY2(stamp == before || stamp == after, qPrintable(stamp));
    }
};

QTEST_GUILESS_MAIN(tst_Logs)
#include "tst_Logs.moc"
