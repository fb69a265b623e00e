#include "ActivityPage.h"

#include "Logs.h"
#include "Placement.h"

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
    setObjectName(QStringLiteral("TabSheet3"));
    GroupBox3 = group(this, QStringLiteral("GroupBox3"), QStringLiteral("Activity Log"), 0, 0, 585, 88);
    Memo1 = logView(GroupBox3, QStringLiteral("Memo1"));
    GroupBox6 = group(this, QStringLiteral("GroupBox6"), QStringLiteral("Error Log"), 0, 88, 585, 88);
    errorlog = logView(GroupBox6, QStringLiteral("errorlog"));

    for (const QString& line : logs.activityLines()) {
        Memo1->appendPlainText(line);
    }
    for (const QString& line : logs.errorLines()) {
        errorlog->appendPlainText(line);
    }
    connect(&logs, &Logs::activityLineAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&logs, &Logs::activityLogCleared, Memo1, &QPlainTextEdit::clear);
    connect(&logs, &Logs::errorLineAdded, errorlog, [this](const QString& text, bool firstLineDropped) {
        if (firstLineDropped) {
            dropFirstLine(errorlog);
        }
        errorlog->appendPlainText(text);
    });
}
