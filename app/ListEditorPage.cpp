#include "app/ListEditorPage.h"

#include "app/ExceptionGuard.h"
#include "app/SortedCheckList.h"
#include "config/DefaultCatalog.h"
#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace {

// The editor's lines exactly as typed: the document's plain-text view would turn no-break spaces
// into blanks, which would change a user's entry on the way to the file.
QStringList editorLines(const QPlainTextEdit& editor)
{
    QStringList lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        lines.append(block.text());
    }
    return lines;
}

void setEditorLines(QPlainTextEdit& editor, const QStringList& lines)
{
    editor.setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace

ListEditorPage::ListEditorPage(CycleState& state, SortedCheckList& sourceList, const QString& dataFolder,
                               std::function<void()> stopTimer, std::function<void()> startTimerAndRunCycle,
                               QWidget* parent)
    : QWidget(parent), m_state(state), m_sourceList(sourceList), m_dataFolder(dataFolder),
      m_stopTimer(std::move(stopTimer)), m_startTimerAndRunCycle(std::move(startTimerAndRunCycle)),
      editorGroup(new QGroupBox(QStringLiteral("Tavelin List Editor"), this)),
      sourceEditor(new QPlainTextEdit(editorGroup)),
      loadDefaultsButton(new QPushButton(QStringLiteral("&Load Default Sources"), editorGroup)),
      loadDefaultsNote(new QLabel(
          QStringLiteral("(This does not save them just load them, you still need to save.)"), editorGroup)),
      saveListButton(new QPushButton(QStringLiteral("&Save List"), this)),
      saveListNote(new QLabel(
          QStringLiteral("(You must save your settings, for your new changes to take effect.)"), this))
{
    setObjectName(QStringLiteral("listEditorPage"));
    editorGroup->setObjectName(QStringLiteral("editorGroup"));
    sourceEditor->setObjectName(QStringLiteral("sourceEditor"));
    loadDefaultsButton->setObjectName(QStringLiteral("loadDefaultsButton"));
    loadDefaultsNote->setObjectName(QStringLiteral("loadDefaultsNote"));
    saveListButton->setObjectName(QStringLiteral("saveListButton"));
    saveListNote->setObjectName(QStringLiteral("saveListNote"));

    editorGroup->setGeometry(0, 0, 585, 137);
    sourceEditor->setGeometry(8, 16, 569, 89);
    sourceEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    sourceEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sourceEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    loadDefaultsButton->setGeometry(8, 110, 137, 21);
    loadDefaultsNote->move(160, 112);
    loadDefaultsNote->adjustSize();
    saveListButton->setGeometry(448, 144, 129, 25);
    saveListNote->move(120, 148);
    saveListNote->adjustSize();

    connect(loadDefaultsButton, &QPushButton::clicked, this, &ListEditorPage::loadDefaultSources);
    connect(saveListButton, &QPushButton::clicked, this, guarded([this] { saveList(); }));
}

QString ListEditorPage::sourceListPath() const
{
    return m_dataFolder + QStringLiteral("Tavelin.src");
}

QString ListEditorPage::selectionPath() const
{
    return m_dataFolder + QStringLiteral("Tavelin.sel");
}

void ListEditorPage::fillFromSourceList()
{
    sourceEditor->clear();
    m_sourceList.clearEntries();
    const QStringList entries = SourceCatalog::readCatalog(sourceListPath());
    m_sourceList.setEntries(entries);
    setEditorLines(*sourceEditor, entries);
}

void ListEditorPage::loadCatalog()
{
    if (!QFileInfo::exists(sourceListPath())) {
        SourceCatalog::writeDefaultCatalog(sourceListPath());
    }
    fillFromSourceList();
}

void ListEditorPage::restoreSelection(const QString& selectionLine)
{
    const SourceCatalog::Restored restored =
        SourceCatalog::restoreSelection(m_sourceList.entries(), selectionLine);
    m_sourceList.setTicks(restored.ticks);
    m_tickedEntries = restored.tickedEntries;
    m_state.selectedSources = restored.selectedSources;
}

QStringList ListEditorPage::commitTicks()
{
    const SourceCatalog::Committed committed =
        SourceCatalog::commitTicks(m_sourceList.entries(), m_sourceList.ticks(), m_state.selectedSources);
    m_tickedEntries = committed.tickedEntries;
    if (committed.setFirstShow) {
        m_state.firstShow = true;
    }
    SourceCatalog::writeSelectionLine(selectionPath(), committed.selectionLine);
    return m_tickedEntries;
}

void ListEditorPage::loadDefaultSources()
{
    setEditorLines(*sourceEditor, DefaultCatalog::entries());
}

void ListEditorPage::saveList()
{
    m_stopTimer();
    SourceCatalog::writeCatalog(sourceListPath(), editorLines(*sourceEditor));
    fillFromSourceList();
    const SourceCatalog::Rebuilt rebuilt =
        SourceCatalog::rebuildTicks(m_sourceList.entries(), m_state.selectedSources);
    m_sourceList.setTicks(rebuilt.ticks);
    m_tickedEntries = rebuilt.tickedEntries;
    if (rebuilt.setFirstShow) {
        m_state.firstShow = true;
    }
    SourceCatalog::writeSelectionLine(selectionPath(), rebuilt.selectionLine);
    // nextIndex stays: a position past the new end is wrapped to the first entry by the next cycle.
    m_state.selectedSources = rebuilt.selectedSources;
    m_startTimerAndRunCycle();
}
