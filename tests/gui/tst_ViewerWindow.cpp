/*
 * Drives a ViewerWindow through Qt Test the way the refresh cycle would. Each test writes a
 * picture file into a temporary data folder, reads it with readCyclePicture and hands it to
 * showPicture along with the fields of a CycleState. It then reads back sizes, flags, menu state,
 * log lines or grabbed pixels. init wires the viewer's firstShowDone, sourceChangeShown and
 * closedByUser signals to lambdas that clear or switch the same CycleState and Settings fields the
 * core would, so later shows see the updated flags. The frame allowance is fixed at 8 x 27, which
 * makes every outer size the client size plus that amount.
 */
#include "config/Settings.h"
#include "cycle/CyclePicture.h"
#include "cycle/CycleState.h"
#include "picture/PictureAge.h"
#include "picture/PictureLoader.h"
#include "viewer/AspectFit.h"
#include "viewer/TimeLapseExporter.h"
#include "viewer/ViewerWindow.h"

#include <limits>
#include <memory>
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPaintEngine>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Frame added around the client area; init hands it to the viewer, so a 400 x 300 picture gives a
// fit size of 408 x 327 in the tests below.
const QSize Allowance(8, 27);
// Expected as the window title after a show; its title part, Radar US, is what the log and status
// texts name.
const QString sourceLine = QStringLiteral("Radar US ~ http://127.0.0.1/radar.jpg");

// A paint device that keeps, for each pixmap drawn on it, where it went, which part of the pixmap was
// drawn and which pixmap it was; everything else drawn on it is let go.
class PixmapRecorder final : public QPaintDevice
{
public:
    // One captured draw: where it landed on the device, which part of the pixmap was taken, and
    // the pixmap's cache key, so two paints can be compared without holding the pixmap.
    struct Drawn
    {
        QRectF target;
        QRectF source;
        qint64 pixmap;
    };

    // The size decides only the metrics reported to QPainter; nothing is rasterised.
    explicit PixmapRecorder(QSize size) : m_size(size) {}
    ~PixmapRecorder() override = default;

    // Returns a copy, so a caller can keep a first paint's draws after forget clears the engine's
    // list.
    QList<Drawn> drawn() const { return m_engine.drawn; }
    void forget() { m_engine.drawn.clear(); }
    // QPaintDevice asks for the engine through a const method, hence the mutable engine below.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Reports the given size at 96 dots per inch with a device pixel ratio of 1, so logical
    // coordinates map one to one onto the recorded rectangles.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Millimetres at 96 DPI are pixels times 25.4 / 96, kept in integers as 254 / 960; 960
            // pixels give 254 mm.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // With a ratio of 1 the scaled ratio is just the fixed scale factor.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            // Every other metric, including the logical and physical DPI queries, answers 96.
            return 96;
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        // Claims every feature, so QPainter has nothing to emulate and calls these overrides
        // directly.
        Engine() : QPaintEngine(AllFeatures) {}
        // begin and end always succeed, so QWidget::render can paint here without a real surface.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
        {
            // Records the cache key rather than the pixmap; equal keys on two paints mean the same
            // pixmap was drawn, not one made anew.
            drawn.append({target, source, pixmap.cacheKey()});
        }
        void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                       Qt::ImageConversionFlags) override
        {
            // Images are recorded the same way, so a label that paints through a QImage is caught
            // as well.
            drawn.append({target, source, image.cacheKey()});
        }
        // Background fills, frames, shapes and text are dropped, so only the picture's draws reach
        // the list.
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        // User marks a custom engine, distinct from every built-in engine type.
        Type type() const override { return User; }

        // Appended to by the draw overrides and cleared only by PixmapRecorder::forget.
        QList<Drawn> drawn;
    };

    QSize m_size;
    // mutable because paintEngine is const, yet the engine records into its list.
    mutable Engine m_engine;
};

} // namespace

// Qt Test runs init before and cleanup after every test slot, and runs each test once per row of
// its matching data slot.
class tst_ViewerWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void designedState();
    void firstShowMeasuresPicture();
    void firstPictureLargerThanTheScreen_data();
    void firstPictureLargerThanTheScreen();
    void firstShowResetsOptions();
    void showingAnswersNoOtherEvent_data();
    void showingAnswersNoOtherEvent();
    void refitOnSourceChange();
    void laterPictureOfAnotherShape_data();
    void laterPictureOfAnotherShape();
    void paintingOnlyCopiesThePicture_data();
    void paintingOnlyCopiesThePicture();
    void animationAndStillPicture();
    void animatedWebPPlays();
    void animationRestsWhileNobodySeesIt_data();
    void animationRestsWhileNobodySeesIt();
    void largePictureIsHeldAtScreenSize();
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
    void helpPageNamesEveryMenuItem();
    void pictureAgeInTheCornerAndTheTooltip_data();
    void pictureAgeInTheCornerAndTheTooltip();

private:
    // Writes a solid picture of the given type and size to the data folder's local file for that
    // type; returns an empty string if saving fails.
    QString writePicture(const QString& type, QSize size, QColor colour = Qt::darkCyan);
    // Shows the local picture as the refresh cycle does, read for the screens first.
    bool showCyclePicture();
    // Starts the show without waiting for the first-show fitting, for tests that look at the
    // moment right after showPicture returns.
    bool startShowingCyclePicture();
    void showStill(QSize size);
    // Needs the convert tool; returns false when it is absent or fails, and the callers then skip.
    bool writeAnimation(QSize size = QSize(40, 30));
    // Client size plus the fixed frame: the outer size that the snap and fit rules work in.
    QSize outerSize() const { return m_viewer->size() + Allowance; }
    QLabel* stillPicture() const { return m_viewer->findChild<QLabel*>(QStringLiteral("stillPicture")); }
    QLabel* animation() const { return m_viewer->findChild<QLabel*>(QStringLiteral("animation")); }
    QAction* action(const QString& name) const { return m_viewer->findChild<QAction*>(name); }
    QMenu* menu(const QString& name) const { return m_viewer->findChild<QMenu*>(name); }

    // Held by pointer so that init gives each test a fresh folder and cleanup removes it with its
    // files.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Stands in for the program's cycle state; the lambdas in init clear its firstShow and
    // sourceChanged flags.
    CycleState m_state;
    Settings m_settings;
    std::unique_ptr<Logs> m_logs;
    // The viewer takes m_logs by reference, so cleanup destroys the viewer before the logs.
    std::unique_ptr<ViewerWindow> m_viewer;
};

// Builds a fresh folder, state, settings, logs and viewer for each test, with window output
// switched on, as the core would before a first show.
void tst_ViewerWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_state = CycleState();
    m_state.dataFolder = m_folder->path() + QLatin1Char('/');
    m_state.sourceLine = sourceLine;
    m_state.sourceTitle = QStringLiteral("Radar US");
    // This result text later appears inside the load-failure log line, in square brackets.
    m_state.resultText = QStringLiteral("HTTP/1.0 200 OK");
    m_settings = Settings();
    m_settings.displayInWindow = OutputSwitch::On;
    m_logs = std::make_unique<Logs>();
    m_viewer = std::make_unique<ViewerWindow>(*m_logs);
    // What the program's core does with the viewer's news.
    connect(m_viewer.get(), &ViewerWindow::firstShowDone, this, [this] { m_state.firstShow = false; });
    // A shown source change clears the flag, so the next show is not taken for another change.
    connect(m_viewer.get(), &ViewerWindow::sourceChangeShown, this,
            [this] { m_state.sourceChanged = false; });
    // A user close switches window output off, which closeHidesAndUnticks checks.
    connect(m_viewer.get(), &ViewerWindow::closedByUser, this,
            [this] { m_settings.displayInWindow = OutputSwitch::Off; });
    // A fixed frame in place of the window system's, so the sizes below do not depend on the
    // desktop.
    m_viewer->setFrameAllowanceSource([] { return Allowance; });
}

// Destroys the viewer before the logs it writes to, then the folder holding the pictures it read.
void tst_ViewerWindow::cleanup()
{
    m_viewer.reset();
    m_logs.reset();
    m_folder.reset();
}

QString tst_ViewerWindow::writePicture(const QString& type, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = localFileFor(m_state.dataFolder, type);
    // Qt knows JPG under the format name jpeg; other types are passed as given, so a type Qt
    // cannot write fails and yields the empty path.
    if (!picture.save(path, type == QLatin1String("JPG") ? "jpeg" : type.toLatin1().constData())) {
        return QString();
    }
    return path;
}

bool tst_ViewerWindow::showCyclePicture()
{
    // Read before the show, because the firstShowDone handler clears m_state.firstShow while the
    // show is still being fitted.
    const bool firstShow = m_state.firstShow;
    if (!startShowingCyclePicture()) {
        return false;
    }
    // A first picture is fitted once the window system has framed the window.
    return !firstShow || QTest::qWaitFor([this] { return !m_state.firstShow; });
}

bool tst_ViewerWindow::startShowingCyclePicture()
{
    // Reads the local file as the cycle does and passes the picture with the source line, title,
    // picture time, type, result text and both flags from m_state; it returns showPicture's
    // verdict, which is false when the picture could not be loaded.
    return m_viewer->showPicture(*readCyclePicture(m_state.localFile).result(),
                                 {.sourceLine = m_state.sourceLine,
                                  .sourceTitle = m_state.sourceTitle,
                                  .pictureTime = m_state.shownPicture.time,
                                  .imageType = m_state.imageType,
                                  .resultText = m_state.resultText,
                                  .firstShow = m_state.firstShow,
                                  .sourceChanged = m_state.sourceChanged});
}

// Writes a solid BMP of the given size and shows it, failing the calling test if the write or the
// show fails.
void tst_ViewerWindow::showStill(QSize size)
{
    m_state.imageType = QStringLiteral("BMP");
    m_state.localFile = writePicture(m_state.imageType, size);
    QVERIFY(!m_state.localFile.isEmpty());
    QVERIFY(showCyclePicture());
}

bool tst_ViewerWindow::writeAnimation(QSize size)
{
    // Without convert on the path the caller skips its test rather than failing it.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        return false;
    }
    m_state.imageType = QStringLiteral("GIF");
    m_state.localFile = localFileFor(m_state.dataFolder, m_state.imageType);
    QProcess process;
    // Two frames, red then blue, each with a delay of 5 hundredths of a second, written as GIF to
    // the local file for type GIF.
    process.start(convert,
                  {QStringLiteral("-delay"), QStringLiteral("5"), QStringLiteral("-size"),
                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("xc:red"),
                   QStringLiteral("xc:blue"), QStringLiteral("gif:") + m_state.localFile});
    // Waits up to a minute; a timeout and a nonzero exit both count as no animation.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// Checks the viewer as constructed, before any picture: 185 x 89, black background, no measured
// fit or normal size, and the context menu's six entries in order.
void tst_ViewerWindow::designedState()
{
    ViewerWindow& viewer = *m_viewer;
    QCOMPARE(viewer.objectName(), QStringLiteral("viewerWindow"));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Please Wait..."));
    QCOMPARE(viewer.size(), QSize(185, 89));
    QCOMPARE(viewer.windowOpacity(), 1.0);
    QVERIFY(viewer.isWindow());
    QCOMPARE(viewer.parentWidget(), nullptr);
    QVERIFY(!viewer.isVisible());
    // Closing the viewer does not quit the application.
    QVERIFY(!viewer.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(viewer.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(viewer.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(viewer.palette().color(QPalette::Window), QColor(Qt::black));
    // A zero normal width means no picture has been measured yet; maximizeBeforeMeasurement relies
    // on that.
    QCOMPARE(viewer.normalSize().width(), 0.0);
    QCOMPARE(viewer.fitSize().width(), 0);
    QVERIFY(!viewer.isUserSizing());

    auto* image = viewer.findChild<QLabel*>(QStringLiteral("stillPicture"));
    auto* animator = viewer.findChild<QLabel*>(QStringLiteral("animation"));
    QVERIFY(image && animator);
    QCOMPARE(image->geometry(), QRect(0, 0, 185, 89));
    // The animation label starts at 25 x 25, unlike the still label's 185 x 89, until a picture
    // sizes both.
    QCOMPARE(animator->geometry(), QRect(0, 0, 25, 25));
    // Mouse events pass through the still picture to the window, which the double-click in
    // doubleClickAndContextMenu needs.
    QVERIFY(image->testAttribute(Qt::WA_TransparentForMouseEvents));

    auto* menu = viewer.findChild<QMenu*>(QStringLiteral("contextMenu"));
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0]->objectName(), QStringLiteral("stayOnTopAction"));
    QCOMPARE(items[0]->text(), QStringLiteral("Stay On Top"));
    QVERIFY(items[0]->isCheckable());
    QVERIFY(!items[0]->isChecked());
    QCOMPARE(items[1]->objectName(), QStringLiteral("fullSizeAction"));
    QCOMPARE(items[1]->text(), QStringLiteral("Image Size 100%"));
    QCOMPARE(items[2]->objectName(), QStringLiteral("keepProportionsAction"));
    QCOMPARE(items[2]->text(), QStringLiteral("Keep Each Picture's Proportions"));
    QVERIFY(items[2]->isCheckable());
    QVERIFY(!items[2]->isChecked());
    QCOMPARE(items[3]->text(), QStringLiteral("Transparency"));
    QCOMPARE(items[3]->menu()->objectName(), QStringLiteral("transparencyMenu"));
    // The fifth entry is a separator, which leaves five named entries for
    // helpPageNamesEveryMenuItem.
    QVERIFY(items[4]->isSeparator());
    QCOMPARE(items[5]->objectName(), QStringLiteral("viewerTimeLapseAction"));
    QCOMPARE(items[5]->text(), QStringLiteral("Time-lapse\u2026"));

    const QStringList names = {"transparency0",  "transparency10", "transparency20", "transparency30",
                               "transparency40", "transparency50", "transparency60", "transparency70",
                               "transparency80", "transparency90"};
    const QStringList captions = {
        "0% Not (Transparent)", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%"};
    const QList<QAction*> transparency = items[3]->menu()->actions();
    QCOMPARE(transparency.size(), 10);
    // Only 0% starts checked; transparency checks that exactly one item stays checked after each
    // change.
    for (int index = 0; index < 10; ++index) {
        QCOMPARE(transparency[index]->objectName(), names[index]);
        QCOMPARE(transparency[index]->text(), captions[index]);
        QVERIFY(transparency[index]->isCheckable());
        QCOMPARE(transparency[index]->isChecked(), index == 0);
    }
}

// A first 400 x 300 picture makes the client size equal to the picture, and the fit and normal
// sizes that plus the 8 x 27 frame, which is 408 x 327; the window moves from 120, 90 to the
// origin.
void tst_ViewerWindow::firstShowMeasuresPicture()
{
    m_viewer->move(120, 90);
    showStill(QSize(400, 300));
    ViewerWindow& viewer = *m_viewer;
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.windowTitle(), sourceLine);
    QCOMPARE(viewer.fitSize().width(), 408);
    QCOMPARE(viewer.fitSize().height(), 327);
    QCOMPARE(viewer.normalSize().width(), 408.0);
    QCOMPARE(viewer.normalSize().height(), 327.0);
    QCOMPARE(viewer.size(), QSize(400, 300));
    // QTRY, since the position may settle after firstShowDone has fired.
    QTRY_COMPARE(viewer.pos(), QPoint(0, 0));
    QCOMPARE(m_state.firstShow, false);
    QVERIFY(stillPicture()->isVisible());
    QCOMPARE(stillPicture()->size(), QSize(400, 300));
    QCOMPARE(stillPicture()->pixmap().size(), QSize(400, 300));
    QVERIFY(!animation()->isVisible());

    // A later picture of another size from the same source keeps the measured fit size.
    showStill(QSize(200, 200));
    // No sourceChanged flag is set, so the 200 x 200 picture goes into the same 400 x 300 area and
    // the fit stays 408 wide.
    QCOMPARE(viewer.fitSize().width(), 408);
    QCOMPARE(viewer.size(), QSize(400, 300));
}

void tst_ViewerWindow::firstPictureLargerThanTheScreen_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("wider") << QSize(4000, 1000);
    QTest::newRow("taller") << QSize(600, 3000);
    QTest::newRow("both") << QSize(7680, 4320);
}

void tst_ViewerWindow::firstPictureLargerThanTheScreen()
{
    QFETCH(QSize, pictureSize);
    // Room for the client area: the screen's work area less the frame.
    const QSize room = m_viewer->screen()->availableGeometry().size() - Allowance;
    showStill(pictureSize);
    ViewerWindow& viewer = *m_viewer;
    // The window and its frame fit the work area; the limiting side fills it.
    QVERIFY(viewer.size().width() <= room.width() && viewer.size().height() <= room.height());
    QVERIFY(viewer.size().width() == room.width() || viewer.size().height() == room.height());
    // On a 1920 x 1040 work area, say, room is 1912 x 1013 and the wider 4000 x 1000 row scales to
    // 1912 x 478, with width the limiting side.
    QCOMPARE(viewer.size(), fitPictureInto(pictureSize, room));
    QCOMPARE(viewer.fitSize(), viewer.size() + Allowance);
    QCOMPARE(viewer.normalSize(), QSizeF(viewer.fitSize()));
    // The picture is scaled into the window, in its own proportions.
    QVERIFY(stillPicture()->hasScaledContents());
    QCOMPARE(stillPicture()->size(), viewer.size());
    // Cross product of the two sizes, zero when the proportions match; rounding one side by a
    // pixel moves it by less than the picture's longer side.
    const qint64 crossDifference =
        qint64(viewer.width()) * pictureSize.height() - qint64(viewer.height()) * pictureSize.width();
    QVERIFY(std::abs(crossDifference) < std::max(pictureSize.width(), pictureSize.height()));

    // "Image Size 100%" goes back to that size, not to one the screen cannot hold.
    viewer.resize(300, 200);
    viewer.showAtFullSize();
    QCOMPARE(viewer.size() + Allowance, viewer.fitSize());
}

// Options the user picked before the first picture are reset by it; options picked afterwards
// survive later pictures.
void tst_ViewerWindow::firstShowResetsOptions()
{
    m_viewer->show();
    action(QStringLiteral("stayOnTopAction"))->trigger();
    m_viewer->findChild<QAction*>(QStringLiteral("transparency70"))->trigger();
    QVERIFY(m_viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Compared within 1/255, the size of one alpha step.
    QVERIFY(qAbs(m_viewer->windowOpacity() - 78 / 255.0) <= 1 / 255.0);

    showStill(QSize(400, 300));
    QVERIFY(!m_viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!action(QStringLiteral("stayOnTopAction"))->isChecked());
    QCOMPARE(m_viewer->windowOpacity(), 1.0);
    QVERIFY(m_viewer->findChild<QAction*>(QStringLiteral("transparency0"))->isChecked());
    QVERIFY(!m_viewer->findChild<QAction*>(QStringLiteral("transparency70"))->isChecked());

    // Without firstShow the options stay as the user chose them.
    m_viewer->findChild<QAction*>(QStringLiteral("transparency30"))->trigger();
    // m_state.firstShow is false now, cleared by the firstShowDone handler, so this is a later
    // show.
    showStill(QSize(400, 300));
    QVERIFY(qAbs(m_viewer->windowOpacity() - 179 / 255.0) <= 1 / 255.0);
}

void tst_ViewerWindow::showingAnswersNoOtherEvent_data()
{
    QTest::addColumn<bool>("firstShow");
    QTest::newRow("first picture") << true;
    QTest::newRow("later picture") << false;
}

void tst_ViewerWindow::showingAnswersNoOtherEvent()
{
    QFETCH(bool, firstShow);
    // In the later row a first picture is shown and fitted beforehand, so only the first row goes
    // through the first-show path.
    if (!firstShow) {
        showStill(QSize(400, 300));
    }
    // An event that came in before the picture is answered after it, not from inside the showing,
    // where its handler would meet the viewer half way through.
    bool answered = false;
    // Queued before the show; a zero timer fires only from the event loop.
    QTimer::singleShot(0, this, [&answered] { answered = true; });
    m_state.imageType = QStringLiteral("BMP");
    m_state.localFile = writePicture(m_state.imageType, QSize(200, 100));
    QVERIFY(startShowingCyclePicture());
    // Still false right after startShowingCyclePicture returns, so the show did not run the event
    // loop.
    QVERIFY(!answered);
    QTRY_VERIFY(answered);
    // A first show takes the new 200 x 100 size; a later one keeps 400 x 300 because sourceChanged
    // is false.
    QTRY_COMPARE(m_viewer->size(), firstShow ? QSize(200, 100) : QSize(400, 300));
}

void tst_ViewerWindow::refitOnSourceChange()
{
    showStill(QSize(400, 300));
    // On a real display the window system's answers to the first show must be in before the drag.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    // An outer size of 1024 x 768 leaves a 1016 x 741 client.
    m_viewer->resize(QSize(1024, 768) - Allowance);
    m_state.sourceChanged = true;
    m_state.localFile = writePicture(QStringLiteral("BMP"), QSize(100, 200));
    QVERIFY(showCyclePicture());
    // Cleared by the sourceChangeShown handler from init.
    QCOMPARE(m_state.sourceChanged, false);
    // The client area keeps the measured picture's 4:3, not the window with its title bar.
    QCOMPARE(outerSize(), QSize(996, 768));
    // 741 high at 4:3 gives 741 * 4 / 3 = 988 wide, with height as the limiting side; plus the
    // frame, that is 996 x 768 outer.
    QCOMPARE(stillPicture()->size(), QSize(988, 741));
    QVERIFY(stillPicture()->hasScaledContents());
    // The normal size still holds the first picture's 408 x 327, not the new picture's shape.
    QCOMPARE(m_viewer->normalSize().width(), 408.0);
    QCOMPARE(m_viewer->normalSize().height(), 327.0);
}

// Rects are worked out in the 400 x 300 area: 3:1 kept is 400 wide and 400 / 3 = 133 high, centred
// at (300 - 133) / 2 = 83; 1:2 kept is 300 high and 150 wide, centred at (400 - 150) / 2 = 125.
// The larger 3:1 row shows a bigger picture is scaled down to the same place.
void tst_ViewerWindow::laterPictureOfAnotherShape_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSize>("later");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QRect>("drawn");

    // After a 400 x 300 picture the client area stays 400 x 300.
    QTest::newRow("3:1 stretched") << "BMP" << QSize(300, 100) << false << QRect(0, 0, 400, 300);
    QTest::newRow("3:1 kept, bars above and below")
        << "BMP" << QSize(300, 100) << true << QRect(0, 83, 400, 133);
    QTest::newRow("1:2 kept, bars left and right")
        << "BMP" << QSize(100, 200) << true << QRect(125, 0, 150, 300);
    QTest::newRow("larger 3:1 kept") << "BMP" << QSize(1500, 500) << true << QRect(0, 83, 400, 133);
    QTest::newRow("animation 3:1 stretched") << "GIF" << QSize(90, 30) << false << QRect(0, 0, 400, 300);
    QTest::newRow("animation 3:1 kept") << "GIF" << QSize(90, 30) << true << QRect(0, 83, 400, 133);
}

// What the user sees, read back from the window's pixels: the picture where it is drawn, black around it.
void tst_ViewerWindow::laterPictureOfAnotherShape()
{
    QFETCH(QString, type);
    QFETCH(QSize, later);
    QFETCH(bool, keep);
    QFETCH(QRect, drawn);

    QAction* keepItem = action(QStringLiteral("keepProportionsAction"));
    QVERIFY(keepItem);
    // The spy counts each toggle and carries the new choice as its first argument.
    QSignalSpy chosen(m_viewer.get(), &ViewerWindow::keepEachPicturesProportionsChosen);
    if (keep) {
        keepItem->trigger();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toBool(), true);
    }
    // In the unticked rows this checks the default, false before any choice.
    QCOMPARE(m_viewer->keepsEachPicturesProportions(), keep);
    // The choice outlasts the first show, which resets the window's other options.
    showStill(QSize(400, 300));
    QCOMPARE(keepItem->isChecked(), keep);

    // Marked as a change of source, as the cycle would mark a new one; the client still has to
    // stay 400 x 300.
    m_state.sourceChanged = true;
    if (type == QLatin1String("GIF")) {
        if (!writeAnimation(later)) {
            QSKIP("ImageMagick's convert is not installed");
        }
    } else {
        // Red on the black background, so the brightness test below tells picture from bars.
        m_state.localFile = writePicture(type, later, Qt::red);
    }
    QVERIFY(showCyclePicture());
    QCOMPARE(m_viewer->size(), QSize(400, 300));

    const QImage seen = m_viewer->grab().toImage();
    QCOMPARE(seen.size(), QSize(400, 300));
    // An HSV value above 64 out of 255 counts as picture; black bars have value 0.
    const auto isPicture = [&seen](int x, int y) { return QColor(seen.pixel(x, y)).value() > 64; };
    // The union of all bright pixels, that is the bounding box of what was drawn.
    QRect found;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            if (isPicture(x, y)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    // Smoothing may soften the picture's edge by a pixel.
    QVERIFY2(qAbs(found.left() - drawn.left()) <= 1 && qAbs(found.top() - drawn.top()) <= 1 &&
                 qAbs(found.right() - drawn.right()) <= 1 && qAbs(found.bottom() - drawn.bottom()) <= 1,
             qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                            .arg(found.x())
                            .arg(found.y())
                            .arg(found.width())
                            .arg(found.height())));
    // Inside, the picture whole; outside, black bars.
    QVERIFY(isPicture(drawn.center().x(), drawn.top() + 2) &&
            isPicture(drawn.center().x(), drawn.bottom() - 2));
    QVERIFY(isPicture(drawn.left() + 2, drawn.center().y()) &&
            isPicture(drawn.right() - 2, drawn.center().y()));
    // Bars are checked only where the row expects them: at the middle of the top and bottom edges,
    // or of the left and right ones.
    if (drawn.top() > 0) {
        QCOMPARE(QColor(seen.pixel(200, 0)), QColor(Qt::black));
        QCOMPARE(QColor(seen.pixel(200, 299)), QColor(Qt::black));
    }
    if (drawn.left() > 0) {
        QCOMPARE(QColor(seen.pixel(0, 150)), QColor(Qt::black));
        QCOMPARE(QColor(seen.pixel(399, 150)), QColor(Qt::black));
    }

    // Unticked again, the picture on show is stretched into the first one's proportions at once.
    if (keep) {
        keepItem->trigger();
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.last().first().toBool(), false);
        const QImage stretched = m_viewer->grab().toImage();
        // Pixels near the top edge and near the left edge, which were black bars while proportions
        // were kept, are now covered by the stretched picture.
        QVERIFY(QColor(stretched.pixel(200, 1)).value() > 64 && QColor(stretched.pixel(1, 150)).value() > 64);
    }
}

void tst_ViewerWindow::paintingOnlyCopiesThePicture_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("stretched over the window") << false << QSize(600, 450) << QSize(600, 450);
    // In its own proportions the 4:3 picture fills the 800 x 400 label's height: 400 * 4 / 3 = 533
    // wide.
    QTest::newRow("in its own proportions") << true << QSize(800, 400) << QSize(533, 400);
}

// The picture is resampled when its place changes, not on every repaint: each paint draws one
// picture already at the size it covers, and a second paint draws the same one.
void tst_ViewerWindow::paintingOnlyCopiesThePicture()
{
    QFETCH(bool, keep);
    QFETCH(QSize, label);
    QFETCH(QSize, drawn);
    // Set before the first show; laterPictureOfAnotherShape shows that the first show keeps this
    // choice.
    m_viewer->setKeepEachPicturesProportions(keep);
    showStill(QSize(400, 300));
    // As the window stretches the picture when its size changes.
    m_viewer->resize(label);
    stillPicture()->setScaledContents(true);
    stillPicture()->resize(label);
    // Same size as the label, so the recorded rectangles are in the label's own coordinates.
    PixmapRecorder recorder(label);

    // render paints the label through the recorder's engine, which keeps only the picture draws.
    stillPicture()->render(&recorder);
    const QList<PixmapRecorder::Drawn> first = recorder.drawn();
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().target.size(), QSizeF(drawn));
    // Equal target and source sizes mean the pixmap was already at the drawn size, so painting
    // copied it without scaling.
    QCOMPARE(first.first().source.size(), QSizeF(drawn));

    recorder.forget();
    stillPicture()->render(&recorder);
    QCOMPARE(recorder.drawn().size(), 1);
    // The same cache key on the second paint shows no new pixmap was made for the repaint.
    QCOMPARE(recorder.drawn().first().pixmap, first.first().pixmap);
}

// An animated GIF goes to the animation label with a running movie and leaves the still label
// empty; a later BMP reverses that and drops the movie.
void tst_ViewerWindow::animationAndStillPicture()
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        QSKIP("ImageMagick's convert is not installed");
    }
    m_state.imageType = QStringLiteral("GIF");
    m_state.localFile = localFileFor(m_state.dataFolder, m_state.imageType);
    QProcess process;
    process.start(convert, {QStringLiteral("-delay"), QStringLiteral("5"), QStringLiteral("-size"),
                            QStringLiteral("40x30"), QStringLiteral("xc:red"), QStringLiteral("xc:blue"),
                            QStringLiteral("gif:") + m_state.localFile});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);

    QVERIFY(showCyclePicture());
    QLabel* animator = animation();
    QVERIFY(animator->isVisible());
    QVERIFY(!stillPicture()->isVisible());
    QVERIFY(stillPicture()->pixmap().isNull());
    QVERIFY(animator->movie());
    QCOMPARE(animator->movie()->state(), QMovie::Running);
    // The 40 x 30 picture plus the 8 x 27 frame.
    QCOMPARE(m_viewer->fitSize().width(), 48);
    QCOMPARE(m_viewer->fitSize().height(), 57);
    QCOMPARE(animator->size(), QSize(40, 30));
    // The file has no loop count: it would play once, but the viewer keeps it going.
    QSignalSpy frames(animator->movie(), &QMovie::frameChanged);
    // Four frame changes from a two-frame file mean playback went past its end at least once.
    QTRY_VERIFY(frames.count() >= 4);
    QCOMPARE(animator->movie()->state(), QMovie::Running);

    m_state.imageType = QStringLiteral("BMP");
    m_state.localFile = writePicture(m_state.imageType, QSize(40, 30));
    QVERIFY(showCyclePicture());
    QVERIFY(!animator->isVisible());
    // The movie is taken off the label, not just stopped, when a still picture follows.
    QCOMPARE(animator->movie(), nullptr);
    QVERIFY(stillPicture()->isVisible());
    QCOMPARE(stillPicture()->pixmap().size(), QSize(40, 30));
}

// The animation is written as WEBP from two PNG frames by the program's own time-lapse exporter,
// so this test runs without convert.
void tst_ViewerWindow::animatedWebPPlays()
{
    QTemporaryDir frames;
    QStringList pictures;
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage frame(40, 30, QImage::Format_RGB32);
        frame.fill(colour);
        // Each file is named after its colour's hex name, without the leading hash.
        pictures.append(frames.filePath(colour.name().mid(1) + QStringLiteral(".PNG")));
        QVERIFY(frame.save(pictures.constLast()));
    }
    m_state.imageType = QStringLiteral("WEBP");
    m_state.localFile = localFileFor(m_state.dataFolder, m_state.imageType);
    TimeLapseExporter::write(pictures, m_state.localFile, ExportOptions{.framesPerSecond = 20});

    QVERIFY(showCyclePicture());
    QLabel* animator = animation();
    QVERIFY(animator->isVisible());
    QVERIFY(animator->movie());
    QCOMPARE(animator->movie()->frameCount(), 2);
    QCOMPARE(animator->size(), QSize(40, 30));
    QSignalSpy frameChanges(animator->movie(), &QMovie::frameChanged);
    // Three changes from two frames show that the WEBP loops as well.
    QTRY_VERIFY(frameChanges.count() >= 3);
}

void tst_ViewerWindow::animationRestsWhileNobodySeesIt_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("hidden") << QStringLiteral("hide");
    QTest::newRow("minimised") << QStringLiteral("minimise");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("loaded while minimised") << QStringLiteral("minimise first");
}

// The movie pauses while the window is hidden, minimised or closed, and runs and advances again
// once it is shown; a picture loaded into an already minimised window starts paused.
void tst_ViewerWindow::animationRestsWhileNobodySeesIt()
{
    QFETCH(QString, away);
    if (!writeAnimation()) {
        QSKIP("ImageMagick's convert is not installed");
    }
    if (away == QLatin1String("minimise first")) {
        m_viewer->showMinimized();
        QTRY_VERIFY(m_viewer->isMinimized());
    }
    QVERIFY(showCyclePicture());
    QMovie* movie = animation()->movie();
    QVERIFY(movie);
    if (away == QLatin1String("minimise first")) {
        QCOMPARE(movie->state(), QMovie::Paused);
    } else {
        QCOMPARE(movie->state(), QMovie::Running);
        if (away == QLatin1String("hide")) {
            m_viewer->hide();
        } else if (away == QLatin1String("minimise")) {
            m_viewer->showMinimized();
        } else {
            m_viewer->close();
        }
        QTRY_COMPARE(movie->state(), QMovie::Paused);
    }
    // The frame at the pause, so the last check proves the movie moved on and did not merely
    // change state.
    const int frameBefore = movie->currentFrameNumber();

    // Minimised windows come back through showNormal, hidden and closed ones through show.
    if (away.startsWith(QLatin1String("minimise"))) {
        m_viewer->showNormal();
    } else {
        m_viewer->show();
    }
    QTRY_COMPARE(movie->state(), QMovie::Running);
    QTRY_VERIFY(movie->currentFrameNumber() != frameBefore);
}

void tst_ViewerWindow::largePictureIsHeldAtScreenSize()
{
    const QSize screen = m_viewer->screen()->virtualSize();
    // Three screens wide and two high, so the picture exceeds the screen both ways.
    const QSize natural(screen.width() * 3, screen.height() * 2);
    m_state.imageType = QStringLiteral("PNG");
    m_state.localFile = writePicture(m_state.imageType, natural, Qt::darkCyan);
    QVERIFY(!m_state.localFile.isEmpty());

    QVERIFY(showCyclePicture());

    // Measured from the picture's declared size into the work area, and held no larger than the screen.
    const QSize room = m_viewer->screen()->availableGeometry().size() - Allowance;
    // The fit is measured from the picture's full size, even though the pixmap held is smaller.
    QCOMPARE(m_viewer->fitSize(), fitPictureInto(natural, room) + Allowance);
    const QSize held = stillPicture()->pixmap().size();
    QVERIFY2(held.width() <= screen.width() && held.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(held.width()).arg(held.height())));
    // The width factor 1/3 is smaller than the height's 1/2, so the held pixmap is the screen
    // width by two thirds of the screen height.
    QCOMPARE(held, natural.scaled(screen, Qt::KeepAspectRatio));
    action(QStringLiteral("fullSizeAction"))->trigger();
    QCOMPARE(stillPicture()->size() + Allowance, m_viewer->fitSize());
    // A pixel well inside the picture is still the written colour after scaling.
    QCOMPARE(stillPicture()->grab(QRect(QPoint(10, 10), QSize(4, 4))).toImage().pixelColor(1, 1),
             QColor(Qt::darkCyan));
}

// Each row gives a local file that loadStill cannot read: absent, of type ERR, or a damaged PCX.
// closing is the expected tail after the result text in the log line; the GIF row's tail has no
// trailing space.
void tst_ViewerWindow::loadFailure_data()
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

void tst_ViewerWindow::loadFailure()
{
    QFETCH(QString, imageExt);
    QFETCH(bool, writeFile);
    QFETCH(QString, closing);

    m_state.imageType = imageExt;
    m_state.localFile = localFileFor(m_state.dataFolder, imageExt);
    if (writeFile) {
        QFile file(m_state.localFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The PCX row writes a fixed ten-byte file; the ERR row writes a single byte.
        file.write(imageExt == QLatin1String("PCX") ? QByteArray("\x0a\x05\x01\x08 short", 10)
                                                    : QByteArray("x"));
    }
    // The loader's own error text, which must appear word for word in the log line.
    const QString message = PictureLoader::loadStill(m_state.localFile).error;
    QVERIFY(!message.isEmpty());

    // showPicture reports the failure, and firstShow stays true because firstShowDone is never
    // sent.
    QVERIFY(!showCyclePicture());
    // The title is already the source line, though no picture was shown.
    QCOMPARE(m_viewer->windowTitle(), sourceLine);
    QCOMPARE(m_state.firstShow, true);
    QCOMPARE(m_viewer->fitSize().width(), 0);
    QCOMPARE(m_logs->errorLines().size(), 1);
    const QString line = m_logs->errorLines().constFirst();
    // A stamp in square brackets holding two space-separated parts, then a space; only the text
    // after it is compared.
    const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+ [^\\]]+\\] "));
    const QRegularExpressionMatch match = stamp.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    // Source title and colon, the loader's message, then the result text in brackets and the row's
    // closing.
    QCOMPARE(line.mid(match.capturedLength()),
             QStringLiteral("Radar US: ") + message + QStringLiteral("[HTTP/1.0 200 OK") + closing);
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error loading in window image: Radar US"));
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    QVERIFY(stillPicture()->pixmap().isNull());
    QCOMPARE(animation()->movie(), nullptr);
}

// Switching stay-on-top on and off keeps the window shown and at its size, and on the way in also
// at its position.
void tst_ViewerWindow::stayOnTopTwice()
{
    m_viewer->show();
    m_viewer->move(30, 40);
    const QPoint position = m_viewer->pos();
    const QSize size = m_viewer->size();
    action(QStringLiteral("stayOnTopAction"))->trigger();
    QVERIFY(action(QStringLiteral("stayOnTopAction"))->isChecked());
    QVERIFY(m_viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(m_viewer->isVisible());
    QCOMPARE(m_viewer->pos(), position);
    QCOMPARE(m_viewer->size(), size);
    action(QStringLiteral("stayOnTopAction"))->trigger();
    QVERIFY(!action(QStringLiteral("stayOnTopAction"))->isChecked());
    QVERIFY(!m_viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(m_viewer->isVisible());
    QCOMPARE(m_viewer->size(), size);
}

// Each row pairs a menu item with the alpha that the window's opacity should reach, read as alpha
// / 255.
void tst_ViewerWindow::transparency_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("alpha");
    QTest::newRow("90%") << QStringLiteral("transparency90") << 26;
    QTest::newRow("80%") << QStringLiteral("transparency80") << 51;
    QTest::newRow("70%") << QStringLiteral("transparency70") << 78;
    QTest::newRow("60%") << QStringLiteral("transparency60") << 102;
    QTest::newRow("50%") << QStringLiteral("transparency50") << 128;
    QTest::newRow("40%") << QStringLiteral("transparency40") << 153;
    QTest::newRow("30%") << QStringLiteral("transparency30") << 179;
    QTest::newRow("20%") << QStringLiteral("transparency20") << 204;
    QTest::newRow("10%") << QStringLiteral("transparency10") << 229;
    QTest::newRow("0%") << QStringLiteral("transparency0") << 255;
}

void tst_ViewerWindow::transparency()
{
    QFETCH(QString, item);
    QFETCH(int, alpha);
    m_viewer->show();
    // Start from another value, so that every row proves its own change.
    m_viewer
        ->findChild<QAction*>(item == QLatin1String("transparency50") ? QStringLiteral("transparency10")
                                                                      : QStringLiteral("transparency50"))
        ->trigger();
    QAction* action = m_viewer->findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();
    // One alpha step of slack; the failure message gives the opacity scaled back to 0 to 255.
    QVERIFY2(qAbs(m_viewer->windowOpacity() - alpha / 255.0) <= 1 / 255.0,
             qPrintable(QString::number(m_viewer->windowOpacity() * 255)));
    QVERIFY(action->isChecked());
    // Exactly one item in the menu may be checked after the change.
    int checked = 0;
    for (QAction* each : menu(QStringLiteral("transparencyMenu"))->actions()) {
        checked += each->isChecked() ? 1 : 0;
    }
    QCOMPARE(checked, 1);
}

// A user close hides the viewer without destroying it and sends closedByUser once, and the handler
// in init switches window output off.
void tst_ViewerWindow::closeHidesAndUnticks()
{
    QSignalSpy closed(m_viewer.get(), &ViewerWindow::closedByUser);
    m_viewer->show();
    QPointer<ViewerWindow> viewer(m_viewer.get());
    QVERIFY(m_viewer->close());
    QCOMPARE(m_settings.displayInWindow, OutputSwitch::Off);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_viewer->isVisible());
    // Lets any deferred deletion run; the QPointer would turn null if the viewer were deleted.
    QCoreApplication::processEvents();
    QVERIFY(!viewer.isNull());
}

// Image Size 100% puts the window at the origin at the measured 400 x 300 client size, resets the
// normal size to the fit size, and gives both labels that size.
void tst_ViewerWindow::imageSize100()
{
    showStill(QSize(400, 300));
    m_viewer->resize(700, 500);
    m_viewer->move(50, 60);
    // The minimize command records the current size as the normal size.
    m_viewer->windowCommand(ViewerWindow::WindowCommand::Minimize);
    // The normal size was 708 x 527 from the minimize command; full size replaces it with 408 x
    // 327.
    action(QStringLiteral("fullSizeAction"))->trigger();
    QCOMPARE(m_viewer->pos(), QPoint(0, 0));
    QCOMPARE(m_viewer->size(), QSize(400, 300));
    QCOMPARE(outerSize(), QSize(408, 327));
    QCOMPARE(m_viewer->normalSize().width(), 408.0);
    QCOMPARE(m_viewer->normalSize().height(), 327.0);
    QCOMPARE(stillPicture()->size(), QSize(400, 300));
    QCOMPARE(animation()->size(), QSize(400, 300));
}

// With no fit measured, the command still moves the window to the origin but leaves the size as
// built.
void tst_ViewerWindow::imageSize100BeforeAnyPicture()
{
    m_viewer->show();
    m_viewer->move(50, 60);
    m_viewer->showAtFullSize();
    QCOMPARE(m_viewer->pos(), QPoint(0, 0));
    QCOMPARE(m_viewer->size(), QSize(185, 89));
}

void tst_ViewerWindow::sizingDragSnaps_data()
{
    QTest::addColumn<QSize>("dragged");
    QTest::addColumn<QSize>("snapped");
    // The snap keeps the picture's 4:3 in the client area; the frame of 8 x 27 comes on top.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(996, 768);
    // 1600 x 700 leaves a 1592 x 673 client; height limits, 673 * 4 / 3 = 897.3, truncated to 897,
    // so the outer size is 905 x 700.
    QTest::newRow("wide 1600 x 700") << QSize(1600, 700) << QSize(905, 700);
    // 500 x 900 leaves a 492 x 873 client; width limits, 492 * 3 / 4 = 369, so the outer height is
    // 396.
    QTest::newRow("tall 500 x 900") << QSize(500, 900) << QSize(500, 396);
    // A 104 x 673 client snaps to 104 x 78, which is 112 x 105 outer.
    QTest::newRow("112 x 700") << QSize(112, 700) << QSize(112, 105);
    // One pixel narrower, and the viewer leaves the drag as it is.
    QTest::newRow("111 wide stays") << QSize(111, 700) << QSize(111, 700);
    // At 89 high the client is 62 high, and this drag is also left as it is.
    QTest::newRow("height limits under the floor") << QSize(2000, 89) << QSize(2000, 89);
}

void tst_ViewerWindow::sizingDragSnaps()
{
    QFETCH(QSize, dragged);
    QFETCH(QSize, snapped);
    showStill(QSize(400, 300));
    const QSize imageBefore = stillPicture()->size();

    // StartSizing marks a user drag, so the resize and endUserSizing that follow are taken
    // together.
    m_viewer->windowCommand(ViewerWindow::WindowCommand::StartSizing);
    QVERIFY(m_viewer->isUserSizing());
    // Resized to the client part of the dragged outer size.
    m_viewer->resize(dragged - Allowance);
    m_viewer->endUserSizing();
    QVERIFY(!m_viewer->isUserSizing());
    QCOMPARE(outerSize(), snapped);
    if (snapped != dragged) {
        // 4:3 as far as whole pixels, truncated, allow.
        const QSize client = snapped - Allowance;
        // Whole-pixel truncation keeps width * 3 and height * 4 within 4 of each other; 897 x 673
        // gives 2691 against 2692.
        QVERIFY2(qAbs(client.width() * 3 - client.height() * 4) < 4,
                 qPrintable(QStringLiteral("client %1x%2").arg(client.width()).arg(client.height())));
        // After a snap the normal size is the snapped outer size, which later restores return to.
        QCOMPARE(m_viewer->normalSize().width(), qreal(snapped.width()));
        QCOMPARE(m_viewer->normalSize().height(), qreal(snapped.height()));
        QCOMPARE(stillPicture()->size(), snapped - Allowance);
        QCOMPARE(animation()->size(), snapped - Allowance);
        QVERIFY(stillPicture()->hasScaledContents());
    } else {
        // An unsnapped drag keeps the measured normal size and the label's earlier size.
        QCOMPARE(m_viewer->normalSize().width(), 408.0);
        QCOMPARE(stillPicture()->size(), imageBefore);
    }
}

// A drag that ends where the normal size already is snaps nothing: the window stays 508 x 500
// outer and the picture label keeps 400 x 300.
void tst_ViewerWindow::dragEndingAtNormalSizeChangesNothing()
{
    showStill(QSize(400, 300));
    m_viewer->resize(QSize(508, 500) - Allowance);
    // The minimize command records the current size as the normal size.
    m_viewer->windowCommand(ViewerWindow::WindowCommand::Minimize);
    m_viewer->windowCommand(ViewerWindow::WindowCommand::StartSizing);
    m_viewer->endUserSizing();
    QCOMPARE(outerSize(), QSize(508, 500));
    QCOMPARE(stillPicture()->size(), QSize(400, 300));

    // The end of a move without a size command changes nothing either.
    m_viewer->endUserSizing();
    QCOMPARE(outerSize(), QSize(508, 500));
}

// A resize the window did not make itself starts user sizing on its own, and its end is found
// without endUserSizing being called.
void tst_ViewerWindow::resizeEndDetector()
{
    showStill(QSize(400, 300));
    m_viewer->move(100, 100);
    QVERIFY(!m_viewer->isUserSizing());
    // The user's drag: a resize that the window did not make itself.
    m_viewer->resize(QSize(1024, 768) - Allowance);
    QVERIFY(m_viewer->isUserSizing());
    // The snap arrives later, hence QTRY; 1024 x 768 snaps to 996 x 768, as in
    // refitOnSourceChange.
    QTRY_COMPARE(outerSize(), QSize(996, 768));
    QVERIFY(!m_viewer->isUserSizing());
    QCOMPARE(m_viewer->normalSize().width(), 996.0);
}

void tst_ViewerWindow::maximizeAndRestoreCommands()
{
    showStill(QSize(400, 300));
    const QRect screen = m_viewer->screen()->geometry();
    // The largest 4:3 client plus frame that fits the whole screen; the optional must hold a value
    // for the sizes below to mean anything.
    const std::optional<QSize> screenFit = aspectFit(QSize(408, 327), screen.size(), Allowance);
    QVERIFY(screenFit);

    m_viewer->windowCommand(ViewerWindow::WindowCommand::Maximize);
    // Maximize keeps the normal window's outer size to restore to.
    QCOMPARE(m_viewer->restoreSize().width(), 408);
    QCOMPARE(m_viewer->restoreSize().height(), 327);
    QCOMPARE(m_viewer->normalSize().width(), 408.0);
    QCOMPARE(stillPicture()->size(), *screenFit - Allowance);
    QCOMPARE(animation()->size(), *screenFit - Allowance);

    // Minimize records the size; restore from there fits the picture to it.
    m_viewer->resize(QSize(608, 427) - Allowance);
    m_viewer->windowCommand(ViewerWindow::WindowCommand::Minimize);
    QCOMPARE(m_viewer->normalSize().width(), 608.0);
    QCOMPARE(m_viewer->normalSize().height(), 427.0);
    m_viewer->windowCommand(ViewerWindow::WindowCommand::Restore);
    // Restore fits the 408 x 327 measurement into the recorded 608 x 427.
    QCOMPARE(stillPicture()->size(), *aspectFit(QSize(408, 327), QSize(608, 427), Allowance) - Allowance);
}

// With no picture measured, maximize records the built size plus frame, 193 x 116, to restore to,
// and leaves the label and the zero normal size as they were.
void tst_ViewerWindow::maximizeBeforeMeasurement()
{
    m_viewer->show();
    m_viewer->windowCommand(ViewerWindow::WindowCommand::Maximize);
    QCOMPARE(m_viewer->restoreSize().width(), 185 + Allowance.width());
    QCOMPARE(m_viewer->restoreSize().height(), 89 + Allowance.height());
    QCOMPARE(stillPicture()->size(), QSize(185, 89));
    QCOMPARE(m_viewer->normalSize().width(), 0.0);
}

// Maximise and restore through the window system lead to the same sizes as the Maximize and
// Restore commands.
void tst_ViewerWindow::windowStateChangesFeedCommands()
{
    showStill(QSize(400, 300));
    const QRect screen = m_viewer->screen()->geometry();
    m_viewer->showMaximized();
    QTRY_VERIFY(m_viewer->isMaximized());
    QCOMPARE(m_viewer->restoreSize().width(), 408);
    QCOMPARE(m_viewer->restoreSize().height(), 327);
    QCOMPARE(stillPicture()->size(), *aspectFit(QSize(408, 327), screen.size(), Allowance) - Allowance);

    m_viewer->showNormal();
    QTRY_VERIFY(!m_viewer->isMaximized());
    // Back at normal size, the label returns to the picture's 400 x 300, and that resize is not
    // taken for a user drag.
    QCOMPARE(stillPicture()->size(), QSize(400, 300));
    QVERIFY(!m_viewer->isUserSizing());
}

void tst_ViewerWindow::doubleClickAndContextMenu()
{
    showStill(QSize(400, 300));
    // quickSnapRequested is the viewer's answer to a double-click on it.
    QSignalSpy snaps(m_viewer.get(), &ViewerWindow::quickSnapRequested);
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    // On the picture: the still-picture control lets the click through to the window.
    QTest::mouseDClick(m_viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTRY_COMPARE(snaps.count(), 1);

    // Sent straight to the viewer instead of a right click, with the widget point and its global
    // equivalent.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), m_viewer->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(m_viewer.get(), &event);
    QTRY_VERIFY(menu(QStringLiteral("contextMenu"))->isVisible());
    // Closed so the popup does not linger into the next test.
    menu(QStringLiteral("contextMenu"))->close();
}

void tst_ViewerWindow::helpPageNamesEveryMenuItem()
{
    // Path to the help page, given to the build as TAVELIN_VIEWER_HELP.
    QFile help(QStringLiteral(TAVELIN_VIEWER_HELP));
    QVERIFY2(help.open(QIODevice::ReadOnly), qPrintable(help.fileName()));
    // The page's HTML entities for ellipsis, apostrophe and double quote become the characters the
    // captions use, so captions such as the time-lapse one match as plain text.
    const QString page = QString::fromUtf8(help.readAll())
                             .replace(QStringLiteral("&hellip;"), QStringLiteral("\u2026"))
                             .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                             .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    int named = 0;
    for (const QAction* item : menu(QStringLiteral("contextMenu"))->actions()) {
        if (!item->isSeparator()) {
            QVERIFY2(page.contains(item->text()), qPrintable(item->text()));
            ++named;
        }
    }
    // All five named context-menu entries were found; the separator is not counted.
    QCOMPARE(named, 5);
}

// The tooltip always tells the picture's source and time; the box puts them in the window's top right
// corner too, over the still picture as over the animation, and nowhere else.
void tst_ViewerWindow::pictureAgeInTheCornerAndTheTooltip_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("still picture") << false;
    QTest::newRow("animation") << true;
}

void tst_ViewerWindow::pictureAgeInTheCornerAndTheTooltip()
{
    QFETCH(bool, animated);
    // Ten minutes ago, so the label has an age to state.
    const QDateTime time = QDateTime::currentDateTime().addSecs(-600);
    if (animated) {
        if (!writeAnimation(QSize(320, 240))) {
            QSKIP("ImageMagick's convert is not installed");
        }
    } else {
        m_state.imageType = QStringLiteral("BMP");
        // A white picture, so the label drawn over it changes pixels inside its band.
        m_state.localFile = writePicture(m_state.imageType, QSize(320, 240), Qt::white);
        QVERIFY(!m_state.localFile.isEmpty());
    }
    // shownPicture supplies the time that startShowingCyclePicture passes as pictureTime.
    m_state.shownPicture = {m_state.localFile, m_state.sourceTitle, m_state.imageType, time};
    QVERIFY(showCyclePicture());
    if (animated) {
        // Held on one frame, so that only the label tells the pictures apart.
        animation()->movie()->setPaused(true);
    }
    const QString age = PictureAge::labelText(QStringLiteral("Radar US"), time);
    // The tooltip is set on show whether or not the corner label is on.
    QCOMPARE(m_viewer->toolTip(), age);
    const QImage without = m_viewer->grab().toImage();

    m_viewer->setShowPictureAge(true);
    const QImage with = m_viewer->grab().toImage();
    m_viewer->setShowPictureAge(false);
    const QImage withoutAgain = m_viewer->grab().toImage();

    QCOMPARE(m_viewer->toolTip(), age);
    QCOMPARE(with.size(), without.size());
    // Turning the label off gives back exactly the earlier image.
    QCOMPARE(withoutAgain, without);
    // The band where the label goes, from the same helper and font; it must reach past the middle
    // and end in the top quarter.
    const QRect band = PictureAge::labelBand(m_viewer->rect(), age, PictureAge::labelFont());
    QVERIFY(band.right() > m_viewer->width() / 2 && band.bottom() < m_viewer->height() / 4);
    int changedInside = 0;
    // Every changed pixel must fall inside the band.
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                QVERIFY2(band.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                ++changedInside;
            }
        }
    }
    // More than half the band changed, so the label fills its band and does not just touch a few
    // pixels.
    QVERIFY(changedInside > band.width() * band.height() / 2);
}

// Creates the application object the widgets need and runs every test slot in turn.
QTEST_MAIN(tst_ViewerWindow)
#include "tst_ViewerWindow.moc"
