/*
 * Tests SourceCatalog: trimming entries, reading and writing catalog files across line endings and
 * encodings, the exceptions thrown on I/O failure, reading and writing the selection line, and the
 * tick lists built from a catalog and a selection. Files go into one temporary folder shared by
 * all tests, and file names are reused between rows, each write replacing the file. The ticks
 * tests check fixed rows, and then compare restoreSelection and rebuildTicks with two plain
 * reference versions on random catalogs.
 */
#include "config/DefaultCatalog.h"
#include "config/SourceCatalog.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using Ticks = QList<bool>;

class tst_SourceCatalog : public QObject
{
    Q_OBJECT

private:
    // Created with the test object and removed when it is destroyed; initTestCase stops the run if
    // it could not be made.
    QTemporaryDir m_folder;

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Opening WriteOnly truncates, so a shorter row never leaves bytes of a longer earlier one
    // behind. A failed check here marks the test failed but returns only from this helper.
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives a marker that no expected content equals, so a missing
    // file fails the comparison instead of passing as empty.
    QByteArray readBytes(const QString& name)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return QByteArray("<missing>");
        }
        return file.readAll();
    }

    // Used when nothing got ticked: the first item is ticked and its trimmed text becomes the only
    // selected source. With an empty catalog both stay empty; ticks must already hold one flag per
    // item.
    static void fallBackToFirstItem(const QStringList& items, Ticks& ticks, QStringList& selected)
    {
        if (!items.isEmpty()) {
            ticks[0] = true;
            selected = {SourceCatalog::trimEntry(items.first())};
        }
    }

    // Reference for restoreSelection: one case-sensitive search of the whole line per item, using
    // the first occurrence only. The stored entry is the text from that occurrence up to the next
    // separator, trimmed. Example: item "B ~u2" in the line "AB ~u2x,;}B ~u2,;}" is found at index
    // 1, so the entry is "B ~u2x", though an exact "B ~u2" follows.
    static SourceCatalog::Restored restoreStepByStep(const QStringList& items, const QString& line)
    {
        SourceCatalog::Restored restored;
        restored.ticks.fill(false, items.size());
        // An empty line ticks nothing, which leads to the fallback below.
        for (qsizetype index = 0; index < items.size() && !line.isEmpty(); ++index) {
            const qsizetype occurrence = line.indexOf(items.at(index));
            if (occurrence < 0) {
                continue;
            }
            restored.ticks[index] = true;
            const QString rest = SourceCatalog::trimEntry(line.mid(occurrence));
            // When no separator follows, indexOf gives -1 and left(-1) returns the whole rest.
            const QString stored =
                SourceCatalog::trimEntry(rest.left(rest.indexOf(SourceCatalog::SelectionSeparator)));
            // An item found right before a separator (such as the item ",;}" itself) is ticked but
            // adds no entry, so the fallback may still tick the first item as well.
            if (!stored.isEmpty()) {
                restored.tickedEntries.append(stored);
            }
        }
        restored.selectedSources = restored.tickedEntries;
        if (restored.tickedEntries.isEmpty()) {
            fallBackToFirstItem(items, restored.ticks, restored.selectedSources);
        }
        return restored;
    }

    // Reference for rebuildTicks: every item against every selected entry, equal after trimming
    // and case-sensitive. Each pairing appends once, so two equal items and two equal entries give
    // four ticked entries and four separators in the line.
    static SourceCatalog::Rebuilt rebuildStepByStep(const QStringList& items, const QStringList& selected)
    {
        SourceCatalog::Rebuilt rebuilt;
        rebuilt.ticks.fill(false, items.size());
        for (qsizetype index = 0; index < items.size(); ++index) {
            for (const QString& entry : selected) {
                if (SourceCatalog::trimEntry(items.at(index)) == SourceCatalog::trimEntry(entry)) {
                    rebuilt.ticks[index] = true;
                    rebuilt.tickedEntries.append(SourceCatalog::trimEntry(entry));
                    rebuilt.selectionLine +=
                        SourceCatalog::trimEntry(entry) + SourceCatalog::SelectionSeparator;
                }
            }
        }
        // Compared with the selection as given, so any change in count, order or untrimmed text
        // counts: {" B ~u2\t", "a ~U1"} against ticked {"B ~u2"} gives true. It is set before the
        // fallback, so an empty selection that ticks nothing stays false.
        rebuilt.setFirstShow = rebuilt.tickedEntries != selected;
        rebuilt.selectedSources = rebuilt.tickedEntries;
        if (rebuilt.tickedEntries.isEmpty()) {
            fallBackToFirstItem(items, rebuilt.ticks, rebuilt.selectedSources);
        }
        return rebuilt;
    }

private Q_SLOTS:
    // Every other test writes into the folder, so it must exist first.
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // Only characters up to the blank and DEL are stripped, and only at the two ends; characters
    // inside stay, and text that is all blanks and control characters trims to nothing.
    void trimEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks") << QStringLiteral("  Radar US ~http://h/r.jpg  ")
                                << QStringLiteral("Radar US ~http://h/r.jpg");
        QTest::newRow("control characters")
            << QStringLiteral("\x01\tRadar ~u\x02\x1f\r") << QStringLiteral("Radar ~u");
        // The literal is split because a hex escape would go on to swallow the following 'A' as
        // another hex digit.
        QTest::newRow("delete") << QStringLiteral("\x7f"
                                                  "A ~u\x7f")
                                << QStringLiteral("A ~u");
        // Bytes 0x80 to 0xA0 are characters of 8-bit text, and Unicode spaces are part of an entry.
        QTest::newRow("no-break space and C1 characters kept")
            << QStringLiteral("\u00a0A ~u\u0085\u0090\u00a0 ")
            << QStringLiteral("\u00a0A ~u\u0085\u0090\u00a0");
        QTest::newRow("Unicode spaces kept")
            << QStringLiteral("\u2003A ~u\u3000\u2028") << QStringLiteral("\u2003A ~u\u3000\u2028");
        QTest::newRow("inner characters kept")
            << QStringLiteral(" A \x01 B ~ u ") << QStringLiteral("A \x01 B ~ u");
        QTest::newRow("only blanks") << QStringLiteral(" \t\x03 ") << QString();
    }
    void trimEntry()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(SourceCatalog::trimEntry(text), trimmed);
    }

    // CR LF, a lone LF and a lone CR each end a line; lines without a tilde are skipped, the rest
    // are trimmed and kept in file order, so a line holding only "~" is an entry.
    void readCatalog_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("CR LF, file order")
            << QByteArray("Sat US ~http://h/s.jpg\r\nRadar US ~http://h/r.jpg\r\n")
            << QStringList{"Sat US ~http://h/s.jpg", "Radar US ~http://h/r.jpg"};
        QTest::newRow("LF only, no final end") << QByteArray("B ~u2\nA ~u1") << QStringList{"B ~u2", "A ~u1"};
        QTest::newRow("lone CR") << QByteArray("B ~u2\rA ~u1\r") << QStringList{"B ~u2", "A ~u1"};
        QTest::newRow("lines without tilde skipped, entries trimmed")
            << QByteArray("header\r\n\r\n  \x01"
                          "A ~u1 \t\r\nplain text\r\n~\r\n")
            << QStringList{"A ~u1", "~"};
        QTest::newRow("byte order mark dropped") << QByteArray("\xEF\xBB\xBF"
                                                               "A ~u1\r\n")
                                                 << QStringList{"A ~u1"};
        QTest::newRow("UTF-8") << QByteArray("Z\xC3\xBCrich ~http://h/z.jpg\r\n")
                               << QStringList{QStringLiteral("Z\u00fcrich ~http://h/z.jpg")};
        // The second line is valid UTF-8 and is read as such although the first is not, so the
        // choice of encoding is made line by line.
        QTest::newRow("invalid UTF-8 line taken as Latin-1")
            << QByteArray("S\xE3o Paulo ~http://h/s.jpg\r\nZ\xC3\xBCrich ~u\r\n")
            << QStringList{QStringLiteral("S\u00e3o Paulo ~http://h/s.jpg"),
                           QStringLiteral("Z\u00fcrich ~u")};
        // An empty file is no error and gives an empty list.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readCatalog()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        writeBytes(QStringLiteral("read.src"), bytes);
        QCOMPARE(SourceCatalog::readCatalog(path(QStringLiteral("read.src"))), entries);
    }

    void readFailuresThrow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("nothing-here.src");
        QTest::newRow("folder") << QStringLiteral("a-folder.src");
    }
    // Both rows throw std::runtime_error whose message starts with the fixed text and the full
    // path, for a missing file and for a folder alike.
    void readFailuresThrow()
    {
        QFETCH(QString, name);
        // mkpath also succeeds when the folder is already there, so each row can call it.
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("a-folder.src")));
        try {
            SourceCatalog::readCatalog(path(name));
            // Reached only if readCatalog returned normally.
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QVERIFY2(
                QString::fromUtf8(error.what()).startsWith(QStringLiteral("I/O error reading ") + path(name)),
                error.what());
        }
    }

    void fullDiskLeavesTheOldCatalog()
    {
        // Skips where the file size limit cannot be set.
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        const QString path = m_folder.filePath(QStringLiteral("full.src"));
        SourceCatalog::writeCatalog(path, {QStringLiteral("Old ~ http://host/old.jpg")});
        QStringList lines;
        // Each line is at least 34 characters plus CR LF, so 2000 of them are about 72000 bytes,
        // far past the 4096-byte limit.
        for (int entry = 0; entry < 2000; ++entry) {
            lines.append(QStringLiteral("Entry %1 ~ http://host/picture%1.jpg").arg(entry));
        }
        {
            // The limit lasts only for this block, so reading back below runs without it.
            const FileSizeLimit limit(4096);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, SourceCatalog::writeCatalog(path, lines));
        }
        // The failed write must leave the old catalog whole and readable.
        QCOMPARE(SourceCatalog::readCatalog(path), QStringList{QStringLiteral("Old ~ http://host/old.jpg")});
        // Only one file starting with the name may remain, so a failed write leaves no second file
        // next to the catalog.
        QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("full.src*")}, QDir::Files).size(), 1);
    }

    void writeFailureThrows()
    {
        // The parent folder does not exist, so both writers must fail.
        const QString target = path(QStringLiteral("no-such-folder/Tavelin.src"));
        try {
            SourceCatalog::writeCatalog(target, {QStringLiteral("A ~u")});
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QVERIFY2(
                QString::fromUtf8(error.what()).startsWith(QStringLiteral("I/O error writing ") + target),
                error.what());
        }
        try {
            SourceCatalog::writeSelectionLine(target, QStringLiteral("A ~u,;}"));
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            // Here only the fixed start of the message is checked, not the path after it.
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("I/O error writing ")));
        }
    }

    void writeCatalog()
    {
        writeBytes(QStringLiteral("write.src"),
                   QByteArray("old content that is longer than the new one\r\n"));
        // The longer old content must vanish entirely; lines without a tilde and empty strings are
        // dropped, entries are trimmed, and an entry given twice is written twice.
        SourceCatalog::writeCatalog(path(QStringLiteral("write.src")),
                                    {QStringLiteral("  B ~u2  "), QStringLiteral("no entry"), QString(),
                                     QStringLiteral("A ~u1"), QStringLiteral("\tA ~u1")});
        // Every written line ends with CR LF, the last one included.
        QCOMPARE(readBytes(QStringLiteral("write.src")), QByteArray("B ~u2\r\nA ~u1\r\nA ~u1\r\n"));
        QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("write.src*")}, QDir::Files),
                 QStringList{QStringLiteral("write.src")});
    }

    // UTF-8 text, a tab and a no-break space inside entries must survive a read followed by a
    // write byte for byte.
    void bytesComeBackUnchanged()
    {
        const QByteArray bytes("Z\xC3\xBCrich ~http://h/z.jpg\r\nS\xC3\xA3o Paulo ~http://h/s.jpg\r\n"
                               "Tab\tinside \xC2\xA0nbsp ~http://h/t.jpg\r\n");
        writeBytes(QStringLiteral("trip.src"), bytes);
        const QStringList entries = SourceCatalog::readCatalog(path(QStringLiteral("trip.src")));
        SourceCatalog::writeCatalog(path(QStringLiteral("trip.src")), entries);
        QCOMPARE(readBytes(QStringLiteral("trip.src")), bytes);
    }

    // Each line goes back in the encoding it came in; a new line follows the file's 8-bit text where it
    // fits, so tools that read the file as Latin-1 still can.
    void writeKeepsTheEncodingOfTheFileItReplaces_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("Latin-1 file") << QByteArray("Z\xFCrich ~u1\r\nS\xE3o Paulo ~u2\r\n") << QStringList{}
                                      << QByteArray("Z\xFCrich ~u1\r\nS\xE3o Paulo ~u2\r\n");
        QTest::newRow("mixed file, each line as it was")
            << QByteArray("Z\xFCrich ~u1\r\nS\xC3\xA3o Paulo ~u2\r\n") << QStringList{}
            << QByteArray("Z\xFCrich ~u1\r\nS\xC3\xA3o Paulo ~u2\r\n");
        QTest::newRow("new line in a Latin-1 file")
            << QByteArray("Z\xFCrich ~u1\r\n") << QStringList{QStringLiteral("M\u00e1laga ~u3")}
            << QByteArray("Z\xFCrich ~u1\r\nM\xE1laga ~u3\r\n");
        // A new line that does not fit 8-bit text goes out as UTF-8 even into a Latin-1 file,
        // which leaves the file mixed.
        QTest::newRow("new line beyond Latin-1 in a Latin-1 file")
            << QByteArray("Z\xFCrich ~u1\r\n") << QStringList{QStringLiteral("\u6771\u4eac ~u4")}
            << QByteArray("Z\xFCrich ~u1\r\n\xE6\x9D\xB1\xE4\xBA\xAC ~u4\r\n");
        QTest::newRow("new line in a UTF-8 file")
            << QByteArray("S\xC3\xA3o Paulo ~u2\r\n") << QStringList{QStringLiteral("M\u00e1laga ~u3")}
            << QByteArray("S\xC3\xA3o Paulo ~u2\r\nM\xC3\xA1laga ~u3\r\n");
        // readCatalog drops the byte order mark from the entries, yet the write puts it back.
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich ~u1\r\n") << QStringList{}
            << QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich ~u1\r\n");
    }
    void writeKeepsTheEncodingOfTheFileItReplaces()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, added);
        QFETCH(QByteArray, after);
        writeBytes(QStringLiteral("legacy.src"), before);
        const QStringList entries = SourceCatalog::readCatalog(path(QStringLiteral("legacy.src")));
        SourceCatalog::writeCatalog(path(QStringLiteral("legacy.src")), entries + added);
        QCOMPARE(readBytes(QStringLiteral("legacy.src")), after);
    }

    // A selection line that is not valid UTF-8 is read as Latin-1 and written back as Latin-1; the
    // appended entry is plain ASCII and fits in it.
    void latin1SelectionLineGoesBackAsLatin1()
    {
        writeBytes(QStringLiteral("legacy.sel"), QByteArray("Z\xFCrich ~u1,;}\r\n"));
        const QString line = SourceCatalog::readSelectionLine(path(QStringLiteral("legacy.sel")));
        QCOMPARE(line, QStringLiteral("Z\u00fcrich ~u1,;}"));
        SourceCatalog::writeSelectionLine(path(QStringLiteral("legacy.sel")),
                                          line + QStringLiteral("A ~u2,;}"));
        QCOMPARE(readBytes(QStringLiteral("legacy.sel")), QByteArray("Z\xFCrich ~u1,;}A ~u2,;}\r\n"));
    }

    // A line of megabytes is no address any server takes; shown in the editor it would take hundreds of
    // megabytes to lay out.
    void overlongLinesAreNoEntries_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("entry");
        // Exactly MaximumEntryLength characters is still an entry; one more is not.
        QTest::newRow("at the limit") << int(SourceCatalog::MaximumEntryLength) << true;
        QTest::newRow("one over") << int(SourceCatalog::MaximumEntryLength) + 1 << false;
        QTest::newRow("ten megabytes") << 10 * 1024 * 1024 << false;
    }
    void overlongLinesAreNoEntries()
    {
        QFETCH(int, length);
        QFETCH(bool, entry);
        const QByteArray prefix("Big ~http://h/");
        // The line has exactly length characters, its prefix included.
        const QByteArray line = prefix + QByteArray(length - prefix.size(), 'a');
        // Two blanks on each side, so the "at the limit" row passes only if the limit applies to
        // the trimmed text; the lines around it show that an overlong line is skipped, not that
        // reading stops.
        writeBytes(QStringLiteral("long.src"), "A ~u1\r\n  " + line + "  \r\nB ~u2\r\n");
        const QStringList entries = SourceCatalog::readCatalog(path(QStringLiteral("long.src")));
        QStringList expected{QStringLiteral("A ~u1"), QStringLiteral("B ~u2")};
        if (entry) {
            expected.insert(1, QString::fromLatin1(line));
        }
        QCOMPARE(entries, expected);
        // isEntry must agree with what readCatalog keeps.
        QCOMPARE(SourceCatalog::isEntry(QString::fromLatin1(line)), entry);
    }

    void writeDefaultCatalog()
    {
        SourceCatalog::writeDefaultCatalog(path(QStringLiteral("default.src")));
        const QByteArray bytes = readBytes(QStringLiteral("default.src"));
        // Equal counts of CR LF pairs, LF and CR mean every line ends in CR LF and no bare CR or
        // LF appears.
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), 41);
        QCOMPARE(bytes.count('\n'), 41);
        QCOMPARE(bytes.count('\r'), 41);
        const QStringList entries = SourceCatalog::readCatalog(path(QStringLiteral("default.src")));
        // The written file must read back as exactly the built-in list, in its order.
        QCOMPARE(entries, DefaultCatalog::entries());
        QCOMPARE(entries.size(), 41);
        QCOMPARE(entries.first(), QStringLiteral("CAM DFW Airport North ~http://") +
                                      DefaultCatalog::WeatherImageHost +
                                      QStringLiteral("/dfw/images/weather/auto/towercam2_640x480.jpg"));
        QCOMPARE(entries.at(3), QStringLiteral("CAM DFW WFAA Down Town Dallas Cam ~http://") +
                                    DefaultCatalog::TelevisionStationHost +
                                    QStringLiteral("/s/dws/img/standing/cams/wfaahuge.jpg"));
        QCOMPARE(entries.last(), QStringLiteral("Sat US ~http://") + DefaultCatalog::WeatherImageHost +
                                     QStringLiteral("/sh/images/weather/auto/sat_us_640x480.jpg"));
        const QRegularExpression form(QStringLiteral("^[^~]+[^ ~] ~http://([^/]+)(/.*)$"));
        for (const QString& entry : entries) {
            const QRegularExpressionMatch match = form.match(entry);
            QVERIFY2(match.hasMatch(), qPrintable(entry));
            // Paths under "/s/dws/" must name the television station host, and all others the
            // weather image host.
            const bool station = match.captured(2).startsWith(QStringLiteral("/s/dws/"));
            QCOMPARE(match.captured(1),
                     station ? DefaultCatalog::TelevisionStationHost : DefaultCatalog::WeatherImageHost);
        }
    }

    // The first line holding the separator is taken, trimmed, and later lines are ignored; with no
    // such line the result is empty.
    void readSelectionLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("one line") << QByteArray("A ~u1,;}B ~u2,;}\r\n") << QStringLiteral("A ~u1,;}B ~u2,;}");
        QTest::newRow("first line with separator, trimmed, later ignored")
            << QByteArray("no separator\r\n  A ~u1,;}\t\r\nB ~u2,;}\r\n") << QStringLiteral("A ~u1,;}");
        QTest::newRow("LF only") << QByteArray("x\nA ~u1,;}") << QStringLiteral("A ~u1,;}");
        QTest::newRow("no separator") << QByteArray("A ~u1\r\n") << QString();
        QTest::newRow("empty line") << QByteArray("\r\n") << QString();
        QTest::newRow("UTF-8") << QByteArray("S\xC3\xA3o Paulo ~u,;}\r\n")
                               << QStringLiteral("S\u00e3o Paulo ~u,;}");
    }
    void readSelectionLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        writeBytes(QStringLiteral("read.sel"), bytes);
        QCOMPARE(SourceCatalog::readSelectionLine(path(QStringLiteral("read.sel"))), line);
    }

    // Unlike readCatalog, a missing selection file does not throw and gives an empty line.
    void missingSelectionFileGivesEmptyLine()
    {
        QCOMPARE(SourceCatalog::readSelectionLine(path(QStringLiteral("missing.sel"))), QString());
    }

    void writeSelectionLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two entries") << QStringLiteral("A ~u1,;}B ~u2,;}")
                                     << QByteArray("A ~u1,;}B ~u2,;}\r\n");
        // Even an empty selection writes one line with its CR LF.
        QTest::newRow("empty") << QString() << QByteArray("\r\n");
        // The file left by the earlier rows holds only ASCII, and a non-ASCII line goes into it as
        // UTF-8.
        QTest::newRow("non-ASCII") << QStringLiteral("Z\u00fcrich ~u,;}")
                                   << QByteArray("Z\xC3\xBCrich ~u,;}\r\n");
    }
    void writeSelectionLine()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        SourceCatalog::writeSelectionLine(path(QStringLiteral("write.sel")), line);
        QCOMPARE(readBytes(QStringLiteral("write.sel")), bytes);
    }

    void restoreSelection_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("line");
        QTest::addColumn<Ticks>("ticks");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("selected");
        const QStringList items{"A ~u1", "B ~u2", "C ~u3"};
        QTest::newRow("exact one-entry line")
            << items << QStringLiteral("B ~u2,;}") << Ticks{false, true, false} << QStringList{"B ~u2"}
            << QStringList{"B ~u2"};
        // Ticked entries follow the order of the catalog, not the order in the line.
        QTest::newRow("two entries, list order wins")
            << items << QStringLiteral("C ~u3,;}A ~u1,;}") << Ticks{true, false, true}
            << QStringList{"A ~u1", "C ~u3"} << QStringList{"A ~u1", "C ~u3"};
        // The text before the occurrence ("My ") is dropped, while the text after it up to the
        // separator ("?big=1") is kept.
        QTest::newRow("item inside a longer stored entry")
            << QStringList{"Radar US ~http://h/r.jpg", "Sat US ~http://h/s.jpg"}
            << QStringLiteral("My Radar US ~http://h/r.jpg?big=1,;}") << Ticks{true, false}
            << QStringList{"Radar US ~http://h/r.jpg?big=1"} << QStringList{"Radar US ~http://h/r.jpg?big=1"};
        // The search is case-sensitive, so nothing matches and the first item takes over.
        QTest::newRow("case counts: no match falls back to the first")
            << items << QStringLiteral("b ~U2,;}") << Ticks{true, false, false} << QStringList{}
            << QStringList{"A ~u1"};
        QTest::newRow("stored entry no longer in the catalog")
            << items << QStringLiteral("Gone ~u9,;}") << Ticks{true, false, false} << QStringList{}
            << QStringList{"A ~u1"};
        QTest::newRow("empty line (missing file or no separator)")
            << items << QString() << Ticks{true, false, false} << QStringList{} << QStringList{"A ~u1"};
        QTest::newRow("empty catalog: nothing to tick, Selected empty")
            << QStringList{} << QStringLiteral("A ~u1,;}") << Ticks{} << QStringList{} << QStringList{};
        // Each item is searched on its own, so equal items both tick and both add the entry.
        QTest::newRow("equal items standing twice are both ticked")
            << QStringList{"A ~u1", "A ~u1", "B ~u2"} << QStringLiteral("A ~u1,;}")
            << Ticks{true, true, false} << QStringList{"A ~u1", "A ~u1"} << QStringList{"A ~u1", "A ~u1"};
        // Each item is searched once, so an entry stored twice adds it once.
        QTest::newRow("an entry stored twice ticks its item once")
            << items << QStringLiteral("A ~u1,;}A ~u1,;}") << Ticks{true, false, false}
            << QStringList{"A ~u1"} << QStringList{"A ~u1"};
        // "A ~u" is first found at index 1 of "XA ~u1,;}", so its entry runs on to "A ~u1"; "A
        // ~u1" is found at the same place, and "XA ~u1" at 0.
        QTest::newRow("items inside one another each keep the stored entry from their occurrence")
            << QStringList{"A ~u", "A ~u1", "XA ~u1"} << QStringLiteral("XA ~u1,;}")
            << Ticks{true, true, true} << QStringList{"A ~u1", "A ~u1", "XA ~u1"}
            << QStringList{"A ~u1", "A ~u1", "XA ~u1"};
        QTest::newRow("the first occurrence counts, though an exact entry follows")
            << QStringList{"B ~u2"} << QStringLiteral("AB ~u2x,;}B ~u2,;}") << Ticks{true}
            << QStringList{"B ~u2x"} << QStringList{"B ~u2x"};
        // Neither the item with two blanks nor the one with " x" appears in the line; "A ~u1"
        // does, and the trailing blank of the stored entry is trimmed away.
        QTest::newRow("items that differ only in blanks")
            << QStringList{"A  ~u1", "A ~u1", "A ~u1 x"} << QStringLiteral("A ~u1 ,;}")
            << Ticks{false, true, false} << QStringList{"A ~u1"} << QStringList{"A ~u1"};
        // "A ~u1,;}B ~u2" is found at 0 and keeps only the text up to the first separator, "A
        // ~u1"; "B ~u2," starts after it and keeps "B ~u2".
        QTest::newRow("an item across a separator keeps the entry up to it")
            << QStringList{"A ~u1,;}B ~u2", "B ~u2,"} << QStringLiteral("A ~u1,;}B ~u2,;}")
            << Ticks{true, true} << QStringList{"A ~u1", "B ~u2"} << QStringList{"A ~u1", "B ~u2"};
        // The item ",;}" is found, but nothing precedes the separator, so it ticks without an
        // entry and the first item is ticked too.
        QTest::newRow("found with nothing to keep: the first item takes over as well")
            << QStringList{"A ~u1", ",;}"} << QStringLiteral("B ~u2,;}") << Ticks{true, true} << QStringList{}
            << QStringList{"A ~u1"};
        // The two emoji differ only in their low surrogate, so this row checks that one item is
        // not found in the text of the other.
        QTest::newRow("non-ASCII and characters beyond 16 bits")
            << QStringList{QStringLiteral("Z\u00fcrich ~u"), QStringLiteral("\U0001F600 ~u"),
                           QStringLiteral("\U0001F601 ~u")}
            << QStringLiteral("\U0001F601 ~u,;}Z\u00fcrich ~u,;}") << Ticks{true, false, true}
            << QStringList{QStringLiteral("Z\u00fcrich ~u"), QStringLiteral("\U0001F601 ~u")}
            << QStringList{QStringLiteral("Z\u00fcrich ~u"), QStringLiteral("\U0001F601 ~u")};
    }
    void restoreSelection()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, line);
        QFETCH(Ticks, ticks);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, selected);
        const SourceCatalog::Restored restored = SourceCatalog::restoreSelection(items, line);
        QCOMPARE(restored.ticks, ticks);
        QCOMPARE(restored.tickedEntries, ticked);
        QCOMPARE(restored.selectedSources, selected);
    }

    void commitTicks_data()
    {
        QTest::addColumn<Ticks>("ticks");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("firstShow");
        QTest::newRow("same selection")
            << Ticks{true, false, true} << QStringList{"A ~u1", "C ~u3"} << QStringList{"A ~u1", "C ~u3"}
            << QStringLiteral("A ~u1,;}C ~u3,;}") << false;
        QTest::newRow("another count")
            << Ticks{true, true, false} << QStringList{"A ~u1"} << QStringList{"A ~u1", "B ~u2"}
            << QStringLiteral("A ~u1,;}B ~u2,;}") << true;
        QTest::newRow("another text at a position")
            << Ticks{false, true, false} << QStringList{"A ~u1"} << QStringList{"B ~u2"}
            << QStringLiteral("B ~u2,;}") << true;
        // The same entries in another order still count as a change.
        QTest::newRow("same entries, other order")
            << Ticks{true, true, false} << QStringList{"B ~u2", "A ~u1"} << QStringList{"A ~u1", "B ~u2"}
            << QStringLiteral("A ~u1,;}B ~u2,;}") << true;
    }
    void commitTicks()
    {
        QFETCH(Ticks, ticks);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, ticked);
        QFETCH(QString, line);
        QFETCH(bool, firstShow);
        const SourceCatalog::Committed committed =
            SourceCatalog::commitTicks({"A ~u1", "B ~u2", "C ~u3"}, ticks, selected);
        QCOMPARE(committed.tickedEntries, ticked);
        QCOMPARE(committed.selectionLine, line);
        QCOMPARE(committed.setFirstShow, firstShow);
    }

    void rebuildTicks_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Ticks>("ticks");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("firstShow");
        QTest::addColumn<QStringList>("newSelected");
        const QStringList items{"A ~u1", "B ~u2", "C ~u3"};
        QTest::newRow("all still there")
            << items << QStringList{"A ~u1", "C ~u3"} << Ticks{true, false, true}
            << QStringList{"A ~u1", "C ~u3"} << QStringLiteral("A ~u1,;}C ~u3,;}") << false
            << QStringList{"A ~u1", "C ~u3"};
        QTest::newRow("changed entry loses its tick")
            << QStringList{"A ~u1", "B ~u2 changed", "C ~u3"} << QStringList{"A ~u1", "B ~u2"}
            << Ticks{true, false, false} << QStringList{"A ~u1"} << QStringLiteral("A ~u1,;}") << true
            << QStringList{"A ~u1"};
        // Selected entries are trimmed before comparing, but case still counts, so "a ~U1" ticks
        // nothing.
        QTest::newRow("case counts, untrimmed Selected matches")
            << items << QStringList{" B ~u2\t", "a ~U1"} << Ticks{false, true, false} << QStringList{"B ~u2"}
            << QStringLiteral("B ~u2,;}") << true << QStringList{"B ~u2"};
        QTest::newRow("nothing left: first takes over, empty line")
            << items << QStringList{"Gone ~u9"} << Ticks{true, false, false} << QStringList{} << QString()
            << true << QStringList{"A ~u1"};
        QTest::newRow("equal entries standing twice")
            << QStringList{"A ~u1", "A ~u1"} << QStringList{"A ~u1"} << Ticks{true, true}
            << QStringList{"A ~u1", "A ~u1"} << QStringLiteral("A ~u1,;}A ~u1,;}") << true
            << QStringList{"A ~u1", "A ~u1"};
        QTest::newRow("empty catalog: Selected empty") << QStringList{} << QStringList{"A ~u1"} << Ticks{}
                                                       << QStringList{} << QString() << true << QStringList{};
        QTest::newRow("an entry twice in Selected is kept twice")
            << items << QStringList{"A ~u1", "A ~u1"} << Ticks{true, false, false}
            << QStringList{"A ~u1", "A ~u1"} << QStringLiteral("A ~u1,;}A ~u1,;}") << false
            << QStringList{"A ~u1", "A ~u1"};
        // Two equal items times two entries that are equal after trimming make four pairings, and
        // each pairing is kept.
        QTest::newRow("an item twice and its entry twice: every pairing kept")
            << QStringList{"A ~u1", "A ~u1"} << QStringList{"A ~u1", " A ~u1"} << Ticks{true, true}
            << QStringList{"A ~u1", "A ~u1", "A ~u1", "A ~u1"}
            << QStringLiteral("A ~u1,;}A ~u1,;}A ~u1,;}A ~u1,;}") << true
            << QStringList{"A ~u1", "A ~u1", "A ~u1", "A ~u1"};
        QTest::newRow("entries that differ only in inner blanks")
            << QStringList{"A ~u1", "A  ~u1"} << QStringList{"A  ~u1"} << Ticks{false, true}
            << QStringList{"A  ~u1"} << QStringLiteral("A  ~u1,;}") << false << QStringList{"A  ~u1"};
        // Unlike restoreSelection, a rebuild needs whole equality; an entry inside a longer item
        // or holding a shorter one does not tick it.
        QTest::newRow("an entry inside a longer item does not tick it")
            << QStringList{"A ~u", "A ~u1", "XA ~u1"} << QStringList{"A ~u1"} << Ticks{false, true, false}
            << QStringList{"A ~u1"} << QStringLiteral("A ~u1,;}") << false << QStringList{"A ~u1"};
        QTest::newRow("list order, not the order of Selected")
            << items << QStringList{"C ~u3", "A ~u1"} << Ticks{true, false, true}
            << QStringList{"A ~u1", "C ~u3"} << QStringLiteral("A ~u1,;}C ~u3,;}") << true
            << QStringList{"A ~u1", "C ~u3"};
        // Items are trimmed too before the comparison.
        QTest::newRow("untrimmed item")
            << QStringList{"A ~u1\t", "B ~u2"} << QStringList{"A ~u1"} << Ticks{true, false}
            << QStringList{"A ~u1"} << QStringLiteral("A ~u1,;}") << false << QStringList{"A ~u1"};
        // Ticked and given selections are both empty and so equal, so nothing counts as changed,
        // while the first item is still selected.
        QTest::newRow("empty Selected: first takes over, nothing changed")
            << items << QStringList{} << Ticks{true, false, false} << QStringList{} << QString() << false
            << QStringList{"A ~u1"};
    }
    void rebuildTicks()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, selected);
        QFETCH(Ticks, ticks);
        QFETCH(QStringList, ticked);
        QFETCH(QString, line);
        QFETCH(bool, firstShow);
        QFETCH(QStringList, newSelected);
        const SourceCatalog::Rebuilt rebuilt = SourceCatalog::rebuildTicks(items, selected);
        QCOMPARE(rebuilt.ticks, ticks);
        QCOMPARE(rebuilt.tickedEntries, ticked);
        QCOMPARE(rebuilt.selectionLine, line);
        QCOMPARE(rebuilt.setFirstShow, firstShow);
        QCOMPARE(rebuilt.selectedSources, newSelected);
    }

    // Catalogs and lines of a few characters, so that items stand in one another, across separators
    // and many times over, against the rules taken step by step: one search of the whole line per
    // item, every item against every selected entry.
    void ticksFollowTheRulesStepByStep()
    {
        // A fixed seed makes every run draw the same cases, so a failure can be reproduced.
        QRandomGenerator random(19);
        // Holds a tilde, blanks, the characters of the separator and a non-ASCII letter, so random
        // text can form separators, ends to trim and entries.
        const QString alphabet = QStringLiteral("ab~ \t,;}\u00fc");
        const auto someText = [&](int shortest, int longest) {
            QString text;
            for (int length = random.bounded(shortest, longest + 1); length > 0; --length) {
                text += alphabet.at(random.bounded(alphabet.size()));
            }
            return text;
        };
        for (int round = 0; round < 300; ++round) {
            // Many items hold others, longer than the index's first rounds look.
            QStringList items{someText(1, 16)};
            for (int count = random.bounded(0, 40); count > 0; --count) {
                const QString other = items.at(random.bounded(items.size()));
                switch (random.bounded(3)) {
                case 0:
                    items.append(someText(1, 16));
                    break;
                case 1:
                    items.append(other + someText(1, 4));
                    break;
                default:
                    items.append(someText(1, 4) + other);
                    break;
                }
            }
            // Up to some thousands of characters, so that the lines hold items many hundred times over.
            QString line;
            // bounded excludes the upper end, so lines run from empty to just under 4000
            // characters before the last piece is added.
            const int length = random.bounded(0, 4000);
            while (line.size() < length) {
                // Half the pieces are whole items and half random bits; a separator follows two
                // pieces in three, so items also run into each other with no separator between
                // them.
                line += random.bounded(2) == 0 ? items.at(random.bounded(items.size())) : someText(0, 4);
                if (random.bounded(3) != 0) {
                    line += SourceCatalog::SelectionSeparator;
                }
            }
            QStringList selected;
            for (int count = random.bounded(0, 20); count > 0; --count) {
                // One entry in four is random; the others are an item with an optional leading
                // character, which a trim may or may not remove.
                selected.append(random.bounded(4) == 0
                                    ? someText(1, 6)
                                    : someText(0, 1) + items.at(random.bounded(items.size())));
            }

            // Both pairs of results must agree in every field, including the fallback to the first
            // item.
            const SourceCatalog::Restored restored = SourceCatalog::restoreSelection(items, line);
            const SourceCatalog::Restored restoredStepByStep = restoreStepByStep(items, line);
            QCOMPARE(restored.ticks, restoredStepByStep.ticks);
            QCOMPARE(restored.tickedEntries, restoredStepByStep.tickedEntries);
            QCOMPARE(restored.selectedSources, restoredStepByStep.selectedSources);

            const SourceCatalog::Rebuilt rebuilt = SourceCatalog::rebuildTicks(items, selected);
            const SourceCatalog::Rebuilt rebuiltStepByStep = rebuildStepByStep(items, selected);
            QCOMPARE(rebuilt.ticks, rebuiltStepByStep.ticks);
            QCOMPARE(rebuilt.tickedEntries, rebuiltStepByStep.tickedEntries);
            QCOMPARE(rebuilt.selectionLine, rebuiltStepByStep.selectionLine);
            QCOMPARE(rebuilt.setFirstShow, rebuiltStepByStep.setFirstShow);
            QCOMPARE(rebuilt.selectedSources, rebuiltStepByStep.selectedSources);
        }
    }
};

QTEST_GUILESS_MAIN(tst_SourceCatalog)
#include "tst_SourceCatalog.moc"
