/*
 * Drives the floating picture window TForm3 through its designed state, first show, refits,
 * animation, load failures, menu options, user sizing and window commands, checking sizes, flags
 * and log output after each step. Each test gets a fresh temporary folder, CycleState, Settings,
 * Logs and form from init. The form reads and writes that same state, so tests set fields such as
 * LocalFile or SourceChanged before calling showPicture and read FirstShow or SourceChanged
 * afterwards. The frame allowance is fixed at 8 by 27, so a 400 by 300 picture gives an outer fit
 * of 408 by 327, the figure most expected sizes are traced from.
 */
#include "AspectFit.h"
#include "PictureLoader.h"
#include "TForm3.h"

#include <memory>
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixed frame size that init hands to the form, so every expected outer size here is the client
// size plus 8 wide and 27 high.
const QSize Allowance(8, 27);
// Expected window title once a picture has been shown, and the title kept after a load failure.
const QString SourceLine = QStringLiteral("Radar US ~ http://127.0.0.1/radar.jpg");

} // namespace

// QtTest runs the private slots in declared order, each between init and cleanup, so no test sees
// another's form or files.
class tst_TForm3 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void designedState();
    void firstShowMeasuresPicture();
    void firstShowResetsOptions();
    void refitOnSourceChange();
    void animationAndStillPicture();
    void loadFailure_data();
    void loadFailure();
    void stayOnTopTwice();
    void transparency_data();
    void transparency();
    void closeHidesAndUnticks();
    void imageSize100();
    void imageSize100BeforeAnyPicture();
    void sizingDragSnaps_data();
    void sizingDragSnaps();
    void dragEndingAtNormalSizeChangesNothing();
    void resizeEndDetector();
    void maximizeAndRestoreCommands();
    void maximizeBeforeMeasurement();
    void windowStateChangesFeedCommands();
    void doubleClickAndContextMenu();

private:
    // Saves a solid picture of the given type and size where localFileFor puts it in the data
    // folder, returning its path, or an empty string if Qt could not write it.
    QString writePicture(const QString& type, QSize size, QColor colour = Qt::darkCyan);
    void showStill(QSize size);
    // Client size plus the fixed allowance, which is the outer size the form works with when it
    // fits and snaps.
    QSize outerSize() const { return m_form->size() + Allowance; }

    std::unique_ptr<QTemporaryDir> m_folder;
    CycleState m_state;
    Settings m_settings;
    // Logs and form are held by pointer so cleanup can destroy them in a set order.
    std::unique_ptr<Logs> m_logs;
    // Built on m_state, m_settings and *m_logs, so it must be destroyed before any of them.
    std::unique_ptr<TForm3> m_form;
};

void tst_TForm3::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // m_state is a member reused across tests, so it is reset before the form is built on it.
    m_state = CycleState();
    m_state.DataFolder = m_folder->path() + QLatin1Char('/');
    m_state.SourceLine = SourceLine;
    m_state.SourceTitle = QStringLiteral("Radar US");
    m_state.ResultText = QStringLiteral("HTTP/1.0 200 OK");
    m_settings = Settings();
    // Set to "1" so closeHidesAndUnticks can see close turn it to "0".
    m_settings.displayinfloatingwindow = QStringLiteral("1");
    m_logs = std::make_unique<Logs>();
    m_form = std::make_unique<TForm3>(m_state, m_settings, *m_logs);
    // The form asks this source for its frame size instead of the window system, so sizes stay the
    // same on any desktop.
    m_form->setFrameAllowanceSource([] { return Allowance; });
}

void tst_TForm3::cleanup()
{
    // Form first, because it refers to the logs and state; the folder goes last with the pictures
    // in it.
    m_form.reset();
    m_logs.reset();
    m_folder.reset();
}

QString tst_TForm3::writePicture(const QString& type, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = localFileFor(m_state.DataFolder, type);
    // Qt names the JPEG writer "jpeg", so "JPG" is mapped; other types are passed as given.
    if (!picture.save(path, type == QLatin1String("JPG") ? "jpeg" : type.toLatin1().constData())) {
        return QString();
    }
    return path;
}

void tst_TForm3::showStill(QSize size)
{
    // BMP takes the still-picture path rather than the animation path.
    m_state.ImageExt = QStringLiteral("BMP");
    m_state.LocalFile = writePicture(m_state.ImageExt, size);
    QVERIFY(!m_state.LocalFile.isEmpty());
    // showPicture returns false on a load failure, which ends the calling test here.
    QVERIFY(m_form->showPicture());
}

void tst_TForm3::designedState()
{
    TForm3& form = *m_form;
    QCOMPARE(form.objectName(), QStringLiteral("Form3"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Please Wait..."));
    // Designed size before any picture; maximizeBeforeMeasurement and imageSize100BeforeAnyPicture
    // rely on it.
    QCOMPARE(form.size(), QSize(185, 89));
    QCOMPARE(form.windowOpacity(), 1.0);
    QVERIFY(form.isWindow());
    QCOMPARE(form.parentWidget(), nullptr);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::black));
    // Both stay zero until a picture has been measured.
    QCOMPARE(form.NormalWidth, 0.0L);
    QCOMPARE(form.FitWidth, 0);
    QVERIFY(!form.UserSizing);

    auto* image = form.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* animator = form.findChild<QLabel*>(QStringLiteral("RxGIFAnimator1"));
    QVERIFY(image && animator);
    QCOMPARE(image->geometry(), QRect(0, 0, 185, 89));
    QCOMPARE(animator->geometry(), QRect(0, 0, 25, 25));
    // Lets mouse events on the picture reach the form; doubleClickAndContextMenu relies on it.
    QVERIFY(image->testAttribute(Qt::WA_TransparentForMouseEvents));

    auto* menu = form.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->objectName(), QStringLiteral("StayOnTop1"));
    QCOMPARE(items[0]->text(), QStringLiteral("Stay On Top"));
    QVERIFY(items[0]->isCheckable());
    QVERIFY(!items[0]->isChecked());
    QCOMPARE(items[1]->objectName(), QStringLiteral("N1001"));
    QCOMPARE(items[1]->text(), QStringLiteral("Image Size 100%"));
    QCOMPARE(items[2]->text(), QStringLiteral("Transparency"));
    QCOMPARE(items[2]->menu()->objectName(), QStringLiteral("AlphaBlend1"));

    const QStringList names = {"N01", "N101", "N201", "N301", "N401", "N501", "N601", "N701", "N801", "N901"};
    const QStringList captions = {
        "0% Not (Transparent)", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%"};
    const QList<QAction*> transparency = items[2]->menu()->actions();
    QCOMPARE(transparency.size(), 10);
    // Only the first transparency item, full opacity, starts checked.
    for (int index = 0; index < 10; ++index) {
        QCOMPARE(transparency[index]->objectName(), names[index]);
        QCOMPARE(transparency[index]->text(), captions[index]);
        QVERIFY(transparency[index]->isCheckable());
        QCOMPARE(transparency[index]->isChecked(), index == 0);
    }
}

void tst_TForm3::firstShowMeasuresPicture()
{
    // Moved off the corner so the check below proves first show places the window at the origin.
    m_form->move(120, 90);
    showStill(QSize(400, 300));
    TForm3& form = *m_form;
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), SourceLine);
    // Fit is the picture plus the allowance: 400 + 8 = 408 and 300 + 27 = 327, and the normal size
    // starts equal to it.
    QCOMPARE(form.FitWidth, 408);
    QCOMPARE(form.FitHeight, 327);
    QCOMPARE(form.NormalWidth, 408.0L);
    QCOMPARE(form.NormalHeight, 327.0L);
    QCOMPARE(form.size(), QSize(400, 300));
    // QTRY because the window system may apply the move after showPicture returns.
    QTRY_COMPARE(form.pos(), QPoint(0, 0));
    // A good show clears FirstShow, so later shows skip the first-show steps.
    QCOMPARE(m_state.FirstShow, 0);
    QVERIFY(form.Image1->isVisible());
    QCOMPARE(form.Image1->size(), QSize(400, 300));
    QCOMPARE(form.Image1->pixmap().size(), QSize(400, 300));
    QVERIFY(!form.RxGIFAnimator1->isVisible());

    // A later picture of another size from the same source keeps the measured fit size.
    showStill(QSize(200, 200));
    QCOMPARE(form.FitWidth, 408);
    QCOMPARE(form.size(), QSize(400, 300));
}

void tst_TForm3::firstShowResetsOptions()
{
    m_form->show();
    // Options set before the first picture, which first show must undo.
    m_form->StayOnTop1->trigger();
    m_form->findChild<QAction*>(QStringLiteral("N701"))->trigger();
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Opacity is compared with alpha 78 out of 255, allowing one step either way.
    QVERIFY(qAbs(m_form->windowOpacity() - 78 / 255.0) <= 1 / 255.0);

    showStill(QSize(400, 300));
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_form->StayOnTop1->isChecked());
    QCOMPARE(m_form->windowOpacity(), 1.0);
    QVERIFY(m_form->findChild<QAction*>(QStringLiteral("N01"))->isChecked());
    QVERIFY(!m_form->findChild<QAction*>(QStringLiteral("N701"))->isChecked());

    // Without FirstShow the options stay as the user chose them.
    m_form->findChild<QAction*>(QStringLiteral("N301"))->trigger();
    showStill(QSize(400, 300));
    // 179 is the 30% row's alpha in transparency_data, kept because FirstShow is already cleared.
    QVERIFY(qAbs(m_form->windowOpacity() - 179 / 255.0) <= 1 / 255.0);
}

void tst_TForm3::refitOnSourceChange()
{
    showStill(QSize(400, 300));
    // On a real display the window system's answers to the first show must be in before the drag.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Outer size becomes 1024 by 768, as a user's drag would leave it.
    m_form->resize(QSize(1024, 768) - Allowance);
    m_state.SourceChanged = 1;
    m_state.LocalFile = writePicture(QStringLiteral("BMP"), QSize(100, 200));
    QVERIFY(m_form->showPicture());
    // showPicture consumes the source-change flag.
    QCOMPARE(m_state.SourceChanged, 0);
    // The measured 408 by 327 fit is refitted, not the new 100 by 200 picture: 1024 wide would
    // need 820 high, more than 768, so height limits and width is 408 * 768 / 327, about 958;
    // Image1 is then 958 - 8 by 768 - 27.
    QCOMPARE(outerSize(), QSize(958, 768));
    QCOMPARE(m_form->Image1->size(), QSize(950, 741));
    QVERIFY(m_form->Image1->hasScaledContents());
    // Refitting on a source change leaves the normal size as first measured.
    QCOMPARE(m_form->NormalWidth, 408.0L);
    QCOMPARE(m_form->NormalHeight, 327.0L);
}

void tst_TForm3::animationAndStillPicture()
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        // The test needs the external convert tool to build a real animated GIF, so it is skipped
        // where that is absent.
        QSKIP("ImageMagick's convert is not installed");
    }
    m_state.ImageExt = QStringLiteral("GIF");
    m_state.LocalFile = localFileFor(m_state.DataFolder, m_state.ImageExt);
    QProcess process;
    // Two 40 by 30 frames, red then blue, with a short delay, written as GIF to the path the form
    // will load.
    process.start(convert, {QStringLiteral("-delay"), QStringLiteral("5"), QStringLiteral("-size"),
                            QStringLiteral("40x30"), QStringLiteral("xc:red"), QStringLiteral("xc:blue"),
                            QStringLiteral("gif:") + m_state.LocalFile});
    // Allows up to 60 seconds for the tool to finish.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);

    QVERIFY(m_form->showPicture());
    QLabel* animator = m_form->RxGIFAnimator1;
    QVERIFY(animator->isVisible());
    QVERIFY(!m_form->Image1->isVisible());
    QVERIFY(m_form->Image1->pixmap().isNull());
    QVERIFY(animator->movie());
    QCOMPARE(animator->movie()->state(), QMovie::Running);
    // Fit is 40 + 8 by 30 + 27, the same sum as for a still picture.
    QCOMPARE(m_form->FitWidth, 48);
    QCOMPARE(m_form->FitHeight, 57);
    QCOMPARE(animator->size(), QSize(40, 30));
    // The file has no loop count: it would play once, but the viewer keeps it going.
    QSignalSpy frames(animator->movie(), &QMovie::frameChanged);
    // With two frames, four or more frame changes show playback went past the last frame at least
    // once.
    QTRY_VERIFY(frames.count() >= 4);
    QCOMPARE(animator->movie()->state(), QMovie::Running);

    m_state.ImageExt = QStringLiteral("BMP");
    m_state.LocalFile = writePicture(m_state.ImageExt, QSize(40, 30));
    // A still picture after an animation stops and drops the movie and hides the animator.
    QVERIFY(m_form->showPicture());
    QVERIFY(!animator->isVisible());
    QCOMPARE(animator->movie(), nullptr);
    QVERIFY(m_form->Image1->isVisible());
    QCOMPARE(m_form->Image1->pixmap().size(), QSize(40, 30));
}

void tst_TForm3::loadFailure_data()
{
    QTest::addColumn<QString>("imageExt");
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<QString>("closing");

    QTest::newRow("missing JPG") << QStringLiteral("JPG") << false
                                 << QStringLiteral("] Error loading image in window. ");
    QTest::newRow("type ERR") << QStringLiteral("ERR") << true
                              << QStringLiteral("] Error loading image in window. ");
    QTest::newRow("damaged PCX") << QStringLiteral("PCX") << true
                                 << QStringLiteral("] Error loading image in window. ");
    QTest::newRow("missing GIF") << QStringLiteral("GIF") << false
                                 << QStringLiteral("] Error loading image in window.");
}

void tst_TForm3::loadFailure()
{
    QFETCH(QString, imageExt);
    QFETCH(bool, writeFile);
    QFETCH(QString, closing);

    m_state.ImageExt = imageExt;
    m_state.LocalFile = localFileFor(m_state.DataFolder, imageExt);
    if (writeFile) {
        QFile file(m_state.LocalFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(imageExt == QLatin1String("PCX") ? QByteArray("\x0a\x05\x01\x08 short", 10)
                                                    : QByteArray("x"));
    }
    // The expected message comes from PictureLoader itself, GIF through loadFirstFrame and the
    // rest through loadStill, so the test follows the decoder's own wording.
    const QString message = imageExt == QLatin1String("GIF")
                                ? PictureLoader::loadFirstFrame(m_state.LocalFile).error
                                : PictureLoader::loadStill(m_state.LocalFile).error;
    QVERIFY(!message.isEmpty());

    QVERIFY(!m_form->showPicture());
    QCOMPARE(m_form->windowTitle(), SourceLine);
    // A failed show keeps FirstShow set and the fit unmeasured, so the next good picture still
    // gets the first-show steps.
    QCOMPARE(m_state.FirstShow, 1);
    QCOMPARE(m_form->FitWidth, 0);
    QCOMPARE(m_logs->errorLines().size(), 1);
    const QString line = m_logs->errorLines().constFirst();
    // Matches a leading bracket of two space-separated parts followed by "] "; the rest of the
    // line is compared exactly.
    const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+ [^\\]]+\\] "));
    const QRegularExpressionMatch match = stamp.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    // For the JPG row the line reads message, then "[HTTP/1.0 200 OK", then "] Error loading image
    // in window. ".
    QCOMPARE(line.mid(match.capturedLength()), message + QStringLiteral("[HTTP/1.0 200 OK") + closing);
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error loading in window image: Radar US"));
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    QVERIFY(m_form->Image1->pixmap().isNull());
    QCOMPARE(m_form->RxGIFAnimator1->movie(), nullptr);
}

void tst_TForm3::stayOnTopTwice()
{
    m_form->show();
    m_form->move(30, 40);
    const QPoint position = m_form->pos();
    const QSize size = m_form->size();
    // Qt hides a widget whose window flags change, so each toggle checks the form is visible again
    // with position and size kept.
    m_form->StayOnTop1->trigger();
    QVERIFY(m_form->StayOnTop1->isChecked());
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->pos(), position);
    QCOMPARE(m_form->size(), size);
    m_form->StayOnTop1->trigger();
    QVERIFY(!m_form->StayOnTop1->isChecked());
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->size(), size);
}

void tst_TForm3::transparency_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("alpha");
    // Expected alpha out of 255 for each item, compared with one step of tolerance.
    QTest::newRow("90%") << QStringLiteral("N901") << 26;
    QTest::newRow("80%") << QStringLiteral("N801") << 51;
    QTest::newRow("70%") << QStringLiteral("N701") << 78;
    QTest::newRow("60%") << QStringLiteral("N601") << 102;
    QTest::newRow("50%") << QStringLiteral("N501") << 128;
    QTest::newRow("40%") << QStringLiteral("N401") << 153;
    QTest::newRow("30%") << QStringLiteral("N301") << 179;
    QTest::newRow("20%") << QStringLiteral("N201") << 204;
    QTest::newRow("10%") << QStringLiteral("N101") << 229;
    QTest::newRow("0%") << QStringLiteral("N01") << 255;
}

void tst_TForm3::transparency()
{
    QFETCH(QString, item);
    QFETCH(int, alpha);
    m_form->show();
    // Start from another value, so that every row proves its own change.
    m_form
        ->findChild<QAction*>(item == QLatin1String("N501") ? QStringLiteral("N101") : QStringLiteral("N501"))
        ->trigger();
    QAction* action = m_form->findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();
    QVERIFY2(qAbs(m_form->windowOpacity() - alpha / 255.0) <= 1 / 255.0,
             qPrintable(QString::number(m_form->windowOpacity() * 255)));
    QVERIFY(action->isChecked());
    int checked = 0;
    for (QAction* each : m_form->AlphaBlend1->actions()) {
        checked += each->isChecked() ? 1 : 0;
    }
    // Exactly one item checked, so the menu behaves as an exclusive group.
    QCOMPARE(checked, 1);
}

void tst_TForm3::closeHidesAndUnticks()
{
    QSignalSpy closed(m_form.get(), &TForm3::closedByUser);
    m_form->show();
    // QPointer turns null if the form is deleted; after processEvents any deferred delete would
    // have run.
    QPointer<TForm3> form(m_form.get());
    QVERIFY(m_form->close());
    // Closing by the user hides the form, turns the setting off and emits closedByUser exactly
    // once, without deleting the form.
    QCOMPARE(m_settings.displayinfloatingwindow, QStringLiteral("0"));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_form->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!form.isNull());
}

void tst_TForm3::imageSize100()
{
    showStill(QSize(400, 300));
    m_form->resize(700, 500);
    m_form->move(50, 60);
    // A stale normal width of 700 proves Image Size 100% resets it from the fit.
    m_form->NormalWidth = 700;
    m_form->N1001->trigger();
    QCOMPARE(m_form->pos(), QPoint(0, 0));
    QCOMPARE(m_form->size(), QSize(400, 300));
    QCOMPARE(outerSize(), QSize(408, 327));
    QCOMPARE(m_form->NormalWidth, 408.0L);
    QCOMPARE(m_form->NormalHeight, 327.0L);
    QCOMPARE(m_form->Image1->size(), QSize(400, 300));
    // The animator is sized to the picture as well as Image1.
    QCOMPARE(m_form->RxGIFAnimator1->size(), QSize(400, 300));
}

void tst_TForm3::imageSize100BeforeAnyPicture()
{
    m_form->show();
    m_form->move(50, 60);
    // The slot is called directly; with no fit measured it moves to the origin and keeps the
    // designed size.
    m_form->N1001Click();
    QCOMPARE(m_form->pos(), QPoint(0, 0));
    QCOMPARE(m_form->size(), QSize(185, 89));
}

void tst_TForm3::sizingDragSnaps_data()
{
    QTest::addColumn<QSize>("dragged");
    QTest::addColumn<QSize>("snapped");
    // Traced from the 408 by 327 fit: 1024 by 768 is height-limited to 958 by 768; 112 by 700 is
    // width-limited to 112 by 89 (112 * 327 / 408 = 89.76, kept as 89); 111 by 700 would give 111
    // by 88 and 2000 by 89 would give 111 by 89, and both of those rows expect the drag left as
    // dragged.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(958, 768);
    QTest::newRow("112 x 700") << QSize(112, 700) << QSize(112, 89);
    QTest::newRow("111 wide stays") << QSize(111, 700) << QSize(111, 700);
    QTest::newRow("height limits under the floor") << QSize(2000, 89) << QSize(2000, 89);
}

void tst_TForm3::sizingDragSnaps()
{
    QFETCH(QSize, dragged);
    QFETCH(QSize, snapped);
    showStill(QSize(400, 300));
    const QSize imageBefore = m_form->Image1->size();

    // The size command still starts user sizing with extra low bits set.
    m_form->systemCommand(TForm3::SizeCommand | 0x0008);
    QVERIFY(m_form->UserSizing);
    m_form->resize(dragged - Allowance);
    // The end of the size-move loop is where the drag is snapped.
    m_form->exitSizeMove();
    QVERIFY(!m_form->UserSizing);
    QCOMPARE(outerSize(), snapped);
    // A snapped drag becomes the new normal size and the picture is refitted to it; an unsnapped
    // one leaves both as they were.
    if (snapped != dragged) {
        QCOMPARE(m_form->NormalWidth, (long double)snapped.width());
        QCOMPARE(m_form->NormalHeight, (long double)snapped.height());
        QCOMPARE(m_form->Image1->size(), snapped - Allowance);
        QCOMPARE(m_form->RxGIFAnimator1->size(), snapped - Allowance);
        QVERIFY(m_form->Image1->hasScaledContents());
    } else {
        QCOMPARE(m_form->NormalWidth, 408.0L);
        QCOMPARE(m_form->Image1->size(), imageBefore);
    }
}

void tst_TForm3::dragEndingAtNormalSizeChangesNothing()
{
    showStill(QSize(400, 300));
    // A normal size not in the picture's proportions; a drag ending exactly there is left alone.
    m_form->NormalWidth = 508;
    m_form->NormalHeight = 500;
    m_form->systemCommand(TForm3::SizeCommand);
    m_form->resize(QSize(508, 500) - Allowance);
    m_form->exitSizeMove();
    QCOMPARE(outerSize(), QSize(508, 500));
    QCOMPARE(m_form->Image1->size(), QSize(400, 300));

    // The end of a move without a size command changes nothing either.
    m_form->exitSizeMove();
    QCOMPARE(outerSize(), QSize(508, 500));
}

void tst_TForm3::resizeEndDetector()
{
    showStill(QSize(400, 300));
    m_form->move(100, 100);
    QVERIFY(!m_form->UserSizing);
    // The user's drag: a resize that the window did not make itself.
    m_form->resize(QSize(1024, 768) - Allowance);
    // A resize the form did not make itself marks the user as sizing at once.
    QVERIFY(m_form->UserSizing);
    // Snapping comes later without any exit call, so QTRY waits for it; it then clears UserSizing
    // and records 958 as the normal width.
    QTRY_COMPARE(outerSize(), QSize(958, 768));
    QVERIFY(!m_form->UserSizing);
    QCOMPARE(m_form->NormalWidth, 958.0L);
}

void tst_TForm3::maximizeAndRestoreCommands()
{
    showStill(QSize(400, 300));
    const QRect screen = m_form->screen()->geometry();
    // Expected picture size when maximized: the measured fit aspect-fitted to the whole screen
    // geometry.
    const std::optional<QSize> screenFit = AspectFit(408, 327, screen.width(), screen.height());
    QVERIFY(screenFit);

    m_form->systemCommand(TForm3::MaximizeCommand | 0x0002);
    // Maximize records the outer size before it as the restore size and leaves the normal size
    // alone.
    QCOMPARE(m_form->RestoreWidth, 408);
    QCOMPARE(m_form->RestoreHeight, 327);
    QCOMPARE(m_form->NormalWidth, 408.0L);
    QCOMPARE(m_form->Image1->size(), *screenFit - Allowance);
    QCOMPARE(m_form->RxGIFAnimator1->size(), *screenFit - Allowance);

    // Minimize records the size; restore from there fits the picture to it.
    m_form->resize(QSize(608, 427) - Allowance);
    m_form->systemCommand(TForm3::MinimizeCommand);
    QCOMPARE(m_form->NormalWidth, 608.0L);
    QCOMPARE(m_form->NormalHeight, 427.0L);
    m_form->systemCommand(TForm3::RestoreCommand);
    // 608 wide would need about 487 high, more than 427, so the refit is height-limited.
    QCOMPARE(m_form->Image1->size(), *AspectFit(408, 327, 608, 427) - Allowance);
}

void tst_TForm3::maximizeBeforeMeasurement()
{
    m_form->show();
    m_form->systemCommand(TForm3::MaximizeCommand);
    // Before any picture, maximize records the designed outer size, 193 by 116, and neither refits
    // the picture nor sets a normal size.
    QCOMPARE(m_form->RestoreWidth, 185 + Allowance.width());
    QCOMPARE(m_form->RestoreHeight, 89 + Allowance.height());
    QCOMPARE(m_form->Image1->size(), QSize(185, 89));
    QCOMPARE(m_form->NormalWidth, 0.0L);
}

void tst_TForm3::windowStateChangesFeedCommands()
{
    showStill(QSize(400, 300));
    const QRect screen = m_form->screen()->geometry();
    // A real state change through the window system is expected to produce the same records as
    // MaximizeCommand.
    m_form->showMaximized();
    QTRY_VERIFY(m_form->isMaximized());
    QCOMPARE(m_form->RestoreWidth, 408);
    QCOMPARE(m_form->RestoreHeight, 327);
    QCOMPARE(m_form->Image1->size(), *AspectFit(408, 327, screen.width(), screen.height()) - Allowance);

    m_form->showNormal();
    QTRY_VERIFY(!m_form->isMaximized());
    QCOMPARE(m_form->Image1->size(), QSize(400, 300));
    // Returning to normal through a state change is not counted as a user drag.
    QVERIFY(!m_form->UserSizing);
}

void tst_TForm3::doubleClickAndContextMenu()
{
    showStill(QSize(400, 300));
    QSignalSpy snaps(m_form.get(), &TForm3::quickSnapRequested);
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // On the picture: the still-picture control lets the click through to the window.
    QTest::mouseDClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    // QTRY because the clicks go through the window system before the signal fires.
    QTRY_COMPARE(snaps.count(), 1);

    // A mouse-reason context menu event at (10, 10), sent straight to the form.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), m_form->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(m_form.get(), &event);
    QTRY_VERIFY(m_form->PopupMenu1->isVisible());
    // Closed so the popup does not outlive the test.
    m_form->PopupMenu1->close();
}

QTEST_MAIN(tst_TForm3)
#include "tst_TForm3.moc"
