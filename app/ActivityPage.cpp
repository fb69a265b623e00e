#include "app/ActivityPage.h"

#include "app/Placement.h"
#include "cycle/Logs.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

using namespace Placement;

namespace {

QPlainTextEdit* logView(QWidget* parent, const QString& objectName)
{
    auto* view = new QPlainTextEdit(parent);
    place(view, objectName, 8, 16, 569, 68);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return view;
}

void dropFirstLine(QPlainTextEdit* view)
{
    QTextCursor cursor(view->document()->firstBlock());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace

ActivityPage::ActivityPage(Logs& logs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("activityPage"));
    m_activityGroup =
        group(this, QStringLiteral("activityGroup"), QStringLiteral("Activity Log"), 0, 0, 585, 88);
    m_activityLog = logView(m_activityGroup, QStringLiteral("activityLog"));
    m_errorGroup = group(this, QStringLiteral("errorGroup"), QStringLiteral("Error Log"), 0, 88, 585, 88);
    m_errorLog = logView(m_errorGroup, QStringLiteral("errorLog"));

    for (const QString& line : logs.activityLines()) {
        m_activityLog->appendPlainText(line);
    }
    for (const QString& line : logs.errorLines()) {
        m_errorLog->appendPlainText(line);
    }
    connect(&logs, &Logs::activityLineAdded, m_activityLog, &QPlainTextEdit::appendPlainText);
    connect(&logs, &Logs::activityLogCleared, m_activityLog, &QPlainTextEdit::clear);
    connect(&logs, &Logs::errorLineAdded, m_errorLog, [this](const QString& text, bool firstLineDropped) {
        if (firstLineDropped) {
            dropFirstLine(m_errorLog);
        }
        m_errorLog->appendPlainText(text);
    });
}
