/*
 * Tests GnomeWallpaper against the real gsettings tool on a session bus. Each case builds a
 * service from a set of GSettings keys and a WallpaperCopies folder, sets a picture and often a
 * style, and calls applyChanges. It then reads the keys back through the gsettings command line
 * and lists the copies folder. initTestCase skips the whole run when the GNOME background schema
 * or a usable bus is missing, and it prepares the source picture and copies folder that every
 * later case shares. Other cases swap the tool for a hanging script or a missing path, and
 * round-trip text through the GVariant quoting helpers.
 */
#include "platform/linux/GnomeWallpaper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Lets GSettingsWallpaperKeys be a QTest data column, as spanReachesEveryGSettingsDesktop_data
// needs.
Q_DECLARE_METATYPE(GSettingsWallpaperKeys)

namespace {

const QString schema = QStringLiteral("org.gnome.desktop.background");

// Runs "gsettings get", waits at most 5 s and parses the reply as a GVariant string literal.
// Anything parseGVariantString does not accept becomes the marker "<not a string>", so a wrong
// reply fails the comparisons instead of matching an expected value.
QString gsettingsGet(const QString& key, const QString& inSchema = schema)
{
    QProcess process;
    process.start(QStringLiteral("gsettings"), {QStringLiteral("get"), inSchema, key});
    process.waitForFinished(5000);
    return parseGVariantString(QString::fromUtf8(process.readAllStandardOutput()))
        .value_or(QStringLiteral("<not a string>"));
}

// An unreadable or missing file gives an empty array, so it compares unequal to the non-empty
// picture bytes.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_GnomeWallpaper : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run; holds the source picture, the copies folder and the files made by
    // single cases.
    QTemporaryDir m_folder;
    QString m_picture;
    QString m_copiesFolder;

    // Builds a fresh service for each call, so nothing carries over between applies except the
    // gsettings values and the files in the copies folder.
    void apply(const QString& path, WallpaperStyle style)
    {
        GnomeWallpaper service(GSettingsWallpaperKeys::gnome(), WallpaperCopies(m_copiesFolder));
        service.setWallpaper(path);
        service.setWallpaperOptions({style});
        service.applyChanges();
    }

    // Only files, sorted by name, so a list can be compared with an exact expected list.
    QStringList copies() const { return QDir(m_copiesFolder).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void initTestCase()
    {
        QProcess schemas;
        schemas.start(QStringLiteral("gsettings"), {QStringLiteral("list-schemas")});
        // A QSKIP in initTestCase skips every case in the class.
        if (!schemas.waitForFinished(5000) || !schemas.readAllStandardOutput().contains(schema.toUtf8()))
            QSKIP("gsettings with GNOME's desktop schemas is not installed");
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // "disabled:" is the same value withoutSessionBusTheReadBackThrows sets on purpose to cut
        // the bus.
        if (bus.isEmpty() || bus.startsWith("disabled:"))
            QSKIP("No session bus: run this test through tests/support/with-session-bus");

        QVERIFY(m_folder.isValid());
        // Quotes, a backslash, blanks and a non-ASCII letter in the folder the desktop is pointed at.
        m_copiesFolder = m_folder.filePath(QStringLiteral("it's a \"cache\" \\ Zürich/"));
        // A 64 by 48 red PNG; its bytes are the reference every copy is compared with.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        m_picture = m_folder.filePath(QStringLiteral("wallpaper.png"));
        QVERIFY(picture.save(m_picture));
    }

    void setsAFreshCopyAndTheStyle_data()
    {
        QTest::addColumn<WallpaperStyle>("style");
        QTest::addColumn<QString>("options");
        QTest::newRow("stretch") << WallpaperStyle::Stretch << QStringLiteral("stretched");
        QTest::newRow("centre") << WallpaperStyle::Center << QStringLiteral("centered");
        QTest::newRow("span") << WallpaperStyle::Span << QStringLiteral("spanned");
    }

    // One apply must leave one copy in the copies folder with the source's suffix and bytes, point
    // both the light and the dark URI at it, set the row's options word, and leave the source file
    // untouched.
    void setsAFreshCopyAndTheStyle()
    {
        QFETCH(WallpaperStyle, style);
        QFETCH(QString, options);
        const QByteArray original = contents(m_picture);
        apply(m_picture, style);

        const QString uri = gsettingsGet(QStringLiteral("picture-uri"));
        const QString copy = QUrl(uri).toLocalFile();
        // QUrl::toLocalFile undoes the URI escaping, so the quotes, backslash and ü of the folder
        // name must survive both ways for this prefix check to hold.
        QVERIFY2(copy.startsWith(m_copiesFolder), qPrintable(uri));
        QCOMPARE(QFileInfo(copy).suffix(), QStringLiteral("png"));
        QCOMPARE(contents(copy), original);
        QCOMPARE(gsettingsGet(QStringLiteral("picture-uri-dark")), uri);
        QCOMPARE(gsettingsGet(QStringLiteral("picture-options")), options);
        QCOMPARE(contents(m_picture), original);
        // Exactly one file, although earlier rows applied too: each apply removes the copies
        // before it.
        QCOMPARE(copies(), QStringList{QFileInfo(copy).fileName()});
    }

    // One composed picture of all monitors: MATE and Cinnamon name the style as GNOME does, in their own
    // schemas.
    void spanReachesEveryGSettingsDesktop_data()
    {
        QTest::addColumn<GSettingsWallpaperKeys>("keys");
        QTest::newRow("GNOME") << GSettingsWallpaperKeys::gnome();
        QTest::newRow("Cinnamon") << GSettingsWallpaperKeys::cinnamon();
        QTest::newRow("MATE") << GSettingsWallpaperKeys::mate();
    }

    // Skipped per row, because Cinnamon and MATE schemas are often absent on the test machine.
    void spanReachesEveryGSettingsDesktop()
    {
        QFETCH(GSettingsWallpaperKeys, keys);
        QProcess schemas;
        schemas.start(QStringLiteral("gsettings"), {QStringLiteral("list-schemas")});
        QVERIFY(schemas.waitForFinished(5000));
        // Output is split into lines and matched whole, so a schema name that is only the prefix
        // of another does not count as installed.
        if (!QString::fromUtf8(schemas.readAllStandardOutput())
                 .split(QLatin1Char('\n'))
                 .contains(keys.schema))
            QSKIP("This desktop's schema is not installed");
        GnomeWallpaper service(keys, WallpaperCopies(m_copiesFolder));
        service.setWallpaper(m_picture);
        service.setWallpaperOptions({WallpaperStyle::Span});
        service.applyChanges();
        // Reads the desktop's own options key in its own schema, since each key set names them
        // differently.
        QCOMPARE(gsettingsGet(keys.optionsKey, keys.schema), QStringLiteral("spanned"));
    }

    // The same picture and style applied twice still give a new file name, and the first copy is
    // gone.
    void everyApplyUsesANewCopyAndDeletesTheOlder()
    {
        apply(m_picture, WallpaperStyle::Stretch);
        const QString first = QUrl(gsettingsGet(QStringLiteral("picture-uri"))).toLocalFile();
        apply(m_picture, WallpaperStyle::Stretch);
        const QString second = QUrl(gsettingsGet(QStringLiteral("picture-uri"))).toLocalFile();
        QVERIFY(first != second);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(QFileInfo::exists(second));
        QCOMPARE(copies(), QStringList{QFileInfo(second).fileName()});
    }

    // An empty path clears both URIs. setWallpaperOptions is never called on this service, so the
    // style set by the first apply must remain.
    void clearingEmptiesThePictureAndKeepsTheStyle()
    {
        apply(m_picture, WallpaperStyle::Center);
        GnomeWallpaper service(GSettingsWallpaperKeys::gnome(), WallpaperCopies(m_copiesFolder));
        service.setWallpaper(QString());
        service.applyChanges();
        // The empty GVariant string '' parses to an empty QString, which differs from the "<not a
        // string>" marker.
        QCOMPARE(gsettingsGet(QStringLiteral("picture-uri")), QString());
        QCOMPARE(gsettingsGet(QStringLiteral("picture-uri-dark")), QString());
        QCOMPARE(gsettingsGet(QStringLiteral("picture-options")), QStringLiteral("centered"));
        QVERIFY(copies().isEmpty());
    }

    // With the bus address set to "disabled:", the values are not stored. The error text shows the
    // service reads them back after writing and throws when they differ.
    void withoutSessionBusTheReadBackThrows()
    {
        apply(m_picture, WallpaperStyle::Stretch);
        const QStringList before = copies();
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        QString error;
        try {
            apply(m_picture, WallpaperStyle::Stretch);
        } catch (const std::runtime_error& failure) {
            error = QString::fromUtf8(failure.what());
        }
        // The bus address is restored before any check, so a failing check cannot leave later
        // cases without a bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QVERIFY2(error.contains(QStringLiteral("did not keep")), qPrintable(error));
        // The copy made for the failed apply is gone; the one the desktop still shows stays.
        QCOMPARE(copies(), before);
    }

    // A shell script that sleeps 30 s stands in for gsettings, with a 300 ms limit given to
    // DesktopCommand.
    void hangingToolFailsWithinItsTimeLimit()
    {
        const QString script = m_folder.filePath(QStringLiteral("hanging-gsettings"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nsleep 30\n");
        file.close();
        // Without the owner's execute bit the script could not be started as a process.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

        GnomeWallpaper service(GSettingsWallpaperKeys::gnome(),
                               WallpaperCopies(m_folder.filePath(QStringLiteral("hanging/"))),
                               DesktopCommand(script, std::chrono::milliseconds(300)));
        service.setWallpaper(m_picture);
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            service.applyChanges();
        } catch (const std::runtime_error& failure) {
            error = QString::fromUtf8(failure.what());
        }
        QVERIFY2(error.contains(QStringLiteral("did not answer within 300 ms")), qPrintable(error));
        // Under 10 s shows the service did not wait for the 30 s sleep.
        QVERIFY(clock.elapsed() < 10000);
    }

    void missingToolFails()
    {
        // The tool path names no file; any std::runtime_error counts as the expected failure.
        GnomeWallpaper service(GSettingsWallpaperKeys::gnome(),
                               WallpaperCopies(m_folder.filePath(QStringLiteral("missing/"))),
                               DesktopCommand(m_folder.filePath(QStringLiteral("no-such-gsettings"))));
        service.setWallpaper(m_picture);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.applyChanges());
    }

    // Rows hold the characters the GVariant quoting must escape: both quote kinds, backslashes,
    // control characters, non-ASCII letters, and the empty string.
    void gvariantStringsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("/home/user/picture.jpg");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
        QTest::newRow("backslash") << QStringLiteral("a\\b\\'");
        QTest::newRow("controls") << QStringLiteral("line\nbreak\ttab\x01");
        QTest::newRow("non-ASCII") << QStringLiteral("Zürich São Paulo");
        QTest::newRow("empty") << QString();
    }

    void gvariantStringsRoundTrip()
    {
        QFETCH(QString, text);
        // Quotes the text with gvariantStringLiteral and parses it back; the optional result must
        // equal the original text.
        QCOMPARE(parseGVariantString(gvariantStringLiteral(text)), text);
    }
};

QTEST_MAIN(tst_GnomeWallpaper)
#include "tst_GnomeWallpaper.moc"
