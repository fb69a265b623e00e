/*
 * Creates child widgets at fixed pixel positions and sizes, giving each an object name by which it
 * can be found. Group boxes, buttons and check boxes all go through place, which sets the name and
 * the full geometry. Labels take only a position and size themselves to their text. Each new
 * widget belongs to the parent passed in, which will delete it.
 */
#include "app/Placement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace Placement {

void place(QWidget* widget, const QString& objectName, int left, int top, int width, int height)
{
    widget->setObjectName(objectName);
    widget->setGeometry(left, top, width, height);
}

QLabel* label(QWidget* parent, const QString& objectName, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->move(left, top);
    // Sizes the label to its text, so long captions aren't clipped, since no width or height is
    // given.
    label->adjustSize();
    return label;
}

QGroupBox* group(QWidget* parent, const QString& objectName, const QString& title, int left, int top,
                 int width, int height)
{
    auto* group = new QGroupBox(title, parent);
    place(group, objectName, left, top, width, height);
    return group;
}

QPushButton* button(QWidget* parent, const QString& objectName, const QString& caption, int left, int top,
                    int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    place(button, objectName, left, top, width, height);
    return button;
}

QCheckBox* checkBox(QWidget* parent, const QString& objectName, const QString& caption, int left, int top,
                    int width, int height)
{
    auto* box = new QCheckBox(caption, parent);
    place(box, objectName, left, top, width, height);
    return box;
}

} // namespace Placement
