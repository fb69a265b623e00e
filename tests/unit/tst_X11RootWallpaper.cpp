/*
 * Tests the root-window wallpaper service against a live X display. Each case applies pictures
 * through X11RootWallpaper, mostly from a service that is destroyed before checking, then opens a
 * fresh connection and reads root pixels and the _XROOTPMAP_ID and ESETROOT_PMAP_ID properties,
 * which is what another program would see. rootPixel, rootProperty and pixmapExists are the
 * readers; apply stands in for one short-lived setter. initTestCase must run first: it makes the
 * red and blue pictures and opens m_display, which data functions use for the screen size. Most
 * cases first apply blue, so a red result can only come from the step under test.
 */
#include "picture/PictureLimits.h"
#include "picture/PictureLoader.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/X11RootWallpaper.h"
#include "support/PcxTestEncoder.h"

#include <bit>
#include <memory>
#include <optional>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Deleter for the connection, so a display opened by a test is closed when its owner leaves scope,
// also when a QVERIFY or QCOMPARE returns early.
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// Written by recordTestError and cleared by pixmapExists before each probe; a global because an
// Xlib error handler is a plain function with no user data.
int lastTestError = 0;
// Returns 0 so the error is only recorded; Xlib's default handler would print it and end the
// process.
int recordTestError(Display*, XErrorEvent* event)
{
    lastTestError = event->error_code;
    return 0;
}

// A fresh connection of its own: what another program sees after the service has gone.
DisplayConnection openConnection()
{
    // Uses the DISPLAY environment variable and yields a null pointer when no display can be
    // opened, which callers check with QVERIFY.
    return DisplayConnection(XOpenDisplay(nullptr));
}

// Reads one pixel of the root window and turns it into a QColor through the default visual's
// masks, assuming a true-colour visual with contiguous masks. Returns an invalid QColor when
// XGetImage fails, so a comparison then fails instead of crashing.
QColor rootPixel(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const auto channel = [pixel](unsigned long mask) {
        // Example: a red mask of 0xf800 has 11 trailing zeros and a 5-bit maximum of 31, so
        // channel value 31 scales to 31 * 255 / 31 = 255; an 8-bit mask 0xff0000 gives value * 255
        // / 255.
        const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        return static_cast<int>(value * 255 / (mask >> std::countr_zero(mask)));
    };
    return QColor(channel(visual->red_mask), channel(visual->green_mask), channel(visual->blue_mask));
}

// Returns the pixmap named by a root property, or nothing when the property is absent, is not of
// type PIXMAP, is not 32-bit or does not hold exactly one item.
std::optional<Pixmap> rootProperty(Display* display, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, AnyPropertyType, &type,
                       &format, &count, &remaining, &data);
    std::optional<Pixmap> pixmap;
    if (data && type == XA_PIXMAP && format == 32 && count == 1)
        pixmap = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return pixmap;
}

// Probes a pixmap with XGetGeometry: a freed pixmap makes the server send an error, which
// recordTestError records.
bool pixmapExists(Display* display, Pixmap pixmap)
{
    const XErrorHandler previous = XSetErrorHandler(recordTestError);
    lastTestError = 0;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
    // Errors arrive asynchronously; XSync waits for the server's reply so the error is handled
    // while recordTestError is still installed, before the previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    return lastTestError == 0;
}

// The service lives only inside this function, so its connection is closed before the caller reads
// the root window, like a setter program that has already exited.
void apply(const QString& path, WallpaperStyle style)
{
    X11RootWallpaper service;
    service.setWallpaper(path);
    service.setWallpaperOptions({style});
    service.applyChanges();
}

} // namespace

class tst_X11RootWallpaper : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_red;
    QString m_blue;
    // One connection kept for the whole test case, used by data functions for the screen size and
    // by cases that read pixels through a connection that outlives every service.
    DisplayConnection m_display;

    // Left half red, right half blue.
    QString makeHalves(const QString& name, QSize size)
    {
        // Draws the picture, then writes it as true-colour PCX through PcxTestEncoder when the
        // name ends in the upper-case ".PCX", otherwise saves it with Qt at quality 90 in the
        // format of its extension. Returns an empty path on any write failure.
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = x < size.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        }
        const QString path = m_folder.filePath(name);
        if (name.endsWith(QLatin1String(".PCX"))) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(PcxTestEncoder::encode(picture.convertToFormat(QImage::Format_RGB888),
                                                  PcxTestEncoder::Layout::TrueColour)) < 0)
                return {};
        } else if (!picture.save(path, nullptr, 90)) {
            return {};
        }
        return path;
    }

    // A uniform picture of the given size; the result of save is not checked here.
    QString makePicture(const QString& name, const QColor& colour, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = m_folder.filePath(name);
        picture.save(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without DISPLAY every case is skipped, since none can reach a root window.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("No X display: run this test through tests/support/with-xvfb");
        QVERIFY(m_folder.isValid());
        m_red = makePicture(QStringLiteral("red.png"), Qt::red, 64, 48);
        m_blue = makePicture(QStringLiteral("blue.png"), Qt::blue, 64, 48);
        m_display = openConnection();
        QVERIFY(m_display);
    }

    void showsPicture_data()
    {
        QTest::addColumn<WallpaperStyle>("style");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("expected");
        // Points on screen 0. With the 64 x 48 picture centred, centre - (32, 24) lies on its
        // first row and column and is red, while centre - (33, 0) and centre - (0, 25) lie one
        // pixel outside it, where the root must show black.
        const int width = DisplayWidth(m_display.get(), 0);
        const int height = DisplayHeight(m_display.get(), 0);
        const QPoint centre(width / 2, height / 2);
        QTest::newRow("stretch top left") << WallpaperStyle::Stretch << QPoint(0, 0) << QColor(Qt::red);
        QTest::newRow("stretch bottom right")
            << WallpaperStyle::Stretch << QPoint(width - 1, height - 1) << QColor(Qt::red);
        QTest::newRow("stretch centre") << WallpaperStyle::Stretch << centre << QColor(Qt::red);
        QTest::newRow("centre centre") << WallpaperStyle::Center << centre << QColor(Qt::red);
        QTest::newRow("centre top left of picture")
            << WallpaperStyle::Center << centre - QPoint(32, 24) << QColor(Qt::red);
        QTest::newRow("centre left of picture")
            << WallpaperStyle::Center << centre - QPoint(33, 0) << QColor(Qt::black);
        QTest::newRow("centre above picture")
            << WallpaperStyle::Center << centre - QPoint(0, 25) << QColor(Qt::black);
        QTest::newRow("centre corner") << WallpaperStyle::Center << QPoint(0, 0) << QColor(Qt::black);
    }

    void showsPicture()
    {
        QFETCH(WallpaperStyle, style);
        QFETCH(QPoint, point);
        QFETCH(QColor, expected);
        // A full-screen blue first: a Center case that leaves blue around the picture instead of
        // black would then fail.
        apply(m_blue, WallpaperStyle::Stretch);
        apply(m_red, style);
        // The service's connection is closed by now: the picture must have outlived it.
        const DisplayConnection reader = openConnection();
        QCOMPARE(rootPixel(reader.get(), point.x(), point.y()), expected);
    }

    // Every picture the viewer shows, through the same loader: our own PCX reader, and a JPEG beyond
    // Qt's own allocation limit but within the program's.
    void showsEveryPictureTheViewerShows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("decodedByCaller");
        // The PCX row goes through the program's own reader; the JPEG rows are 48,000,000 pixels.
        // With decodedByCaller the picture is decoded by PictureLoader and handed over as a
        // screen-sized image instead of a path.
        QTest::newRow("PCX file") << QStringLiteral("wallpaper.PCX") << QSize(320, 200) << false;
        QTest::newRow("JPEG of 8000 x 6000, file")
            << QStringLiteral("wallpaper.JPG") << QSize(8000, 6000) << false;
        QTest::newRow("JPEG of 8000 x 6000, read by the caller")
            << QStringLiteral("wallpaper.JPG") << QSize(8000, 6000) << true;
    }

    void showsEveryPictureTheViewerShows()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, decodedByCaller);
        apply(m_blue, WallpaperStyle::Center);
        const QString path = makeHalves(name, size);
        QVERIFY(!path.isEmpty());

        X11RootWallpaper service;
        // The service's notion of the screen must match screen 0 as seen by the test's own
        // connection.
        const QSize screen = service.paintedScreenSize();
        QCOMPARE(screen, QSize(DisplayWidth(m_display.get(), 0), DisplayHeight(m_display.get(), 0)));
        if (decodedByCaller) {
            const PictureLoader::ScreenPictures pictures = PictureLoader::decodeForScreen(
                path, screen, PictureLoader::WallpaperLayout{screen, WallpaperStyle::Stretch});
            QVERIFY2(pictures.ok(), qPrintable(pictures.error));
            QCOMPARE(pictures.naturalSize, size);
            QCOMPARE(pictures.wallpaper.size(), screen);
            service.setWallpaperPicture(pictures.wallpaper);
        } else {
            service.setWallpaper(path);
        }
        service.setWallpaperOptions({WallpaperStyle::Stretch});
        service.applyChanges();

        const DisplayConnection reader = openConnection();
        // JPEG shifts a colour by a step or two.
        const QColor left = rootPixel(reader.get(), 2, screen.height() - 3);
        const QColor right = rootPixel(reader.get(), screen.width() - 3, 2);
        QVERIFY2(left.red() > 240 && left.blue() < 16, qPrintable(left.name()));
        QVERIFY2(right.blue() > 240 && right.red() < 16, qPrintable(right.name()));
    }

    // As the refresh cycle uses it: reached and asked for the screen on the UI thread, then handed the
    // screen-sized picture, applied and released on a worker, where the put of its pixels cannot hold
    // up the windows.
    void putFromAWorkerThread()
    {
        apply(m_blue, WallpaperStyle::Stretch);
        // The service is made and asked for the screen size here, on the test thread; setting,
        // applying and destroying it all happen inside the worker.
        auto service = std::make_unique<X11RootWallpaper>();
        const QSize screen = service->paintedScreenSize();
        QImage halves(screen, QImage::Format_RGB32);
        halves.fill(Qt::red);
        // A single green pixel in the top-right corner shows that a screen-sized picture is put
        // one to one, without shift or flip.
        halves.setPixelColor(screen.width() - 1, 0, Qt::green);
        QString failure;
        std::unique_ptr<QThread> worker(QThread::create([&service, &halves, &failure] {
            // An exception escaping the thread body would end the program, so it is caught and
            // kept in failure, which is checked after wait.
            try {
                service->setWallpaperPicture(halves);
                service->setWallpaperOptions({WallpaperStyle::Stretch});
                service->applyChanges();
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
            }
            service.reset();
        }));
        worker->start();
        // Waits up to 60 seconds; the captured references stay valid because the lambda only runs
        // until this wait returns.
        QVERIFY(worker->wait(60000));

        QCOMPARE(failure, QString());
        const DisplayConnection reader = openConnection();
        QCOMPARE(rootPixel(reader.get(), 0, screen.height() - 1), QColor(Qt::red));
        QCOMPARE(rootPixel(reader.get(), screen.width() - 1, 0), QColor(Qt::green));
    }

    // The service of a whole run: each apply uses what was set since the last one, and nothing else.
    void keptServiceAppliesOnlyWhatWasSet()
    {
        // A service reused across applies: changing only the options keeps the same pixmap and
        // leaves the stretched red in place, since a centred 64 x 48 picture would leave the
        // corner black.
        X11RootWallpaper service;
        const DisplayConnection reader = openConnection();
        service.setWallpaper(m_red);
        service.setWallpaperOptions({WallpaperStyle::Stretch});
        service.applyChanges();
        const auto first = rootProperty(reader.get(), "_XROOTPMAP_ID");

        service.setWallpaperOptions({WallpaperStyle::Center});
        service.applyChanges();
        QCOMPARE(rootProperty(reader.get(), "_XROOTPMAP_ID"), first);
        QCOMPARE(rootPixel(reader.get(), 0, 0), QColor(Qt::red));

        QImage blue(service.paintedScreenSize(), QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // Rounds 0 and 2 set a screen-sized blue image and round 1 the red file, each with the
        // Center option set before the loop, so the screen centre alternates blue, red, blue.
        for (int round = 0; round < 3; ++round) {
            if (round % 2 == 0)
                service.setWallpaperPicture(blue);
            else
                service.setWallpaper(m_red);
            service.applyChanges();
            // The options stay: the red picture is centred.
            const QSize screen = service.paintedScreenSize();
            QCOMPARE(rootPixel(reader.get(), screen.width() / 2, screen.height() / 2),
                     round % 2 == 0 ? QColor(Qt::blue) : QColor(Qt::red));
        }
        // One of the later applies must have freed the pixmap that the first apply showed.
        QVERIFY(!pixmapExists(reader.get(), *first));
    }

    // After the service is gone, both atoms must name the same pixmap and that pixmap must still
    // exist on the server.
    void atomsNameTheShownPixmap()
    {
        apply(m_red, WallpaperStyle::Stretch);
        const DisplayConnection reader = openConnection();
        const auto shown = rootProperty(reader.get(), "_XROOTPMAP_ID");
        const auto retained = rootProperty(reader.get(), "ESETROOT_PMAP_ID");
        QVERIFY(shown);
        QCOMPARE(retained, shown);
        QVERIFY(pixmapExists(reader.get(), *shown));
    }

    void nextApplyFreesTheOldPixmap_data()
    {
        QTest::addColumn<bool>("sameService");
        QTest::newRow("by a later service") << false;
        QTest::newRow("by the same service") << true;
    }

    void nextApplyFreesTheOldPixmap()
    {
        QFETCH(bool, sameService);
        const DisplayConnection reader = openConnection();
        std::optional<X11RootWallpaper> kept;
        if (sameService) {
            // The kept service applies without options for the first picture, then again with
            // Stretch; the other row uses two separate short-lived services.
            kept.emplace();
            kept->setWallpaper(m_red);
            kept->applyChanges();
        } else {
            apply(m_red, WallpaperStyle::Stretch);
        }
        const auto first = rootProperty(reader.get(), "_XROOTPMAP_ID");
        QVERIFY(first);
        QVERIFY(pixmapExists(reader.get(), *first));

        if (sameService) {
            kept->setWallpaper(m_blue);
            kept->setWallpaperOptions({WallpaperStyle::Stretch});
            kept->applyChanges();
        } else {
            apply(m_blue, WallpaperStyle::Stretch);
        }
        const auto second = rootProperty(reader.get(), "_XROOTPMAP_ID");
        QVERIFY(second);
        QVERIFY(*second != *first);
        // Either way the earlier pixmap is freed and only the new one remains.
        QVERIFY(!pixmapExists(reader.get(), *first));
        QVERIFY(pixmapExists(reader.get(), *second));
        QCOMPARE(rootPixel(reader.get(), 0, 0), QColor(Qt::blue));
    }

    void clearingRemovesThePicture()
    {
        apply(m_red, WallpaperStyle::Stretch);
        const DisplayConnection reader = openConnection();
        const auto shown = rootProperty(reader.get(), "_XROOTPMAP_ID");
        QVERIFY(shown);
        {
            X11RootWallpaper service;
            // An empty path clears the wallpaper: both properties are deleted, the old pixmap is
            // freed and the root shows black.
            service.setWallpaper(QString());
            service.applyChanges();
        }
        QVERIFY(!rootProperty(reader.get(), "_XROOTPMAP_ID"));
        QVERIFY(!rootProperty(reader.get(), "ESETROOT_PMAP_ID"));
        QVERIFY(!pixmapExists(reader.get(), *shown));
        QCOMPARE(rootPixel(reader.get(), 0, 0), QColor(Qt::black));
    }

    void badPictureIsRefusedAndLeavesTheWallpaper_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");

        // Text saved as .png fails when read; notes.txt is never created, so its row fails on the
        // extension alone; missing.png does not exist.
        const QString text = m_folder.filePath(QStringLiteral("not-a-picture.png"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
        file.close();
        QTest::newRow("unreadable") << text << QStringLiteral("Cannot read the picture");
        QTest::newRow("not a picture type") << m_folder.filePath(QStringLiteral("notes.txt"))
                                            << QStringLiteral("Unknown picture file extension");
        QTest::newRow("missing") << m_folder.filePath(QStringLiteral("missing.png"))
                                 << QStringLiteral("Cannot read the picture");

        // Small on disk, huge once decoded: refused from its header, before decoding.
        QImage wide(PictureLimits::maximumSide + 1, 1, QImage::Format_Mono);
        wide.fill(0);
        const QString widePath = m_folder.filePath(QStringLiteral("wide.png"));
        QVERIFY(wide.save(widePath));
        QTest::newRow("too wide") << widePath << QStringLiteral("too large");
        // 10000 x 10000 is 100,000,000 pixels, within the side limit but meant to exceed the
        // pixel-count limit.
        QImage large(10000, 10000, QImage::Format_Mono);
        large.fill(0);
        const QString largePath = m_folder.filePath(QStringLiteral("large.png"));
        QVERIFY(large.save(largePath));
        QTest::newRow("too many pixels") << largePath << QStringLiteral("too large");
    }

    void badPictureIsRefusedAndLeavesTheWallpaper()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        apply(m_blue, WallpaperStyle::Stretch);
        const DisplayConnection reader = openConnection();
        const auto before = rootProperty(reader.get(), "_XROOTPMAP_ID");

        X11RootWallpaper service;
        service.setWallpaper(path);
        QString error;
        // A refusal is expected as std::runtime_error from applyChanges; if nothing is thrown,
        // error stays empty and the contains check fails.
        try {
            service.applyChanges();
        } catch (const std::runtime_error& failure) {
            error = QString::fromUtf8(failure.what());
        }
        QVERIFY2(error.contains(message), qPrintable(error));
        // The refused picture must leave the blue wallpaper and its pixmap exactly as they were.
        QCOMPARE(rootProperty(reader.get(), "_XROOTPMAP_ID"), before);
        QCOMPARE(rootPixel(reader.get(), 0, 0), QColor(Qt::blue));
    }

    // Another setter in between ends the client that made the shown picture, as X11 setters do (a
    // separate root-window service here, as in another program): that must never be a connection the
    // program still uses, or the program would end with it.
    void systemFactoryUsesTheRootWindowWithoutADesktopBus()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // "disabled:" leaves no desktop bus to reach, so the backend choice must fall back to the
        // root window.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        const WallpaperBackend backend = chooseWallpaperBackend(currentDesktopSessionFacts());
        const auto factory = std::make_unique<LinuxDesktopFactory>();
        const auto show = [&factory](const QString& picture) {
            const std::unique_ptr<DesktopService> service = factory->create();
            service->setWallpaper(picture);
            service->setWallpaperOptions({WallpaperStyle::Stretch});
            service->applyChanges();
        };
        show(m_red);
        // The variable is restored once the factory-made service has shown its picture.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QCOMPARE(backend, WallpaperBackend::X11Root);
        QCOMPARE(rootPixel(m_display.get(), 1, 1), QColor(Qt::red));

        // A separate service sets a wallpaper in between; m_display staying usable after it, and
        // the factory path showing red again, show the program's own connections were not the ones
        // ended.
        apply(m_blue, WallpaperStyle::Stretch);
        QCOMPARE(rootPixel(m_display.get(), 1, 1), QColor(Qt::blue));

        show(m_red);
        QCOMPARE(rootPixel(m_display.get(), 1, 1), QColor(Qt::red));
    }

    void withoutDisplayCreationThrowsDesktopUnavailable()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        // With DISPLAY unset, constructing the service must throw DesktopUnavailable; the variable
        // is put back afterwards for later cases.
        QVERIFY_THROWS_EXCEPTION(DesktopUnavailable, X11RootWallpaper());
        qputenv("DISPLAY", display);
    }
};

QTEST_MAIN(tst_X11RootWallpaper)
#include "tst_X11RootWallpaper.moc"
