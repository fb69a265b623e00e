/*
 * Exercises the Windows back ends against the live system. They are the named mutex that admits a
 * single running instance, the Credential Manager password store, the wallpaper service and the
 * documents folder. Plain wallpapers are checked in the current user's Desktop registry key.
 * Per-monitor wallpapers are checked in a FakeDesktopWallpaper registered in the test thread's COM
 * apartment. Mutex and credential names carry a fresh UUID, so no run meets another's leftovers.
 * Pictures are small one-colour images in temporary folders, so a converted copy is recognised by
 * the colour of one pixel.
 */
#include "FakeDesktopWallpaper.h"
#include "platform/SystemServices.h"
#include "platform/windows/ComApartment.h"
#include "platform/windows/CredentialManagerStore.h"
#include "platform/windows/NamedMutexInstance.h"
#include "platform/windows/WindowsWallpaper.h"

#include <future>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <thread>
#include <windows.h>

namespace {

// The current user's desktop settings, where applyChanges is expected to leave the wallpaper path
// and its style values.
const QString DesktopKey = QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop");

// Whether another thread could take the mutex now. A mutex belongs to a thread, and the thread
// that holds it may take it again, so the rival runs on a thread of its own.
bool rivalAcquires(const QString& name)
{
    // std::launch::async forces a new thread, and get() blocks until that thread has answered.
    return std::async(std::launch::async,
                      [name] {
                          NamedMutexInstance rival(name);
                          return rival.tryAcquire();
                      })
        .get();
}

QString uniqueName(const char* kind)
{
    // A UUID suffix keeps names from clashing between rows, tests and runs.
    return QStringLiteral("Tavelin test %1 %2").arg(QLatin1String(kind), QUuid::createUuid().toString());
}

QString desktopValue(const QString& name)
{
    // A missing value comes back as an empty string.
    return QSettings(DesktopKey, QSettings::NativeFormat).value(name).toString();
}

QString writePicture(const QTemporaryDir& folder, const QString& name, const char* format)
{
    // A 40 by 30 picture in one colour, checked later at pixel (5, 5). An empty path is returned
    // when saving in the given format fails.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 60));
    const QString path = folder.filePath(name);
    return picture.save(path, format) ? path : QString();
}

} // namespace

class tst_WindowsPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceIsRefusedUntilTheFirstEnds()
    {
        const QString name = uniqueName("mutex");
        {
            NamedMutexInstance first(name);
            QVERIFY(first.tryAcquire());
            // Holding the mutex on this thread must lock out a rival on another thread.
            QVERIFY2(!rivalAcquires(name), "a second instance is refused while the first runs");
        }
        // Leaving the inner block destroyed first, after which a rival must succeed.
        QVERIFY2(rivalAcquires(name), "the name is free once the first instance has ended");
    }

    // A process that dies leaves its mutex abandoned; Windows hands it to the next waiter.
    void abandonedMutexLetsTheNextStartIn()
    {
        const QString name = uniqueName("mutex");
        HANDLE ownerHandle = nullptr;
        // Creates the mutex without owning it, then takes it with a zero timeout. The thread ends
        // without releasing it, and the handle stays open, so the named mutex outlives the thread
        // in the abandoned state.
        std::thread crashedOwner([&] {
            ownerHandle = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(name.utf16()));
            WaitForSingleObject(ownerHandle, 0);
            // The thread ends owning the mutex, as the thread of a crashed process does.
        });
        crashedOwner.join();
        QVERIFY(ownerHandle != nullptr);
        // The rival's wait finds the mutex abandoned, and tryAcquire must count that as acquired.
        QVERIFY(rivalAcquires(name));
        CloseHandle(ownerHandle);
    }

    void passwordRoundTripsThroughTheCredentialManager_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("s3cret");
        QTest::newRow("blanks and symbols") << QStringLiteral(" pass word:;\"' ");
        QTest::newRow("non-ASCII") << QStringLiteral("Pässwörd-日本-🔑");
        // A 600-character password of repeated 'x'.
        QTest::newRow("long") << QString(600, QLatin1Char('x'));
    }

    void passwordRoundTripsThroughTheCredentialManager()
    {
        QFETCH(QString, password);
        CredentialManagerStore store(uniqueName("credential"));
        // A fresh name starts with no stored entry.
        QCOMPARE(store.read().status, CredentialStore::Status::NotFound);

        // Writing twice checks that a later write replaces an existing entry instead of failing on
        // it.
        QVERIFY(store.write(QStringLiteral("an older one")).ok());
        const CredentialStore::WriteResult written = store.write(password);
        QVERIFY2(written.ok(), qPrintable(written.error));
        const CredentialStore::ReadResult read = store.read();
        QCOMPARE(read.status, CredentialStore::Status::Found);
        QCOMPARE(read.password, password);
        QVERIFY(read.ok());

        QVERIFY(store.remove().ok());
        QCOMPARE(store.read().status, CredentialStore::Status::NotFound);
        // A second removal with nothing stored must still succeed.
        QVERIFY2(store.remove().ok(), "an entry that is not there counts as removed");
    }

    void wallpaperIsSetWithItsStyle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<WallpaperStyle>("style");
        QTest::addColumn<bool>("shownAsItIs");
        // The WallpaperStyle registry string each style must produce: "0" for centred, "2" for
        // stretched and "22" for spanned in these rows.
        QTest::addColumn<QString>("wallpaperStyle");
        QTest::newRow("JPEG centred") << QStringLiteral("wallpaper.JPG") << QByteArray("JPEG")
                                      << WallpaperStyle::Center << true << QStringLiteral("0");
        QTest::newRow("BMP stretched") << QStringLiteral("wallpaper.BMP") << QByteArray("BMP")
                                       << WallpaperStyle::Stretch << true << QStringLiteral("2");
        // PNG and TIFF pictures are not expected at their own path but as a copy in the converted
        // folder. The lower-case .jpg row shows that the extension's case does not matter.
        QTest::newRow("PNG as a BMP copy") << QStringLiteral("wallpaper.PNG") << QByteArray("PNG")
                                           << WallpaperStyle::Stretch << false << QStringLiteral("2");
        QTest::newRow("TIFF as a BMP copy") << QStringLiteral("wallpaper.TIF") << QByteArray("TIFF")
                                            << WallpaperStyle::Center << false << QStringLiteral("0");
        QTest::newRow("JPEG spanned over all monitors")
            << QStringLiteral("wallpaper.jpg") << QByteArray("JPEG") << WallpaperStyle::Span << true
            << QStringLiteral("22");
    }

    void wallpaperIsSetWithItsStyle()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(WallpaperStyle, style);
        QFETCH(bool, shownAsItIs);
        QFETCH(QString, wallpaperStyle);
        QTemporaryDir pictures;
        QTemporaryDir converted;
        const QString picture = writePicture(pictures, name, format.constData());
        QVERIFY(!picture.isEmpty());

        // The factory's folder is where converted copies are written.
        WindowsWallpaperFactory desktop(converted.path());
        const std::unique_ptr<DesktopService> service = desktop.create();
        service->setWallpaper(picture);
        service->setWallpaperOptions(WallpaperOptions{style});
        service->applyChanges();

        // Native separators are turned back into slashes so the value compares with the path
        // QTemporaryDir gave.
        const QString shown = QDir::fromNativeSeparators(desktopValue(QStringLiteral("Wallpaper")));
        if (shownAsItIs) {
            QCOMPARE(shown, picture);
        } else {
            // A converted copy's name is not fixed, so it is recognised by its folder and by the
            // picture's colour.
            QCOMPARE(QFileInfo(shown).dir(), QDir(converted.path()));
            QCOMPARE(QImage(shown).pixelColor(5, 5), QColor(200, 30, 60));
        }
        QCOMPARE(desktopValue(QStringLiteral("WallpaperStyle")), wallpaperStyle);
        // TileWallpaper must be "0" for every style in these rows.
        QCOMPARE(desktopValue(QStringLiteral("TileWallpaper")), QStringLiteral("0"));
    }

    void clearingLeavesTheDesktopWithoutAPicture()
    {
        QTemporaryDir pictures;
        const QString picture = writePicture(pictures, QStringLiteral("wallpaper.JPG"), "JPEG");
        WindowsWallpaperFactory desktop(pictures.path());
        std::unique_ptr<DesktopService> service = desktop.create();
        service->setWallpaper(picture);
        service->applyChanges();
        QVERIFY(!desktopValue(QStringLiteral("Wallpaper")).isEmpty());

        // A second service from the same factory, given an empty picture, must clear the Wallpaper
        // value.
        service = desktop.create();
        service->setWallpaper(QString());
        service->applyChanges();
        QCOMPARE(desktopValue(QStringLiteral("Wallpaper")), QString());
    }

    void unreadablePictureIsAnErrorNotAnEmptyDesktop()
    {
        QTemporaryDir pictures;
        const QString broken = pictures.filePath(QStringLiteral("wallpaper.PNG"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();

        WindowsWallpaperFactory desktop(pictures.path());
        const std::unique_ptr<DesktopService> service = desktop.create();
        service->setWallpaper(broken);
        // A .PNG file that holds no picture must make applyChanges throw instead of clearing the
        // desktop.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service->applyChanges());
    }

    void eachMonitorGetsItsOwnWallpaperWhereWindowsOffersIt_data()
    {
        QTest::addColumn<WallpaperStyle>("style");
        QTest::addColumn<int>("position");
        // The DWPOS value that SetPosition must receive for each style.
        QTest::newRow("stretched") << WallpaperStyle::Stretch << int(DWPOS_STRETCH);
        QTest::newRow("centred") << WallpaperStyle::Center << int(DWPOS_CENTER);
    }

    void eachMonitorGetsItsOwnWallpaperWhereWindowsOffersIt()
    {
        QFETCH(WallpaperStyle, style);
        QFETCH(int, position);
        // The stand-in for the shell's class is registered in this thread's apartment.
        const ComApartment com;
        // Windows names its monitors by device path and lists them in an order of its own.
        const QString leftMonitor = QStringLiteral("\\\\?\\DISPLAY#LEFT");
        const QString rightMonitor = QStringLiteral("\\\\?\\DISPLAY#RIGHT");
        // Windows lists right, off, left. The off monitor answers S_FALSE, so it must get no
        // wallpaper. Matching goes by rectangle: DISPLAY1 (0,0,1024,768) fits the left RECT,
        // DISPLAY2 (1024,0) with size 640 by 480 ends at 1664,480 and fits the right one, and
        // DISPLAY3 fits none.
        FakeDesktopWallpaper windows({{rightMonitor, RECT{1024, 0, 1664, 480}, true},
                                      {QStringLiteral("\\\\?\\DISPLAY#OFF"), RECT{}, false},
                                      {leftMonitor, RECT{0, 0, 1024, 768}, true}});
        QVERIFY(windows.registered());
        QTemporaryDir pictures;
        QTemporaryDir converted;
        const QString left = writePicture(pictures, QStringLiteral("wallpaper.1.JPG"), "JPEG");
        const QString right = writePicture(pictures, QStringLiteral("wallpaper.2.PNG"), "PNG");
        QVERIFY(!left.isEmpty() && !right.isEmpty());

        WindowsWallpaperFactory desktop(converted.path());
        const std::unique_ptr<DesktopService> service = desktop.create();
        // The service must report that it can set each monitor on its own.
        QVERIFY(service->takesEachMonitor());
        service->setMonitorWallpapers({{{QStringLiteral("DISPLAY1"), QRect(0, 0, 1024, 768)}, left, style},
                                       {{QStringLiteral("DISPLAY2"), QRect(1024, 0, 640, 480)}, right, style},
                                       {{QStringLiteral("DISPLAY3"), QRect(0, 768, 800, 600)}, left, style}});
        service->setWallpaperOptions(WallpaperOptions{style});
        service->applyChanges();

        QCOMPARE(int(windows.position), position);
        // The third monitor is one Windows does not know: it is left out.
        QCOMPARE(windows.wallpapers.keys(), QList<QString>({leftMonitor, rightMonitor}));
        // The JPEG is used at its own path.
        QCOMPARE(QDir::fromNativeSeparators(windows.wallpapers.value(leftMonitor)), left);
        const QString rightShown = QDir::fromNativeSeparators(windows.wallpapers.value(rightMonitor));
        // The PNG reaches its monitor as a converted copy, recognised by folder and colour.
        QCOMPARE(QFileInfo(rightShown).dir(), QDir(converted.path()));
        QCOMPARE(QImage(rightShown).pixelColor(5, 5), QColor(200, 30, 60));
    }

    void aRefusedMonitorWallpaperIsAnError()
    {
        // The stand-in for the shell's class is registered in this thread's apartment.
        const ComApartment com;
        FakeDesktopWallpaper windows({{QStringLiteral("MONITOR"), RECT{0, 0, 640, 480}, true}});
        QVERIFY(windows.registered());
        // Every SetWallpaper now fails with E_ACCESSDENIED and records nothing.
        windows.setWallpaperAnswer = E_ACCESSDENIED;
        QTemporaryDir pictures;
        const QString picture = writePicture(pictures, QStringLiteral("wallpaper.1.JPG"), "JPEG");

        WindowsWallpaperFactory desktop(pictures.path());
        const std::unique_ptr<DesktopService> service = desktop.create();
        service->setMonitorWallpapers(
            {{{QStringLiteral("DISPLAY1"), QRect(0, 0, 640, 480)}, picture, WallpaperStyle::Center}});
        service->setWallpaperOptions(WallpaperOptions{WallpaperStyle::Center});
        try {
            service->applyChanges();
            // Reached only if applyChanges did not throw.
            QFAIL("a refused wallpaper passed for set");
        } catch (const std::runtime_error& error) {
            // The refusal must surface as a runtime_error with this fixed opening phrase.
            QVERIFY2(QString::fromUtf8(error.what())
                         .startsWith(QStringLiteral("Windows did not take the wallpaper ")),
                     error.what());
        }
    }

    void documentsFolderIsTheUsersDocuments()
    {
        const std::unique_ptr<SystemServices> system = createSystemServices();
        const QString documents = system->documentsFolder();
        QVERIFY(!documents.isEmpty());
        QVERIFY(QFileInfo(documents).isDir());
        // Must match the folder Qt reports as the user's writable documents location.
        QCOMPARE(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }
};

QTEST_MAIN(tst_WindowsPlatform)
#include "tst_WindowsPlatform.moc"
