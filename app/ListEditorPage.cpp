#include "app/ListEditorPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageControls.h"
#include "app/SortedCheckList.h"
#include "config/DefaultCatalog.h"
#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"
#include "cycle/RunOnWorker.h"
#include "cycle/SourceChecker.h"
#include "platform/PictureMemory.h"

#include <algorithm>
#include <exception>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The editor's lines exactly as typed: the document's plain-text view would turn no-break spaces
// into blanks, which would change a user's entry on the way to the file. The raw text holds the
// lines between paragraph separators, and is had at once, where asking each block for its text
// costs a look-up per line.
QStringList documentLines(const QPlainTextEdit& editor)
{
    return editor.document()->toRawText().split(QChar::ParagraphSeparator);
}

// What the editor's document parts a line at besides the line ends: a paragraph separator and the
// two markers it keeps for frames.
bool breaksEditorLine(QChar character)
{
    return character == QChar::ParagraphSeparator || character.unicode() == 0xfdd0 ||
           character.unicode() == 0xfdd1;
}

// The lines that the editor's document gives back for these lines as its text.
QStringList linesAsTheEditorKeepsThem(const QStringList& lines)
{
    const bool partedNowhere = std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return std::any_of(line.cbegin(), line.cend(), breaksEditorLine);
    });
    if (partedNowhere && !lines.isEmpty()) {
        return lines;
    }
    QString text = lines.join(QChar::ParagraphSeparator);
    std::replace_if(text.begin(), text.end(), breaksEditorLine, QChar::ParagraphSeparator);
    return text.split(QChar::ParagraphSeparator);
}

// What the editor's own document looks like, for a document made to replace it.
struct EditorLook
{
    QFont font;
    QTextOption option;
    qreal margin = 0;
};

EditorLook lookOf(const QPlainTextEdit& editor)
{
    const QTextDocument& document = *editor.document();
    return {document.defaultFont(), document.defaultTextOption(), document.documentMargin()};
}

// The editor's text as a document of its own, made on the thread that calls this and handed to the
// thread owner: setting a large catalog as the editor's text lays out every line on the spot, which
// held the windows up for seconds at start. Each line's layout object is made here as well, since
// the editor visits every one of them when it takes the document.
std::unique_ptr<QTextDocument> editorDocument(const QStringList& lines, const EditorLook& look,
                                              QThread* owner)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(look.font);
    document->setDefaultTextOption(look.option);
    document->setDocumentMargin(look.margin);
    document->setPlainText(lines.join(QLatin1Char('\n')));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        block.layout();
    }
    document->moveToThread(owner);
    return document;
}

const QString checkCaption = QStringLiteral("Chec&k Sources");
const QString cancelCaption = QStringLiteral("Cancel Chec&k");

// The entries of the editor's text, trimmed, each once.
QStringList entriesToCheck(const QStringList& lines)
{
    QStringList entries;
    for (const QString& line : lines) {
        if (SourceCatalog::isEntry(line)) {
            entries.append(SourceCatalog::trimEntry(line));
        }
    }
    entries.removeDuplicates();
    return entries;
}

QString descriptionOf(const QString& entry)
{
    return SourceCatalog::trimEntry(entry.left(entry.indexOf(QLatin1Char('~'))));
}

} // namespace

ListEditorPage::ListEditorPage(const CycleState& state, const Settings& settings,
                               std::function<void(const QString&)> addActivityLine,
                               SortedCheckList& sourceList, const QString& dataFolder, SelectionOwner owner,
                               QWidget* parent)
    : QWidget(parent), m_state(state), m_settings(settings), m_addActivityLine(std::move(addActivityLine)),
      m_sourceList(sourceList), m_dataFolder(dataFolder), m_owner(std::move(owner))
{
    setObjectName(QStringLiteral("listEditorPage"));
    m_editorGroup = namedWidget<QGroupBox>(this, "editorGroup", QStringLiteral("Tavelin List Editor"));
    m_sourceEditor = namedWidget<QPlainTextEdit>(m_editorGroup, "sourceEditor");
    m_sourceEditor->setAccessibleName(m_editorGroup->title());
    m_sourceEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sourceEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_sourceEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A source line never holds a tab, so Tab can move on to the next control as everywhere else.
    m_sourceEditor->setTabChangesFocus(true);
    m_loadDefaultsButton =
        pageButton(m_editorGroup, "loadDefaultsButton", QStringLiteral("&Load Default Sources"));
    m_loadDefaultsNote = namedWidget<QLabel>(
        m_editorGroup, "loadDefaultsNote",
        QStringLiteral("(This does not save them just load them, you still need to save.)"));
    m_saveListButton = pageButton(this, "saveListButton", QStringLiteral("&Save List"));
    m_saveListNote = namedWidget<QLabel>(
        this, "saveListNote",
        QStringLiteral("(You must save your settings, for your new changes to take effect.)"));

    m_checkButton = pageButton(this, "checkSourcesButton", checkCaption);
    m_checkProgress = namedWidget<QProgressBar>(this, "checkProgress");
    m_checkProgress->setAccessibleName(QStringLiteral("Check progress"));
    m_checkProgress->setFormat(QString());
    m_checkProgress->setRange(0, 1);
    m_checkProgress->setValue(0);
    m_untickDeadButton = pageButton(this, "untickDeadButton", QStringLiteral("&Untick Dead Sources"));
    m_removeDeadButton = pageButton(this, "removeDeadButton", QStringLiteral("&Remove Dead Sources"));
    m_untickDeadButton->setEnabled(false);
    m_removeDeadButton->setEnabled(false);
    m_checkResults = namedWidget<QTreeWidget>(this, "checkResults");
    m_checkResults->setAccessibleName(QStringLiteral("Check results"));
    m_checkResults->setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Result")});
    m_checkResults->setRootIsDecorated(false);
    m_checkResults->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The results share the page's height with the editor rather than making the window taller:
    // a few rows at least, by the desktop's font.
    m_checkResults->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_checkResults->setMinimumHeight(m_checkResults->fontMetrics().height() * 6);
    m_checker = new SourceChecker(this);
    m_checker->setObjectName(QStringLiteral("sourceChecker"));

    auto* defaults = new QHBoxLayout;
    defaults->addWidget(m_loadDefaultsButton);
    defaults->addWidget(m_loadDefaultsNote);
    defaults->addStretch();
    auto* editor = new QVBoxLayout(m_editorGroup);
    editor->addWidget(m_sourceEditor, 1);
    editor->addLayout(defaults);

    auto* check = new QHBoxLayout;
    check->addWidget(m_checkButton);
    check->addWidget(m_checkProgress, 1);
    check->addWidget(m_untickDeadButton);
    check->addWidget(m_removeDeadButton);

    auto* page = new QVBoxLayout(this);
    // The editor is where the user works; the results are a look-up beside it.
    page->addWidget(m_editorGroup, 2);
    page->addLayout(check);
    page->addWidget(m_checkResults, 1);
    page->addLayout(buttonRow(m_saveListNote, m_saveListButton));

    setReadingOrder({m_sourceEditor, m_loadDefaultsButton, m_checkButton, m_untickDeadButton,
                     m_removeDeadButton, m_checkResults, m_saveListButton});

    connect(m_loadDefaultsButton, &QPushButton::clicked, this, &ListEditorPage::loadDefaultSources);
    connect(m_saveListButton, &QPushButton::clicked, this, guarded([this] { saveList(); }));
    connect(m_checkButton, &QPushButton::clicked, this, &ListEditorPage::checkOrCancel);
    connect(m_untickDeadButton, &QPushButton::clicked, this, &ListEditorPage::untickDeadSources);
    connect(m_removeDeadButton, &QPushButton::clicked, this, &ListEditorPage::removeDeadSources);
    connect(m_checker, &SourceChecker::entryChecked, this, &ListEditorPage::showCheckResult);
    connect(m_checker, &SourceChecker::finished, this, &ListEditorPage::endCheck);
}

QString ListEditorPage::sourceListPath() const
{
    return m_dataFolder + QStringLiteral("Tavelin.src");
}

QString ListEditorPage::selectionPath() const
{
    return m_dataFolder + QStringLiteral("Tavelin.sel");
}

void ListEditorPage::fillFromSourceList(const QStringList& shownLines)
{
    m_readAhead.reset();
    m_sourceList.clearEntries();
    QStringList entries;
    try {
        entries = SourceCatalog::readCatalog(sourceListPath());
    } catch (const std::runtime_error&) {
        setEditorLines({});
        throw;
    }
    m_sourceList.setEntries(entries);
    // After a Save List of lines that were all entries the editor already shows the file; laying out a
    // large catalog's text again would cost more than the rest of Save List.
    if (shownLines != entries) {
        setEditorLines(entries);
    }
}

// The catalog as a worker read it: its entries in file order and in the check list's order, or why
// the file could not be read; then the selection line and the ticks it gives those entries, or why
// the selection file could not be read.
struct ListEditorPage::ReadCatalog
{
    QStringList entries;
    QStringList sortedEntries;
    std::exception_ptr failure;
    bool shown = false;
    std::optional<QString> selectionLine;
    std::optional<SourceCatalog::Restored> restored;
    std::exception_ptr selectionFailure;
};

ListEditorPage::ReadCatalog* ListEditorPage::readAhead()
{
    if (m_catalogAhead) {
        m_readAhead = std::exchange(m_catalogAhead, std::nullopt)->result();
    }
    return m_readAhead.get();
}

void ListEditorPage::writeDefaultCatalogWhereMissing()
{
    if (!QFileInfo::exists(sourceListPath())) {
        SourceCatalog::writeDefaultCatalog(sourceListPath());
    }
}

void ListEditorPage::readCatalogAhead(std::function<void()> read)
{
    writeDefaultCatalogWhereMissing();
    m_readAhead.reset();
    m_catalogAhead = runOnWorker([path = sourceListPath(), selectionPath = selectionPath()] {
        auto catalog = std::make_shared<ReadCatalog>();
        try {
            catalog->entries = SourceCatalog::readCatalog(path);
            catalog->sortedEntries = SortedCheckList::sortedEntries(catalog->entries);
        } catch (...) {
            catalog->failure = std::current_exception();
        }
        if (!catalog->failure) {
            try {
                catalog->selectionLine = SourceCatalog::readSelectionLine(selectionPath);
                catalog->restored =
                    SourceCatalog::restoreSelection(catalog->sortedEntries, *catalog->selectionLine);
            } catch (...) {
                catalog->selectionFailure = std::current_exception();
            }
        }
        return catalog;
    });
    whenFinished(*m_catalogAhead, this,
                 [read = std::move(read)](const std::shared_ptr<ReadCatalog>&) { read(); });
}

QString ListEditorPage::readSelectionLine()
{
    if (const ReadCatalog* catalog = readAhead()) {
        if (catalog->selectionFailure) {
            std::rethrow_exception(catalog->selectionFailure);
        }
        if (catalog->selectionLine) {
            return *catalog->selectionLine;
        }
    }
    return SourceCatalog::readSelectionLine(selectionPath());
}

void ListEditorPage::loadCatalog()
{
    if (ReadCatalog* catalog = readAhead(); catalog != nullptr && !catalog->shown) {
        catalog->shown = true;
        showCatalog(*catalog);
        return;
    }
    writeDefaultCatalogWhereMissing();
    fillFromSourceList(editorLines());
}

void ListEditorPage::showCatalog(ReadCatalog& catalog)
{
    if (catalog.failure) {
        m_sourceList.clearEntries();
        setEditorLines({});
        std::rethrow_exception(catalog.failure);
    }
    m_sourceList.setSortedEntries(std::exchange(catalog.sortedEntries, {}));
    setEditorLines({});
    m_unshownEditorLines = std::exchange(catalog.entries, {});
    if (isVisible()) {
        buildEditorDocument();
    }
}

QStringList ListEditorPage::editorLines() const
{
    if (m_unshownEditorLines) {
        return linesAsTheEditorKeepsThem(*m_unshownEditorLines);
    }
    return documentLines(*m_sourceEditor);
}

void ListEditorPage::setEditorLines(const QStringList& lines)
{
    m_unshownEditorLines.reset();
    ++m_editorText;
    m_sourceEditor->setReadOnly(false);
    m_sourceEditor->setPlainText(lines.join(QLatin1Char('\n')));
}

void ListEditorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_unshownEditorLines && m_editorTextBuilt != m_editorText) {
        buildEditorDocument();
    }
}

// The document is laid out on a worker while the editor stays empty and read-only, which takes a
// moment for a large catalog; a text set meanwhile replaces the one being laid out.
void ListEditorPage::buildEditorDocument()
{
    m_editorTextBuilt = m_editorText;
    m_sourceEditor->setReadOnly(true);
    // A watcher that the page owns, so that a page closed meanwhile is not called back.
    auto* built = new QFutureWatcher<std::shared_ptr<EditorDocument>>(this);
    connect(built, &QFutureWatcherBase::finished, this, [this, built, text = m_editorText] {
        built->deleteLater();
        if (text != m_editorText) {
            return;
        }
        QTextDocument* shown = built->result()->release();
        shown->setParent(m_sourceEditor);
        m_sourceEditor->setDocument(shown);
        m_unshownEditorLines.reset();
        m_sourceEditor->setReadOnly(false);
    });
    built->setFuture(
        runOnWorker([lines = *m_unshownEditorLines, look = lookOf(*m_sourceEditor), owner = thread()] {
            return std::make_shared<EditorDocument>(editorDocument(lines, look, owner));
        }));
}

void ListEditorPage::restoreSelection(const QString& selectionLine)
{
    const std::shared_ptr<ReadCatalog> catalog = std::exchange(m_readAhead, nullptr);
    const bool foundAhead =
        catalog && catalog->shown && catalog->restored && catalog->selectionLine == selectionLine;
    const SourceCatalog::Restored restored =
        foundAhead ? std::move(*catalog->restored)
                   : SourceCatalog::restoreSelection(m_sourceList.entries(), selectionLine);
    m_sourceList.setTicks(restored.ticks);
    m_tickedEntries = restored.tickedEntries;
    m_owner.installSelection(restored.selectedSources);
    // The read of a large catalog and its selection leaves megabytes of freed heap behind.
    returnFreedHeapToTheSystem();
}

QStringList ListEditorPage::commitTicks()
{
    const SourceCatalog::Committed committed =
        SourceCatalog::commitTicks(m_sourceList.entries(), m_sourceList.ticks(), m_state.selectedSources);
    m_tickedEntries = committed.tickedEntries;
    if (committed.setFirstShow) {
        m_owner.restartFirstShow();
    }
    SourceCatalog::writeSelectionLine(selectionPath(), committed.selectionLine);
    return m_tickedEntries;
}

void ListEditorPage::loadDefaultSources()
{
    setEditorLines(DefaultCatalog::entries());
}

void ListEditorPage::saveList()
{
    m_owner.holdTimer();
    const QStringList lines = editorLines();
    SourceCatalog::writeCatalog(sourceListPath(), lines);
    fillFromSourceList(lines);
    const SourceCatalog::Rebuilt rebuilt =
        SourceCatalog::rebuildTicks(m_sourceList.entries(), m_state.selectedSources);
    m_sourceList.setTicks(rebuilt.ticks);
    m_tickedEntries = rebuilt.tickedEntries;
    if (rebuilt.setFirstShow) {
        m_owner.restartFirstShow();
    }
    SourceCatalog::writeSelectionLine(selectionPath(), rebuilt.selectionLine);
    // nextIndex stays: a position past the new end is wrapped to the first entry by the next cycle.
    m_owner.installSelection(rebuilt.selectedSources);
    m_owner.startTimerAndRunCycle();
}

void ListEditorPage::checkOrCancel()
{
    if (m_checker->isRunning()) {
        // The button comes back once the running requests have ended, within a moment.
        m_checkButton->setEnabled(false);
        m_checker->cancel();
        return;
    }
    startCheck();
}

void ListEditorPage::startCheck()
{
    m_checkedEntries = entriesToCheck(editorLines());
    m_deadEntries.clear();
    m_checksDone = 0;
    enableDeadActions();
    m_checkResults->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(m_checkedEntries.size());
    for (const QString& entry : m_checkedEntries) {
        auto* row = new QTreeWidgetItem({descriptionOf(entry), QStringLiteral("Checking")});
        row->setToolTip(0, entry);
        rows.append(row);
    }
    m_checkResults->addTopLevelItems(rows);
    m_checkProgress->setRange(0, std::max<int>(1, static_cast<int>(m_checkedEntries.size())));
    m_checkProgress->setValue(0);
    m_checkProgress->setFormat(QStringLiteral("%v of %1").arg(m_checkedEntries.size()));
    m_addActivityLine(QStringLiteral("Checking-Sources: %1").arg(m_checkedEntries.size()));
    m_checkButton->setText(cancelCaption);
    m_checker->start(m_checkedEntries, m_settings);
}

void ListEditorPage::showCheckResult(int index, const SourceCheckResult& result)
{
    const QString& entry = m_checkedEntries.at(index);
    QTreeWidgetItem* row = m_checkResults->topLevelItem(index);
    row->setText(1, result.text());
    row->setToolTip(1, result.text());
    row->setData(1, Qt::UserRole, true);
    if (result.verdict == SourceCheckResult::Verdict::Dead) {
        m_deadEntries.append(entry);
    }
    m_checkProgress->setValue(++m_checksDone);
    m_addActivityLine(QStringLiteral("Checked-Source: ") + entry + QStringLiteral(" -> ") + result.text());
}

void ListEditorPage::endCheck(bool cancelled)
{
    for (int index = 0; index < m_checkResults->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = m_checkResults->topLevelItem(index);
        if (!row->data(1, Qt::UserRole).toBool()) {
            row->setText(1, QStringLiteral("Not checked"));
        }
    }
    m_addActivityLine(
        QStringLiteral("%1: %2 of %3 checked, %4 dead")
            .arg(cancelled ? QStringLiteral("Source-Check-Cancelled") : QStringLiteral("Source-Check-Done"))
            .arg(m_checksDone)
            .arg(m_checkedEntries.size())
            .arg(m_deadEntries.size()));
    m_checkButton->setText(checkCaption);
    m_checkButton->setEnabled(true);
    enableDeadActions();
}

void ListEditorPage::enableDeadActions()
{
    const bool anyDead = !m_deadEntries.isEmpty() && !m_checker->isRunning();
    m_untickDeadButton->setEnabled(anyDead);
    m_removeDeadButton->setEnabled(anyDead);
}

void ListEditorPage::untickDeadSources()
{
    const QSet<QString> dead(m_deadEntries.cbegin(), m_deadEntries.cend());
    const QStringList entries = m_sourceList.entries();
    for (int index = 0; index < entries.size(); ++index) {
        if (dead.contains(SourceCatalog::trimEntry(entries.at(index)))) {
            m_sourceList.setTicked(index, false);
        }
    }
}

void ListEditorPage::removeDeadSources()
{
    const QSet<QString> dead(m_deadEntries.cbegin(), m_deadEntries.cend());
    QStringList kept;
    for (const QString& line : editorLines()) {
        if (!SourceCatalog::isEntry(line) || !dead.contains(SourceCatalog::trimEntry(line))) {
            kept.append(line);
        }
    }
    setEditorLines(kept);
}
