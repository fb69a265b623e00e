#pragma once

#include <QString>

class QWidget;
class QLabel;
class QGroupBox;
class QPushButton;
class QCheckBox;

// The pages are laid out at fixed pixel places, as their designs give them.
namespace Placement {

void place(QWidget* widget, const QString& objectName, int left, int top, int width, int height);
QLabel* label(QWidget* parent, const QString& objectName, const QString& text, int left, int top);
QGroupBox* group(QWidget* parent, const QString& objectName, const QString& title, int left, int top,
                 int width, int height);
QPushButton* button(QWidget* parent, const QString& objectName, const QString& caption, int left, int top,
                    int width, int height);
QCheckBox* checkBox(QWidget* parent, const QString& objectName, const QString& caption, int left, int top,
                    int width, int height);

} // namespace Placement
