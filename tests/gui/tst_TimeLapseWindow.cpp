/*
 * Exercises the time-lapse viewer window on a generated picture archive: listing titles, stepping
 * and playing one title's pictures from the keyboard, reporting unreadable pictures, sharing room
 * between the title list, picture and progress row, and the help page's wording. Most tests build
 * a TimeLapseArchive, then a RadarWindow that opens its folder, waits for the listing to finish
 * and selects the "Radar US" title. What the picture area and moment label show is then checked
 * against the colour and time the archive recorded for each entry. FakePrompts answers the save
 * dialog for exports, and Logs collects the error lines.
 */
#include "cycle/Logs.h"
#include "support/FakePrompts.h"
#include "support/TimeLapseArchive.h"
#include "viewer/TimeLapseWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Allows each colour channel of the decoded pixel to differ from the recorded colour by up to 24.
bool closeTo(QRgb actual, const QColor& expected)
{
    const int tolerance = 24;
    return qAbs(qRed(actual) - expected.red()) <= tolerance &&
           qAbs(qGreen(actual) - expected.green()) <= tolerance &&
           qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

QString momentOf(const TimeLapseArchive::Entry& entry)
{
    // The form of the time the moment label starts with.
    return entry.taken.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void damage(const QString& path)
{
    QFile file(path);
    // Truncates and writes plain text, so the file keeps its name but no longer decodes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a picture at all");
}

// The window on the archive's "Radar US" pictures, shown and laid out.
struct RadarWindow
{
    // Opens the folder, waits up to 60 seconds for the listing, then looks up the controls by
    // object name and selects "Radar US".
    explicit RadarWindow(const TimeLapseArchive& archive) : window(logs, prompts)
    {
        window.openFolder(archive.path());
        if (!QTest::qWaitFor([this] { return !window.isReadingArchive(); }, 60000)) {
            // Aborts the whole run, since the lookups below need a listed folder.
            qFatal("the archive folder was never listed");
        }
        titles = window.findChild<QTreeWidget*>(QStringLiteral("titleList"));
        picture = window.findChild<PictureArea*>(QStringLiteral("timeLapsePicture"));
        moment = window.findChild<QLabel*>(QStringLiteral("momentLabel"));
        titles->setCurrentItem(titles->findItems(QStringLiteral("Radar US"), Qt::MatchExactly).constFirst());
    }

    // Declared before window, so both are constructed before the window that takes them and
    // destroyed after it.
    Logs logs;
    FakePrompts prompts;
    TimeLapseWindow window;
    QTreeWidget* titles = nullptr;
    PictureArea* picture = nullptr;
    QLabel* moment = nullptr;
};

} // namespace

class tst_TimeLapseWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replayFromTheKeyboard()
    {
        TimeLapseArchive archive;
        // Entries in the order the window steps through them, so radar[i] is what position i
        // shows.
        const QList<TimeLapseArchive::Entry> radar = archive.of(QStringLiteral("Radar US"));
        Logs logs;
        FakePrompts prompts;
        TimeLapseWindow window(logs, prompts);
        window.resize(640, 560);
        window.openFolder(archive.path());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isReadingArchive(), 60000);

        auto* titles = window.findChild<QTreeWidget*>(QStringLiteral("titleList"));
        // Two titles, "Radar US" second, with 20 pictures in its count column.
        QCOMPARE(titles->topLevelItemCount(), 2);
        QCOMPARE(titles->topLevelItem(1)->text(0), QStringLiteral("Radar US"));
        QCOMPARE(titles->topLevelItem(1)->text(1), QStringLiteral("20"));
        titles->setCurrentItem(titles->topLevelItem(1));
        QCOMPARE(window.selection().size(), 20);

        auto* picture = window.findChild<PictureArea*>(QStringLiteral("timeLapsePicture"));
        auto* moment = window.findChild<QLabel*>(QStringLiteral("momentLabel"));
        picture->setFocus();
        // True once position, centre pixel colour and moment label all match entry index.
        const auto shows = [&](int index) {
            return window.position() == index && !picture->image().isNull() &&
                   closeTo(picture->image().pixel(picture->image().rect().center()), radar[index].colour) &&
                   moment->text().startsWith(
                       radar[index].taken.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        };
        QTRY_VERIFY(shows(0));
        // Left at the first picture stays there.
        QTest::keyClick(&window, Qt::Key_Left);
        QVERIFY(shows(0));
        for (int index = 1; index <= 3; ++index) {
            // Keys go to whichever widget has focus, as a user's would.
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
        // Reaching position 8 means play went past the damaged picture 4.
        QTRY_VERIFY(window.position() >= 8);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!window.isPlaying());
        QCOMPARE(logs.errorLines().size(), 1);
        QVERIFY(logs.errorLines()[0].contains(radar[4].path));
        const int stopped = window.position();
        // After stopping, 200 ms with no movement shows the timer is really off.
        QTest::qWait(200);
        QCOMPARE(window.position(), stopped);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(window.isPlaying());
        // Escape both hides the window and stops playback.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.isPlaying());
    }

    // The count of unreadable pictures and their reasons show in the window itself: found by the
    // replay's decoding ahead, or by an export, which reads every picture of the range.
    void skippedPicturesShowInTheWindow_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QList<int>>("skipped");

        // Replay finds only picture 4 while decoding ahead; an export reads the whole range and
        // also finds the damaged picture 15.
        QTest::newRow("replay, the first frames") << false << QList<int>{4};
        QTest::newRow("export, the whole range") << true << QList<int>{4, 15};
    }

    void skippedPicturesShowInTheWindow()
    {
        QFETCH(bool, exporting);
        QFETCH(QList<int>, skipped);

        TimeLapseArchive archive;
        const QList<TimeLapseArchive::Entry> radar = archive.of(QStringLiteral("Radar US"));
        // Damaged before the window opens, so only decoding can find it.
        damage(radar[15].path);
        RadarWindow radarWindow(archive);
        TimeLapseWindow& window = radarWindow.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* count = window.findChild<QLabel*>(QStringLiteral("skippedLabel"));
        QVERIFY(count);
        QTRY_COMPARE(count->text(), QStringLiteral("1 picture skipped"));

        QTemporaryDir output;
        if (exporting) {
            // The save dialog answers with this path; the export is done once the file exists and
            // the progress bar is hidden.
            radarWindow.prompts.saveAnswer = output.filePath(QStringLiteral("radar.webp"));
            window.findChild<QPushButton*>(QStringLiteral("saveAnimationButton"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(*radarWindow.prompts.saveAnswer), 30000);
            QTRY_VERIFY(!window.findChild<QProgressBar*>(QStringLiteral("exportProgress"))->isVisible());
        }

        // Pluralised by count: one gives "1 picture skipped", two gives "2 pictures skipped".
        QCOMPARE(count->text(), QStringLiteral("%1 picture%2 skipped")
                                    .arg(skipped.size())
                                    .arg(skipped.size() == 1 ? QString() : QStringLiteral("s")));
        QVERIFY(count->isVisible());
        // One tooltip line per skipped picture, "file name: reason", in archive order.
        const QStringList reasons = count->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(reasons.size(), skipped.size());
        for (qsizetype line = 0; line < skipped.size(); ++line) {
            const QString name = QFileInfo(radar[skipped[line]].path).fileName();
            QVERIFY2(reasons[line].startsWith(name + QStringLiteral(": ")), qPrintable(reasons[line]));
            QVERIFY2(reasons[line].size() > name.size() + 2, "a reason follows the name");
        }
        QCOMPARE(count->accessibleDescription(), count->toolTip());
        // The error log still has its line, once for each picture.
        QCOMPARE(radarWindow.logs.errorLines().size(), skipped.size());

        // Another title has nothing skipped, and the count says nothing.
        radarWindow.titles->setCurrentItem(
            radarWindow.titles->findItems(QStringLiteral("Cam Harbour"), Qt::MatchExactly).constFirst());
        // Switching title clears the count and its tooltip.
        QCOMPARE(count->text(), QString());
        QCOMPARE(count->toolTip(), QString());
    }

    void homeAndEndGoToTheEnds_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");

        const QString picture = QStringLiteral("timeLapsePicture");
        // Rows give the focused widget, start position, whether playing, the key and the expected
        // position; 19 is the last of 20 pictures.
        QTest::newRow("End from the first") << picture << 0 << false << int(Qt::Key_End) << 19;
        QTest::newRow("Home from the middle") << picture << 7 << false << int(Qt::Key_Home) << 0;
        QTest::newRow("Home while playing stops there") << picture << 7 << true << int(Qt::Key_Home) << 0;
        QTest::newRow("End with the Play button focused")
            << QStringLiteral("playButton") << 3 << false << int(Qt::Key_End) << 19;
    }

    void homeAndEndGoToTheEnds()
    {
        QFETCH(QString, focus);
        QFETCH(int, start);
        QFETCH(bool, playing);
        QFETCH(int, key);
        QFETCH(int, expected);

        TimeLapseArchive archive;
        const QList<TimeLapseArchive::Entry> radar = archive.of(QStringLiteral("Radar US"));
        RadarWindow radarWindow(archive);
        TimeLapseWindow& window = radarWindow.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The slider sets the position directly.
        window.findChild<QSlider*>(QStringLiteral("positionSlider"))->setValue(start);
        QCOMPARE(window.position(), start);
        window.findChild<QWidget*>(focus)->setFocus();
        if (playing) {
            // The slowest speed, so playback moves little before the key arrives.
            window.findChild<QSpinBox*>(QStringLiteral("speedBox"))->setValue(1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(window.isPlaying());
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        // Home and End stop playback and land on the end, with picture and label following.
        QVERIFY(!window.isPlaying());
        QCOMPARE(window.position(), expected);
        QTRY_VERIFY(!radarWindow.picture->image().isNull() &&
                    closeTo(radarWindow.picture->image().pixel(radarWindow.picture->image().rect().center()),
                            radar[expected].colour));
        QVERIFY(radarWindow.moment->text().startsWith(momentOf(radar[expected])));
    }

    // The list of titles takes a few rows; what the window grows by goes to the picture.
    void pictureTakesTheRoom_data()
    {
        QTest::addColumn<int>("extraTitles");
        QTest::addColumn<int>("rowsShown");

        QTest::newRow("two titles, both in view") << 0 << 2;
        QTest::newRow("twelve titles, a few in view") << 10 << 4;
    }

    void pictureTakesTheRoom()
    {
        QFETCH(int, extraTitles);
        QFETCH(int, rowsShown);

        TimeLapseArchive archive;
        // Each extra file is one gray PNG under its own title.
        for (int title = 0; title < extraTitles; ++title) {
            QFile file(
                QDir(archive.path()).filePath(QStringLiteral("Cam %1 2024-03-10-12-00-00.PNG").arg(title)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                TimeLapseArchive::encode(Qt::gray, TimeLapseArchive::PictureSize, QStringLiteral("PNG")));
        }
        RadarWindow radarWindow(archive);
        TimeLapseWindow& window = radarWindow.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* titles = radarWindow.titles;
        QCOMPARE(titles->topLevelItemCount(), 2 + extraTitles);

        const int rowHeight = titles->visualItemRect(titles->topLevelItem(0)).height();
        // Rows in view are viewport height divided by row height; with twelve titles only four
        // fit.
        const int listed = titles->viewport()->height() / rowHeight;
        QCOMPARE(listed, rowsShown);
        // A scroll range appears only when titles outnumber the visible rows.
        QCOMPARE(titles->verticalScrollBar()->maximum() > 0, extraTitles > 0);
        QVERIFY(!titles->horizontalScrollBar()->isVisible());
        QVERIFY2(
            radarWindow.picture->height() > window.height() / 2,
            qPrintable(QStringLiteral("%1 of %2").arg(radarWindow.picture->height()).arg(window.height())));

        const QSize listBefore = titles->size();
        const QSize pictureBefore = radarWindow.picture->size();
        // All growth goes to the picture while the list keeps its height.
        window.resize(window.size() + QSize(200, 300));
        QTRY_COMPARE(radarWindow.picture->size(), pictureBefore + QSize(200, 300));
        QCOMPARE(titles->height(), listBefore.height());
    }

    // Saving shows its progress and Cancel in a row that holds its place, so the picture stays put.
    void progressRowKeepsThePicturePut()
    {
        TimeLapseArchive archive;
        RadarWindow radarWindow(archive);
        TimeLapseWindow& window = radarWindow.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* progress = window.findChild<QProgressBar*>(QStringLiteral("exportProgress"));
        // Flushes pending layout requests so geometries are read after layout settles.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect before = radarWindow.picture->geometry();

        QTemporaryDir output;
        radarWindow.prompts.saveAnswer = output.filePath(QStringLiteral("radar.webp"));
        window.findChild<QPushButton*>(QStringLiteral("saveAnimationButton"))->click();
        // The progress row appears as soon as the export starts.
        QVERIFY(progress->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(radarWindow.picture->geometry(), before);

        QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), 30000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The picture's geometry is unchanged both while the row shows and after it hides.
        QCOMPARE(radarWindow.picture->geometry(), before);
        QVERIFY(QFile::exists(*radarWindow.prompts.saveAnswer));
    }

    // The help page of the window names each of its controls, ranges and keys as the window shows them.
    void helpPageNamesEveryControlAndKey()
    {
        QFile help(QStringLiteral(TAVELIN_TIME_LAPSE_HELP));
        QVERIFY2(help.open(QIODevice::ReadOnly), qPrintable(help.fileName()));
        // Two HTML entities are decoded so texts holding an ellipsis or apostrophe can match.
        const QString page = QString::fromUtf8(help.readAll())
                                 .replace(QStringLiteral("&hellip;"), QStringLiteral("\u2026"))
                                 .replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        Logs logs;
        FakePrompts prompts;
        TimeLapseWindow window(logs, prompts);

        QStringList names;
        // Names are gathered from button texts, buddy label texts without the colon, range items
        // and shortcut keys.
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            names.append(button->text());
        }
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) {
                names.append(label->text().remove(QLatin1Char(':')));
            }
        }
        auto* range = window.findChild<QComboBox*>(QStringLiteral("rangeBox"));
        for (int item = 0; item < range->count(); ++item) {
            names.append(range->itemText(item));
        }
        // Qt's short name for the key is not the one written on it.
        const QHash<QString, QString> spoken = {{QStringLiteral("Esc"), QStringLiteral("Escape")}};
        for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            const QString key = shortcut->key().toString();
            names.append(spoken.value(key, key));
        }
        // At least 20 names, so an empty or partial lookup cannot pass.
        QVERIFY(names.size() >= 20);
        for (QString name : names) {
            // Removes ampersand mnemonic markers before searching the page.
            name.remove(QLatin1Char('&'));
            QVERIFY2(page.contains(name), qPrintable(name));
        }
    }

    void emptyOrMissingFolder()
    {
        Logs logs;
        FakePrompts prompts;
        TimeLapseWindow window(logs, prompts);
        // The folder does not exist; the listing must still finish.
        window.openFolder(QStringLiteral("/nonexistent/archive"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isReadingArchive(), 60000);
        QCOMPARE(window.findChild<QTreeWidget*>(QStringLiteral("titleList"))->topLevelItemCount(), 0);
        QVERIFY(window.selection().isEmpty());
        // Space with nothing selected does not start playback.
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(!window.isPlaying());
        // The status label explains the empty result.
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("timeLapseStatus"))->text().isEmpty());
    }
};

QTEST_MAIN(tst_TimeLapseWindow)
#include "tst_TimeLapseWindow.moc"
