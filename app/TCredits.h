#pragma once

#include <QWidget>

// The credits window: black, borderless, on top; hidden until "Credits" is chosen.
class TCredits : public QWidget
{
    Q_OBJECT
public:
    explicit TCredits(QWidget* parent = nullptr);
};
