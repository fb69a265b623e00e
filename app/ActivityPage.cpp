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
    activityGroup =
        group(this, QStringLiteral("activityGroup"), QStringLiteral("Activity Log"), 0, 0, 585, 88);
    activityLog = logView(activityGroup, QStringLiteral("activityLog"));
    errorGroup = group(this, QStringLiteral("errorGroup"), QStringLiteral("Error Log"), 0, 88, 585, 88);
    errorLog = logView(errorGroup, QStringLiteral("errorLog"));

    for (const QString& line : logs.activityLines()) {
        activityLog->appendPlainText(line);
    }
    for (const QString& line : logs.errorLines()) {
        errorLog->appendPlainText(line);
    }
    connect(&logs, &Logs::activityLineAdded, activityLog, &QPlainTextEdit::appendPlainText);
    connect(&logs, &Logs::activityLogCleared, activityLog, &QPlainTextEdit::clear);
    connect(&logs, &Logs::errorLineAdded, errorLog, [this](const QString& text, bool firstLineDropped) {
        if (firstLineDropped) {
            dropFirstLine(errorLog);
        }
        errorLog->appendPlainText(text);
    });
}
