#include "TForm2.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form2"));
    setEnabled(false);
    setFixedSize(626, 463);
    setStyleSheet(QStringLiteral("background: black; color: white;"));
    Label1 = new QLabel(QStringLiteral("Loading please wait...."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}
