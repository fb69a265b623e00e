#include "cycle/Logs.h"
#include "support/FakePrompts.h"
#include "support/TimeLapseArchive.h"
#include "viewer/TimeLapseWindow.h"

#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

bool closeTo(QRgb actual, const QColor& expected)
{
    const int tolerance = 24;
    return qAbs(qRed(actual) - expected.red()) <= tolerance &&
           qAbs(qGreen(actual) - expected.green()) <= tolerance &&
           qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

} // namespace

class tst_TimeLapseWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replayFromTheKeyboard()
    {
        TimeLapseArchive archive;
        const QList<TimeLapseArchive::Entry> radar = archive.of(QStringLiteral("Radar US"));
        Logs logs;
        FakePrompts prompts;
        TimeLapseWindow window(logs, prompts);
        window.resize(640, 560);
        window.openFolder(archive.path());
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* titles = window.findChild<QTreeWidget*>(QStringLiteral("titleList"));
        QCOMPARE(titles->topLevelItemCount(), 2);
        QCOMPARE(titles->topLevelItem(1)->text(0), QStringLiteral("Radar US"));
        QCOMPARE(titles->topLevelItem(1)->text(1), QStringLiteral("20"));
        titles->setCurrentItem(titles->topLevelItem(1));
        QCOMPARE(window.selection().size(), 20);

        auto* picture = window.findChild<PictureArea*>(QStringLiteral("timeLapsePicture"));
        auto* moment = window.findChild<QLabel*>(QStringLiteral("momentLabel"));
        picture->setFocus();
        const auto shows = [&](int index) {
            return window.position() == index && !picture->image().isNull() &&
                   closeTo(picture->image().pixel(picture->image().rect().center()), radar[index].colour) &&
                   moment->text().startsWith(
                       radar[index].taken.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        };
        QTRY_VERIFY(shows(0));
        QTest::keyClick(&window, Qt::Key_Left);
        QVERIFY(shows(0));
        for (int index = 1; index <= 3; ++index) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTRY_VERIFY(shows(index));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTRY_VERIFY(shows(2));

        // Playing passes over the damaged picture 4 with one error line and goes on.
        window.findChild<QSpinBox*>(QStringLiteral("speedBox"))->setValue(30);
        picture->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(window.isPlaying());
        QTRY_VERIFY(window.position() >= 8);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!window.isPlaying());
        QCOMPARE(logs.errorLines().size(), 1);
        QVERIFY(logs.errorLines()[0].contains(radar[4].path));
        const int stopped = window.position();
        QTest::qWait(200);
        QCOMPARE(window.position(), stopped);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(window.isPlaying());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.isPlaying());
    }

    void emptyOrMissingFolder()
    {
        Logs logs;
        FakePrompts prompts;
        TimeLapseWindow window(logs, prompts);
        window.openFolder(QStringLiteral("/nonexistent/archive"));
        QCOMPARE(window.findChild<QTreeWidget*>(QStringLiteral("titleList"))->topLevelItemCount(), 0);
        QVERIFY(window.selection().isEmpty());
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(!window.isPlaying());
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("timeLapseStatus"))->text().isEmpty());
    }
};

QTEST_MAIN(tst_TimeLapseWindow)
#include "tst_TimeLapseWindow.moc"
