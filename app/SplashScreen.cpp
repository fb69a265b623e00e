#include "app/SplashScreen.h"

#include "app/WindowFade.h"
#include "platform/Pacing.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int HoldMilliseconds = 5000;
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
    setWindowOpacity(0.0);
    setEnabled(false);

    picture = new SplashPicture(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.gif")));
    picture->move(0, 0);
    picture->resize(picture->pixmap().size());
    setFixedSize(picture->size());

    loadingLabel = new QLabel(QStringLiteral("Loading please wait...."), this);
    loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    QFont font = loadingLabel->font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    loadingLabel->setFont(font);
    QPalette palette = loadingLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 128));
    loadingLabel->setPalette(palette);
    loadingLabel->adjustSize();
    loadingLabel->move(8, DesignedLabelTop);

    handOverTimer = new QTimer(this);
    handOverTimer->setObjectName(QStringLiteral("handOverTimer"));
    handOverTimer->setInterval(1000);
    connect(handOverTimer, &QTimer::timeout, this, &SplashScreen::handOver);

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
    if (m_activated) {
        return;
    }
    m_activated = true;
    placeLoadingLabel();
    fadeWindowIn(*this);
    if (m_playEagle) {
        m_playEagle();
    }
    Pacing::pause(HoldMilliseconds);
    fadeWindowOut(*this);
    handOverTimer->start();
}

void SplashScreen::handOver()
{
    handOverTimer->stop();
    if (m_mainWindow) {
        m_mainWindow->show();
    }
    close();
}

void SplashScreen::placeLoadingLabel()
{
    const int pictureHeight = picture->pixmap().height();
    if (pictureHeight > 34) {
        loadingLabel->move(loadingLabel->x(), pictureHeight - 18);
    }
    loadingLabel->move(8, loadingLabel->y());
}
