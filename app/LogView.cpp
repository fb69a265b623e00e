/*
 * Gives every LogView its own accessible text interface, so a screen reader reads the log without
 * going through Qt's default text accessible. The constructor installs a factory once. The factory
 * makes an AccessibleLogView for each LogView object, which answers the reader's queries from the
 * view's document and text cursor. Every offset the reader passes goes through cursorOver, which
 * clamps it into 0..lastPosition, so a position the emptied log no longer holds counts as the end.
 * Only selection index 0 exists.
 */
#include "app/LogView.h"

#include <algorithm>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

class AccessibleLogView final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleLogView(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Handing out the text interface makes the reader query text through this object; every other
    // interface type is left to the widget.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        // The role is EditableText; these flags tell the reader that the text cannot be edited,
        // spans lines and can be selected.
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return view()->toPlainText();
        }
        return QAccessibleWidget::text(kind);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = view()->textCursor();
        // Any index other than 0, or no selection, reports the empty range 0..0.
        const bool selected = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = selected ? cursor.selectionStart() : 0;
        *endOffset = selected ? cursor.selectionEnd() : 0;
    }

    int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) {
            QTextCursor cursor = view()->textCursor();
            cursor.clearSelection();
            view()->setTextCursor(cursor);
        }
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0) {
            view()->setTextCursor(cursorOver(startOffset, endOffset));
        }
    }

    int cursorPosition() const override { return view()->textCursor().position(); }

    void setCursorPosition(int position) override { view()->setTextCursor(cursorOver(position, position)); }

    QString text(int startOffset, int endOffset) const override
    {
        return cursorOver(startOffset, endOffset).selection().toPlainText();
    }

    // QTextDocument counts the final paragraph separator as a character, so lastPosition is one
    // less: for the text "ab" the document reports 3 and the interface reports 2.
    int characterCount() const override { return lastPosition(); }

    QRect characterRect(int offset) const override
    {
        // cursorRect gives viewport coordinates, while the reader expects screen coordinates, so
        // the top-left is mapped to global.
        const QRect inViewport = view()->cursorRect(cursorOver(offset, offset));
        return QRect(view()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inViewport = view()->viewport()->mapFromGlobal(point);
        // A point outside the visible viewport holds no character and gives -1.
        if (!view()->viewport()->rect().contains(inViewport)) {
            return -1;
        }
        return view()->cursorForPosition(inViewport).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const QTextBlock block =
            view()->document()->findBlock(cursorOver(startIndex, endIndex).selectionStart());
        // Only the start of the range is used: the scroll bar is set to the number of the block
        // that holds it.
        view()->verticalScrollBar()->setValue(block.blockNumber());
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = std::clamp(offset, 0, lastPosition());
        *endOffset = *startOffset;
        // No formatting is reported: an empty attribute range at the clamped offset.
        return QString();
    }

private:
    LogView* view() const { return static_cast<LogView*>(widget()); }

    // The position just past the last character.
    int lastPosition() const { return view()->document()->characterCount() - 1; }

    QTextCursor cursorOver(int startOffset, int endOffset) const
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(std::clamp(startOffset, 0, lastPosition()));
        // For example, if the log now holds 10 characters and the reader asks for 40..45, both
        // ends become 10, giving an empty range at the end and empty text.
        cursor.setPosition(std::clamp(endOffset, 0, lastPosition()), QTextCursor::KeepAnchor);
        return cursor;
    }
};

// The accessibility layer owns and deletes the interfaces its factories make.
QAccessibleInterface* accessibleLogView(const QString&, QObject* object)
{
    auto* view = qobject_cast<LogView*>(object);
    // For any other object the factory returns null, so it does not answer for widgets that are
    // not log views.
    return view != nullptr ? new AccessibleLogView(view) : nullptr;
}

} // namespace

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    // The static's initialiser runs once per process, so the factory is installed once however
    // many log views are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleLogView);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setReadOnly(true);
}
