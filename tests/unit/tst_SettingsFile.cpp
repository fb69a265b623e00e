/*
 * Tests SettingsFile, which reads a Settings value and monitor entries from an IniFile and writes
 * settings back into its [Tavelin] section. Each test writes a file into one temporary folder
 * shared by the class, mostly under SettingsFile::fileName so that each test replaces the last
 * one's file. It then reads the file through readSettings or the other static helpers. Many tests
 * compare the written file byte for byte. The spelling of existing keys, their line endings and
 * their order must survive, and hand-edited output switches keep their text. For the later
 * switches, a missing key stays missing as long as the value applied equals what a missing key
 * reads as.
 */
#include "config/SettingsFile.h"

#include <chrono>
#include <optional>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutFile();
    void valuesPassedThroughRaw();
    void refresh_data();
    void refresh();
    void badRefreshStopsReading_data();
    void badRefreshStopsReading();
    void legacyProxyPassword();
    void writeSettingUsesTheSection();
    void writeSettingSpellsTheKey_data();
    void writeSettingSpellsTheKey();
    void switchTexts_data();
    void switchTexts();
    void proxyPortText_data();
    void proxyPortText();
    void roundTripKeepsTheFile_data();
    void roundTripKeepsTheFile();
    void archiveOnlyNew_data();
    void archiveOnlyNew();
    void showPictureAge_data();
    void showPictureAge();
    void monitorMode_data();
    void monitorMode();
    void monitorEntries_data();
    void monitorEntries();
    void monitorsWrittenWhereChanged();

private:
    // Writes content as the settings file in the shared folder and returns its path; a failed
    // write ends the whole run with qFatal, since every later check would read the wrong file.
    QString writeFile(const QByteArray& content);

    // Shared by every test of the class and removed along with the test object.
    QTemporaryDir m_folder;
};

QString tst_SettingsFile::writeFile(const QByteArray& content)
{
    // Always the same name, so each call replaces the file of the previous test.
    const QString path = m_folder.filePath(SettingsFile::fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the settings file of the test");
    return path;
}

void tst_SettingsFile::defaultsWithoutFile()
{
    // A file that does not exist yields the defaults rather than an error.
    const Settings settings =
        SettingsFile::readSettings(IniFile(m_folder.filePath(QStringLiteral("none.ini"))));
    // Refresh defaults to 300 seconds and the proxy port to 80, held in the optional, unlike the
    // empty optional that toProxyPort gives for empty text.
    QCOMPARE(settings.refresh, std::chrono::seconds(300));
    QCOMPARE(settings.useProxy, false);
    QCOMPARE(settings.proxyServer, QString());
    QCOMPARE(settings.proxyUser, QString());
    QCOMPARE(settings.proxyPassword, QString());
    QCOMPARE(settings.proxyPort, std::optional<long>(80));
    // fullScreenOnDesktop and archiveOnlyNew default to true, while the three output switches
    // default to Off.
    QCOMPARE(settings.fullScreenOnDesktop, true);
    QCOMPARE(settings.archivePictures, OutputSwitch::Off);
    QCOMPARE(settings.archivePath, QString());
    QCOMPARE(settings.displayInWindow, OutputSwitch::Off);
    QCOMPARE(settings.displayOnDesktop, OutputSwitch::Off);
    QCOMPARE(settings.viewerKeepsEachPicturesProportions, false);
    QCOMPARE(settings.archiveOnlyNew, true);
    QCOMPARE(settings.showPictureAge, false);
}

void tst_SettingsFile::valuesPassedThroughRaw()
{
    // A hand-edited file: truth values other than "0" and "1", a port that is not a number, and a
    // proxy left configured while useProxy is off. Nothing is blanked here; a switch that is neither
    // on nor off reads as each of its readers has always read it.
    const QString path = writeFile("[TAVELIN]\r\n"
                                   "refresh = 45\r\n"
                                   "PROXYSERVER = proxy.example \r\n"
                                   "Proxyuser=me\r\n"
                                   "Proxypassword=\x05\x06\r\n"
                                   "Proxyport=abc\r\n"
                                   "Useproxy=yes\r\n"
                                   "Imageexpand=2\r\n"
                                   "Picturearchive=on\r\n"
                                   "ArchivePath=/home/me/Bilder/Z\xc3\xbcrich/\r\n"
                                   "displayinfloatingwindow=\r\n"
                                   "DisplayOnDesktop=-1\r\n"
                                   "viewerkeepaspect=yes\r\n");
    const Settings settings = SettingsFile::readSettings(IniFile(path));
    QCOMPARE(settings.refresh, std::chrono::seconds(45));
    // Blanks around the value are trimmed, and the section and keys match in any case, as
    // [TAVELIN], PROXYSERVER and Proxyuser show.
    QCOMPARE(settings.proxyServer, QStringLiteral("proxy.example"));
    QCOMPARE(settings.proxyUser, QStringLiteral("me"));
    // The password read is empty even though the key holds bytes; those bytes are read only
    // through readLegacyProxyPassword, tested below.
    QCOMPARE(settings.proxyPassword, QString());
    // "abc" is not a port, so the default 80 stands.
    QCOMPARE(settings.proxyPort, std::optional<long>(80));
    // Only "1" turns a plain switch on, so "yes" reads as false, and Imageexpand=2 reads as
    // fullScreenOnDesktop false.
    QCOMPARE(settings.useProxy, false);
    QCOMPARE(settings.fullScreenOnDesktop, false);
    // The output switches keep a third state for any text other than "0" or "1", the empty value
    // included.
    QCOMPARE(settings.archivePictures, OutputSwitch::Unrecognised);
    // The UTF-8 bytes of the path come back as the decoded text.
    QCOMPARE(settings.archivePath, QStringLiteral("/home/me/Bilder/Z\u00fcrich/"));
    QCOMPARE(settings.displayInWindow, OutputSwitch::Unrecognised);
    QCOMPARE(settings.displayOnDesktop, OutputSwitch::Unrecognised);
    QCOMPARE(settings.viewerKeepsEachPicturesProportions, false);
}

void tst_SettingsFile::refresh_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    // Both spellings of the key read the same value.
    QTest::newRow("as start-up spells it") << QByteArray("Refresh=120") << 120;
    QTest::newRow("as Apply Settings writes it") << QByteArray("refresh=120") << 120;
    QTest::newRow("zero") << QByteArray("Refresh=0") << 0;
    QTest::newRow("negative") << QByteArray("Refresh=-5") << -5;
    QTest::newRow("largest 32-bit number") << QByteArray("Refresh=2147483647") << 2147483647;
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int before it is negated.
    QTest::newRow("smallest 32-bit number") << QByteArray("Refresh=-2147483648") << -2147483647 - 1;
    // Without the key, the 300-second default applies.
    QTest::newRow("missing key") << QByteArray("Other=1") << 300;
}

void tst_SettingsFile::refresh()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    // The section header is spelled [Tavelin] here and [TAVELIN] in valuesPassedThroughRaw; both
    // are matched.
    QCOMPARE(SettingsFile::readSettings(IniFile(writeFile("[Tavelin]\n" + line + "\n"))).refresh,
             std::chrono::seconds(expected));
}

void tst_SettingsFile::badRefreshStopsReading_data()
{
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("letters") << QByteArray("abc");
    QTest::newRow("fraction") << QByteArray("12.5");
    QTest::newRow("empty") << QByteArray("");
    // Text after a number is rejected too, not cut off.
    QTest::newRow("number and text") << QByteArray("300 s");
    // One past the largest int and one below the smallest are rejected rather than wrapped.
    QTest::newRow("beyond 32 bits") << QByteArray("2147483648");
    QTest::newRow("below 32 bits") << QByteArray("-2147483649");
}

void tst_SettingsFile::badRefreshStopsReading()
{
    QFETCH(QByteArray, value);
    const QString path = writeFile("[Tavelin]\nRefresh=" + value + "\n");
    // readSettings must throw std::runtime_error instead of falling back to the default, and the
    // message must quote the value as it was written.
    try {
        SettingsFile::readSettings(IniFile(path));
        QFAIL("the bad value was accepted");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 "'" + QString::fromUtf8(value) + "' is not a valid integer value");
    }
}

void tst_SettingsFile::legacyProxyPassword()
{
    // The length is given explicitly; the value read must equal these bytes exactly, and a missing
    // key must give an empty array.
    const QByteArray scrambled("\x91\x05 \x7f", 4);
    QCOMPARE(SettingsFile::readLegacyProxyPassword(
                 IniFile(writeFile("[Tavelin]\nproxypassword=" + scrambled + "\n"))),
             scrambled);
    QCOMPARE(SettingsFile::readLegacyProxyPassword(IniFile(writeFile("[Tavelin]\nRefresh=1\n"))),
             QByteArray());
}

void tst_SettingsFile::writeSettingUsesTheSection()
{
    // The same key in an earlier [Other] section must be neither read nor overwritten.
    const QString path = writeFile("[Other]\nRefresh=1\n[Tavelin]\nRefresh=300\n");
    IniFile file(path);
    SettingsFile::writeSetting(file, SettingKey::Refresh, QStringLiteral("120"));
    // DisplayOnDesktop is absent from the file, so this write adds it to the [Tavelin] section.
    SettingsFile::writeSetting(file, SettingKey::DisplayOnDesktop, QStringLiteral("1"));
    QCOMPARE(SettingsFile::readSettings(file).refresh, std::chrono::seconds(120));
    QCOMPARE(SettingsFile::readSettings(file).displayOnDesktop, OutputSwitch::On);
    // Reads the other section directly to show that its value is untouched.
    QCOMPARE(file.readString(QStringLiteral("Other"), QStringLiteral("Refresh"), {}), QStringLiteral("1"));
}

void tst_SettingsFile::writeSettingSpellsTheKey_data()
{
    QTest::addColumn<SettingKey>("key");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Users' files hold these spellings, and older versions read them back: byte for byte.
    QTest::newRow("refresh, new file")
        << SettingKey::Refresh << QByteArray() << QByteArray("[Tavelin]\r\nrefresh=7\r\n");
    // An existing key is rewritten under its own spelling, with its own line endings and any
    // blanks around '='.
    QTest::newRow("refresh keeps start-up's spelling")
        << SettingKey::Refresh << QByteArray("[Tavelin]\r\nRefresh=300\r\n")
        << QByteArray("[Tavelin]\r\nRefresh=7\r\n");
    // Here the file uses \n and "REFRESH = ", and the new value keeps both.
    QTest::newRow("refresh keeps a hand-edited spelling")
        << SettingKey::Refresh << QByteArray("[Tavelin]\nREFRESH = 300\n")
        << QByteArray("[Tavelin]\nREFRESH = 7\n");

    // A file holding only the refresh key, to which each row's key is appended with CRLF.
    const QByteArray section("[Tavelin]\r\nRefresh=300\r\n");
    const auto added = [&section](const char* line) { return section + line + "\r\n"; };
    // Each missing key is appended under one fixed spelling whose case differs from key to key,
    // for example displayondesktop in lower case beside ArchivePath with two capitals.
    QTest::newRow("proxy server") << SettingKey::ProxyServer << section << added("Proxyserver=7");
    QTest::newRow("proxy user") << SettingKey::ProxyUser << section << added("Proxyuser=7");
    QTest::newRow("proxy port") << SettingKey::ProxyPort << section << added("Proxyport=7");
    QTest::newRow("use proxy") << SettingKey::UseProxy << section << added("Useproxy=7");
    QTest::newRow("full screen") << SettingKey::FullScreenOnDesktop << section << added("Imageexpand=7");
    QTest::newRow("archive pictures") << SettingKey::ArchivePictures << section << added("Picturearchive=7");
    QTest::newRow("archive path") << SettingKey::ArchivePath << section << added("ArchivePath=7");
    QTest::newRow("display in window")
        << SettingKey::DisplayInWindow << section << added("displayinfloatingwindow=7");
    QTest::newRow("display on desktop")
        << SettingKey::DisplayOnDesktop << section << added("displayondesktop=7");
    QTest::newRow("viewer keeps each picture's proportions")
        << SettingKey::ViewerKeepsEachPicturesProportions << section << added("Viewerkeepaspect=7");
    QTest::newRow("show picture age") << SettingKey::ShowPictureAge << section << added("Showpictureage=7");
}

void tst_SettingsFile::writeSettingSpellsTheKey()
{
    QFETCH(SettingKey, key);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QString path = m_folder.filePath(QStringLiteral("spelling.ini"));
    // Removes the previous row's file, so an empty before means writing into a file that does not
    // exist yet, which gains a [Tavelin] header with CRLF.
    QFile::remove(path);
    if (!before.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    IniFile file(path);
    SettingsFile::writeSetting(file, key, QStringLiteral("7"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), after);
}

void tst_SettingsFile::switchTexts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("off");

    // Only the exact text "1" is on and only "0" is off; everything else, even " 1" or "01", is
    // neither.
    QTest::newRow("1") << "1" << true << false;
    QTest::newRow("0") << "0" << false << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("other number") << "2" << false << false;
    QTest::newRow("leading zero") << "01" << false << false;
    QTest::newRow("blank around") << " 1" << false << false;
    QTest::newRow("word") << "true" << false << false;
}

void tst_SettingsFile::switchTexts()
{
    QFETCH(QString, value);
    QFETCH(bool, on);
    QFETCH(bool, off);

    QCOMPARE(SettingsFile::toOn(value), on);
    // toOutputSwitch keeps three cases apart, On, Off and Unrecognised, where toOn folds off and
    // unrecognised into false.
    QCOMPARE(SettingsFile::toOutputSwitch(value),
             on ? OutputSwitch::On : (off ? OutputSwitch::Off : OutputSwitch::Unrecognised));
}

void tst_SettingsFile::proxyPortText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long>("port");
    // Only a whole decimal number is taken; trailing letters or a hexadecimal prefix fall back to
    // 80.
    QTest::newRow("number") << "8888" << 8888L;
    QTest::newRow("80") << "80" << 80L;
    QTest::newRow("letters") << "abc" << 80L;
    QTest::newRow("number then letters") << "3128x" << 80L;
    QTest::newRow("hexadecimal") << "0x1F" << 80L;
}

void tst_SettingsFile::proxyPortText()
{
    QFETCH(QString, text);
    QFETCH(long, port);
    QCOMPARE(SettingsFile::toProxyPort(text), std::optional<long>(port));
    // Empty text is the one case that gives no port at all.
    QCOMPARE(SettingsFile::toProxyPort(QString()), std::optional<long>());
}

void tst_SettingsFile::roundTripKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("content");

    // roundTripKeepsTheFile below reads each row with readSettings and writes it back with the
    // four write helpers; the file must stay unchanged byte for byte.
    QTest::newRow("as Apply Settings wrote it") << QByteArray(
        "[Tavelin]\r\nrefresh=120\r\nImageexpand=0\r\ndisplayinfloatingwindow=1\r\n"
        "displayondesktop=1\r\nPicturearchive=1\r\nArchivePath=/home/me/Bilder/Z\xc3\xbcrich/\r\n"
        "Viewerkeepaspect=1\r\n");
    QTest::newRow("start-up's spellings, other keys between")
        << QByteArray("[Tavelin]\nRefresh=3600\nProxyserver=proxy\nIMAGEEXPAND = 1\n"
                      "Displayinfloatingwindow=0\nVIEWERKEEPASPECT = 1\nPicturearchive=0\nArchivePath=/tmp/\n"
                      "DisplayOnDesktop=0\n");
    // Output switch values such as "yes", empty or "2" are not rewritten as 0 or 1, so the user's
    // text survives.
    QTest::newRow("hand-edited switches are the user's")
        << QByteArray("[Tavelin]\r\nrefresh=5\r\nImageexpand=1\r\ndisplayinfloatingwindow=yes\r\n"
                      "displayondesktop=\r\nPicturearchive=2\r\nArchivePath=\r\nviewerkeepaspect=0\r\n");
    // Archiveonlynew=0 is present and kept; in the rows where it is on and missing, nothing is
    // added.
    QTest::newRow("only new pictures off")
        << QByteArray("[Tavelin]\r\nrefresh=300\r\nImageexpand=1\r\ndisplayinfloatingwindow=0\r\n"
                      "displayondesktop=1\r\nPicturearchive=1\r\nArchiveonlynew=0\r\nArchivePath=/tmp/\r\n");
    QTest::newRow("only new pictures on, as a user spelled it")
        << QByteArray("[Tavelin]\nrefresh=300\nImageexpand=1\nARCHIVEONLYNEW = 1\ndisplayinfloatingwindow=0\n"
                      "displayondesktop=1\nPicturearchive=1\nArchivePath=/tmp/\n");
    QTest::newRow("picture's age shown")
        << QByteArray("[Tavelin]\r\nrefresh=300\r\nImageexpand=1\r\ndisplayinfloatingwindow=1\r\n"
                      "displayondesktop=1\r\nShowpictureage=1\r\nPicturearchive=0\r\nArchivePath=\r\n");
    QTest::newRow("picture's age hidden, as a user spelled it")
        << QByteArray("[Tavelin]\nrefresh=300\nImageexpand=1\ndisplayinfloatingwindow=1\n"
                      "displayondesktop=1\nSHOWPICTUREAGE = 0\nPicturearchive=0\nArchivePath=\n");
}

// The switch is on in a file from before it: such a file is written only once the user turns it off.
void tst_SettingsFile::archiveOnlyNew_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readAs");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QByteArray>("written");

    const QByteArray withoutKey("[Tavelin]\r\nPicturearchive=1\r\n");
    // Left on, a missing key stays missing and the file is unchanged.
    QTest::newRow("missing key, left on") << withoutKey << true << true << withoutKey;
    QTest::newRow("missing key, turned off")
        << withoutKey << true << false << QByteArray("[Tavelin]\r\nPicturearchive=1\r\nArchiveonlynew=0\r\n");
    QTest::newRow("off, turned on") << QByteArray("[Tavelin]\r\nArchiveonlynew=0\r\nPicturearchive=1\r\n")
                                    << false << true
                                    << QByteArray("[Tavelin]\r\nArchiveonlynew=1\r\nPicturearchive=1\r\n");
    // "yes" reads as off, and writing on replaces it with 1 in place, keeping the line's position.
    QTest::newRow("hand-edited value reads as off, turned on")
        << QByteArray("[Tavelin]\r\nArchiveonlynew=yes\r\nPicturearchive=1\r\n") << false << true
        << QByteArray("[Tavelin]\r\nArchiveonlynew=1\r\nPicturearchive=1\r\n");
}

void tst_SettingsFile::archiveOnlyNew()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readAs);
    QFETCH(bool, applied);
    QFETCH(QByteArray, written);
    const QString path = writeFile(content);
    IniFile file(path);
    QCOMPARE(SettingsFile::readSettings(file).archiveOnlyNew, readAs);

    // No path is passed with std::nullopt; no row holds an ArchivePath line and none gains one.
    SettingsFile::writeArchiveSettings(file, OutputSwitch::On, applied, std::nullopt);

    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), written);
}

// Off in a file from before the switch: such a file is written only once the user turns it on.
void tst_SettingsFile::showPictureAge_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readAs");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QByteArray>("written");

    const QByteArray withoutKey("[Tavelin]\r\nrefresh=300\r\nImageexpand=1\r\ndisplayinfloatingwindow=0\r\n"
                                "displayondesktop=1\r\n");
    QTest::newRow("missing key, left off") << withoutKey << false << false << withoutKey;
    QTest::newRow("missing key, turned on")
        << withoutKey << false << true << withoutKey + "Showpictureage=1\r\n";
    // An existing key keeps its lower-case spelling when its value changes.
    QTest::newRow("on, turned off") << withoutKey + "showpictureage=1\r\n"
                                    << true << false << withoutKey + "showpictureage=0\r\n";
    // Left off, the hand-edited "yes" is still rewritten as 0 because the key exists; only a
    // missing key is left out.
    QTest::newRow("hand-edited value reads as off, left off")
        << withoutKey + "Showpictureage=yes\r\n"
        << false << false << withoutKey + "Showpictureage=0\r\n";
}

void tst_SettingsFile::showPictureAge()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readAs);
    QFETCH(bool, applied);
    QFETCH(QByteArray, written);
    const QString path = writeFile(content);
    IniFile file(path);
    Settings settings = SettingsFile::readSettings(file);
    QCOMPARE(settings.showPictureAge, readAs);

    settings.showPictureAge = applied;
    // Only showPictureAge differs from what was read, so every other line written from the
    // Settings must stay as it was.
    SettingsFile::writeSourceSettings(file, settings);

    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), written);
}

// A file from before the choice is written only once the user chooses each monitor's own pictures.
void tst_SettingsFile::monitorMode_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readAs");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QByteArray>("written");

    const QByteArray withoutKey("[Tavelin]\r\nrefresh=300\r\n");
    QTest::newRow("missing key, left the same") << withoutKey << false << false << withoutKey;
    QTest::newRow("missing key, each monitor chosen")
        << withoutKey << false << true << withoutKey + "Eachmonitor=1\r\n";
    QTest::newRow("each monitor, back to the same") << withoutKey + "eachmonitor=1\r\n"
                                                    << true << false << withoutKey + "eachmonitor=0\r\n";
    // "yes" reads as false, and choosing each monitor rewrites it as 1 in place.
    QTest::newRow("hand-edited value reads as the same") << withoutKey + "Eachmonitor=yes\r\n"
                                                         << false << true << withoutKey + "Eachmonitor=1\r\n";
}

void tst_SettingsFile::monitorMode()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readAs);
    QFETCH(bool, applied);
    QFETCH(QByteArray, written);
    const QString path = writeFile(content);
    IniFile file(path);
    QCOMPARE(SettingsFile::readSettings(file).eachMonitor, readAs);

    SettingsFile::writeMonitorMode(file, applied);

    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), written);
}

void tst_SettingsFile::monitorEntries_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QRect>>("geometries");

    // Without any MonitorN keys the list is empty.
    QTest::newRow("none") << QByteArray("[Tavelin]\r\nrefresh=300\r\n") << QStringList() << QList<QRect>();
    // Keys match in any case; each value is a name, a blank, then width x height + x + y.
    QTest::newRow("two, any case")
        << QByteArray("[Tavelin]\r\nMonitor1=DP-1 2560x1440+0+0\r\nmonitor2=HDMI-A-1 1080x1920+2560+0\r\n")
        << QStringList{"DP-1", "HDMI-A-1"} << QList<QRect>{{0, 0, 2560, 1440}, {2560, 0, 1080, 1920}};
    // The name may hold blanks, and negative offsets follow the '+', as in "+-1920".
    QTest::newRow("a name with blanks, left of and above the primary")
        << QByteArray("[Tavelin]\r\nMonitor1=Built-in Display 1920x1080+-1920+-200\r\n")
        << QStringList{"Built-in Display"} << QList<QRect>{{-1920, -200, 1920, 1080}};
    // Entries are numbered from 1, and reading stops at the first missing number, so Monitor3
    // after a missing Monitor2 is ignored.
    QTest::newRow("stops at the first number missing")
        << QByteArray("[Tavelin]\r\nMonitor1=DP-1 800x600+0+0\r\nMonitor3=DP-3 800x600+800+0\r\n")
        << QStringList{"DP-1"} << QList<QRect>{{0, 0, 800, 600}};
    // A malformed entry also ends the list, dropping itself and anything after it.
    QTest::newRow("stops at an entry not in the form")
        << QByteArray("[Tavelin]\r\nMonitor1=DP-1 800x600+0+0\r\nMonitor2=DP-2 800 by 600\r\n")
        << QStringList{"DP-1"} << QList<QRect>{{0, 0, 800, 600}};
}

// Each entry read comes back as the same text, so a file the program wrote reads as it wrote it.
void tst_SettingsFile::monitorEntries()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QList<QRect>, geometries);
    const IniFile file(writeFile(content));

    const QList<Monitor> monitors = SettingsFile::readMonitors(file);

    QCOMPARE(monitors.size(), names.size());
    for (qsizetype index = 0; index < monitors.size(); ++index) {
        QCOMPARE(monitors.at(index).name, names.at(index));
        QCOMPARE(monitors.at(index).geometry, geometries.at(index));
        // Keys are numbered from one, so list index 0 is Monitor1.
        const QString key = QStringLiteral("Monitor%1").arg(index + 1);
        // monitorText must rebuild exactly the stored value, so a monitor read and written again
        // leaves the file unchanged.
        QCOMPARE(SettingsFile::monitorText(monitors.at(index)),
                 file.readString(SettingsFile::section, key, QString()));
    }
}

void tst_SettingsFile::monitorsWrittenWhereChanged()
{
    const QByteArray content("[Tavelin]\r\nmonitor1=DP-1 800x600+0+0\r\nMonitor2=DP-2 800x600+800+0\r\n"
                             "Monitor3=DP-3 800x600+1600+0\r\n");
    const QString path = writeFile(content);
    IniFile file(path);

    // Two monitors over three stored entries: the first equals its entry, and the second replaces
    // Monitor2.
    SettingsFile::writeMonitors(file, {{QStringLiteral("DP-1"), QRect(0, 0, 800, 600)},
                                       {QStringLiteral("DP-3"), QRect(800, 0, 1024, 768)}});

    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // Monitor1 is unchanged with its lower-case key, Monitor2 gets the new text under its own
    // spelling, and Monitor3, beyond the list written, stays in the file.
    QCOMPARE(result.readAll(),
             QByteArray("[Tavelin]\r\nmonitor1=DP-1 800x600+0+0\r\nMonitor2=DP-3 1024x768+800+0\r\n"
                        "Monitor3=DP-3 800x600+1600+0\r\n"));
}

// What the file holds comes back byte for byte when the settings read from it are written again.
void tst_SettingsFile::roundTripKeepsTheFile()
{
    QFETCH(QByteArray, content);
    const QString path = writeFile(content);
    IniFile file(path);
    const Settings settings = SettingsFile::readSettings(file);

    // Writes every group back from what was read: source, archive, viewer and monitor mode.
    SettingsFile::writeSourceSettings(file, settings);
    SettingsFile::writeArchiveSettings(file, settings.archivePictures, settings.archiveOnlyNew,
                                       settings.archivePath);
    SettingsFile::writeViewerSettings(file, settings.viewerKeepsEachPicturesProportions);
    SettingsFile::writeMonitorMode(file, settings.eachMonitor);

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Any change of spelling, order, line ending or hand-edited value would show up as a
    // difference here.
    QCOMPARE(written.readAll(), content);
}

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
