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
};

void tst_AspectFit::fit_data()
{
    QTest::addColumn<int>("fitWidth");
    QTest::addColumn<int>("fitHeight");
    QTest::addColumn<int>("targetWidth");
    QTest::addColumn<int>("targetHeight");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QSize>("result");

    // 400 x 300 picture with a frame allowance of 8 x 27.
    QTest::newRow("drag to 1024x768") << 408 << 327 << 1024 << 768 << true << QSize(958, 768);
    QTest::newRow("width floor passes at 112") << 408 << 327 << 112 << 700 << true << QSize(112, 89);
    QTest::newRow("width floor fails at 111") << 408 << 327 << 111 << 700 << false << QSize();
    QTest::newRow("height far below 112 still passes") << 408 << 327 << 2000 << 90 << true << QSize(112, 90);
    QTest::newRow("height limits just under the floor") << 408 << 327 << 2000 << 89 << false << QSize();
    QTest::newRow("extended precision truncates 125 to 124")
        << 120 << 100 << 125 << 200 << true << QSize(124, 104);
    QTest::newRow("target equal to fit size") << 408 << 327 << 408 << 327 << true << QSize(408, 327);
    QTest::newRow("width is the tighter side") << 200 << 100 << 300 << 1000 << true << QSize(300, 150);
    QTest::newRow("truncation, not rounding") << 300 << 200 << 1000 << 533 << true << QSize(799, 533);
    QTest::newRow("no fit size yet") << 0 << 0 << 1024 << 768 << false << QSize();
    QTest::newRow("negative target") << 408 << 327 << -5 << 768 << false << QSize();
}

void tst_AspectFit::fit()
{
    QFETCH(int, fitWidth);
    QFETCH(int, fitHeight);
    QFETCH(int, targetWidth);
    QFETCH(int, targetHeight);
    QFETCH(bool, passes);
    QFETCH(QSize, result);

    const std::optional<QSize> fit = aspectFit(fitWidth, fitHeight, targetWidth, targetHeight);
    QCOMPARE(fit.has_value(), passes);
    if (passes) {
        QCOMPARE(*fit, result);
    }
}

void tst_AspectFit::fitPictureInto_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("client");

    QTest::newRow("smaller keeps its size") << QSize(400, 300) << QSize(1272, 973) << QSize(400, 300);
    QTest::newRow("exactly the room") << QSize(1272, 973) << QSize(1272, 973) << QSize(1272, 973);
    // 7680 x 4320 on a 1280 x 1024 screen with a frame of 8 x 51: the width limits, 4320 x 1272 / 7680.
    QTest::newRow("wider than the room") << QSize(7680, 4320) << QSize(1272, 973) << QSize(1272, 715);
    QTest::newRow("taller than the room") << QSize(300, 2000) << QSize(1272, 973) << QSize(145, 973);
    QTest::newRow("one side too large") << QSize(1300, 200) << QSize(1272, 973) << QSize(1272, 195);
    QTest::newRow("a sliver stays a pixel") << QSize(100000, 10) << QSize(1272, 973) << QSize(1272, 1);
    QTest::newRow("no room") << QSize(400, 300) << QSize(0, -5) << QSize(1, 1);
}

void tst_AspectFit::fitPictureInto()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, room);
    QFETCH(QSize, client);
    QCOMPARE(::fitPictureInto(picture, room), client);
}

QTEST_APPLESS_MAIN(tst_AspectFit)
#include "tst_AspectFit.moc"
