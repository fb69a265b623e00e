#include "app/ListEditorPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageControls.h"
#include "app/SortedCheckList.h"
#include "config/DefaultCatalog.h"
#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The editor's lines exactly as typed: the document's plain-text view would turn no-break spaces
// into blanks, which would change a user's entry on the way to the file. The raw text holds the
// lines between paragraph separators, and is had at once, where asking each block for its text
// costs a look-up per line.
QStringList editorLines(const QPlainTextEdit& editor)
{
    return editor.document()->toRawText().split(QChar::ParagraphSeparator);
}

void setEditorLines(QPlainTextEdit& editor, const QStringList& lines)
{
    editor.setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace

ListEditorPage::ListEditorPage(const CycleState& state, SortedCheckList& sourceList,
                               const QString& dataFolder, SelectionOwner owner, QWidget* parent)
    : QWidget(parent), m_state(state), m_sourceList(sourceList), m_dataFolder(dataFolder),
      m_owner(std::move(owner))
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

    auto* defaults = new QHBoxLayout;
    defaults->addWidget(m_loadDefaultsButton);
    defaults->addWidget(m_loadDefaultsNote);
    defaults->addStretch();
    auto* editor = new QVBoxLayout(m_editorGroup);
    editor->addWidget(m_sourceEditor, 1);
    editor->addLayout(defaults);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_editorGroup, 1);
    page->addLayout(buttonRow(m_saveListNote, m_saveListButton));

    setReadingOrder({m_sourceEditor, m_loadDefaultsButton, m_saveListButton});

    connect(m_loadDefaultsButton, &QPushButton::clicked, this, &ListEditorPage::loadDefaultSources);
    connect(m_saveListButton, &QPushButton::clicked, this, guarded([this] { saveList(); }));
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
    m_sourceList.clearEntries();
    QStringList entries;
    try {
        entries = SourceCatalog::readCatalog(sourceListPath());
    } catch (const std::runtime_error&) {
        m_sourceEditor->clear();
        throw;
    }
    m_sourceList.setEntries(entries);
    // After a Save List of lines that were all entries the editor already shows the file; laying out a
    // large catalog's text again would cost more than the rest of Save List.
    if (shownLines != entries) {
        setEditorLines(*m_sourceEditor, entries);
    }
}

void ListEditorPage::loadCatalog()
{
    if (!QFileInfo::exists(sourceListPath())) {
        SourceCatalog::writeDefaultCatalog(sourceListPath());
    }
    fillFromSourceList(editorLines(*m_sourceEditor));
}

void ListEditorPage::restoreSelection(const QString& selectionLine)
{
    const SourceCatalog::Restored restored =
        SourceCatalog::restoreSelection(m_sourceList.entries(), selectionLine);
    m_sourceList.setTicks(restored.ticks);
    m_tickedEntries = restored.tickedEntries;
    m_owner.installSelection(restored.selectedSources);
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
    setEditorLines(*m_sourceEditor, DefaultCatalog::entries());
}

void ListEditorPage::saveList()
{
    m_owner.holdTimer();
    const QStringList lines = editorLines(*m_sourceEditor);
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
