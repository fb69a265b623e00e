#include "config/SettingsFile.h"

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

private:
    QString writeFile(const QByteArray& content);

    QTemporaryDir m_folder;
};

QString tst_SettingsFile::writeFile(const QByteArray& content)
{
    const QString path = m_folder.filePath(SettingsFile::fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the settings file of the test");
    return path;
}

void tst_SettingsFile::defaultsWithoutFile()
{
    const Settings settings =
        SettingsFile::readSettings(IniFile(m_folder.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(settings.refreshSeconds, 300);
    QCOMPARE(settings.useProxy, QStringLiteral("0"));
    QCOMPARE(settings.proxyServer, QString());
    QCOMPARE(settings.proxyUser, QString());
    QCOMPARE(settings.proxyPassword, QString());
    QCOMPARE(settings.proxyPort, QStringLiteral("80"));
    QCOMPARE(settings.fullScreenOnDesktop, QStringLiteral("1"));
    QCOMPARE(settings.archivePictures, QStringLiteral("0"));
    QCOMPARE(settings.archivePath, QString());
    QCOMPARE(settings.displayInWindow, QStringLiteral("0"));
    QCOMPARE(settings.displayOnDesktop, QStringLiteral("0"));
}

void tst_SettingsFile::valuesPassedThroughRaw()
{
    // A hand-edited file: truth values other than "0" and "1", a port that is not a number, and a
    // proxy left configured while useProxy is off. None of it is interpreted here.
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
                                   "DisplayOnDesktop=-1\r\n");
    const Settings settings = SettingsFile::readSettings(IniFile(path));
    QCOMPARE(settings.refreshSeconds, 45);
    QCOMPARE(settings.proxyServer, QStringLiteral("proxy.example"));
    QCOMPARE(settings.proxyUser, QStringLiteral("me"));
    QCOMPARE(settings.proxyPassword, QString());
    QCOMPARE(settings.proxyPort, QStringLiteral("abc"));
    QCOMPARE(settings.useProxy, QStringLiteral("yes"));
    QCOMPARE(settings.fullScreenOnDesktop, QStringLiteral("2"));
    QCOMPARE(settings.archivePictures, QStringLiteral("on"));
    QCOMPARE(settings.archivePath, QStringLiteral("/home/me/Bilder/Z\u00fcrich/"));
    QCOMPARE(settings.displayInWindow, QString());
    QCOMPARE(settings.displayOnDesktop, QStringLiteral("-1"));
}

void tst_SettingsFile::refresh_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("as start-up spells it") << QByteArray("Refresh=120") << 120;
    QTest::newRow("as Apply Settings writes it") << QByteArray("refresh=120") << 120;
    QTest::newRow("zero") << QByteArray("Refresh=0") << 0;
    QTest::newRow("negative") << QByteArray("Refresh=-5") << -5;
    QTest::newRow("largest 32-bit number") << QByteArray("Refresh=2147483647") << 2147483647;
    QTest::newRow("smallest 32-bit number") << QByteArray("Refresh=-2147483648") << -2147483647 - 1;
    QTest::newRow("missing key") << QByteArray("Other=1") << 300;
}

void tst_SettingsFile::refresh()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QCOMPARE(SettingsFile::readSettings(IniFile(writeFile("[Tavelin]\n" + line + "\n"))).refreshSeconds,
             expected);
}

void tst_SettingsFile::badRefreshStopsReading_data()
{
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("letters") << QByteArray("abc");
    QTest::newRow("fraction") << QByteArray("12.5");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("number and text") << QByteArray("300 s");
    QTest::newRow("beyond 32 bits") << QByteArray("2147483648");
    QTest::newRow("below 32 bits") << QByteArray("-2147483649");
}

void tst_SettingsFile::badRefreshStopsReading()
{
    QFETCH(QByteArray, value);
    const QString path = writeFile("[Tavelin]\nRefresh=" + value + "\n");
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
    const QByteArray scrambled("\x91\x05 \x7f", 4);
    QCOMPARE(SettingsFile::readLegacyProxyPassword(
                 IniFile(writeFile("[Tavelin]\nproxypassword=" + scrambled + "\n"))),
             scrambled);
    QCOMPARE(SettingsFile::readLegacyProxyPassword(IniFile(writeFile("[Tavelin]\nRefresh=1\n"))),
             QByteArray());
}

void tst_SettingsFile::writeSettingUsesTheSection()
{
    const QString path = writeFile("[Other]\nRefresh=1\n[Tavelin]\nRefresh=300\n");
    IniFile file(path);
    SettingsFile::writeSetting(file, QStringLiteral("refresh"), QStringLiteral("120"));
    SettingsFile::writeSetting(file, QStringLiteral("displayondesktop"), QStringLiteral("1"));
    QCOMPARE(SettingsFile::readSettings(file).refreshSeconds, 120);
    QCOMPARE(SettingsFile::readSettings(file).displayOnDesktop, QStringLiteral("1"));
    QCOMPARE(file.readString(QStringLiteral("Other"), QStringLiteral("Refresh"), {}), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
