#include "ListEditorPage.h"

#include "CycleState.h"
#include "DefaultCatalog.h"
#include "ExceptionGuard.h"
#include "SortedCheckList.h"
#include "SourceCatalog.h"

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

ListEditorPage::ListEditorPage(CycleState& state, SortedCheckList& combobox1, const QString& dataFolder,
                               std::function<void()> stopTimer, std::function<void()> startTimerAndRunCycle,
                               QWidget* parent)
    : QWidget(parent), m_state(state), m_combobox1(combobox1), m_dataFolder(dataFolder),
      m_stopTimer(std::move(stopTimer)), m_startTimerAndRunCycle(std::move(startTimerAndRunCycle)),
      GroupBox1(new QGroupBox(QStringLiteral("Tavelin List Editor"), this)),
      Memo2(new QPlainTextEdit(GroupBox1)),
      Button3(new QPushButton(QStringLiteral("&Load Default Sources"), GroupBox1)),
      Label9(new QLabel(QStringLiteral("(This does not save them just load them, you still need to save.)"),
                        GroupBox1)),
      Button5(new QPushButton(QStringLiteral("&Save List"), this)),
      Label11(new QLabel(
          QStringLiteral("(You must save your settings, for your new changes to take effect.)"), this))
{
    setObjectName(QStringLiteral("TabSheet5"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Label9->setObjectName(QStringLiteral("Label9"));
    Button5->setObjectName(QStringLiteral("Button5"));
    Label11->setObjectName(QStringLiteral("Label11"));

    GroupBox1->setGeometry(0, 0, 585, 137);
    Memo2->setGeometry(8, 16, 569, 89);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button3->setGeometry(8, 110, 137, 21);
    Label9->move(160, 112);
    Label9->adjustSize();
    Button5->setGeometry(448, 144, 129, 25);
    Label11->move(120, 148);
    Label11->adjustSize();

    connect(Button3, &QPushButton::clicked, this, &ListEditorPage::Button3Click);
    connect(Button5, &QPushButton::clicked, this, guarded([this] { Button5Click(); }));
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
    Memo2->clear();
    m_combobox1.clearEntries();
    const QStringList entries = SourceCatalog::readCatalog(sourceListPath());
    for (const QString& entry : entries) {
        m_combobox1.addEntry(entry);
    }
    setEditorLines(*Memo2, entries);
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
        SourceCatalog::restoreSelection(m_combobox1.entries(), selectionLine);
    m_combobox1.setTicks(restored.ticks);
    Ticked = restored.Ticked;
    m_state.Selected = restored.Selected;
}

QStringList ListEditorPage::commitTicks()
{
    const SourceCatalog::Committed committed =
        SourceCatalog::commitTicks(m_combobox1.entries(), m_combobox1.ticks(), m_state.Selected);
    Ticked = committed.Ticked;
    if (committed.setFirstShow) {
        m_state.FirstShow = 1;
    }
    SourceCatalog::writeSelectionLine(selectionPath(), committed.selectionLine);
    return Ticked;
}

void ListEditorPage::Button3Click()
{
    setEditorLines(*Memo2, DefaultCatalog::entries());
}

void ListEditorPage::Button5Click()
{
    m_stopTimer();
    SourceCatalog::writeCatalog(sourceListPath(), editorLines(*Memo2));
    fillFromSourceList();
    const SourceCatalog::Rebuilt rebuilt =
        SourceCatalog::rebuildTicks(m_combobox1.entries(), m_state.Selected);
    m_combobox1.setTicks(rebuilt.ticks);
    Ticked = rebuilt.Ticked;
    if (rebuilt.setFirstShow) {
        m_state.FirstShow = 1;
    }
    SourceCatalog::writeSelectionLine(selectionPath(), rebuilt.selectionLine);
    // NextIndex stays: a position past the new end is wrapped to the first entry by the next cycle.
    m_state.Selected = rebuilt.Selected;
    m_startTimerAndRunCycle();
}
