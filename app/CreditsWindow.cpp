/*
 * Shows a frameless, always-on-top black window in which a yellow plain-text label moves up one
 * pixel on each 50 ms timer tick. layOutForWorkArea sizes the window to 45% of the work area and
 * centres it. It also makes the label as tall as the wrapped text and parks it just below the
 * bottom edge. Scrolling starts only when the window becomes active. Losing activation, a click on
 * the window or the label, or a key that types a character all lead to dismiss. dismiss rewinds
 * the label, stops the timer and closes the window. m_scrollPosition holds the label's y
 * coordinate, shared by every step.
 */
#include "app/CreditsWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// The entries are separated by empty lines; the third separator holds a single blank.
const QString CreditsText =
    QStringLiteral("Credits\n"
                   "\n"
                   "Many thanks to the beta testers of Tavelin:\n"
                   "\n"
                   "Agnes Whitford\n"
                   "ran the test builds on\n"
                   "Debian 12, Ubuntu 22.04 and Linux Mint 21\n"
                   "and asked for the pictures to be rotated\n"
                   "and for Quick Snap\n"
                   "\n"
                   "Tomasz Bielecki\n"
                   "ran the test builds on\n"
                   "Fedora 39 and Debian 11\n"
                   "and asked to tick the pictures to rotate\n"
                   "\n"
                   "Thanks to the Riverside Camera Club for its end-user evaluation and testing\n"
                   " \n"
                   "Lena Okafor\n"
                   "ran the test builds on\n"
                   "openSUSE Leap 15 and Arch Linux\n"
                   "and asked to offer clearing the wallpaper at exit\n"
                   "and contributed sample code\n");

} // namespace

CreditsWindow::CreditsWindow(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("creditsWindow"));
    setWindowTitle(QStringLiteral("Credits"));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    // This size holds only when there is no primary screen; otherwise layOutForWorkArea replaces
    // it.
    resize(763, 385);

    m_creditsText = new QLabel(CreditsText, this);
    m_creditsText->setObjectName(QStringLiteral("creditsText"));
    m_creditsText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_creditsText->setWordWrap(true);
    // Plain text keeps the names from being read as markup.
    m_creditsText->setTextFormat(Qt::PlainText);
    QPalette text = m_creditsText->palette();
    text.setColor(QPalette::Window, Qt::black);
    text.setColor(QPalette::WindowText, Qt::yellow);
    m_creditsText->setPalette(text);
    m_creditsText->setAutoFillBackground(true);
    QFont font = m_creditsText->font();
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(16);
    font.setBold(true);
    m_creditsText->setFont(font);
    // Clicks mostly land on the label, which spans the window's width, so the filter routes them
    // to dismiss.
    m_creditsText->installEventFilter(this);
    // The label stays hidden until the window is activated, so it never shows at its starting
    // position.
    m_creditsText->hide();

    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setObjectName(QStringLiteral("scrollTimer"));
    // One pixel every 50 ms gives 20 pixels a second.
    m_scrollTimer->setInterval(50);
    connect(m_scrollTimer, &QTimer::timeout, this, &CreditsWindow::scrollStep);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        layOutForWorkArea(screen->availableGeometry());
    }
}

QSize CreditsWindow::sizeForWorkArea(const QRect& workArea)
{
    // Integer division drops the fraction: a 1920x1040 work area gives 86400/100 = 864 by
    // 46800/100 = 468.
    return {workArea.width() * 45 / 100, workArea.height() * 45 / 100};
}

void CreditsWindow::layOutForWorkArea(const QRect& workArea)
{
    resize(sizeForWorkArea(workArea));
    // Moves the window so that its centre meets the work area's centre.
    move(workArea.center() - rect().center());
    m_creditsText->move(0, m_creditsText->y());
    // A y equal to the window's height puts the label's top edge just below the visible area.
    m_scrollPosition = height();
    m_creditsText->move(m_creditsText->x(), m_scrollPosition);
    // A bounding rectangle of zero height with TextWordWrap measures how tall the text wraps at
    // the window's width, so the whole text can scroll through.
    const QRect needed = QFontMetrics(m_creditsText->font())
                             .boundingRect(QRect(0, 0, width(), 0), Qt::AlignHCenter | Qt::TextWordWrap,
                                           m_creditsText->text());
    m_creditsText->resize(width(), needed.height());
}

void CreditsWindow::openCredits()
{
    // A window that is already showing keeps its position and running timer; only a hidden one is
    // rewound.
    if (!isVisible()) {
        resetToBottom();
        m_scrollTimer->stop();
    }
    show();
    raise();
    activateWindow();
}

void CreditsWindow::startScrolling()
{
    m_creditsText->show();
    m_scrollTimer->start();
}

void CreditsWindow::scrollStep()
{
    m_scrollTimer->stop();
    --m_scrollPosition;
    m_creditsText->move(m_creditsText->x(), m_scrollPosition);
    // When the label's bottom edge has passed the top it starts again from the bottom; with a
    // label 600 high this happens at y = -600.
    if (m_scrollPosition <= -m_creditsText->height()) {
        m_creditsText->hide();
        resetToBottom();
        m_creditsText->show();
    }
    // The timer is stopped and restarted around each step, so the interval counts from the end of
    // the step.
    m_scrollTimer->start();
}

void CreditsWindow::dismiss()
{
    resetToBottom();
    m_scrollTimer->stop();
    close();
}

void CreditsWindow::resetToBottom()
{
    m_scrollPosition = height();
    m_creditsText->move(m_creditsText->x(), m_scrollPosition);
}

void CreditsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activation changes of a hidden window are ignored, so only a shown window starts or ends
    // scrolling.
    if (event->type() != QEvent::ActivationChange || !isVisible()) {
        return;
    }
    // Gaining focus starts the scroll; losing it, for example to a click in another window,
    // dismisses.
    if (isActiveWindow()) {
        startScrolling();
    } else {
        dismiss();
    }
}

bool CreditsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_creditsText && event->type() == QEvent::MouseButtonPress) {
        dismiss();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CreditsWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that type nothing, such as arrows, modifiers or function keys, get default handling;
    // any character key dismisses.
    if (event->text().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    dismiss();
}

// Handles clicks on the part of the window the label does not cover.
void CreditsWindow::mousePressEvent(QMouseEvent*)
{
    dismiss();
}
