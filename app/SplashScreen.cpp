/*
 * Builds the splash window and runs its one-time sequence. The constructor sizes the window to the
 * splash picture, centres it on its screen and leaves it transparent and disabled. runSequence
 * queues fade-in, sound with hold, fade-out and the start of the hand-over timer on a TimedSteps
 * object, whose finished signal is passed on as sequenceFinished. A second later handOver shows
 * the main window, if one was set and still exists, and closes the splash.
 */
#include "app/SplashScreen.h"

#include "app/WindowFade.h"
#include "pacing/TimedSteps.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

// Wait after the sound step before the fade-out begins.
constexpr int HoldMilliseconds = 5000;
// Label top used until runSequence places the label from the picture's height.
constexpr int DesignedLabelTop = 352;

// The window is disabled, and a disabled label would draw its picture greyed out: the splash picture
// is drawn as it is.
class SplashPicture final : public QLabel
{
public:
    explicit SplashPicture(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draws the pixmap inside the label's rectangle, placed by the label's alignment (centred
        // here), with no disabled look.
        const QPixmap picture = pixmap();
        QPainter painter(this);
        painter.drawPixmap(QStyle::alignedRect(layoutDirection(), alignment(), picture.size(), rect()),
                           picture);
    }
};

} // namespace

SplashScreen::SplashScreen(std::function<void()> playEagle, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_playEagle(std::move(playEagle))
{
    setObjectName(QStringLiteral("splashScreen"));
    setWindowTitle(QStringLiteral("Intro...."));
    // Starts transparent, where the platform allows it, so the queued fade-in raises it from
    // nothing.
    setWindowOpacityWhereSupported(*this, 0.0);
    setEnabled(false);

    m_picture = new SplashPicture(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.gif")));
    m_picture->move(0, 0);
    // The label and then the window take the picture's size, so the picture fills the window
    // exactly.
    m_picture->resize(m_picture->pixmap().size());
    setFixedSize(m_picture->size());

    m_loadingLabel = new QLabel(QStringLiteral("Loading please wait...."), this);
    m_loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    QFont font = m_loadingLabel->font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    m_loadingLabel->setFont(font);
    QPalette palette = m_loadingLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 128));
    m_loadingLabel->setPalette(palette);
    m_loadingLabel->adjustSize();
    m_loadingLabel->move(8, DesignedLabelTop);

    // The sequence's last step starts this timer; handOver stops it at the first timeout, so the
    // hand-over runs once.
    m_handOverTimer = new QTimer(this);
    m_handOverTimer->setObjectName(QStringLiteral("handOverTimer"));
    m_handOverTimer->setInterval(1000);
    connect(m_handOverTimer, &QTimer::timeout, this, &SplashScreen::handOver);
    m_sequence = new TimedSteps(this);
    connect(m_sequence, &TimedSteps::finished, this, &SplashScreen::sequenceFinished);

    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void SplashScreen::setMainWindow(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
}

void SplashScreen::runSequence()
{
    // A second call returns here, so the steps are never queued twice.
    if (m_sequenceStarted) {
        return;
    }
    m_sequenceStarted = true;
    placeLoadingLabel();
    addFadeIn(*m_sequence, *this);
    // The hold is the wait after the sound: the sound plays on meanwhile.
    m_sequence->add(
        [this] {
            if (m_playEagle) {
                m_playEagle();
            }
        },
        HoldMilliseconds);
    addFadeOut(*m_sequence, *this);
    m_sequence->add([this] { m_handOverTimer->start(); });
    m_sequence->start();
}

void SplashScreen::handOver()
{
    m_handOverTimer->stop();
    // m_mainWindow is a QPointer, so a main window already deleted reads as null and only the
    // splash closes.
    if (m_mainWindow) {
        m_mainWindow->show();
    }
    close();
}

void SplashScreen::placeLoadingLabel()
{
    const int pictureHeight = m_picture->pixmap().height();
    // A picture taller than 34 pixels puts the label 18 pixels above its bottom edge, e.g. at 352
    // for a 370-pixel picture; a shorter one keeps the designed top, and the left edge becomes 8
    // in every case.
    if (pictureHeight > 34) {
        m_loadingLabel->move(m_loadingLabel->x(), pictureHeight - 18);
    }
    m_loadingLabel->move(8, m_loadingLabel->y());
}
