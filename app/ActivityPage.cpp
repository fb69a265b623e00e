#include "app/ActivityPage.h"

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
    auto* view = namedWidget<QPlainTextEdit>(group, objectName);
    view->setAccessibleName(group->title());
    // Reading a log needs no tab characters; Tab moves on.
    view->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(view);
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
    m_activityGroup = namedWidget<QGroupBox>(this, "activityGroup", QStringLiteral("Activity Log"));
    m_activityLog = logView(m_activityGroup, "activityLog");
    m_errorGroup = namedWidget<QGroupBox>(this, "errorGroup", QStringLiteral("Error Log"));
    m_errorLog = logView(m_errorGroup, "errorLog");
    auto* page = new QVBoxLayout(this);
    page->addWidget(m_activityGroup);
    page->addWidget(m_errorGroup);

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
