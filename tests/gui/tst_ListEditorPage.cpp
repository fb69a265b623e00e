/*
 * Tests the list editor page: reading the source catalog and the stored selection at start-up,
 * either step by step or read ahead on a worker; filling the editor when the page is first shown;
 * and Save List, Load Default Sources, committing ticks, and checking sources over HTTP. Fixture
 * wires the page to a CycleState, Settings, Logs and SortedCheckList that it owns, and records the
 * timer callbacks in order. Each test gets a fresh temporary folder from init. In it, Tavelin.src
 * holds the catalog as CRLF lines, and Tavelin.sel holds a single line of entries, each followed
 * by ",;}". Results are judged from the bytes of both files, the editor text, the list's entries
 * and ticks, and state.selectedSources.
 */
#include "app/ListEditorPage.h"
#include "app/SortedCheckList.h"
#include "config/DefaultCatalog.h"
#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "cycle/SourceChecker.h"
#include "support/TestHttpServer.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <stdexcept>

namespace {

// Stands for a file that is not there.
const QByteArray noFile("<missing>");

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An empty file reads as an empty array, so returning the marker keeps "missing" apart
        // from "empty".
        return noFile;
    }
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Checks that every byte was written, not merely that the write call ran.
    QCOMPARE(file.write(bytes), bytes.size());
}

void writeOrRemove(const QString& path, const QByteArray& bytes)
{
    if (bytes == noFile) {
        // Used for rows with no file; the remove result is ignored, so an already absent file is
        // fine.
        QFile::remove(path);
    } else {
        writeBytes(path, bytes);
    }
}

// Every line, the last one included, ends in CRLF: {"A", "B"} gives "A\r\nB\r\n", and an empty
// list gives an empty array.
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8() + QByteArray("\r\n");
    }
    return bytes;
}

// The page as the main window builds it, with the timer calls recorded in order.
struct Fixture
{
    // The four callbacks stand in for the main window. holdTimer appends "stop",
    // startTimerAndRunCycle appends "start and run", installSelection writes
    // state.selectedSources, and restartFirstShow sets state.firstShow to true.
    explicit Fixture(const QString& folder)
        : page(state, settings, [this](const QString& line) { logs.addActivityLine(line); }, sourceList,
               folder,
               {.holdTimer = [this] { timerCalls.append(QStringLiteral("stop")); },
                .startTimerAndRunCycle = [this] { timerCalls.append(QStringLiteral("start and run")); },
                .installSelection = [this](const QStringList& selected) { state.selectedSources = selected; },
                .restartFirstShow = [this] { state.firstShow = true; }})
    {
        // Cleared after construction, so a test can see whether a later call set it back to true.
        state.firstShow = false;
    }

    QPlainTextEdit* memo() { return page.findChild<QPlainTextEdit*>(QStringLiteral("sourceEditor")); }
    void setEditor(const QString& text) { memo()->setPlainText(text); }
    QPushButton* button(const char* name) { return page.findChild<QPushButton*>(QLatin1String(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QTreeWidget* results() { return page.findChild<QTreeWidget*>(QStringLiteral("checkResults")); }
    // Each row becomes "name | result" from its first two columns, e.g. "Pic | Works: JPG, 32
    // bytes".
    QStringList resultTexts()
    {
        QStringList texts;
        for (int row = 0; row < results()->topLevelItemCount(); ++row) {
            texts.append(results()->topLevelItem(row)->text(0) + QStringLiteral(" | ") +
                         results()->topLevelItem(row)->text(1));
        }
        return texts;
    }
    bool checkRunning() { return page.findChild<SourceChecker*>()->isRunning(); }
    // Start-up as the program runs it: the catalog and the selection read on a worker, then shown.
    void startAhead()
    {
        // readCatalogAhead reports completion through the callback; QTRY_VERIFY spins the event
        // loop for up to 30 seconds until read is true.
        bool read = false;
        page.readCatalogAhead([&read] { read = true; });
        QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
        // The same order as the step-by-step start: take the selection line, load the catalog,
        // then restore the ticks from that line.
        const QString line = page.readSelectionLine();
        page.loadCatalog();
        page.restoreSelection(line);
    }

    CycleState state;
    Settings settings;
    Logs logs;
    SortedCheckList sourceList;
    QStringList timerCalls;
    // Declared after every member it takes a reference to or calls back into, so it is built last
    // and destroyed first.
    ListEditorPage page;
};

} // namespace

class tst_ListEditorPage : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so init can replace it before each test; the replaced folder is deleted with
    // its files.
    std::unique_ptr<QTemporaryDir> m_folder;

    // The trailing slash lets file names be appended directly; this is the form the page is given.
    QString folder() const { return m_folder->path() + QLatin1Char('/'); }
    QString sourceList() const { return folder() + QStringLiteral("Tavelin.src"); }
    QString selection() const { return folder() + QStringLiteral("Tavelin.sel"); }

private Q_SLOTS:
    // Runs before every test function and every data row, so no row sees files left by another.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        // The objectName of the control's direct parent widget; the editor has no caption.
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("caption");
        QTest::newRow("editorGroup") << "editorGroup"
                                     << "listEditorPage"
                                     << "Tavelin List Editor";
        QTest::newRow("sourceEditor") << "sourceEditor"
                                      << "editorGroup"
                                      << "";
        QTest::newRow("loadDefaultsButton") << "loadDefaultsButton"
                                            << "editorGroup"
                                            << "&Load Default Sources";
        QTest::newRow("loadDefaultsNote")
            << "loadDefaultsNote"
            << "editorGroup"
            << "(This does not save them just load them, you still need to save.)";
        QTest::newRow("saveListButton") << "saveListButton"
                                        << "listEditorPage"
                                        << "&Save List";
        QTest::newRow("saveListNote")
            << "saveListNote"
            << "listEditorPage"
            << "(You must save your settings, for your new changes to take effect.)";
        QTest::newRow("checkSourcesButton") << "checkSourcesButton"
                                            << "listEditorPage"
                                            << "Chec&k Sources";
        QTest::newRow("untickDeadButton") << "untickDeadButton"
                                          << "listEditorPage"
                                          << "&Untick Dead Sources";
        QTest::newRow("removeDeadButton") << "removeDeadButton"
                                          << "listEditorPage"
                                          << "&Remove Dead Sources";
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QString, caption);
        Fixture fixture(folder());
        QCOMPARE(fixture.page.objectName(), QStringLiteral("listEditorPage"));
        auto* control = fixture.page.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parentName);
        // The caption is compared with a group's title, a button's text or a label's text; any
        // other control must be the plain text editor.
        if (auto* group = qobject_cast<QGroupBox*>(control)) {
            QCOMPARE(group->title(), caption);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), caption);
        } else {
            QVERIFY(qobject_cast<QPlainTextEdit*>(control));
        }
    }

    // The editor fills the group; its button and note sit below it, side by side; Save List and its
    // note stand below the group at the right.
    void arrangement()
    {
        Fixture fixture(folder());
        fixture.page.show();
        // Waits until the window is exposed, so the layout has given the controls their final
        // geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.page));
        const auto place = [&fixture](const char* name) {
            QWidget* control = fixture.page.findChild<QWidget*>(QLatin1String(name));
            // Maps each control's origin into page coordinates, so nested controls can be compared
            // with each other.
            return QRect(control->mapTo(&fixture.page, QPoint(0, 0)), control->size());
        };
        const QRect group = place("editorGroup");
        const QRect editor = place("sourceEditor");
        const QRect loadButton = place("loadDefaultsButton");
        const QRect loadNote = place("loadDefaultsNote");
        const QRect saveButton = place("saveListButton");
        const QRect saveNote = place("saveListNote");
        QVERIFY(group.contains(editor) && group.contains(loadButton) && group.contains(loadNote));
        // QRect bottom() and right() are inclusive, so a strict comparison means the rectangles do
        // not overlap.
        QVERIFY(loadButton.top() > editor.bottom());
        QVERIFY(loadNote.left() > loadButton.right());
        QVERIFY(saveButton.top() > group.bottom());
        // The note ends left of the Save List button, while the button itself reaches further
        // right than the Load Defaults note.
        QVERIFY(saveNote.right() < saveButton.left());
        QVERIFY(saveButton.right() > loadNote.right());
        const QRect checkButton = place("checkSourcesButton");
        const QRect progress = place("checkProgress");
        const QRect removeButton = place("removeDeadButton");
        const QRect results = place("checkResults");
        QVERIFY(checkButton.top() > group.bottom());
        QVERIFY(progress.left() > checkButton.right());
        QVERIFY(place("untickDeadButton").left() > progress.right());
        QVERIFY(removeButton.left() > place("untickDeadButton").right());
        QVERIFY(results.top() > removeButton.bottom());
        QVERIFY(saveButton.top() > results.bottom());
    }

    void editorHasBothScrollBarsAndNoWrap()
    {
        Fixture fixture(folder());
        QPlainTextEdit* memo = fixture.memo();
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void firstStartWritesTheDefaults()
    {
        // Built with no folder; setDataFolder then gives the page the paths of both files.
        Fixture fixture{QString()};
        fixture.page.setDataFolder(folder());
        QCOMPARE(fixture.page.sourceListPath(), sourceList());
        QCOMPARE(fixture.page.selectionPath(), selection());
        const QString line = SourceCatalog::readSelectionLine(selection());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(line);

        const QStringList defaults = DefaultCatalog::entries();
        // With no catalog file, the page writes the default entries as CRLF lines and shows them
        // joined by plain line breaks.
        QCOMPARE(readBytes(sourceList()), crlfLines(defaults));
        QCOMPARE(fixture.memo()->toPlainText(), defaults.join(QLatin1Char('\n')));
        QCOMPARE(fixture.sourceList.count(), 41);
        const QString first = fixture.sourceList.entries().first();
        QVERIFY(first.startsWith(QStringLiteral("CAM DFW Airport North ~http://")));
        // With no selection, the first entry in sorted order is ticked and becomes the selection.
        QVERIFY(fixture.sourceList.isTicked(0));
        QCOMPARE(fixture.sourceList.tickedCount(), 1);
        QCOMPARE(fixture.state.selectedSources, QStringList{first});
        // That fallback tick is not stored: tickedEntries stays empty and no selection file is
        // written.
        QVERIFY(fixture.page.tickedEntries().isEmpty());
        QVERIFY(!QFile::exists(selection()));
    }

    void startUpRestoresStoredTicks()
    {
        // The catalog is written unsorted; both selection entries end in ",;}".
        writeBytes(sourceList(), QByteArray("Sat US ~u3\r\nRadar US ~u2\r\nCam ~u1\r\n"));
        writeBytes(selection(), QByteArray("Sat US ~u3,;}Radar US ~u2,;}\r\n"));
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));
        // Loading leaves the catalog's bytes and order alone; only the check list is sorted.
        QCOMPARE(readBytes(sourceList()), QByteArray("Sat US ~u3\r\nRadar US ~u2\r\nCam ~u1\r\n"));
        QCOMPARE(fixture.memo()->toPlainText(), QStringLiteral("Sat US ~u3\nRadar US ~u2\nCam ~u1"));
        QCOMPARE(fixture.sourceList.entries(), (QStringList{"Cam ~u1", "Radar US ~u2", "Sat US ~u3"}));
        // Sorted order is Cam, Radar, Sat, so the two stored entries tick the last two rows.
        QCOMPARE(fixture.sourceList.ticks(), (QList<bool>{false, true, true}));
        QCOMPARE(fixture.page.tickedEntries(), (QStringList{"Radar US ~u2", "Sat US ~u3"}));
        QCOMPARE(fixture.state.selectedSources, (QStringList{"Radar US ~u2", "Sat US ~u3"}));
    }

    // A catalog of 100,000 entries, written in reverse order: the list shows each one with its stored
    // tick, sorted, while the widget keeps no item object per entry.
    void aLargeCatalogLoadsWithoutAnItemPerEntry()
    {
        constexpr int size = 100'000;
        QByteArray catalog;
        for (int number = size - 1; number >= 0; --number) {
            // Numbers are padded to six digits, e.g. 7 gives "Cam 000007 ~u000007", and are
            // written from 99999 down to 0, so sorting must reverse the file.
            catalog += QStringLiteral("Cam %1 ~u%1\r\n").arg(number, 6, 10, QLatin1Char('0')).toUtf8();
        }
        writeBytes(sourceList(), catalog);
        writeBytes(selection(), QByteArray("Cam 000007 ~u000007,;}Cam 099999 ~u099999,;}\r\n"));
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));

        // qobject_cast gives null unless the list is a QListWidget, and the count is then taken as
        // 0; either way no list items may exist.
        const auto* itemList = qobject_cast<const QListWidget*>(&fixture.sourceList);
        QCOMPARE(itemList != nullptr ? itemList->count() : 0, 0);
        const QAbstractItemModel& rows = *fixture.sourceList.model();
        QCOMPARE(rows.rowCount(), size);
        QCOMPARE(fixture.sourceList.count(), size);
        QCOMPARE(rows.index(0, 0).data().toString(), QStringLiteral("Cam 000000 ~u000000"));
        QCOMPARE(rows.index(size - 1, 0).data().toString(), QStringLiteral("Cam 099999 ~u099999"));
        // Rows around the two ticked entries, 7 and 99999, plus both ends of the list.
        for (const int row : {0, 6, 7, 8, size - 2, size - 1}) {
            const bool ticked = row == 7 || row == size - 1;
            QCOMPARE(rows.index(row, 0).data(Qt::CheckStateRole).toInt(),
                     ticked ? Qt::Checked : Qt::Unchecked);
            QCOMPARE(fixture.sourceList.isTicked(row), ticked);
        }
        QCOMPARE(fixture.sourceList.tickedCount(), 2);
    }

    void startUpAheadTicksAsTheStepByStepStart_data()
    {
        QTest::addColumn<QByteArray>("catalog");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QStringList>("selected");
        const QByteArray twoEntries("B ~u2\r\nA ~u1\r\n");
        QTest::newRow("two of three")
            << QByteArray("Sat ~u3\r\nRadar ~u2\r\nCam ~u1\r\n") << QByteArray("Sat ~u3,;}Radar ~u2,;}\r\n")
            << QList<bool>{false, true, true} << QStringList{"Radar ~u2", "Sat ~u3"};
        // One stored "A ~u1" ticks both copies of A in the sorted list A, A, B, and the selection
        // holds it twice.
        QTest::newRow("an entry standing twice")
            << QByteArray("B ~u2\r\nA ~u1\r\nA ~u1\r\n") << QByteArray("A ~u1,;}\r\n")
            << QList<bool>{true, true, false} << QStringList{"A ~u1", "A ~u1"};
        // A stored entry absent from the catalog is skipped, and the rest still tick.
        QTest::newRow("a stored entry gone from the catalog")
            << twoEntries << QByteArray("Gone ~u9,;}B ~u2,;}\r\n") << QList<bool>{false, true}
            << QStringList{"B ~u2"};
        // When no stored entry is left, the first sorted entry takes over, as with no file at all.
        QTest::newRow("none left: the first takes over") << twoEntries << QByteArray("Gone ~u9,;}\r\n")
                                                         << QList<bool>{true, false} << QStringList{"A ~u1"};
        QTest::newRow("an empty selection line")
            << twoEntries << QByteArray("\r\n") << QList<bool>{true, false} << QStringList{"A ~u1"};
        QTest::newRow("no selection file")
            << twoEntries << noFile << QList<bool>{true, false} << QStringList{"A ~u1"};
        // The stored entry "My Radar ~u2?big=1" ticks the catalog entry "Radar ~u2"; the selection
        // then holds "Radar ~u2?big=1".
        QTest::newRow("an item inside a longer stored entry")
            << QByteArray("Radar ~u2\r\n") << QByteArray("My Radar ~u2?big=1,;}\r\n") << QList<bool>{true}
            << QStringList{"Radar ~u2?big=1"};
        QList<bool> firstOfTheDefaults(DefaultCatalog::entries().size(), false);
        firstOfTheDefaults[0] = true;
        // Without a catalog file the built-in entries are used, and the first of them in sorted
        // order is ticked.
        QTest::newRow("no catalog: the built-in one")
            << noFile << QByteArray("Nowhere ~u,;}\r\n") << firstOfTheDefaults
            << QStringList{SortedCheckList::sortedEntries(DefaultCatalog::entries()).constFirst()};
        // A line without a tilde is not an entry, so the catalog is empty; nothing is ticked and
        // the selection is empty even though A was stored.
        QTest::newRow("an empty catalog") << QByteArray("no entry here\r\n") << QByteArray("A ~u1,;}\r\n")
                                          << QList<bool>{} << QStringList{};
    }
    void startUpAheadTicksAsTheStepByStepStart()
    {
        QFETCH(QByteArray, catalog);
        QFETCH(QByteArray, stored);
        QFETCH(QList<bool>, ticks);
        QFETCH(QStringList, selected);
        writeOrRemove(sourceList(), catalog);
        writeOrRemove(selection(), stored);
        // The read-ahead start-up runs first; a second fixture on the same files then runs the
        // step-by-step start, and the two must agree in every respect.
        Fixture ahead(folder());
        ahead.startAhead();
        QCOMPARE(ahead.sourceList.ticks(), ticks);
        QCOMPARE(ahead.state.selectedSources, selected);

        Fixture stepByStep(folder());
        stepByStep.page.loadCatalog();
        stepByStep.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));
        QCOMPARE(ahead.sourceList.entries(), stepByStep.sourceList.entries());
        QCOMPARE(ahead.sourceList.ticks(), stepByStep.sourceList.ticks());
        QCOMPARE(ahead.page.tickedEntries(), stepByStep.page.tickedEntries());
        QCOMPARE(ahead.state.selectedSources, stepByStep.state.selectedSources);
        // Neither start-up rewrote the selection file; a missing file stays missing.
        QCOMPARE(readBytes(selection()), stored);
    }

    // The ticks found ahead belong to the line read ahead: another line is looked up on the spot.
    void aLineOtherThanTheOneReadAheadIsLookedUp()
    {
        writeBytes(sourceList(), QByteArray("A ~u1\r\nB ~u2\r\n"));
        writeBytes(selection(), QByteArray("A ~u1,;}\r\n"));
        Fixture fixture(folder());
        bool read = false;
        fixture.page.readCatalogAhead([&read] { read = true; });
        QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
        fixture.page.loadCatalog();
        // The line passed here differs from the "A ~u1,;}" read ahead, so the ahead result must
        // not be used: B is ticked, not A.
        fixture.page.restoreSelection(QStringLiteral("B ~u2,;}"));
        QCOMPARE(fixture.sourceList.ticks(), (QList<bool>{false, true}));
        QCOMPARE(fixture.state.selectedSources, QStringList{QStringLiteral("B ~u2")});
    }

    void aSelectionFileThatCannotBeReadFailsAsBefore()
    {
        writeBytes(sourceList(), QByteArray("A ~u1\r\n"));
        // A folder with the selection file's name makes reading it fail.
        QVERIFY(QDir(folder()).mkdir(QStringLiteral("Tavelin.sel")));
        Fixture fixture(folder());
        bool read = false;
        fixture.page.readCatalogAhead([&read] { read = true; });
        QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
        QString stepByStepError;
        try {
            SourceCatalog::readSelectionLine(selection());
        } catch (const std::runtime_error& error) {
            stepByStepError = QString::fromUtf8(error.what());
        }
        QVERIFY(stepByStepError.contains(QStringLiteral("Tavelin.sel")));
        try {
            // The failure from the worker's read surfaces when the line is asked for, with the
            // same text as a direct read.
            fixture.page.readSelectionLine();
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), stepByStepError);
        }
    }

    // The List Editor page's text waits until the page is first shown: Save List before then stores
    // what the editor would have shown, and the editor then shows what a start-up that filled it at
    // once showed.
    void theEditorIsFilledWhenThePageIsFirstShown_data()
    {
        QTest::addColumn<QByteArray>("catalog");
        QTest::newRow("plain entries") << QByteArray("B ~u2\r\n  A ~u1\r\nheading\r\n");
        QTest::newRow("no-break space, line separator")
            << QByteArray("A\xC2\xA0~u1\r\nB \xE2\x80\xA8~u2\r\n");
        QTest::newRow("paragraph separator inside an entry") << QByteArray("A ~u1\xE2\x80\xA9"
                                                                           "B ~u2\r\n");
        QTest::newRow("frame markers inside an entry") << QByteArray("A ~u1\xEF\xB7\x90tail ~\xEF\xB7\x91"
                                                                     "end ~u\r\n");
        QTest::newRow("no entry at all") << QByteArray("heading\r\n");
    }
    void theEditorIsFilledWhenThePageIsFirstShown()
    {
        QFETCH(QByteArray, catalog);
        writeBytes(sourceList(), catalog);
        QString loadedText;
        QString savedText;
        QByteArray saved;
        {
            Fixture stepByStep(folder());
            stepByStep.page.loadCatalog();
            loadedText = stepByStep.memo()->toPlainText();
            stepByStep.page.saveList();
            savedText = stepByStep.memo()->toPlainText();
            saved = readBytes(sourceList());
        }
        // Save List may have changed the file, so the original catalog is written back before the
        // read-ahead runs.
        writeBytes(sourceList(), catalog);
        Fixture shownFirst(folder());
        shownFirst.startAhead();
        // After a read-ahead start the editor stays empty until the page is shown.
        QCOMPARE(shownFirst.memo()->toPlainText(), QString());
        shownFirst.page.show();
        // The editor is read-only while it is being filled and becomes editable once the text is
        // in.
        QTRY_VERIFY_WITH_TIMEOUT(!shownFirst.memo()->isReadOnly(), 30000);
        QCOMPARE(shownFirst.memo()->toPlainText(), loadedText);
        // Filling the editor leaves no undo step behind.
        QVERIFY(!shownFirst.memo()->document()->isUndoAvailable());

        Fixture savedFirst(folder());
        savedFirst.startAhead();
        // Saving before the editor was ever filled must write the same bytes as saving from a
        // filled editor.
        savedFirst.page.saveList();
        QCOMPARE(readBytes(sourceList()), saved);
        savedFirst.page.show();
        QTRY_VERIFY_WITH_TIMEOUT(!savedFirst.memo()->isReadOnly(), 30000);
        QCOMPARE(savedFirst.memo()->toPlainText(), savedText);
    }

    // Load Default Sources while the catalog's document is being laid out: the defaults stay.
    void aTextSetWhileTheDocumentIsLaidOutStays()
    {
        QByteArray catalog;
        // Twenty thousand lines make laying out the document take long enough to still be running
        // when the button is clicked.
        for (int number = 0; number < 20'000; ++number) {
            catalog += QByteArray("Cam ~u") + QByteArray::number(number) + QByteArray("\r\n");
        }
        writeBytes(sourceList(), catalog);
        Fixture fixture(folder());
        fixture.startAhead();
        fixture.page.show();
        // Still read-only here, so the click below lands while the catalog text is being laid out.
        QVERIFY(fixture.memo()->isReadOnly());
        fixture.click("loadDefaultsButton");
        // Waits for the pool's work to finish, then delivers its queued results; a late catalog
        // text must not replace the defaults.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents();
        QCOMPARE(fixture.memo()->toPlainText(), DefaultCatalog::entries().join(QLatin1Char('\n')));
        QVERIFY(!fixture.memo()->isReadOnly());
        // Loading defaults changes only the editor; the catalog file is untouched.
        QCOMPARE(readBytes(sourceList()), catalog);
    }

    void commitStoresTheTicks_data()
    {
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QByteArray>("stored");
        // Expected state.firstShow after the commit: true only when the ticked set differs from
        // the selection, which here is A alone.
        QTest::addColumn<bool>("firstShow");
        QTest::newRow("same as Selected")
            << QList<bool>{true, false, false} << QByteArray("A ~u1,;}\r\n") << false;
        QTest::newRow("two ticked") << QList<bool>{true, true, false} << QByteArray("A ~u1,;}B ~u2,;}\r\n")
                                    << true;
        QTest::newRow("another entry")
            << QList<bool>{false, false, true} << QByteArray("C ~u3,;}\r\n") << true;
    }
    void commitStoresTheTicks()
    {
        QFETCH(QList<bool>, ticks);
        QFETCH(QByteArray, stored);
        QFETCH(bool, firstShow);
        writeBytes(sourceList(), QByteArray("C ~u3\r\nB ~u2\r\nA ~u1\r\n"));
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        // An empty line means nothing stored, so A, first in the sorted list A, B, C, becomes the
        // selection.
        fixture.page.restoreSelection(QString());
        QCOMPARE(fixture.state.selectedSources, QStringList{QStringLiteral("A ~u1")});
        fixture.sourceList.setTicks(ticks);

        // commitTicks writes the ticked entries in list order to the selection file and returns
        // them; it changes neither selectedSources nor the timer.
        const QStringList ticked = fixture.page.commitTicks();
        QCOMPARE(readBytes(selection()), stored);
        QCOMPARE(fixture.state.firstShow, firstShow);
        QCOMPARE(fixture.page.tickedEntries(), ticked);
        QCOMPARE(fixture.state.selectedSources, QStringList{QStringLiteral("A ~u1")});
        QVERIFY(fixture.timerCalls.isEmpty());
    }

    void saveList_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QList<bool>>("draftTicks");
        QTest::addColumn<QByteArray>("storedList");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QByteArray>("storedSelection");
        QTest::addColumn<bool>("firstShow");
        // Before each row: catalog "A ~u1", "B ~u2", "C ~u3"; selectedSources and Tavelin.sel hold B and C.
        QTest::newRow("unchanged entries keep their ticks, draft ticks are lost")
            << QStringLiteral("C ~u3\nB ~u2\nA ~u1") << QList<bool>{true, false, false}
            << QByteArray("C ~u3\r\nB ~u2\r\nA ~u1\r\n") << QStringList{"A ~u1", "B ~u2", "C ~u3"}
            << QList<bool>{false, true, true} << QStringList{"B ~u2", "C ~u3"}
            << QByteArray("B ~u2,;}C ~u3,;}\r\n") << false;
        // Blank and tilde-less lines are dropped and surrounding blanks are trimmed. C is gone, so
        // only B stays selected, D is unticked, and the changed selection sets firstShow.
        QTest::newRow("lines without tilde dropped, entries trimmed")
            << QStringLiteral("heading\n\n   B ~u2 \t\nplain\n\tD ~u4") << QList<bool>{}
            << QByteArray("B ~u2\r\nD ~u4\r\n") << QStringList{"B ~u2", "D ~u4"} << QList<bool>{true, false}
            << QStringList{"B ~u2"} << QByteArray("B ~u2,;}\r\n") << true;
        // An edited line is a new entry, so "B ~u2 new" starts unticked.
        QTest::newRow("changed entry loses its tick")
            << QStringLiteral("A ~u1\nB ~u2 new\nC ~u3") << QList<bool>{}
            << QByteArray("A ~u1\r\nB ~u2 new\r\nC ~u3\r\n") << QStringList{"A ~u1", "B ~u2 new", "C ~u3"}
            << QList<bool>{false, false, true} << QStringList{"C ~u3"} << QByteArray("C ~u3,;}\r\n") << true;
        // The fallback tick on Y, first in sorted order, is not stored: the selection file holds
        // just an empty line.
        QTest::newRow("no selected entry left: first takes over")
            << QStringLiteral("Z ~u9\nY ~u8") << QList<bool>{} << QByteArray("Z ~u9\r\nY ~u8\r\n")
            << QStringList{"Y ~u8", "Z ~u9"} << QList<bool>{true, false} << QStringList{"Y ~u8"}
            << QByteArray("\r\n") << true;
        // With no entries the catalog file is still written, but empty rather than removed.
        QTest::newRow("empty catalog: Selected empty")
            << QStringLiteral("no entries here\n") << QList<bool>{} << QByteArray() << QStringList{}
            << QList<bool>{} << QStringList{} << QByteArray("\r\n") << true;
    }
    void saveList()
    {
        QFETCH(QString, editor);
        QFETCH(QList<bool>, draftTicks);
        QFETCH(QByteArray, storedList);
        QFETCH(QStringList, items);
        QFETCH(QList<bool>, ticks);
        QFETCH(QStringList, selected);
        QFETCH(QByteArray, storedSelection);
        QFETCH(bool, firstShow);
        writeBytes(sourceList(), QByteArray("A ~u1\r\nB ~u2\r\nC ~u3\r\n"));
        writeBytes(selection(), QByteArray("B ~u2,;}C ~u3,;}\r\n"));
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));
        fixture.state.firstShow = false;
        // A marker value; saving must leave the cycle position as it was.
        fixture.state.nextIndex = 7;
        fixture.sourceList.setTicks(draftTicks);
        fixture.setEditor(editor);

        QTest::mouseClick(fixture.page.findChild<QPushButton*>(QStringLiteral("saveListButton")),
                          Qt::LeftButton);

        // The timer is held before anything is written and restarted with a cycle run afterwards.
        QCOMPARE(fixture.timerCalls, (QStringList{"stop", "start and run"}));
        QCOMPARE(readBytes(sourceList()), storedList);
        QCOMPARE(fixture.memo()->toPlainText(),
                 SourceCatalog::readCatalog(sourceList()).join(QLatin1Char('\n')));
        QCOMPARE(fixture.sourceList.entries(), items);
        QCOMPARE(fixture.sourceList.ticks(), ticks);
        QCOMPARE(fixture.state.selectedSources, selected);
        QCOMPARE(readBytes(selection()), storedSelection);
        QCOMPARE(fixture.state.firstShow, firstShow);
        QCOMPARE(fixture.state.nextIndex, 7);
    }

    void saveListKeepsTheBytesOfNonAsciiEntries()
    {
        // The same bytes must come back from the round trip through decoding, editing and writing.
        const QByteArray list("Z\xC3\xBCrich Cam ~http://h/z.jpg\r\nS\xC3\xA3o Paulo Cam ~http://h/s.jpg\r\n"
                              "No-break\xC2\xA0space ~http://h/n.jpg\r\n");
        const QByteArray stored(
            "S\xC3\xA3o Paulo Cam ~http://h/s.jpg,;}Z\xC3\xBCrich Cam ~http://h/z.jpg,;}\r\n");
        writeBytes(sourceList(), list);
        writeBytes(selection(), stored);
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));
        QCOMPARE(fixture.state.selectedSources,
                 (QStringList{QStringLiteral("S\u00e3o Paulo Cam ~http://h/s.jpg"),
                              QStringLiteral("Z\u00fcrich Cam ~http://h/z.jpg")}));
        fixture.page.saveList();
        QCOMPARE(readBytes(sourceList()), list);
        QCOMPARE(readBytes(selection()), stored);
        // The selection is unchanged by the save, so firstShow stays false, and a commit writes
        // back the identical line.
        QCOMPARE(fixture.state.firstShow, false);
        QCOMPARE(fixture.page.commitTicks(), fixture.state.selectedSources);
        QCOMPARE(readBytes(selection()), stored);
    }

    // A line that the file stores as Latin-1 may read back as other text (these two bytes are also
    // UTF-8 for one letter): the editor shows what the file gives back, not what was typed, also
    // where every typed line was an entry already.
    void saveListShowsTheEntriesAsTheFileGivesThemBack()
    {
        writeBytes(sourceList(), QByteArray("S\xE3o Paulo ~u1\r\n"));
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.setEditor(QStringLiteral("S\u00e3o Paulo ~u1\n\u00c3\u00bc ~u2"));

        // The editor is refreshed from the saved file, so it shows the entries as the file decodes
        // them.
        fixture.page.saveList();

        QCOMPARE(readBytes(sourceList()), QByteArray("S\xE3o Paulo ~u1\r\n\xC3\xBC ~u2\r\n"));
        QCOMPARE(fixture.memo()->toPlainText(), QStringLiteral("S\u00e3o Paulo ~u1\n\u00fc ~u2"));
        QCOMPARE(fixture.sourceList.entries(),
                 (QStringList{QStringLiteral("S\u00e3o Paulo ~u1"), QStringLiteral("\u00fc ~u2")}));
    }

    void loadDefaultSourcesTouchesOnlyTheEditor()
    {
        const QByteArray list("Mine ~http://h/m.jpg\r\n");
        const QByteArray stored("Mine ~http://h/m.jpg,;}\r\n");
        writeBytes(sourceList(), list);
        writeBytes(selection(), stored);
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));

        // Load Default Sources replaces only the editor text; the files, the list, its ticks, the
        // selection and the timer stay untouched.
        QTest::mouseClick(fixture.page.findChild<QPushButton*>(QStringLiteral("loadDefaultsButton")),
                          Qt::LeftButton);

        QCOMPARE(fixture.memo()->toPlainText(), DefaultCatalog::entries().join(QLatin1Char('\n')));
        QCOMPARE(readBytes(sourceList()), list);
        QCOMPARE(readBytes(selection()), stored);
        QCOMPARE(fixture.sourceList.entries(), QStringList{QStringLiteral("Mine ~http://h/m.jpg")});
        QCOMPARE(fixture.sourceList.ticks(), QList<bool>{true});
        QCOMPARE(fixture.state.selectedSources, QStringList{QStringLiteral("Mine ~http://h/m.jpg")});
        QVERIFY(fixture.timerCalls.isEmpty());
    }

    // Every entry of the editor's text is tried once, whatever blanks surround it; the results stand
    // in the list and in the activity log; the dead ones can be unticked and removed, and neither
    // saves a thing.
    void checkSourcesOffersTheDeadOnes()
    {
        TestHttpServer server;
        QVERIFY(server.isListening());
        // The explicit length of 32 keeps the bytes after the embedded zero in the answer.
        server.setAnswer("/pic.jpg",
                         TestHttpServer::ok(QByteArray("\xff\xd8\xff\xe0 a small jpeg \0 with a zero", 32)));
        server.setAnswer("/gone.jpg", TestHttpServer::ok("no such picture", "HTTP/1.0 404 Not Found"));
        server.setAnswer("/page.html", TestHttpServer::ok("<html>Camera offline</html>"));
        // The port of a server destroyed at the end of the block, so no test server listens there.
        quint16 closedPort = 0;
        {
            TestHttpServer gone;
            closedPort = gone.port();
        }
        const QString picture = QStringLiteral("Pic ~") + server.url(QStringLiteral("/pic.jpg"));
        const QString gone = QStringLiteral("Gone ~") + server.url(QStringLiteral("/gone.jpg"));
        const QString refused = QStringLiteral("Refused ~http://127.0.0.1:%1/r.jpg").arg(closedPort);
        const QString page = QStringLiteral("Page ~") + server.url(QStringLiteral("/page.html"));
        const QByteArray list = crlfLines({picture, gone, refused, page});
        // The stored line is in sorted order, so all four entries are ticked.
        const QByteArray stored = (QStringList{gone, page, picture, refused}.join(QStringLiteral(",;}")) +
                                   QStringLiteral(",;}\r\n"))
                                      .toUtf8();
        writeBytes(sourceList(), list);
        writeBytes(selection(), stored);
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));
        const QStringList selected = fixture.state.selectedSources;
        QCOMPARE(fixture.sourceList.ticks(), (QList<bool>{true, true, true, true}));
        // The editor adds a heading with no tilde and a blank-padded copy of the picture entry;
        // neither adds a check.
        const QString editor = QStringList{QStringLiteral("My cameras"),
                                           picture,
                                           gone,
                                           refused,
                                           page,
                                           QStringLiteral("  ") + picture + QStringLiteral(" ")}
                                   .join(QLatin1Char('\n'));
        fixture.setEditor(editor);
        QVERIFY(!fixture.button("untickDeadButton")->isEnabled());
        QVERIFY(!fixture.button("removeDeadButton")->isEnabled());

        fixture.click("checkSourcesButton");
        // While a check runs, the same button offers to cancel it.
        QCOMPARE(fixture.button("checkSourcesButton")->text(), QStringLiteral("Cancel Chec&k"));
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.checkRunning(), 30000);

        QCOMPARE(fixture.button("checkSourcesButton")->text(), QStringLiteral("Chec&k Sources"));
        const QStringList results = fixture.resultTexts();
        QCOMPARE(results.size(), 4);
        QCOMPARE(results.at(0), QStringLiteral("Pic | Works: JPG, 32 bytes"));
        QCOMPARE(results.at(1), QStringLiteral("Gone | Dead: HTTP/1.0 404 Not Found"));
        QVERIFY2(results.at(2).startsWith(QStringLiteral("Refused | Dead: ")), qPrintable(results.at(2)));
        QVERIFY2(results.at(3).startsWith(QStringLiteral("Page | Not a picture: 27 bytes")),
                 qPrintable(results.at(3)));
        QCOMPARE(fixture.page.findChild<QProgressBar*>(QStringLiteral("checkProgress"))->text(),
                 QStringLiteral("4 of 4"));
        const QStringList activity = fixture.logs.activityLines();
        // One opening line, one line per entry and one closing line.
        QCOMPARE(activity.size(), 6);
        QCOMPARE(activity.first(), QStringLiteral("Checking-Sources: 4"));
        QVERIFY(activity.contains(QStringLiteral("Checked-Source: ") + gone +
                                  QStringLiteral(" -> Dead: HTTP/1.0 404 Not Found")));
        QCOMPARE(activity.filter(QStringLiteral("Checked-Source: ")).size(), 4);
        // Gone and Refused count as dead; a page that is not a picture does not.
        QCOMPARE(activity.last(), QStringLiteral("Source-Check-Done: 4 of 4 checked, 2 dead"));
        // The padded duplicate was not fetched again.
        QCOMPARE(server.requestedPaths().count("/pic.jpg"), 1);

        fixture.click("untickDeadButton");
        // In list order: Gone, Page, Pic, Refused.
        QCOMPARE(fixture.sourceList.ticks(), (QList<bool>{false, true, true, false}));
        QCOMPARE(fixture.memo()->toPlainText(), editor);

        fixture.click("removeDeadButton");
        // Removing drops the dead entries' lines from the editor text; the heading and the padded
        // duplicate stay.
        QCOMPARE(fixture.memo()->toPlainText(),
                 QStringList({QStringLiteral("My cameras"), picture, page,
                              QStringLiteral("  ") + picture + QStringLiteral(" ")})
                     .join(QLatin1Char('\n')));

        QCOMPARE(readBytes(sourceList()), list);
        QCOMPARE(readBytes(selection()), stored);
        QCOMPARE(fixture.state.selectedSources, selected);
        QVERIFY(fixture.timerCalls.isEmpty());
    }

    void cancelMidwayLeavesEverythingAsItWas()
    {
        TestHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswer("/stall.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
        QStringList entries;
        for (int camera = 1; camera <= 6; ++camera) {
            entries.append(QStringLiteral("Cam %1 ~").arg(camera) + server.url(QStringLiteral("/stall.jpg")));
        }
        const QByteArray list = crlfLines(entries);
        const QByteArray stored = (entries.first() + QStringLiteral(",;}\r\n")).toUtf8();
        writeBytes(sourceList(), list);
        writeBytes(selection(), stored);
        Fixture fixture(folder());
        fixture.page.loadCatalog();
        fixture.page.restoreSelection(SourceCatalog::readSelectionLine(selection()));
        const QString editor = fixture.memo()->toPlainText();
        const QList<bool> ticks = fixture.sourceList.ticks();

        fixture.click("checkSourcesButton");
        // Waits until four requests have reached the stalling server, so the cancel lands in the
        // middle of the run.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 4, 10000);
        fixture.click("checkSourcesButton");
        // The button stays disabled until the cancelled run has wound down.
        QVERIFY(!fixture.button("checkSourcesButton")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.button("checkSourcesButton")->isEnabled(), 10000);

        QVERIFY(!fixture.checkRunning());
        QCOMPARE(fixture.button("checkSourcesButton")->text(), QStringLiteral("Chec&k Sources"));
        // Every entry is marked "Not checked", and the log counts none as checked or dead.
        QCOMPARE(fixture.resultTexts().filter(QStringLiteral("| Not checked")).size(), 6);
        QCOMPARE(fixture.logs.activityLines().last(),
                 QStringLiteral("Source-Check-Cancelled: 0 of 6 checked, 0 dead"));
        QVERIFY(!fixture.button("untickDeadButton")->isEnabled());
        QVERIFY(!fixture.button("removeDeadButton")->isEnabled());
        QCOMPARE(fixture.memo()->toPlainText(), editor);
        QCOMPARE(fixture.sourceList.ticks(), ticks);
        QCOMPARE(readBytes(sourceList()), list);
        QCOMPARE(readBytes(selection()), stored);
        QVERIFY(fixture.timerCalls.isEmpty());
        // No request is sent after the cancel.
        QCOMPARE(server.requests().size(), 4);
    }

    void saveListFailureLeavesTheTimerStopped()
    {
        // A data folder that does not exist makes writing the catalog fail.
        Fixture fixture(folder() + QStringLiteral("missing-folder/"));
        fixture.state.selectedSources = QStringList{QStringLiteral("A ~u1")};
        fixture.setEditor(QStringLiteral("A ~u1"));
        try {
            fixture.page.saveList();
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("I/O error writing ")),
                     error.what());
        }
        // The timer was stopped before the write and is not restarted after the failure; the
        // selection is left unchanged.
        QCOMPARE(fixture.timerCalls, QStringList{QStringLiteral("stop")});
        QCOMPARE(fixture.state.selectedSources, QStringList{QStringLiteral("A ~u1")});
    }
};

QTEST_MAIN(tst_ListEditorPage)
#include "tst_ListEditorPage.moc"
