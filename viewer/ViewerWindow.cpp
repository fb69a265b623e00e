#include "viewer/ViewerWindow.h"

#include "cycle/CyclePicture.h"
#include "picture/PictureAge.h"
#include "platform/WindowOpacity.h"
#include "platform/WindowStartState.h"
#include "viewer/AspectFit.h"
#include "viewer/WindowFraming.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

struct TransparencyItem
{
    const char* name;
    const char* caption;
    int alpha;
};

// The alpha values follow no formula (30% is 179, 70% is 78); they are the menu's own.
constexpr std::array<TransparencyItem, 10> TransparencyItems = {{
    {"transparency0", "0% Not (Transparent)", 255},
    {"transparency10", "10%", 229},
    {"transparency20", "20%", 204},
    {"transparency30", "30%", 179},
    {"transparency40", "40%", 153},
    {"transparency50", "50%", 128},
    {"transparency60", "60%", 102},
    {"transparency70", "70%", 78},
    {"transparency80", "80%", 51},
    {"transparency90", "90%", 26},
}};

constexpr int OwnSizesLifetime = 1000;
constexpr qsizetype OwnSizesKept = 8;

constexpr Qt::WindowStates NotNormalStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The still picture, held once at no more than the screens show and drawn at the size it stands for:
// stretched over the label, or at the picture's natural size where the label does not stretch it, or
// in its own proportions on black where the user keeps each picture's proportions. QLabel's own
// stretching would keep two more copies of the picture, one as large as the label.
// The picture is resampled once for the place it takes, whenever the picture, the label's size or
// the way of drawing changes, so that a repaint (a menu closing over the window, an age label's
// minute) only copies pixels.
class StillPictureLabel final : public QLabel
{
public:
    explicit StillPictureLabel(QWidget* parent) : QLabel(parent) {}

    void setPicture(const QImage& picture, QSize naturalSize)
    {
        m_naturalSize = naturalSize;
        setPixmap(QPixmap::fromImage(picture));
        fitToLabel();
    }

    void setKeepProportions(bool keep)
    {
        m_keepProportions = keep;
        fitToLabel();
        update();
    }

    // Brings the resampled picture up to date with the label; does nothing where it already is. A
    // hidden label keeps none: it is made when the label shows.
    void fitToLabel()
    {
        const QPixmap picture = pixmap();
        const QRect area = contentsRect();
        QRect target = area;
        if (m_keepProportions) {
            target = letterbox(m_naturalSize, area.size()).translated(area.topLeft());
        } else if (!hasScaledContents()) {
            target = QStyle::alignedRect(layoutDirection(), alignment(), m_naturalSize, area);
        }
        // Only the part on show is kept: a picture at its natural size may be larger than the label,
        // and the label larger than the window while the window fits itself to a new picture.
        const QRect inWindow(mapFromParent(QPoint(0, 0)), parentWidget()->size());
        const QRect shown = target.intersected(area).intersected(inWindow);
        const qreal ratio = devicePixelRatioF();
        if (picture.isNull() || shown.isEmpty() || !isVisible()) {
            m_fitted = QPixmap();
            return;
        }
        if (!m_fitted.isNull() && m_fittedFrom == picture.cacheKey() && m_fittedAt == shown &&
            m_fitted.devicePixelRatio() == ratio) {
            return;
        }
        const double horizontal = double(picture.width()) / target.width();
        const double vertical = double(picture.height()) / target.height();
        const QRect part =
            QRectF((shown.left() - target.left()) * horizontal, (shown.top() - target.top()) * vertical,
                   shown.width() * horizontal, shown.height() * vertical)
                .toAlignedRect()
                .intersected(picture.rect());
        const QPixmap source = part == picture.rect() ? picture : picture.copy(part);
        const QSize pixels = (QSizeF(shown.size()) * ratio).toSize();
        m_fitted = source.size() == pixels
                       ? source
                       : source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_fitted.setDevicePixelRatio(ratio);
        m_fittedFrom = picture.cacheKey();
        m_fittedAt = shown;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        if (!m_fitted.isNull()) {
            QPainter(this).drawPixmap(m_fittedAt.topLeft(), m_fitted);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fitToLabel();
    }

    void showEvent(QShowEvent* event) override
    {
        QLabel::showEvent(event);
        fitToLabel();
    }

    void hideEvent(QHideEvent* event) override
    {
        QLabel::hideEvent(event);
        m_fitted = QPixmap();
    }

private:
    QSize m_naturalSize;
    bool m_keepProportions = false;
    QPixmap m_fitted;
    qint64 m_fittedFrom = 0;
    QRect m_fittedAt;
};

// The animation, played by QLabel, which can only stretch it; in each picture's own proportions it
// draws the movie's frames itself, and then every frame repaints the whole label, bars included.
class AnimationLabel final : public QLabel
{
public:
    explicit AnimationLabel(QWidget* parent) : QLabel(parent) {}

    void play(QMovie* movie)
    {
        setMovie(movie);
        connect(movie, &QMovie::frameChanged, this, [this] {
            if (m_keepProportions) {
                update();
            }
        });
    }

    void setKeepProportions(bool keep)
    {
        m_keepProportions = keep;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_keepProportions || movie() == nullptr) {
            QLabel::paintEvent(event);
            return;
        }
        const QPixmap frame = movie()->currentPixmap();
        if (frame.isNull()) {
            return;
        }
        const QRect area = contentsRect();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(letterbox(frame.size(), area.size()).translated(area.topLeft()), frame);
    }

private:
    bool m_keepProportions = false;
};

// The picture's age over whichever picture shows, in the window's top right corner, sized with the
// window. Empty, it draws nothing.
class AgeLabel final : public QWidget
{
public:
    explicit AgeLabel(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setText(const QString& text)
    {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_text.isEmpty()) {
            return;
        }
        QPainter painter(this);
        PictureAge::drawLabel(painter, rect(), m_text, PictureAge::labelFont());
    }

private:
    QString m_text;
};

} // namespace

ViewerWindow::ViewerWindow(Logs& logs, WindowStartState* windowStates)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_logs(logs), m_windowStates(windowStates)
{
    setObjectName(QStringLiteral("viewerWindow"));
    setWindowTitle(QStringLiteral("Please Wait..."));
    // The program lives on in the tray: closing this window must never end it.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette blackPalette = palette();
    blackPalette.setColor(QPalette::Window, Qt::black);
    setPalette(blackPalette);
    setAutoFillBackground(true);

    // Both picture labels let the mouse through, so a double-click or a right click on the picture
    // reaches the window.
    m_stillPicture = new StillPictureLabel(this);
    m_stillPicture->setObjectName(QStringLiteral("stillPicture"));
    m_stillPicture->setGeometry(0, 0, 185, 89);
    m_stillPicture->setAlignment(Qt::AlignCenter);
    m_stillPicture->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_animation = new AnimationLabel(this);
    m_animation->setObjectName(QStringLiteral("animation"));
    m_animation->setGeometry(0, 0, 25, 25);
    m_animation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_animation->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_ageLabel = new AgeLabel(this);
    m_ageLabel->setObjectName(QStringLiteral("ageLabel"));

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    m_stayOnTopAction = m_contextMenu->addAction(QStringLiteral("Stay On Top"));
    m_stayOnTopAction->setObjectName(QStringLiteral("stayOnTopAction"));
    m_stayOnTopAction->setCheckable(true);
    connect(m_stayOnTopAction, &QAction::triggered, this, &ViewerWindow::applyStayOnTop);
    QAction* fullSizeAction = m_contextMenu->addAction(QStringLiteral("Image Size 100%"));
    fullSizeAction->setObjectName(QStringLiteral("fullSizeAction"));
    connect(fullSizeAction, &QAction::triggered, this, &ViewerWindow::showAtFullSize);
    m_keepProportionsAction = m_contextMenu->addAction(QStringLiteral("Keep Each Picture's Proportions"));
    m_keepProportionsAction->setObjectName(QStringLiteral("keepProportionsAction"));
    m_keepProportionsAction->setCheckable(true);
    connect(m_keepProportionsAction, &QAction::triggered, this,
            &ViewerWindow::applyKeepEachPicturesProportions);
    QMenu* transparencyMenu = m_contextMenu->addMenu(QStringLiteral("Transparency"));
    transparencyMenu->setObjectName(QStringLiteral("transparencyMenu"));
    auto* transparencyGroup = new QActionGroup(transparencyMenu);
    transparencyGroup->setExclusive(true);
    for (std::size_t index = 0; index < TransparencyItems.size(); ++index) {
        const TransparencyItem& item = TransparencyItems[index];
        QAction* action = transparencyMenu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        transparencyGroup->addAction(action);
        const int alpha = item.alpha;
        connect(action, &QAction::triggered, this, [this, alpha] { setAlpha(alpha); });
        m_transparencyItems[index] = action;
    }
    m_transparencyItems[0]->setChecked(true);
    setAlpha(255);
    m_contextMenu->addSeparator();
    QAction* timeLapseAction = m_contextMenu->addAction(QStringLiteral("Time-lapse\u2026"));
    timeLapseAction->setObjectName(QStringLiteral("viewerTimeLapseAction"));
    connect(timeLapseAction, &QAction::triggered, this, &ViewerWindow::timeLapseRequested);

    m_sizingEndTimer.setSingleShot(true);
    m_sizingEndTimer.setInterval(SizingEndDelay);
    connect(&m_sizingEndTimer, &QTimer::timeout, this, &ViewerWindow::endUserSizing);

    // Qt paints every widget through a back buffer, so the window is double-buffered already.
    resizeClient(QSize(185, 89));
    // A new picture must not take the keyboard from whatever the user is typing into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (!WindowFraming::windowSystemPlacesWindows()) {
        move(screen()->geometry().center() - rect().center());
    }
}

ViewerWindow::~ViewerWindow() = default;

QSizeF ViewerWindow::normalSize() const
{
    return {static_cast<qreal>(m_normalWidth), static_cast<qreal>(m_normalHeight)};
}

bool ViewerWindow::showPicture(const CyclePicture& picture, const PictureShowing& showing)
{
    if (!isVisible()) {
        // The window system places a window as it maps it and can drop a move that arrives while the
        // mapping is under way, so a window that is to go to the top left is put there before it
        // appears: the window manager then puts the frame, not the client area, at that point.
        if (showing.firstShow) {
            placeAtTopLeft();
        }
        show();
    }
    setWindowTitle(showing.sourceLine);
    // An animated WebP (such as a saved time-lapse) plays like a GIF; a still one is a movie of one frame.
    const bool animated =
        showing.imageType == QLatin1String("GIF") || showing.imageType == QLatin1String("WEBP");
    QLabel* shownPicture = animated ? m_animation : m_stillPicture;
    if (showing.firstShow) {
        resetOptions();
    }
    if (animated) {
        m_stillPicture->hide();
        m_stillPicture->clear();
        clearAnimation();
        m_animation->show();
    } else {
        clearAnimation();
        m_animation->hide();
        m_stillPicture->clear();
        m_stillPicture->show();
    }
    const bool loaded = animated ? loadAnimation(picture, showing) : loadStillPicture(picture, showing);
    if (!loaded) {
        return false;
    }
    m_ageSourceTitle = showing.sourceTitle;
    m_agePictureTime = showing.pictureTime;
    showAge();
    shownPicture->repaint();
    repaint();

    if (showing.firstShow && !isMinimized()) {
        // The fit counts the frame, which is known once the window manager has framed the window:
        // the allowance read before that would be nothing, and every later fit would squash the
        // picture. A minimised window is never exposed and fits at once.
        WindowFraming::whenFramed(*this, [this, shownPicture = QPointer<QLabel>(shownPicture),
                                          sourceChanged = showing.sourceChanged] {
            if (shownPicture) {
                placeAtTopLeft();
                fitToPicture(shownPicture, true, sourceChanged);
            }
        });
    } else {
        fitToPicture(shownPicture, showing.firstShow, showing.sourceChanged);
    }
    return true;
}

void ViewerWindow::fitToPicture(QLabel* shownPicture, bool firstShow, bool sourceChanged)
{
    if (firstShow) {
        Q_EMIT firstShowDone();
        shownPicture->resize(naturalSize(shownPicture));
        const QSize allowance = frameAllowance();
        // A picture larger than the screen would give a window whose frame cannot be reached; it is
        // shown smaller, in its own proportions, and that size counts as its 100%.
        const QSize room = screen()->availableGeometry().size() - allowance;
        const QSize client = fitPictureInto(shownPicture->size(), room);
        m_fitHeight = allowance.height() + client.height();
        m_fitWidth = allowance.width() + client.width();
        m_normalHeight = m_fitHeight;
        m_normalWidth = m_fitWidth;
        (shownPicture == m_animation ? m_animationAutoSize : m_stillAutoSize) = false;
        if (client != shownPicture->size()) {
            stretchPicture(shownPicture, client + allowance);
        }
        setClientHeight(m_fitHeight - allowance.height());
        setClientWidth(m_fitWidth - allowance.width());
    }
    if (sourceChanged) {
        Q_EMIT sourceChangeShown();
        const QSize outer = outerSize();
        if (const auto fit = aspectFit(fitSize(), outer, frameAllowance())) {
            setOuterHeight(fit->height());
            setOuterWidth(fit->width());
            stretchPicture(shownPicture, *fit);
        }
    }
}

void ViewerWindow::showAge()
{
    const QString age = PictureAge::labelText(m_ageSourceTitle, m_agePictureTime);
    setToolTip(age);
    static_cast<AgeLabel*>(m_ageLabel)->setText(m_showPictureAge ? age : QString());
    m_ageLabel->raise();
}

void ViewerWindow::setShowPictureAge(bool show)
{
    m_showPictureAge = show;
    // Before the first picture there is no age to show.
    if (!toolTip().isEmpty()) {
        showAge();
    }
}

bool ViewerWindow::loadStillPicture(const CyclePicture& picture, const PictureShowing& showing)
{
    if (!picture.pictures.ok()) {
        reportLoadFailure(picture.pictures.error, false, showing);
        return false;
    }
    m_stillNaturalSize = picture.pictures.naturalSize;
    static_cast<StillPictureLabel*>(m_stillPicture)->setPicture(picture.pictures.image, m_stillNaturalSize);
    if (m_stillAutoSize) {
        m_stillPicture->resize(naturalSize(m_stillPicture));
    }
    return true;
}

bool ViewerWindow::loadAnimation(const CyclePicture& firstFrame, const PictureShowing& showing)
{
    // The first frame, read as the still pictures are, shows that the player can play the file.
    if (!firstFrame.pictures.ok()) {
        reportLoadFailure(firstFrame.pictures.error, true, showing);
        return false;
    }
    m_animationNaturalSize = firstFrame.pictures.naturalSize;
    m_movie = std::make_unique<QMovie>(firstFrame.file);
    QMovie* movie = m_movie.get();
    // A GIF without a loop count plays once; the viewer loops every animation. A single frame has
    // nothing to loop and would only spin.
    connect(
        movie, &QMovie::finished, this,
        [this, movie] {
            if (movie->frameCount() != 1) {
                movie->start();
                updateAnimationRunning();
            }
        },
        Qt::QueuedConnection);
    static_cast<AnimationLabel*>(m_animation)->play(movie);
    movie->start();
    updateAnimationRunning();
    if (m_animationAutoSize) {
        m_animation->resize(naturalSize(m_animation));
    }
    return true;
}

void ViewerWindow::updateAnimationRunning()
{
    // Frames nobody can see are not decoded: the animation waits on its frame while the window is
    // hidden, minimised or closed.
    if (!m_movie) {
        return;
    }
    const bool seen = isVisible() && !isMinimized();
    if (seen && m_movie->state() == QMovie::Paused) {
        m_movie->setPaused(false);
    } else if (!seen && m_movie->state() == QMovie::Running) {
        m_movie->setPaused(true);
    }
}

void ViewerWindow::clearAnimation()
{
    m_animation->clear();
    m_movie.reset();
}

void ViewerWindow::reportLoadFailure(const QString& message, bool animated, const PictureShowing& showing)
{
    const QString closing = animated ? QStringLiteral(" Error loading image in window.")
                                     : QStringLiteral(" Error loading image in window. ");
    m_logs.addErrorLine(sourceErrorStart(showing.sourceTitle) +
                        messageAndAnswer(message, showing.resultText) + closing);
    m_logs.setStatus(QStringLiteral("Error loading in window image: ") + showing.sourceTitle,
                     StatusColour::Red);
}

QSize ViewerWindow::naturalSize(const QLabel* picture) const
{
    if (picture == m_animation) {
        return m_movie ? m_animationNaturalSize : QSize(0, 0);
    }
    return m_stillPicture->pixmap().isNull() ? QSize(0, 0) : m_stillNaturalSize;
}

void ViewerWindow::windowCommand(WindowCommand command)
{
    handleWindowCommand(command, outerSize(), isMaximized());
}

void ViewerWindow::handleWindowCommand(WindowCommand command, QSize outerBefore, bool maximizedBefore)
{
    switch (command) {
    case WindowCommand::StartSizing:
        m_userSizing = true;
        break;
    case WindowCommand::Maximize:
        m_restoreWidth = outerBefore.width();
        m_restoreHeight = outerBefore.height();
        if (m_fitWidth > 0 && m_fitHeight > 0) {
            const QRect screenRect = screen()->geometry();
            if (const auto fit = aspectFit(fitSize(), screenRect.size(), frameAllowance())) {
                m_normalHeight = outerBefore.height();
                m_normalWidth = outerBefore.width();
                stretchBothPictures(*fit);
            }
        }
        break;
    case WindowCommand::Restore: {
        const QSize target = maximizedBefore ? QSize(m_restoreWidth, m_restoreHeight)
                                             : QSize(static_cast<std::int32_t>(m_normalWidth),
                                                     static_cast<std::int32_t>(m_normalHeight));
        if (m_fitWidth > 0 && m_fitHeight > 0) {
            if (const auto fit = aspectFit(fitSize(), target, frameAllowance())) {
                stretchBothPictures(*fit);
            }
        }
        break;
    }
    case WindowCommand::Minimize:
        m_normalWidth = outerBefore.width();
        m_normalHeight = outerBefore.height();
        break;
    }
}

void ViewerWindow::endUserSizing()
{
    if (m_userSizing) {
        const QSize outer = outerSize();
        const int width = outer.width();
        const int height = outer.height();
        if (width >= MinimumFitWidth && m_fitWidth > 0 && m_fitHeight > 0 &&
            (height != m_normalHeight || width != m_normalWidth)) {
            if (const auto fit = aspectFit(fitSize(), outer, frameAllowance())) {
                setOuterWidth(fit->width());
                setOuterHeight(fit->height());
                m_normalHeight = fit->height();
                m_normalWidth = fit->width();
                stretchBothPictures(*fit);
            }
        }
    }
    m_userSizing = false;
}

void ViewerWindow::showAtFullSize()
{
    placeAtTopLeft();
    m_normalHeight = m_fitHeight;
    m_normalWidth = m_fitWidth;
    // Before a picture has been measured there is no 100% size; the window keeps its size.
    if (m_fitWidth <= 0 || m_fitHeight <= 0) {
        return;
    }
    const QSize allowance = frameAllowance();
    const int clientHeight = m_fitHeight - allowance.height();
    const int clientWidth = m_fitWidth - allowance.width();
    setClientHeight(clientHeight);
    setClientWidth(clientWidth);
    m_stillPicture->resize(clientWidth, clientHeight);
    m_animation->resize(clientWidth, clientHeight);
}

void ViewerWindow::applyStayOnTop()
{
    setStayOnTop(m_stayOnTopAction->isChecked());
}

void ViewerWindow::applyKeepEachPicturesProportions()
{
    const bool keep = m_keepProportionsAction->isChecked();
    setKeepEachPicturesProportions(keep);
    Q_EMIT keepEachPicturesProportionsChosen(keep);
}

void ViewerWindow::setKeepEachPicturesProportions(bool keep)
{
    m_keepProportionsAction->setChecked(keep);
    static_cast<StillPictureLabel*>(m_stillPicture)->setKeepProportions(keep);
    static_cast<AnimationLabel*>(m_animation)->setKeepProportions(keep);
}

bool ViewerWindow::keepsEachPicturesProportions() const
{
    return m_keepProportionsAction->isChecked();
}

// The user's stored choice of proportions is not an option of the picture on show: a new selection
// of sources leaves it as it is.
void ViewerWindow::resetOptions()
{
    m_stayOnTopAction->setChecked(false);
    setStayOnTop(false);
    setAlpha(255);
    m_transparencyItems[0]->setChecked(true);
}

void ViewerWindow::setStayOnTop(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    if (m_windowStates != nullptr && windowHandle() != nullptr &&
        m_windowStates->keepAbove(*windowHandle(), on)) {
        // The window system keeps it above; the widget only records it (see showEvent).
        overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
        return;
    }
    // Changing the flags hides the window; it comes back in the same place and size.
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    const QSize client = size();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(position);
    resizeClient(client);
    if (wasVisible) {
        show();
    }
}

void ViewerWindow::setAlpha(int alpha)
{
    // The menu keeps its choice where the window system cannot make a window translucent.
    if (windowOpacitySupported()) {
        setWindowOpacity(alpha / 255.0);
    }
}

void ViewerWindow::stretchPicture(QLabel* picture, QSize outer)
{
    picture->setScaledContents(true);
    const QSize allowance = frameAllowance();
    picture->resize(outer.width() - allowance.width(), outer.height() - allowance.height());
    // Stretching a still picture shown at its natural size changes how it is drawn even where the
    // label keeps its size.
    if (picture == m_stillPicture) {
        static_cast<StillPictureLabel*>(m_stillPicture)->fitToLabel();
    }
}

void ViewerWindow::stretchBothPictures(QSize outer)
{
    stretchPicture(m_stillPicture, outer);
    stretchPicture(m_animation, outer);
}

void ViewerWindow::setFrameAllowanceSource(std::function<QSize()> source)
{
    m_frameAllowanceSource = std::move(source);
}

void ViewerWindow::placeAtTopLeft()
{
    if (!WindowFraming::windowSystemPlacesWindows()) {
        move(0, 0);
    }
}

QSize ViewerWindow::frameAllowance() const
{
    if (m_frameAllowanceSource) {
        return m_frameAllowanceSource();
    }
    return WindowFraming::frameAllowance(*this);
}

QSize ViewerWindow::outerSize() const
{
    return size() + frameAllowance();
}

void ViewerWindow::resizeClient(QSize client)
{
    // A client area of no pixels would take the window off the screen for good; one pixel keeps it.
    const QSize bounded = client.expandedTo(QSize(1, 1));
    if (m_ownSizesAge.isValid() && m_ownSizesAge.elapsed() > OwnSizesLifetime) {
        m_ownSizes.clear();
    }
    if (m_ownSizes.size() >= OwnSizesKept) {
        m_ownSizes.removeFirst();
    }
    m_ownSizes.append(bounded);
    m_ownSizesAge.start();
    resize(bounded);
    if ((windowState() & NotNormalStates) == 0) {
        m_lastNormalOuter = outerSize();
    }
}

void ViewerWindow::setOuterWidth(int width)
{
    resizeClient(QSize(width - frameAllowance().width(), height()));
}

void ViewerWindow::setOuterHeight(int height)
{
    resizeClient(QSize(width(), height - frameAllowance().height()));
}

void ViewerWindow::setClientWidth(int width)
{
    resizeClient(QSize(width, height()));
}

void ViewerWindow::setClientHeight(int height)
{
    resizeClient(QSize(width(), height));
}

bool ViewerWindow::isOwnResize(QSize client)
{
    if (m_ownSizesAge.isValid() && m_ownSizesAge.elapsed() > OwnSizesLifetime) {
        m_ownSizes.clear();
    }
    return m_ownSizes.contains(client);
}

void ViewerWindow::cancelUserSizing()
{
    if (m_sizingEndTimer.isActive()) {
        m_sizingEndTimer.stop();
        m_userSizing = false;
        m_lastNormalOuter = m_outerBeforeSizing;
    }
}

void ViewerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ageLabel->setGeometry(rect());
    // The still picture keeps only what the window shows of it.
    static_cast<StillPictureLabel*>(m_stillPicture)->fitToLabel();
    if ((windowState() & NotNormalStates) != 0) {
        return;
    }
    // Resizes that neither the program made nor a window-state change caused are the user's drag on
    // the frame. The drag counts as ended once the size has been still for a moment.
    const bool afterStateChange = m_lastStateChange.isValid() && m_lastStateChange.elapsed() < SizingEndDelay;
    if (isVisible() && !afterStateChange && !isOwnResize(event->size())) {
        if (!m_sizingEndTimer.isActive()) {
            m_outerBeforeSizing = m_lastNormalOuter;
            windowCommand(WindowCommand::StartSizing);
        }
        m_sizingEndTimer.start();
    }
    m_lastNormalOuter = outerSize();
}

void ViewerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateAnimationRunning();
    // A window shown anew is a new client to the window manager, which has forgotten that it was
    // kept above; it is asked again once it manages the window.
    if (m_windowStates != nullptr && windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        windowHandle() != nullptr && !(windowHandle()->flags() & Qt::WindowStaysOnTopHint)) {
        WindowFraming::whenFramed(*this, [this] {
            if (isVisible() && windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                m_windowStates->keepAbove(*windowHandle(), true);
            }
        });
    }
}

void ViewerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The window system may hide a minimised window while Qt still counts it visible.
    if (m_movie && m_movie->state() == QMovie::Running) {
        m_movie->setPaused(true);
    }
}

void ViewerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    updateAnimationRunning();
    // The window system reports a state change after the fact: the size before it is the last normal
    // size seen, and a resize that came just before the change belonged to it, not to the user.
    cancelUserSizing();
    m_lastStateChange.start();
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates now = windowState();
    const bool wasMinimized = before.testFlag(Qt::WindowMinimized);
    const bool wasMaximized = before.testFlag(Qt::WindowMaximized);
    const bool isMinimizedNow = now.testFlag(Qt::WindowMinimized);
    const bool isMaximizedNow = now.testFlag(Qt::WindowMaximized);
    const QSize normalBefore = m_lastNormalOuter.isValid() ? m_lastNormalOuter : outerSize();
    if (isMinimizedNow && !wasMinimized) {
        handleWindowCommand(WindowCommand::Minimize, wasMaximized ? outerSize() : normalBefore, wasMaximized);
    } else if (wasMinimized && !isMinimizedNow) {
        handleWindowCommand(WindowCommand::Restore, outerSize(), false);
    } else if (isMaximizedNow && !wasMaximized) {
        handleWindowCommand(WindowCommand::Maximize, normalBefore, false);
    } else if (wasMaximized && !isMaximizedNow) {
        handleWindowCommand(WindowCommand::Restore, outerSize(), true);
    }
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    Q_EMIT closedByUser();
    QWidget::closeEvent(event);
}

void ViewerWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT quickSnapRequested();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ViewerWindow::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->popup(event->globalPos());
}
