#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextDocument;
class QTreeWidget;
class SortedCheckList;
class SourceChecker;
struct CycleState;
struct Settings;
struct SourceCheckResult;

// The "Tavelin List Editor" page and the catalog's bond with the check list sourceList:
// loading the catalog, restoring and committing the ticks, and Save List. Files: dataFolder +
// "Tavelin.src" and dataFolder + "Tavelin.sel".
//
// Check Sources tries every entry of the editor's text through the program's proxy settings and
// lists what each gave, also in the activity log; the dead ones can then be unticked in the check
// list or removed from the editor's text. Neither saves anything: that stays with Apply Settings and
// Save List.
//
// An empty catalog leaves selectedSources empty (nothing can be ticked); the refresh cycle must then fetch
// nothing. A file that cannot be read or written throws std::runtime_error out of the handler, which
// stops at that point.
class ListEditorPage : public QWidget
{
    Q_OBJECT
public:
    // What the page's handlers change in the program's core.
    struct SelectionOwner
    {
        std::function<void()> holdTimer;
        std::function<void()> startTimerAndRunCycle;
        // The sources the cycle rotates through from now on.
        std::function<void(const QStringList&)> installSelection;
        // The next picture is shown as the first one: the viewer fits its window to it.
        std::function<void()> restartFirstShow;
    };

    // Check Sources writes each result to the activity log through addActivityLine.
    ListEditorPage(const CycleState& state, const Settings& settings,
                   std::function<void(const QString&)> addActivityLine, SortedCheckList& sourceList,
                   const QString& dataFolder, SelectionOwner owner, QWidget* parent = nullptr);

    // Start-up learns the data folder only after the pages exist.
    void setDataFolder(const QString& dataFolder) { m_dataFolder = dataFolder; }

    QString sourceListPath() const;
    QString selectionPath() const;

    // Start-up, before loadCatalog: writes the built-in catalog when the source list file is missing,
    // then reads the file, sorts it for the check list, reads the selection file and finds the items it
    // ticks on a worker thread, so that a catalog of 100,000 entries with a selection of 50,000 does not
    // hold up the windows; read is called on this thread once that is done. Throws std::runtime_error
    // when the built-in catalog cannot be written.
    void readCatalogAhead(std::function<void()> read);
    // Start-up: the selection file's line as SourceCatalog::readSelectionLine gives it, read by
    // readCatalogAhead where it ran; throws std::runtime_error when the file cannot be read.
    QString readSelectionLine();
    // Start-up: fills sourceList and sourceEditor from the source list file, nothing ticked; writes the
    // built-in catalog first when the file is missing. Shows what readCatalogAhead read where it ran:
    // the editor then shows the catalog once the page is first shown, laid out on a worker thread
    // meanwhile, and every handler of the page takes its text as shown.
    void loadCatalog();
    // Start-up: ticks the items found in the selection line and builds tickedEntries and selectedSources.
    // Where readCatalogAhead found the ticks for this same line in the catalog that loadCatalog showed,
    // they are taken as they are.
    void restoreSelection(const QString& selectionLine);
    // Apply Settings (with at least one item ticked): builds tickedEntries and the selection line, sets
    // firstShow when the selection changes, stores the selection file. Apply Settings copies the
    // returned tickedEntries into selectedSources at its end.
    QStringList commitTicks();

    // Load Default Sources: the editor only; neither file, the check list nor selectedSources change.
    void loadDefaultSources();
    // Save List: stores the editor's entries, reloads them and keeps the applied ticks that are
    // still in the catalog, then restarts the timer with one cycle at once.
    void saveList();

    // The ticked entries collected before they become the selected sources.
    const QStringList& tickedEntries() const { return m_tickedEntries; }

    // Check Sources, or its cancel while a check runs.
    void checkOrCancel();
    // Unticks the dead entries in the check list; the ticks stay a draft until Apply Settings.
    void untickDeadSources();
    // Removes the lines of dead entries from the editor's text; Save List stores the rest.
    void removeDeadSources();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ReadCatalog;
    using EditorDocument = std::unique_ptr<QTextDocument>;
    // What readCatalogAhead read, once it has been read; null without a read ahead.
    ReadCatalog* readAhead();
    void writeDefaultCatalogWhereMissing();
    void showCatalog(ReadCatalog& catalog);
    // The editor's lines, also while they wait for their document.
    QStringList editorLines() const;
    void setEditorLines(const QStringList& lines);
    void buildEditorDocument();
    void startCheck();
    void showCheckResult(int index, const SourceCheckResult& result);
    void endCheck(bool cancelled);
    void enableDeadActions();
    // Fills the check list and the editor from the source list file; the editor is left as it is
    // where its lines (shownLines) are the file's entries already.
    void fillFromSourceList(const QStringList& shownLines);

    const CycleState& m_state;
    const Settings& m_settings;
    std::function<void(const QString&)> m_addActivityLine;
    SortedCheckList& m_sourceList;
    QString m_dataFolder;
    QStringList m_tickedEntries;
    SelectionOwner m_owner;
    std::optional<QFuture<std::shared_ptr<ReadCatalog>>> m_catalogAhead;
    std::shared_ptr<ReadCatalog> m_readAhead;
    // The catalog's lines as the editor is to show them, until the page is first shown: the document
    // of a large catalog costs tens of megabytes, which a user who never opens the page does not pay.
    std::optional<QStringList> m_unshownEditorLines;
    // Counts the editor's texts, so that a document laid out for a text that was replaced meanwhile
    // is dropped; and the text whose document is being laid out.
    quint64 m_editorText = 0;
    quint64 m_editorTextBuilt = 0;

    QGroupBox* m_editorGroup = nullptr;
    QPlainTextEdit* m_sourceEditor = nullptr;
    QPushButton* m_loadDefaultsButton = nullptr;
    QLabel* m_loadDefaultsNote = nullptr;
    QPushButton* m_saveListButton = nullptr;
    QLabel* m_saveListNote = nullptr;
    QPushButton* m_checkButton = nullptr;
    QProgressBar* m_checkProgress = nullptr;
    QPushButton* m_untickDeadButton = nullptr;
    QPushButton* m_removeDeadButton = nullptr;
    QTreeWidget* m_checkResults = nullptr;

    SourceChecker* m_checker = nullptr;
    // The entries of the running or last check, in the order of the results list.
    QStringList m_checkedEntries;
    QStringList m_deadEntries;
    int m_checksDone = 0;
};
