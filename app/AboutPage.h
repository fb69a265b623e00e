#pragma once

#include <QWidget>

class QLabel;

// The "About" page: product name and version.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    QLabel* Label20 = nullptr; // "Version: " + the four version numbers, filled at start-up
};
