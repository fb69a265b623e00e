#include "TCredits.h"

TCredits::TCredits(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Credits"));
    setStyleSheet(QStringLiteral("background: black;"));
}
