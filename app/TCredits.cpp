/*
 * Shows the credits as text that scrolls up through a black window. The label starts just below
 * the window's bottom edge, and each 50-millisecond tick raises it one pixel while the window
 * stays visible; once it has left through the top it starts again from the bottom. Credits1Click
 * opens the window and activation starts the scroll. A click, a key that types text or the loss of
 * activation dismisses it, which resets the label and closes the window.
 */
#include "TCredits.h"

#include "Pacing.h"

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

TCredits::TCredits(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Credits"));
    setWindowTitle(QStringLiteral("Credits"));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    // Kept only when there is no primary screen; otherwise FormCreate sizes the window to 45% of
    // that screen's work area.
    resize(763, 385);

    Memabout = new QLabel(CreditsText, this);
    Memabout->setObjectName(QStringLiteral("Memabout"));
    Memabout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Memabout->setWordWrap(true);
    Memabout->setTextFormat(Qt::PlainText);
    QPalette text = Memabout->palette();
    text.setColor(QPalette::Window, Qt::black);
    text.setColor(QPalette::WindowText, Qt::yellow);
    Memabout->setPalette(text);
    Memabout->setAutoFillBackground(true);
    QFont font = Memabout->font();
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(16);
    font.setBold(true);
    Memabout->setFont(font);
    // The label spans the window's width, so presses on it reach eventFilter and dismiss the
    // window; it stays hidden until the window is activated.
    Memabout->installEventFilter(this);
    Memabout->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each tick stops the timer and restarts it at its end, so a slow tick never has another
    // queued behind it.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TCredits::Timer1Timer);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        FormCreate(screen->availableGeometry());
    }
}

QSize TCredits::sizeForWorkArea(const QRect& workArea)
{
    // Integer percentages of the work area: 1920 by 1040 gives 864 by 468.
    return {workArea.width() * 45 / 100, workArea.height() * 45 / 100};
}

void TCredits::FormCreate(const QRect& workArea)
{
    resize(sizeForWorkArea(workArea));
    move(workArea.center() - rect().center());
    Memabout->move(0, Memabout->y());
    // The label starts at the window's height, just below the visible area.
    ScrollPos = height();
    Memabout->move(Memabout->x(), ScrollPos);
    // The label's height is that of the text wrapped at the window's width, so the label holds the
    // whole text.
    const QRect needed =
        QFontMetrics(Memabout->font())
            .boundingRect(QRect(0, 0, width(), 0), Qt::AlignHCenter | Qt::TextWordWrap, Memabout->text());
    Memabout->resize(width(), needed.height());
}

void TCredits::Credits1Click()
{
    // A window already showing keeps its scroll position and is only raised.
    if (!isVisible()) {
        resetToBottom();
        Timer1->stop();
    }
    show();
    raise();
    activateWindow();
}

void TCredits::FormActivate()
{
    Memabout->show();
    Timer1->start();
}

void TCredits::Timer1Timer()
{
    Timer1->stop();
    --ScrollPos;
    Memabout->move(Memabout->x(), ScrollPos);
    Pacing::processPendingEvents();
    // The wrap comes when the label's bottom passes the top edge: in a 468-pixel window a
    // 900-pixel label starts at 468 and wraps after 1368 ticks, about 68 seconds at 50 ms plus
    // event time.
    if (ScrollPos <= -Memabout->height()) {
        Memabout->hide();
        resetToBottom();
        Memabout->show();
    }
    // A click handled while events were processed above may have dismissed the window; scrolling a
    // hidden window would only burn time until the next opening resets it.
    if (isVisible()) {
        Timer1->start();
    }
}

void TCredits::dismiss()
{
    // Resetting before closing makes the next opening start from the bottom.
    resetToBottom();
    Timer1->stop();
    close();
}

void TCredits::resetToBottom()
{
    ScrollPos = height();
    Memabout->move(Memabout->x(), ScrollPos);
}

void TCredits::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activation changes of a hidden window are ignored, so the deactivation that closing brings
    // does not dismiss it a second time.
    if (event->type() != QEvent::ActivationChange || !isVisible()) {
        return;
    }
    if (isActiveWindow()) {
        FormActivate();
    } else {
        dismiss();
    }
}

bool TCredits::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memabout && event->type() == QEvent::MouseButtonPress) {
        dismiss();
        // Returning true keeps the press from reaching the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCredits::keyPressEvent(QKeyEvent* event)
{
    // Keys that type no text, such as Shift or the arrows, go to the base handler and leave the
    // window open.
    if (event->text().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    dismiss();
}

void TCredits::mousePressEvent(QMouseEvent*)
{
    dismiss();
}
