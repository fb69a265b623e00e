#pragma once

#include <initializer_list>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <utility>

// Helpers for building the settings pages out of layouts: every control carries an object name, by
// which the program's tests and accessibility tools find it.

template <typename Widget, typename... Arguments>
Widget* namedWidget(QWidget* parent, const char* objectName, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

// A button of a page. Enter presses the button that has the focus, as Space does.
inline QPushButton* pageButton(QWidget* parent, const char* objectName, const QString& caption)
{
    auto* button = namedWidget<QPushButton>(parent, objectName, caption);
    button->setAutoDefault(true);
    return button;
}

// A page's foot: its note, if any, and its button at the right edge, where the page's free space was.
inline QHBoxLayout* buttonRow(QLabel* note, QWidget* button)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (note != nullptr) {
        row->addWidget(note);
    }
    row->addWidget(button);
    return row;
}

// Tab moves through the controls in this order: the page's reading order.
inline void setReadingOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
}

// A label that opens something: reached by Tab like a button, and opened by a click or by Enter or
// Space. The label's page installs itself as the event filter and asks isLinkActivation.
inline void makeLink(QWidget* label, QObject* page)
{
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    label->installEventFilter(page);
}

bool isLinkActivation(const QEvent* event);
