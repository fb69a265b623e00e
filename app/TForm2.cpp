/*
 * Shows the splash picture with a "Loading please wait...." label in a frameless, always-on-top
 * window that starts fully transparent and disabled. FormActivate runs once: it fades the window
 * in, plays the eagle callback, holds the picture, then fades it out. Each fade step is a blocking
 * pause that first handles pending events so the window keeps repainting. After the fade-out, a
 * one-second timer shows the main window given to setMainWindow and closes the splash.
 */
#include "TForm2.h"

#include "Pacing.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

// Fade-in goes 0, 10, ..., 250 and then 255, which is 26 steps of 50 ms, about 1.3 s. Fade-out
// goes 255, 245, ..., 5, also 26 steps.
constexpr int FadeStep = 10;
constexpr int FadeStepPause = 50;
constexpr int HoldMilliseconds = 5000;
// The label keeps this top when the picture is 34 pixels high or less, because placeLoadingLabel
// only moves it for taller pictures.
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
        // alignedRect places the picture's own size inside the label by the label's alignment,
        // which is centred here, and draws it without the disabled palette.
        const QPixmap picture = pixmap();
        QPainter painter(this);
        painter.drawPixmap(QStyle::alignedRect(layoutDirection(), alignment(), picture.size(), rect()),
                           picture);
    }
};

} // namespace

TForm2::TForm2(std::function<void()> playEagle, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_playEagle(std::move(playEagle))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Intro...."));
    setWindowOpacity(0.0);
    // Disabling the window keeps clicks and keys from reaching it while it shows; SplashPicture
    // exists so this does not grey the picture.
    setEnabled(false);

    Image1 = new SplashPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.gif")));
    Image1->move(0, 0);
    Image1->resize(Image1->pixmap().size());
    // The window is exactly the picture's size.
    setFixedSize(Image1->size());

    Label1 = new QLabel(QStringLiteral("Loading please wait...."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font = Label1->font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 128));
    Label1->setPalette(palette);
    Label1->adjustSize();
    Label1->move(8, DesignedLabelTop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    // The window may not be on a screen yet, in which case it stays where it was created.
    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void TForm2::setMainWindow(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
}

void TForm2::FormActivate()
{
    // Activation can come more than once, but the blocking fade sequence must run only once.
    if (m_activated) {
        return;
    }
    m_activated = true;
    placeLoadingLabel();
    for (int alpha = 0; alpha < 256; alpha += FadeStep) {
        setAlpha(alpha);
        // Without handling pending events here, the opacity changes would not repaint until the
        // whole fade had ended.
        Pacing::processPendingEvents();
        Pacing::pause(FadeStepPause);
    }
    // The loop stops at 250, so full opacity is set here on its own.
    setAlpha(255);
    if (m_playEagle) {
        m_playEagle();
    }
    Pacing::pause(HoldMilliseconds);
    // The fade-out stops at 5, so the window is barely visible, not hidden. The timer closes it
    // one second later.
    for (int alpha = 255; alpha > 1; alpha -= FadeStep) {
        setAlpha(alpha);
        Pacing::processPendingEvents();
        Pacing::pause(FadeStepPause);
    }
    Timer1->start();
}

void TForm2::Timer1Timer()
{
    // Stopping the timer first makes it fire only once.
    Timer1->stop();
    if (m_mainWindow) {
        m_mainWindow->show();
    }
    close();
}

void TForm2::placeLoadingLabel()
{
    const int pictureHeight = Image1->pixmap().height();
    // For example, a picture 400 pixels high puts the label at y = 382, which is 18 pixels above
    // the bottom edge.
    if (pictureHeight > 34) {
        Label1->move(Label1->x(), pictureHeight - 18);
    }
    Label1->move(8, Label1->y());
}

void TForm2::setAlpha(int alpha)
{
    // For example, alpha 128 gives an opacity of about 0.502.
    setWindowOpacity(alpha / 255.0);
}
