#pragma once

#include <QPlainTextEdit>

// A read-only view of one of the program's logs. Its text changes all the time (the activity log is
// emptied at every cycle), while a screen reader learns of each change only afterwards and then
// asks for the text where the change was. Qt's own accessible text of a plain text edit warns on
// the terminal about every such position that the log no longer holds, so a log view answers for
// itself: a position past the end counts as the end.
class LogView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
};
