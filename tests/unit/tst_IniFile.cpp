/*
 * Tests IniFile reading and writing on real files in a temporary folder. Each case writes raw
 * bytes with writeBytes and runs readString, readBytes or writeString. It then compares the file's
 * exact bytes through fileBytes, so line ends, blanks, key spelling and unrelated lines are all
 * checked. Reading matches section and key names in any case and trims blanks around names and
 * values. Writing changes the first matching key in place or adds the key or section, rereads the
 * file each time, and a refused write leaves the old file and no other file behind.
 */
#include "config/IniFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// A missing file reads as "<missing>", so it differs from every expected content, the empty file
// included.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// WriteOnly truncates, so each data row starts from exactly its own bytes.
void writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readString_data();
    void readString();
    void readStringFromMissingFile();
    void readStringCutsLongValues();
    void readBytesKeepsEightBitBytes();
    void writeString_data();
    void writeString();
    void writeStringCreatesMissingFile();
    void writeStringRereadsTheFile();
    void writeStringRefusedNamesThePath();
    void failedWriteLeavesOldFileIntact();

private:
    // Shared by all cases; the data-driven cases reuse one file name per case and overwrite it for
    // each row.
    QTemporaryDir m_folder;
};

// "<default>" is the default readString is given, so a row expecting it means no match was found.
// An empty value still counts as found.
void tst_IniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString section = QStringLiteral("Tavelin");
    QTest::newRow("same case") << QByteArray("[Tavelin]\nRefresh=120\n") << section << "Refresh"
                               << "120";
    QTest::newRow("key written in lower case")
        << QByteArray("[Tavelin]\nrefresh=120\n") << section << "Refresh"
        << "120";
    QTest::newRow("key asked in lower case") << QByteArray("[Tavelin]\nRefresh=120\n") << section << "refresh"
                                             << "120";
    QTest::newRow("section in other case") << QByteArray("[TAVELIN]\nRefresh=5\n") << section << "Refresh"
                                           << "5";
    QTest::newRow("blanks around key and value")
        << QByteArray("[Tavelin]\n  Refresh \t=  120 \t\n") << section << "Refresh"
        << "120";
    // Blanks around the value are trimmed, while the blanks inside it stay.
    QTest::newRow("blanks inside the value stay")
        << QByteArray("[Tavelin]\nArchivePath= /home/me/My Pictures/ \n") << section << "ArchivePath"
        << "/home/me/My Pictures/";
    QTest::newRow("blanks around the section name")
        << QByteArray(" [ Tavelin ] \nRefresh=7\n") << section << "Refresh"
        << "7";
    QTest::newRow("CRLF lines") << QByteArray("[Tavelin]\r\nRefresh=120\r\nProxyport=8080\r\n") << section
                                << "Proxyport"
                                << "8080";
    QTest::newRow("last line without line end") << QByteArray("[Tavelin]\nRefresh=7") << section << "Refresh"
                                                << "7";
    QTest::newRow("empty value is not the default")
        << QByteArray("[Tavelin]\nArchivePath=\n") << section << "ArchivePath"
        << "";
    QTest::newRow("equals sign inside the value")
        << QByteArray("[Tavelin]\nProxyuser=a=b\n") << section << "Proxyuser"
        << "a=b";
    // Of two keys that differ only in case, the first one wins.
    QTest::newRow("first of two equal keys")
        << QByteArray("[Tavelin]\nRefresh=1\nREFRESH=2\n") << section << "Refresh"
        << "1";
    QTest::newRow("UTF-8 value") << QByteArray("[Tavelin]\nArchivePath=/Z\xc3\xbcrich/\n") << section
                                 << "ArchivePath" << QStringLiteral("/Z\u00fcrich/");
    QTest::newRow("missing key") << QByteArray("[Tavelin]\nRefresh=120\n") << section << "Proxyport"
                                 << "<default>";
    QTest::newRow("key only in another section")
        << QByteArray("[Other]\nRefresh=1\n[Tavelin]\nImageexpand=0\n") << section << "Refresh"
        << "<default>";
    QTest::newRow("key of the next section not matched")
        << QByteArray("[Tavelin]\nImageexpand=0\n[Other]\nRefresh=1\n") << section << "Refresh"
        << "<default>";
    // Lines before the first section header belong to no section.
    QTest::newRow("key before any section") << QByteArray("Refresh=1\n[Tavelin]\n") << section << "Refresh"
                                            << "<default>";
    QTest::newRow("missing section") << QByteArray("[Other]\nRefresh=1\n") << section << "Refresh"
                                     << "<default>";
    QTest::newRow("line without equals sign") << QByteArray("[Tavelin]\nRefresh\n") << section << "Refresh"
                                              << "<default>";
    QTest::newRow("empty file") << QByteArray() << section << "Refresh"
                                << "<default>";
}

void tst_IniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // The same file is rewritten for every row.
    const QString path = m_folder.filePath(QStringLiteral("read.ini"));
    writeBytes(path, content);
    QCOMPARE(IniFile(path).readString(section, key, QStringLiteral("<default>")), expected);
}

void tst_IniFile::readStringFromMissingFile()
{
    const IniFile file(m_folder.filePath(QStringLiteral("missing.ini")));
    QCOMPARE(file.readString(QStringLiteral("Tavelin"), QStringLiteral("Refresh"), QStringLiteral("300")),
             QStringLiteral("300"));
    QCOMPARE(file.readBytes(QStringLiteral("Tavelin"), QStringLiteral("Refresh"), "300"), QByteArray("300"));
}

void tst_IniFile::readStringCutsLongValues()
{
    const QString path = m_folder.filePath(QStringLiteral("long.ini"));
    // 3000 letters with blanks around them: after trimming, both reads keep only the first 2047.
    writeBytes(path, "[Tavelin]\nArchivePath=  " + QByteArray(3000, 'x') + "  \n");
    const IniFile file(path);
    QCOMPARE(file.readString(QStringLiteral("Tavelin"), QStringLiteral("ArchivePath"), {}),
             QString(2047, u'x'));
    QCOMPARE(file.readBytes(QStringLiteral("Tavelin"), QStringLiteral("ArchivePath"), {}),
             QByteArray(2047, 'x'));
}

void tst_IniFile::readBytesKeepsEightBitBytes()
{
    // Bytes that are not valid UTF-8, and a zero byte, come back unchanged through readBytes. The
    // key is asked in lower case and the CRLF is dropped.
    const QByteArray value("\xff\x00\x80\x7f\x01", 5);
    const QString path = m_folder.filePath(QStringLiteral("bytes.ini"));
    writeBytes(path, "[Tavelin]\nProxypassword=" + value + "\r\n");
    QCOMPARE(IniFile(path).readBytes(QStringLiteral("Tavelin"), QStringLiteral("proxypassword"), {}), value);
}

void tst_IniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The key keeps the spelling in the file although it is asked as "refresh", and its line keeps
    // its place.
    QTest::newRow("key keeps its spelling and place")
        << QByteArray("[Tavelin]\nRefresh=300\nImageexpand=1\n") << "refresh"
        << "120" << QByteArray("[Tavelin]\nRefresh=120\nImageexpand=1\n");
    QTest::newRow("blanks around the value stay")
        << QByteArray("[Tavelin]\nRefresh = 300 \nImageexpand=1\n") << "Refresh"
        << "60" << QByteArray("[Tavelin]\nRefresh = 60 \nImageexpand=1\n");
    QTest::newRow("value emptied") << QByteArray("[Tavelin]\nProxyuser=me\n") << "Proxyuser"
                                   << "" << QByteArray("[Tavelin]\nProxyuser=\n");
    QTest::newRow("CRLF file keeps CRLF")
        << QByteArray("[Tavelin]\r\nRefresh=300\r\nUseproxy=0\r\n") << "Useproxy"
        << "1" << QByteArray("[Tavelin]\r\nRefresh=300\r\nUseproxy=1\r\n");
    // The new key goes straight after the section's last key, before the blank line that ends the
    // section.
    QTest::newRow("new key goes after the section's last key")
        << QByteArray("[Tavelin]\nRefresh=300\n\n[Other]\nB=2\n") << "Useproxy"
        << "1" << QByteArray("[Tavelin]\nRefresh=300\nUseproxy=1\n\n[Other]\nB=2\n");
    QTest::newRow("new key in a CRLF file")
        << QByteArray("[Tavelin]\r\nRefresh=300\r\n") << "Useproxy"
        << "1" << QByteArray("[Tavelin]\r\nRefresh=300\r\nUseproxy=1\r\n");
    // A file with no line end at all gets CRLF for the lines added, as an empty file does.
    QTest::newRow("new key after a header without line end")
        << QByteArray("[Tavelin]") << "Useproxy"
        << "1" << QByteArray("[Tavelin]\r\nUseproxy=1\r\n");
    // Here the file uses LF, so the missing line end after the last line and the new section's
    // lines all use LF.
    QTest::newRow("section created after the others")
        << QByteArray("[Other]\nRefresh=1") << "Refresh"
        << "120" << QByteArray("[Other]\nRefresh=1\n[Tavelin]\nRefresh=120\n");
    QTest::newRow("section created in an empty file") << QByteArray() << "Refresh"
                                                      << "120" << QByteArray("[Tavelin]\r\nRefresh=120\r\n");
    QTest::newRow("section matched in other case") << QByteArray("[tavelin]\nRefresh=300\n") << "Refresh"
                                                   << "5" << QByteArray("[tavelin]\nRefresh=5\n");
    QTest::newRow("first of two equal keys changes")
        << QByteArray("[Tavelin]\nRefresh=1\nREFRESH=2\n") << "Refresh"
        << "3" << QByteArray("[Tavelin]\nRefresh=3\nREFRESH=2\n");
    // Mixed line ends, a comment line, a line without an equals sign and bytes that are not UTF-8
    // are copied unchanged; only the value asked for changes.
    QTest::newRow("8-bit bytes, comments and odd lines stay")
        << QByteArray("; caf\xe9 \xff\n[Tavelin]\r\nProxypassword=\xfe\x01\x7f\ngarbage line\nRefresh=300\n")
        << "Refresh"
        << "120"
        << QByteArray("; caf\xe9 \xff\n[Tavelin]\r\nProxypassword=\xfe\x01\x7f\ngarbage line\nRefresh=120\n");
    QTest::newRow("UTF-8 value written as UTF-8")
        << QByteArray("[Tavelin]\n") << "ArchivePath" << QStringLiteral("/S\u00e3o Paulo/")
        << QByteArray("[Tavelin]\nArchivePath=/S\xc3\xa3o Paulo/\n");
}

void tst_IniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const QString path = m_folder.filePath(QStringLiteral("write.ini"));
    writeBytes(path, before);
    IniFile file(path);
    file.writeString(QStringLiteral("Tavelin"), key, value);
    QCOMPARE(fileBytes(path), after);
    // Reading the key back through the same object must give the value just written.
    QCOMPARE(file.readString(QStringLiteral("Tavelin"), key, QStringLiteral("<default>")), value);
}

void tst_IniFile::writeStringCreatesMissingFile()
{
    const QString path = m_folder.filePath(QStringLiteral("created.ini"));
    QVERIFY(!QFile::exists(path));
    IniFile file(path);
    file.writeString(QStringLiteral("Tavelin"), QStringLiteral("refresh"), QStringLiteral("120"));
    file.writeString(QStringLiteral("Tavelin"), QStringLiteral("Imageexpand"), QStringLiteral("0"));
    // The first write creates the file with CRLF lines; the second adds its key after the first,
    // each key in the spelling given.
    QCOMPARE(fileBytes(path), QByteArray("[Tavelin]\r\nrefresh=120\r\nImageexpand=0\r\n"));
}

void tst_IniFile::writeStringRereadsTheFile()
{
    const QString path = m_folder.filePath(QStringLiteral("shared.ini"));
    IniFile file(path);
    file.writeString(QStringLiteral("Tavelin"), QStringLiteral("Refresh"), QStringLiteral("120"));
    // Someone else changes the file between two writes: the change survives the next write.
    writeBytes(path, fileBytes(path) + "Proxyserver=proxy.example\n");
    // The write reads the file again, so the line added from outside is kept. The new key goes
    // after it, as the section's last key is now that line.
    file.writeString(QStringLiteral("Tavelin"), QStringLiteral("Proxyport"), QStringLiteral("8080"));
    QCOMPARE(fileBytes(path),
             QByteArray("[Tavelin]\r\nRefresh=120\r\nProxyserver=proxy.example\nProxyport=8080\r\n"));
}

void tst_IniFile::writeStringRefusedNamesThePath()
{
    // A folder that cannot exist, because a file of that name is in the way: refused also for root.
    const QString blocker = m_folder.filePath(QStringLiteral("not-a-folder"));
    writeBytes(blocker, "x");
    const QString path = blocker + QStringLiteral("/Tavelin.ini");
    IniFile file(path);
    try {
        file.writeString(QStringLiteral("Tavelin"), QStringLiteral("Refresh"), QStringLiteral("120"));
        QFAIL("the write was not refused");
    } catch (const std::runtime_error& error) {
        // The message names the full path the object was given.
        QCOMPARE(QString::fromUtf8(error.what()), "Unable to write to " + path);
    }
}

void tst_IniFile::failedWriteLeavesOldFileIntact()
{
    // Skips where the file size limit cannot be set.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tavelin.ini"));
    QByteArray before("[Tavelin]\r\nRefresh=300\r\n");
    // About 400 lines of some 28 bytes each make a file near 11 KB, far above the 4096-byte limit,
    // so rewriting it must fail part way.
    for (int index = 0; index < 400; ++index)
        before += "Key" + QByteArray::number(index) + "=value of some length\r\n";
    writeBytes(path, before);

    IniFile file(path);
    try {
        // The system refuses the new file half way through, as a full disk does.
        const FileSizeLimit limit(4096);
        file.writeString(QStringLiteral("Tavelin"), QStringLiteral("Refresh"), QStringLiteral("120"));
        QFAIL("the write was not refused");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QString::fromUtf8(error.what()), "Unable to write to " + path);
    }
    // The old bytes remain unchanged.
    QCOMPARE(fileBytes(path), before);
    // No partial or temporary file is left beside the settings file, hidden files included.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Tavelin.ini")});

    // Without the limit the same write goes through.
    file.writeString(QStringLiteral("Tavelin"), QStringLiteral("Refresh"), QStringLiteral("120"));
    // The copy made by QByteArray(before) keeps before unchanged; only the Refresh line differs.
    QCOMPARE(fileBytes(path), QByteArray(before).replace("Refresh=300", "Refresh=120"));
}

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
