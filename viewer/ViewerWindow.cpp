#include "viewer/ViewerWindow.h"

#include "platform/Pacing.h"
#include "viewer/AspectFit.h"
#include "viewer/PictureLoader.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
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

} // namespace

ViewerWindow::ViewerWindow(CycleState& state, Settings& settings, Logs& logs)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_state(state), m_settings(settings), m_logs(logs)
{
    setObjectName(QStringLiteral("viewerWindow"));
    setWindowTitle(QStringLiteral("Please Wait..."));
    // The program lives on in the tray: closing this window must never end it.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette blackPalette = palette();
    blackPalette.setColor(QPalette::Window, Qt::black);
    setPalette(blackPalette);
    setAutoFillBackground(true);

    // Both picture controls let the mouse through, so a double-click or a right click on the picture
    // reaches the window.
    stillPicture = new QLabel(this);
    stillPicture->setObjectName(QStringLiteral("stillPicture"));
    stillPicture->setGeometry(0, 0, 185, 89);
    stillPicture->setAlignment(Qt::AlignCenter);
    stillPicture->setAttribute(Qt::WA_TransparentForMouseEvents);

    animation = new QLabel(this);
    animation->setObjectName(QStringLiteral("animation"));
    animation->setGeometry(0, 0, 25, 25);
    animation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    animation->setAttribute(Qt::WA_TransparentForMouseEvents);

    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    stayOnTopAction = contextMenu->addAction(QStringLiteral("Stay On Top"));
    stayOnTopAction->setObjectName(QStringLiteral("stayOnTopAction"));
    stayOnTopAction->setCheckable(true);
    connect(stayOnTopAction, &QAction::triggered, this, &ViewerWindow::applyStayOnTop);
    fullSizeAction = contextMenu->addAction(QStringLiteral("Image Size 100%"));
    fullSizeAction->setObjectName(QStringLiteral("fullSizeAction"));
    connect(fullSizeAction, &QAction::triggered, this, &ViewerWindow::showAtFullSize);
    transparencyMenu = contextMenu->addMenu(QStringLiteral("Transparency"));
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
        connect(action, &QAction::triggered, this, [this, alpha] { setAlphaValue(alpha); });
        m_transparencyItems[index] = action;
    }
    m_transparencyItems[0]->setChecked(true);
    setWindowOpacity(1.0);

    m_sizingEndTimer.setSingleShot(true);
    m_sizingEndTimer.setInterval(SizingEndDelay);
    connect(&m_sizingEndTimer, &QTimer::timeout, this, &ViewerWindow::exitSizeMove);

    // Qt paints every widget through a back buffer, so the window is double-buffered already.
    resizeClient(QSize(185, 89));
    move(screen()->geometry().center() - rect().center());
}

ViewerWindow::~ViewerWindow() = default;

bool ViewerWindow::showPicture()
{
    if (!isVisible()) {
        // The window system places a window as it maps it and can drop a move that arrives while the
        // mapping is under way, so a window that is to go to the top left is put there before it
        // appears.
        if (m_state.firstShow) {
            move(0, 0);
        }
        show();
    }
    setWindowTitle(m_state.sourceLine);
    const bool animated = m_state.imageType == QLatin1String("GIF");
    QLabel* control = animated ? animation : stillPicture;
    if (m_state.firstShow) {
        resetOptions();
        move(0, 0);
    }
    if (animated) {
        stillPicture->hide();
        stillPicture->clear();
        clearAnimation();
        animation->show();
    } else {
        clearAnimation();
        animation->hide();
        stillPicture->clear();
        stillPicture->show();
    }
    const bool loaded = animated ? loadAnimation() : loadStillPicture();
    if (!loaded) {
        return false;
    }
    control->repaint();
    repaint();
    Pacing::processPendingEvents();

    if (m_state.firstShow) {
        m_state.firstShow = false;
        control->resize(naturalSize(control));
        const QSize allowance = frameAllowance();
        fitHeight = allowance.height() + control->height();
        fitWidth = allowance.width() + control->width();
        normalHeight = fitHeight;
        normalWidth = fitWidth;
        (animated ? m_animationAutoSize : m_stillAutoSize) = false;
        setClientHeight(fitHeight - allowance.height());
        setClientWidth(fitWidth - allowance.width());
    }
    if (m_state.sourceChanged) {
        m_state.sourceChanged = false;
        const QSize outer = outerSize();
        if (const auto fit = aspectFit(fitWidth, fitHeight, outer.width(), outer.height())) {
            setOuterHeight(fit->height());
            setOuterWidth(fit->width());
            sizeControl(control, *fit);
        }
    }
    return true;
}

bool ViewerWindow::loadStillPicture()
{
    const LoadedPicture picture = PictureLoader::loadStill(m_state.localFile);
    if (!picture.loaded()) {
        reportLoadFailure(picture.error, false);
        return false;
    }
    stillPicture->setPixmap(QPixmap::fromImage(picture.image));
    if (m_stillAutoSize) {
        stillPicture->resize(naturalSize(stillPicture));
    }
    return true;
}

bool ViewerWindow::loadAnimation()
{
    const LoadedPicture firstFrame = PictureLoader::loadFirstFrame(m_state.localFile);
    if (!firstFrame.loaded()) {
        reportLoadFailure(firstFrame.error, true);
        return false;
    }
    m_animationNaturalSize = firstFrame.image.size();
    m_movie = std::make_unique<QMovie>(m_state.localFile);
    QMovie* movie = m_movie.get();
    // A GIF without a loop count plays once; the viewer loops every animation. A single frame has
    // nothing to loop and would only spin.
    connect(
        movie, &QMovie::finished, movie,
        [movie] {
            if (movie->frameCount() != 1) {
                movie->start();
            }
        },
        Qt::QueuedConnection);
    animation->setMovie(movie);
    movie->start();
    if (m_animationAutoSize) {
        animation->resize(naturalSize(animation));
    }
    return true;
}

void ViewerWindow::clearAnimation()
{
    animation->clear();
    m_movie.reset();
}

void ViewerWindow::reportLoadFailure(const QString& message, bool animated)
{
    const QString closing = animated ? QStringLiteral("] Error loading image in window.")
                                     : QStringLiteral("] Error loading image in window. ");
    m_logs.addErrorLine(timeStamp() + message + QLatin1Char('[') + m_state.resultText + closing);
    m_logs.setStatus(QStringLiteral("Error loading in window image: ") + m_state.sourceTitle,
                     StatusColour::Red);
}

QSize ViewerWindow::naturalSize(const QLabel* control) const
{
    if (control == animation) {
        return m_movie ? m_animationNaturalSize : QSize(0, 0);
    }
    return stillPicture->pixmap().size();
}

void ViewerWindow::systemCommand(unsigned command)
{
    handleSystemCommand(command, outerSize(), isMaximized());
}

void ViewerWindow::handleSystemCommand(unsigned command, QSize outerBefore, bool maximizedBefore)
{
    switch (command & SystemCommandMask) {
    case SizeCommand:
        userSizing = true;
        break;
    case MaximizeCommand:
        restoreWidth = outerBefore.width();
        restoreHeight = outerBefore.height();
        if (fitWidth > 0 && fitHeight > 0) {
            const QRect screenRect = screen()->geometry();
            if (const auto fit = aspectFit(fitWidth, fitHeight, screenRect.width(), screenRect.height())) {
                normalHeight = outerBefore.height();
                normalWidth = outerBefore.width();
                sizeBothControls(*fit);
            }
        }
        break;
    case RestoreCommand: {
        const QSize target = maximizedBefore ? QSize(restoreWidth, restoreHeight)
                                             : QSize(static_cast<std::int32_t>(normalWidth),
                                                     static_cast<std::int32_t>(normalHeight));
        if (fitWidth > 0 && fitHeight > 0) {
            if (const auto fit = aspectFit(fitWidth, fitHeight, target.width(), target.height())) {
                sizeBothControls(*fit);
            }
        }
        break;
    }
    case MinimizeCommand:
        normalWidth = outerBefore.width();
        normalHeight = outerBefore.height();
        break;
    default:
        break;
    }
}

void ViewerWindow::exitSizeMove()
{
    if (userSizing) {
        const QSize outer = outerSize();
        const int width = outer.width();
        const int height = outer.height();
        if (width >= MinimumFitWidth && fitWidth > 0 && fitHeight > 0 &&
            (height != normalHeight || width != normalWidth)) {
            if (const auto fit = aspectFit(fitWidth, fitHeight, width, height)) {
                setOuterWidth(fit->width());
                setOuterHeight(fit->height());
                normalHeight = fit->height();
                normalWidth = fit->width();
                sizeBothControls(*fit);
            }
        }
    }
    userSizing = false;
}

void ViewerWindow::showAtFullSize()
{
    move(0, 0);
    normalHeight = fitHeight;
    normalWidth = fitWidth;
    // Before a picture has been measured there is no 100% size; the window keeps its size.
    if (fitWidth <= 0 || fitHeight <= 0) {
        return;
    }
    const QSize allowance = frameAllowance();
    const int clientHeight = fitHeight - allowance.height();
    const int clientWidth = fitWidth - allowance.width();
    setClientHeight(clientHeight);
    setClientWidth(clientWidth);
    stillPicture->resize(clientWidth, clientHeight);
    animation->resize(clientWidth, clientHeight);
}

void ViewerWindow::applyStayOnTop()
{
    setStayOnTop(stayOnTopAction->isChecked());
}

void ViewerWindow::resetOptions()
{
    stayOnTopAction->setChecked(false);
    setStayOnTop(false);
    setAlphaValue(255);
    m_transparencyItems[0]->setChecked(true);
}

void ViewerWindow::setStayOnTop(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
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

void ViewerWindow::setAlphaValue(int alpha)
{
    setWindowOpacity(alpha / 255.0);
}

void ViewerWindow::sizeControl(QLabel* control, QSize outer)
{
    control->setScaledContents(true);
    const QSize allowance = frameAllowance();
    control->resize(outer.width() - allowance.width(), outer.height() - allowance.height());
}

void ViewerWindow::sizeBothControls(QSize outer)
{
    sizeControl(stillPicture, outer);
    sizeControl(animation, outer);
}

void ViewerWindow::setFrameAllowanceSource(std::function<QSize()> source)
{
    m_frameAllowanceSource = std::move(source);
}

QSize ViewerWindow::frameAllowance() const
{
    if (m_frameAllowanceSource) {
        return m_frameAllowanceSource();
    }
    return frameGeometry().size() - size();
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
        userSizing = false;
        m_lastNormalOuter = m_outerBeforeSizing;
    }
}

void ViewerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((windowState() & NotNormalStates) != 0) {
        return;
    }
    // Resizes that neither the program made nor a window-state change caused are the user's drag on
    // the frame. The drag counts as ended once the size has been still for a moment.
    const bool afterStateChange = m_lastStateChange.isValid() && m_lastStateChange.elapsed() < SizingEndDelay;
    if (isVisible() && !afterStateChange && !isOwnResize(event->size())) {
        if (!m_sizingEndTimer.isActive()) {
            m_outerBeforeSizing = m_lastNormalOuter;
            systemCommand(SizeCommand);
        }
        m_sizingEndTimer.start();
    }
    m_lastNormalOuter = outerSize();
}

void ViewerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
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
        handleSystemCommand(MinimizeCommand, wasMaximized ? outerSize() : normalBefore, wasMaximized);
    } else if (wasMinimized && !isMinimizedNow) {
        handleSystemCommand(RestoreCommand, outerSize(), false);
    } else if (isMaximizedNow && !wasMaximized) {
        handleSystemCommand(MaximizeCommand, normalBefore, false);
    } else if (wasMaximized && !isMaximizedNow) {
        handleSystemCommand(RestoreCommand, outerSize(), true);
    }
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    // Only the setting in memory changes; the settings file keeps the last applied value.
    m_settings.displayInWindow = QStringLiteral("0");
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
    contextMenu->popup(event->globalPos());
}
