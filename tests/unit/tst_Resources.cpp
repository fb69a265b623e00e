/*
 * Tests the resources built into the program and what its install puts on disk. Sound files are
 * parsed as RIFF wave, pictures and icons are read with QImageReader, and the help pages and their
 * links are checked. On systems other than Windows, the tests also check the layout that a cmake
 * install produces under a temporary prefix. initTestCase calls initTavelinResources once before
 * any test opens a ':/' path. The helpers readWave and contents give zeroed or empty results
 * instead of failing, so a missing file shows up as a failed comparison.
 */
#include "app/StartUp.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QXmlStreamReader>

namespace {

// Fields from a wave file's fmt chunk plus the size of its data chunk; all stay zero when the
// bytes are not RIFF/WAVE or the chunk is absent.
struct WaveFormat
{
    // The format tag, which sounds() requires to be 1, plain PCM.
    quint16 encoding = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    quint32 dataBytes = 0;
};

// Reads the format and the data size of a RIFF wave file, walking its chunks.
WaveFormat readWave(const QByteArray& bytes)
{
    WaveFormat format;
    // Twelve bytes is the RIFF header: "RIFF", a 32-bit size and "WAVE"; shorter or other input
    // returns the all-zero format.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return format;
    }
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    // Skips that header so the loop starts at the first chunk's four-byte id.
    stream.skipRawData(12);
    while (!stream.atEnd()) {
        QByteArray id(4, '\0');
        quint32 size = 0;
        // A truncated chunk header ends the walk, keeping whatever fields were read so far.
        if (stream.readRawData(id.data(), 4) != 4) {
            break;
        }
        stream >> size;
        // A fmt chunk shorter than 16 bytes cannot hold the six fields read below, so it is
        // skipped like any other chunk.
        if (id == "fmt " && size >= 16) {
            quint32 byteRate = 0;
            quint16 blockAlign = 0;
            stream >> format.encoding >> format.channels >> format.sampleRate >> byteRate >> blockAlign >>
                format.bitsPerSample;
            // Skips any extension bytes past the 16 read, plus the pad byte RIFF adds after an
            // odd-sized chunk: size 18 skips 2, size 17 skips 1 + 1 = 2.
            stream.skipRawData(int(size - 16 + size % 2));
        } else {
            if (id == "data") {
                format.dataBytes = size;
            }
            // Other chunks, including the data chunk whose size was just noted, are skipped whole
            // with their pad byte; a size of 5 skips 6.
            stream.skipRawData(int(size + size % 2));
        }
    }
    return format;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which readWave turns into a zeroed format
    // and on which every startsWith check fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Installs the build into prefix as `cmake --install` does; empty when it succeeded, else why not.
QByteArray installInto(const QString& prefix)
{
    QProcess install;
    // Build macros give the cmake executable and the binary folder to install from.
    install.start(QStringLiteral(TAVELIN_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TAVELIN_BINARY_DIR),
                   QStringLiteral("--prefix"), prefix});
    // Waits up to 120000 ms, two minutes; a timeout or any other failure of the wait returns this
    // message.
    if (!install.waitForFinished(120000)) {
        return "cmake --install did not finish within 120 s";
    }
    if (install.exitCode() != 0) {
        // Standard error is appended so the failed test shows the cause.
        return "cmake --install failed: " + install.readAllStandardError();
    }
    // Callers pass the result to QVERIFY2 both as condition, through isEmpty, and as message.
    return QByteArray();
}

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initTavelinResources(); }

    void sounds_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<quint32>("sampleRate");
        QTest::addColumn<quint32>("minimumBytes");
        QTest::addColumn<quint32>("maximumBytes");
        // The camera sound has an exact data size, so the minimum and the maximum are equal.
        QTest::newRow("camera") << QStringLiteral(":/sounds/camera.wav") << quint32(8000) << quint32(3977)
                                << quint32(3977);
        // At one byte per sample, 2.5 to 3.5 seconds at 11025 Hz is 27562 to 38587 bytes after
        // integer division.
        QTest::newRow("eagle, about 3 s") << QStringLiteral(":/sounds/eagle.wav") << quint32(11025)
                                          << quint32(11025 * 5 / 2) << quint32(11025 * 7 / 2);
    }

    void sounds()
    {
        QFETCH(QString, resource);
        QFETCH(quint32, sampleRate);
        QFETCH(quint32, minimumBytes);
        QFETCH(quint32, maximumBytes);
        const WaveFormat format = readWave(contents(resource));
        QCOMPARE(format.encoding, quint16(1));
        QCOMPARE(format.channels, quint16(1));
        QCOMPARE(format.sampleRate, sampleRate);
        // With one channel and eight bits, the data size in bytes equals the number of samples.
        QCOMPARE(format.bitsPerSample, quint16(8));
        QVERIFY2(format.dataBytes >= minimumBytes && format.dataBytes <= maximumBytes,
                 qPrintable(QString::number(format.dataBytes)));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QSize>("size");
        QTest::newRow("splash") << QStringLiteral(":/pictures/splash.gif") << QByteArray("gif")
                                << QSize(626, 463);
        QTest::newRow("logo") << QStringLiteral(":/pictures/logo.gif") << QByteArray("gif") << QSize(158, 82);
        // Seven square icon sizes, one row each; for example, "icon 48" reads
        // :/icons/tavelin-48.png as png at 48x48.
        for (const int side : {16, 22, 32, 48, 64, 128, 256}) {
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(side)))
                << QStringLiteral(":/icons/tavelin-%1.png").arg(side) << QByteArray("png")
                << QSize(side, side);
        }
    }

    void pictures()
    {
        QFETCH(QString, resource);
        QFETCH(QByteArray, type);
        QFETCH(QSize, size);
        QImageReader reader(resource);
        QCOMPARE(reader.format(), type);
        QCOMPARE(reader.size(), size);
        // An image count of 1 rules out a GIF with several frames; read() then decodes the whole
        // picture, not only its header.
        QCOMPARE(reader.imageCount(), 1);
        QVERIFY(!reader.read().isNull());
    }

    void programIconHasAtMostSixteenColours()
    {
        const QImage icon(QStringLiteral(":/icons/tavelin-32.png"));
        QCOMPARE(icon.size(), QSize(32, 32));
        // Collects each distinct pixel value; QRgb includes alpha, so the same colour at two
        // opacities counts twice.
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                colours.insert(icon.pixel(x, y));
            }
        }
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    }

    void helpFileIsCompiledHtmlHelp()
    {
#ifndef TAVELIN_COMPILED_HELP
        QSKIP("built without the help compiler (TAVELIN_BUILD_HELP off or chmcmd missing)");
#endif
        const QByteArray help = contents(QStringLiteral(TAVELIN_BINARY_DIR "/share/tavelin/TavelinHelp.chm"));
        // "ITSF" is the signature that opens a compiled HTML help file; the paths of the pages
        // inside it appear as plain text.
        QVERIFY(help.startsWith("ITSF"));
        QVERIFY(help.contains("/index.htm"));
        QVERIFY(help.contains("/proxy.htm"));
    }

    // Every page of the help is in the compiled file, its project and its contents, and every link of
    // the pages, the contents and the index leads to a page that is there.
    void helpPagesAreListedAndLinked()
    {
        const QDir help(QStringLiteral(TAVELIN_BINARY_DIR "/share/tavelin/help"));
        // Only .htm files directly in the help folder count as pages; the set makes the
        // comparisons below independent of order.
        const QStringList pageList = help.entryList({QStringLiteral("*.htm")}, QDir::Files);
        const QSet<QString> pages(pageList.cbegin(), pageList.cend());
        // At least ten pages keeps an empty or partly built folder from trivially matching empty
        // sets.
        QVERIFY(pages.size() >= 10);
        // Reads one file of the help folder and returns the distinct first captures of the
        // pattern; a missing file gives an empty set.
        const auto targets = [&help](const QString& file, const QString& pattern) {
            QSet<QString> found;
            const QString text = QString::fromUtf8(contents(help.filePath(file)));
            for (const QRegularExpressionMatch& match : QRegularExpression(pattern).globalMatch(text)) {
                found.insert(match.captured(1));
            }
            return found;
        };
        const QString local = QStringLiteral("<param name=\"Local\" value=\"([^\"]+)\">");
        // The table of contents must list exactly the pages, no more and no fewer.
        QCOMPARE(targets(QStringLiteral("toc.hhc"), local), pages);
        // The index may name a subset of the pages, but nothing outside them.
        QVERIFY(pages.contains(targets(QStringLiteral("index.hhk"), local)));
        // In the project file, a page is a line made only of a .htm name with no blank, '=' or
        // '['; those lines must match the pages exactly.
        QCOMPARE(targets(QStringLiteral("TavelinHelp.hhp"), QStringLiteral("(?m)^([^\\s=\\[]+\\.htm)$")),
                 pages);
        for (const QString& page : pages) {
            // An href holding ':' or '#' does not match at all, so only plain relative file links
            // are checked for existence.
            const QSet<QString> links = targets(page, QStringLiteral("href=\"([^\":#]+)\""));
            for (const QString& link : links) {
                QVERIFY2(help.exists(link), qPrintable(page + QStringLiteral(" links to ") + link));
            }
        }
#ifdef TAVELIN_COMPILED_HELP
        const QByteArray compiled =
            contents(QStringLiteral(TAVELIN_BINARY_DIR "/share/tavelin/TavelinHelp.chm"));
        for (const QString& page : pages) {
            // Each page must appear inside the compiled file as a path beginning with '/'.
            QVERIFY2(compiled.contains("/" + page.toUtf8()), qPrintable(page));
        }
#endif
    }

    // What a user's desktop menu needs: the program, the documents in the data folder where the
    // program looks for them, the entry itself and the icon in the theme.
    void installPutsEverythingWhereTheDesktopMenuFindsIt()
    {
        // productType is "windows" only on Windows; everywhere else the Linux layout is checked.
        if (QSysInfo::productType() == QLatin1String("windows")) {
            QSKIP("The install into a prefix with a desktop menu entry is the Linux one");
        }
        // A fresh temporary prefix per test keeps installs apart; it is deleted when prefix goes
        // out of scope.
        QTemporaryDir prefix;
        const QByteArray installError = installInto(prefix.path());
        QVERIFY2(installError.isEmpty(), installError.constData());

        const QDir root(prefix.path());
        QVERIFY(QFileInfo(root.filePath(QStringLiteral("bin/tavelin"))).isExecutable());
        for (const int side : {16, 22, 32, 48, 64, 128, 256}) {
            QVERIFY(QFile::exists(
                root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/tavelin.png").arg(side))));
        }

        const QString entry = root.filePath(QStringLiteral("share/applications/org.tavelin.Tavelin.desktop"));
        QVERIFY(QFile::exists(entry));
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(desktop.value(QStringLiteral("Name")).toString(), QStringLiteral("Tavelin"));
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("tavelin"));
        // Exec must be the absolute path of the program under this very prefix, so the entry
        // follows the prefix passed to the install.
        QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(),
                 root.filePath(QStringLiteral("bin/tavelin")));
        const QDir dataFolder(root.filePath(QStringLiteral("share/tavelin")));
        QVERIFY(dataFolder.exists(QStringLiteral("Tavelin_License.htm")));
        // The help's pages, for desktops without a viewer of compiled help.
        for (const char* page : {"help/index.htm", "help/proxy.htm", "help/style.css"}) {
            QVERIFY2(dataFolder.exists(QLatin1String(page)), page);
        }
#ifdef TAVELIN_COMPILED_HELP
        QVERIFY(dataFolder.exists(QStringLiteral("TavelinHelp.chm")));
        // The installed compiled help must equal the built one byte for byte.
        QCOMPARE(contents(dataFolder.filePath(QStringLiteral("TavelinHelp.chm"))),
                 contents(QStringLiteral(TAVELIN_BINARY_DIR "/share/tavelin/TavelinHelp.chm")));
#endif
        // Debian's policy: manual pages and the change log compressed, the copyright beside it.
        for (const char* file : {"share/man/man1/tavelin.1.gz", "share/doc/tavelin/changelog.gz",
                                 "share/doc/tavelin/copyright"}) {
            QVERIFY2(root.exists(QLatin1String(file)), file);
        }
        // Every gzip stream starts with these two bytes, so the manual page is compressed and not
        // only named .gz.
        QVERIFY(
            contents(root.filePath(QStringLiteral("share/man/man1/tavelin.1.gz"))).startsWith("\x1f\x8b"));
    }

    // The software centres show the program from its metadata, which names the menu entry it
    // launches and the release a user gets.
    void installDescribesTheProgramToSoftwareCentres()
    {
        if (QSysInfo::productType() == QLatin1String("windows")) {
            QSKIP("The software centres' metadata is installed on Linux");
        }
        QTemporaryDir prefix;
        const QByteArray installError = installInto(prefix.path());
        QVERIFY2(installError.isEmpty(), installError.constData());

        const QDir root(prefix.path());
        const QString metainfo =
            root.filePath(QStringLiteral("share/metainfo/org.tavelin.Tavelin.metainfo.xml"));
        QVERIFY(QFile::exists(metainfo));
        QFile file(metainfo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString id;
        QString launchable;
        QString newestRelease;
        QXmlStreamReader xml(&file);
        // Walks every element; only the first id and the first release are kept, the latter taken
        // as the newest, while the last launchable wins.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("id") && id.isEmpty())
                id = xml.readElementText();
            else if (xml.name() == QLatin1String("launchable"))
                launchable = xml.readElementText();
            else if (xml.name() == QLatin1String("release") && newestRelease.isEmpty())
                newestRelease = xml.attributes().value(QLatin1String("version")).toString();
        }
        // A malformed file stops the reader with an error, which would leave the fields
        // incomplete.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(id, QStringLiteral("org.tavelin.Tavelin"));
        QCOMPARE(launchable, id + QStringLiteral(".desktop"));
        // The launchable must name the desktop entry that this same install put in
        // share/applications.
        QVERIFY(root.exists(QStringLiteral("share/applications/") + launchable));
        QCOMPARE(newestRelease, QStringLiteral(TAVELIN_PROJECT_VERSION));

        // Without appstreamcli the test ends here as skipped, after the content checks above have
        // passed.
        if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty()) {
            QSKIP("appstreamcli (Debian package appstream) is not installed");
        }
        QProcess validate;
        validate.start(QStringLiteral("appstreamcli"),
                       {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        QVERIFY(validate.waitForFinished(120000));
        // On failure, the validator's standard output becomes the message.
        QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    }
};

QTEST_MAIN(tst_Resources)
#include "tst_Resources.moc"
