#include "app/ActivityPage.h"

#include "app/LogView.h"
#include "app/PageControls.h"
#include "cycle/Logs.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* logView(QGroupBox* group, const char* objectName)
{
    QPlainTextEdit* view = namedWidget<LogView>(group, objectName);
    view->setAccessibleName(group->title());
    // Reading a log needs no tab characters; Tab moves on.
    view->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(view);
    // A log line is read whole, without scrolling sideways; addresses have no blanks to break at.
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return view;
}

void dropFirstLine(QPlainTextEdit* view)
{
    QTextCursor cursor(view->document()->firstBlock());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Appending leaves the cursor at the end of the new line, and the view scrolls there whenever it is
// shown; a line wrapped over more rows than the view holds would then hide the time stamp that opens
// it. The cursor goes to the start of the last line instead.
void appendLine(QPlainTextEdit* view, const QString& text)
{
    view->appendPlainText(text);
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    view->setTextCursor(cursor);
}

} // namespace

ActivityPage::ActivityPage(const Logs& logs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("activityPage"));
    m_activityGroup = namedWidget<QGroupBox>(this, "activityGroup", QStringLiteral("Activity Log"));
    m_activityLog = logView(m_activityGroup, "activityLog");
    m_errorGroup = namedWidget<QGroupBox>(this, "errorGroup", QStringLiteral("Error Log"));
    m_errorLog = logView(m_errorGroup, "errorLog");
    auto* page = new QVBoxLayout(this);
    page->addWidget(m_activityGroup);
    page->addWidget(m_errorGroup);

    for (const QString& line : logs.activityLines()) {
        appendLine(m_activityLog, line);
    }
    for (const QString& line : logs.errorLines()) {
        appendLine(m_errorLog, line);
    }
    connect(&logs, &Logs::activityLineAdded, m_activityLog,
            [this](const QString& text) { appendLine(m_activityLog, text); });
    connect(&logs, &Logs::activityLogCleared, m_activityLog, &QPlainTextEdit::clear);
    connect(&logs, &Logs::errorLineAdded, m_errorLog, [this](const QString& text, bool firstLineDropped) {
        if (firstLineDropped) {
            dropFirstLine(m_errorLog);
        }
        appendLine(m_errorLog, text);
    });
}
