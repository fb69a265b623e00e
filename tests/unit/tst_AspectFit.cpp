/*
 * Table-driven tests of three free size functions. aspectFit scales a fit size towards a target
 * window size that includes a frame, returning a value only when the inputs are usable and the
 * result clears a width floor; fitPictureInto shrinks a picture to the room available; letterbox
 * scales a picture into an area and centres it. Each _data function fills rows and the matching
 * slot fetches one row and compares the result.
 */
#include "viewer/AspectFit.h"

#include <QTest>

class tst_AspectFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fit_data();
    void fit();
    void fitPictureInto_data();
    void fitPictureInto();
    void letterbox_data();
    void letterbox();
};

void tst_AspectFit::fit_data()
{
    // fit is the size whose proportions are kept, target the size asked for and frame the window
    // border; result holds the outer size and is checked only when passes is true.
    QTest::addColumn<QSize>("fit");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QSize>("result");

    // The arithmetic itself, on sizes without a frame.
    const QSize none(0, 0);
    // 125 x 100 / 120 = 104.17 gives height 104, and 104 x 120 / 100 = 124.8 gives width 124, so
    // the width is recomputed from the truncated height.
    QTest::newRow("extended precision truncates 125 to 124")
        << QSize(120, 100) << QSize(125, 200) << none << true << QSize(124, 104);
    QTest::newRow("width is the tighter side")
        << QSize(200, 100) << QSize(300, 1000) << none << true << QSize(300, 150);
    // 533 x 300 / 200 = 799.5, and the row expects 799.
    QTest::newRow("truncation, not rounding")
        << QSize(300, 200) << QSize(1000, 533) << none << true << QSize(799, 533);
    // Without a frame 90 x 408 / 327 = 112.29 gives width 112, so the row sits just on the floor
    // and passes.
    QTest::newRow("height far below 112 still passes")
        << QSize(408, 327) << QSize(2000, 90) << none << true << QSize(112, 90);
    QTest::newRow("no fit size yet") << QSize(0, 0) << QSize(1024, 768) << none << false << QSize();
    // A negative side in the target gives no result.
    QTest::newRow("negative target") << QSize(408, 327) << QSize(-5, 768) << none << false << QSize();

    // A 400 x 300 picture in a frame of 8 x 27: the client area keeps 4:3, the window does not.
    const QSize frame(8, 27);
    // The client area is 1016 x 741; 741 x 4 / 3 = 988 fits inside 1016, so the height limits and
    // adding the frame gives 996 x 768.
    QTest::newRow("drag to 1024x768")
        << QSize(408, 327) << QSize(1024, 768) << frame << true << QSize(996, 768);
    // The client area is 1272 x 997; 1272 x 3 / 4 = 954 fits inside 997, so the width limits and
    // the outer size is 1280 x 981.
    QTest::newRow("whole screen 1280x1024")
        << QSize(408, 327) << QSize(1280, 1024) << frame << true << QSize(1280, 981);
    QTest::newRow("target equal to fit size")
        << QSize(408, 327) << QSize(408, 327) << frame << true << QSize(408, 327);
    // Client width 104 gives height 78, so the outer size is 112 x 105, just on the width floor.
    QTest::newRow("outer width floor passes at 112")
        << QSize(408, 327) << QSize(112, 700) << frame << true << QSize(112, 105);
    QTest::newRow("outer width floor fails at 111")
        << QSize(408, 327) << QSize(111, 700) << frame << false << QSize();
    // Client height 73 gives width 97, an outer width of 105, under the floor of 112.
    QTest::newRow("height limits under the floor")
        << QSize(408, 327) << QSize(2000, 100) << frame << false << QSize();
    // Taking the frame off the fit size leaves nothing to keep proportions of.
    QTest::newRow("frame as large as the fit size")
        << QSize(8, 27) << QSize(1024, 768) << frame << false << QSize();
}

// Compares whether a value came back and, when one should, the value itself.
void tst_AspectFit::fit()
{
    QFETCH(QSize, fit);
    QFETCH(QSize, target);
    QFETCH(QSize, frame);
    QFETCH(bool, passes);
    QFETCH(QSize, result);

    const std::optional<QSize> fitted = aspectFit(fit, target, frame);
    QCOMPARE(fitted.has_value(), passes);
    if (passes) {
        QCOMPARE(*fitted, result);
    }
}

void tst_AspectFit::fitPictureInto_data()
{
    // room is the client area left after the frame; client is the expected picture size inside it.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("client");

    // A picture that already fits is never enlarged.
    QTest::newRow("smaller keeps its size") << QSize(400, 300) << QSize(1272, 973) << QSize(400, 300);
    QTest::newRow("exactly the room") << QSize(1272, 973) << QSize(1272, 973) << QSize(1272, 973);
    // 7680 x 4320 on a 1280 x 1024 screen with a frame of 8 x 51: the width limits, 4320 x 1272 / 7680.
    QTest::newRow("wider than the room") << QSize(7680, 4320) << QSize(1272, 973) << QSize(1272, 715);
    // 300 x 973 / 2000 = 145.95, so the width becomes 145.
    QTest::newRow("taller than the room") << QSize(300, 2000) << QSize(1272, 973) << QSize(145, 973);
    // 200 x 1272 / 1300 = 195.69, so the height becomes 195.
    QTest::newRow("one side too large") << QSize(1300, 200) << QSize(1272, 973) << QSize(1272, 195);
    // 10 x 1272 / 100000 is under one, yet the height stays at least 1 pixel.
    QTest::newRow("a sliver stays a pixel") << QSize(100000, 10) << QSize(1272, 973) << QSize(1272, 1);
    // With no usable room the result is 1 x 1, not an empty size.
    QTest::newRow("no room") << QSize(400, 300) << QSize(0, -5) << QSize(1, 1);
}

void tst_AspectFit::fitPictureInto()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, room);
    QFETCH(QSize, client);
    QCOMPARE(::fitPictureInto(picture, room), client);
}

void tst_AspectFit::letterbox_data()
{
    // placed is the picture's rectangle within the area, bars included as its offset.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("placed");

    QTest::newRow("same proportions fill the area")
        << QSize(400, 300) << QSize(800, 600) << QRect(0, 0, 800, 600);
    // The height becomes 400 / 3 = 133, and the bar (300 - 133) / 2 = 83.5 gives y 83; the picture
    // is enlarged to fill the width.
    QTest::newRow("3:1 in 4:3, bars above and below")
        << QSize(300, 100) << QSize(400, 300) << QRect(0, 83, 400, 133);
    // The width becomes 300 / 2 = 150, and (400 - 150) / 2 gives x 125.
    QTest::newRow("1:2 in 4:3, bars left and right")
        << QSize(100, 200) << QSize(400, 300) << QRect(125, 0, 150, 300);
    QTest::newRow("larger picture is made smaller")
        << QSize(3000, 1000) << QSize(400, 300) << QRect(0, 83, 400, 133);
    // 100 x 100 in 101 x 100 keeps its size; the one-pixel bar halves to 0, so x is 0.
    QTest::newRow("odd bar splits to within a pixel")
        << QSize(100, 100) << QSize(101, 100) << QRect(0, 0, 100, 100);
    // The 1-pixel-high picture is centred at (300 - 1) / 2 = 149.
    QTest::newRow("a sliver stays a pixel") << QSize(100000, 10) << QSize(400, 300) << QRect(0, 149, 400, 1);
    // An empty picture or an empty area yields a null rectangle.
    QTest::newRow("no picture") << QSize(0, 0) << QSize(400, 300) << QRect();
    QTest::newRow("no area") << QSize(400, 300) << QSize(0, 300) << QRect();
}

void tst_AspectFit::letterbox()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(QRect, placed);
    QCOMPARE(::letterbox(picture, area), placed);
}

// No application object is created: these functions are pure arithmetic.
QTEST_APPLESS_MAIN(tst_AspectFit)
#include "tst_AspectFit.moc"
