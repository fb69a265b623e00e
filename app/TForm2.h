#pragma once

#include <QWidget>

class QLabel;

// The splash window: borderless and on top while the program starts.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};
