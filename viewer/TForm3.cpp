/*
 * A floating viewer window that shows the cycle's current picture, either a still in Image1 or a
 * GIF in RxGIFAnimator1, and keeps the window in the picture's proportions as it is dragged,
 * maximized, minimized and restored. showPicture reads the shared CycleState flags: a first show
 * measures the picture and records the 100% outer size in FitWidth and FitHeight, and a source
 * change refits the current size. Window-system events are turned into system-command codes for
 * handleSystemCommand and exitSizeMove, which keep NormalWidth/NormalHeight and
 * RestoreWidth/RestoreHeight across state changes. Sizes the window sets itself are remembered
 * briefly, so resizeEvent can tell them from a drag on the frame.
 */
#include "TForm3.h"

#include "AspectFit.h"
#include "Pacing.h"
#include "PictureLoader.h"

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
    {"N01", "0% Not (Transparent)", 255},
    {"N101", "10%", 229},
    {"N201", "20%", 204},
    {"N301", "30%", 179},
    {"N401", "40%", 153},
    {"N501", "50%", 128},
    {"N601", "60%", 102},
    {"N701", "70%", 78},
    {"N801", "80%", 51},
    {"N901", "90%", 26},
}};

// Milliseconds for which a size set by resizeClient counts as the program's own. After that the
// list is emptied, so a later drag to the same size counts as the user's.
constexpr int OwnSizesLifetime = 1000;
// The number of recent own sizes kept; the oldest one goes first.
constexpr qsizetype OwnSizesKept = 8;

constexpr Qt::WindowStates NotNormalStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

TForm3::TForm3(CycleState& state, Settings& settings, Logs& logs)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_state(state), m_settings(settings), m_logs(logs)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Please Wait..."));
    // The program lives on in the tray: closing this window must never end it.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette blackPalette = palette();
    blackPalette.setColor(QPalette::Window, Qt::black);
    setPalette(blackPalette);
    setAutoFillBackground(true);

    // Both picture controls let the mouse through, so a double-click or a right click on the picture
    // reaches the window.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 185, 89);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    RxGIFAnimator1 = new QLabel(this);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    RxGIFAnimator1->setGeometry(0, 0, 25, 25);
    RxGIFAnimator1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RxGIFAnimator1->setAttribute(Qt::WA_TransparentForMouseEvents);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    StayOnTop1 = PopupMenu1->addAction(QStringLiteral("Stay On Top"));
    StayOnTop1->setObjectName(QStringLiteral("StayOnTop1"));
    StayOnTop1->setCheckable(true);
    connect(StayOnTop1, &QAction::triggered, this, &TForm3::StayOnTop1Click);
    N1001 = PopupMenu1->addAction(QStringLiteral("Image Size 100%"));
    N1001->setObjectName(QStringLiteral("N1001"));
    connect(N1001, &QAction::triggered, this, &TForm3::N1001Click);
    AlphaBlend1 = PopupMenu1->addMenu(QStringLiteral("Transparency"));
    AlphaBlend1->setObjectName(QStringLiteral("AlphaBlend1"));
    auto* transparencyGroup = new QActionGroup(AlphaBlend1);
    transparencyGroup->setExclusive(true);
    for (std::size_t index = 0; index < TransparencyItems.size(); ++index) {
        const TransparencyItem& item = TransparencyItems[index];
        QAction* action = AlphaBlend1->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        transparencyGroup->addAction(action);
        const int alpha = item.alpha;
        // Each action captures its own alpha, so the handler needs no lookup of which item fired.
        connect(action, &QAction::triggered, this, [this, alpha] { setAlphaValue(alpha); });
        m_transparencyItems[index] = action;
    }
    // The group is exclusive, so checking the first item unchecks the rest, matching the full
    // opacity set next.
    m_transparencyItems[0]->setChecked(true);
    setWindowOpacity(1.0);

    m_sizingEndTimer.setSingleShot(true);
    m_sizingEndTimer.setInterval(SizingEndDelay);
    connect(&m_sizingEndTimer, &QTimer::timeout, this, &TForm3::exitSizeMove);

    // Qt paints every widget through a back buffer, so the window is double-buffered already.
    resizeClient(QSize(185, 89));
    // Centres the window on its screen using the client rect.
    move(screen()->geometry().center() - rect().center());
}

TForm3::~TForm3() = default;

bool TForm3::showPicture()
{
    if (!isVisible()) {
        // The window system places a window as it maps it and can drop a move that arrives while the
        // mapping is under way, so a window that is to go to the top left is put there before it
        // appears.
        if (m_state.FirstShow != 0) {
            move(0, 0);
        }
        show();
    }
    setWindowTitle(m_state.SourceLine);
    const bool animation = m_state.ImageExt == QLatin1String("GIF");
    QLabel* control = animation ? RxGIFAnimator1 : Image1;
    // A first show puts stay-on-top and transparency back to their defaults and moves the window
    // to the top left once more, now that it is shown.
    if (m_state.FirstShow != 0) {
        resetOptions();
        move(0, 0);
    }
    // Only one control is visible at a time; the other is emptied, and any running movie is
    // destroyed before a new one is made.
    if (animation) {
        Image1->hide();
        Image1->clear();
        clearAnimation();
        RxGIFAnimator1->show();
    } else {
        clearAnimation();
        RxGIFAnimator1->hide();
        Image1->clear();
        Image1->show();
    }
    // On failure the error has been logged and FirstShow stays set, so the next picture that loads
    // is again treated as a first show.
    const bool loaded = animation ? loadAnimation() : loadStillPicture();
    if (!loaded) {
        return false;
    }
    control->repaint();
    repaint();
    Pacing::processPendingEvents();

    if (m_state.FirstShow != 0) {
        m_state.FirstShow = 0;
        // The 100% outer size is the picture's natural size plus the frame. Example: a 640 x 480
        // picture with a frame of 16 x 39 gives FitWidth 656 and FitHeight 519.
        control->resize(naturalSize(control));
        const QSize allowance = frameAllowance();
        FitHeight = allowance.height() + control->height();
        FitWidth = allowance.width() + control->width();
        NormalHeight = FitHeight;
        NormalWidth = FitWidth;
        (animation ? m_animationAutoSize : m_stillAutoSize) = false;
        setClientHeight(FitHeight - allowance.height());
        setClientWidth(FitWidth - allowance.width());
    }
    if (m_state.SourceChanged != 0) {
        m_state.SourceChanged = 0;
        const QSize outer = outerSize();
        // Keeps the current outer size but reshapes it to the fit proportions; when AspectFit
        // returns nothing, the window stays as it is.
        if (const auto fit = AspectFit(FitWidth, FitHeight, outer.width(), outer.height())) {
            setOuterHeight(fit->height());
            setOuterWidth(fit->width());
            sizeControl(control, *fit);
        }
    }
    return true;
}

bool TForm3::loadStillPicture()
{
    const LoadedPicture picture = PictureLoader::loadStill(m_state.LocalFile);
    if (!picture.loaded()) {
        reportLoadFailure(picture.error, false);
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(picture.image));
    if (m_stillAutoSize) {
        Image1->resize(naturalSize(Image1));
    }
    return true;
}

bool TForm3::loadAnimation()
{
    const LoadedPicture firstFrame = PictureLoader::loadFirstFrame(m_state.LocalFile);
    if (!firstFrame.loaded()) {
        reportLoadFailure(firstFrame.error, true);
        return false;
    }
    // naturalSize reports this first-frame size for the animation control while a movie is loaded.
    m_animationNaturalSize = firstFrame.image.size();
    m_movie = std::make_unique<QMovie>(m_state.LocalFile);
    QMovie* movie = m_movie.get();
    // A GIF without a loop count plays once; the viewer loops every animation. A single frame has
    // nothing to loop and would only spin.
    connect(
        movie, &QMovie::finished, movie,
        [movie] {
            // The connection is queued, so the restart runs from the event loop rather than inside
            // the movie's own finished emission.
            if (movie->frameCount() != 1) {
                movie->start();
            }
        },
        Qt::QueuedConnection);
    RxGIFAnimator1->setMovie(movie);
    movie->start();
    if (m_animationAutoSize) {
        RxGIFAnimator1->resize(naturalSize(RxGIFAnimator1));
    }
    return true;
}

void TForm3::clearAnimation()
{
    RxGIFAnimator1->clear();
    // Clearing the label first detaches the movie before unique_ptr destroys it.
    m_movie.reset();
}

void TForm3::reportLoadFailure(const QString& message, bool animation)
{
    const QString closing = animation ? QStringLiteral("] Error loading image in window.")
                                      : QStringLiteral("] Error loading image in window. ");
    m_logs.AddErrorLine(timeStamp() + message + QLatin1Char('[') + m_state.ResultText + closing);
    m_logs.SetStatus(QStringLiteral("Error loading in window image: ") + m_state.SourceTitle,
                     StatusColour::Red);
}

QSize TForm3::naturalSize(const QLabel* control) const
{
    if (control == RxGIFAnimator1) {
        // Without a movie the animation control has no natural size and reports 0 x 0.
        return m_movie ? m_animationNaturalSize : QSize(0, 0);
    }
    return Image1->pixmap().size();
}

void TForm3::systemCommand(unsigned command)
{
    // Takes the outer size and maximized state now, before the command changes them.
    handleSystemCommand(command, outerSize(), isMaximized());
}

void TForm3::handleSystemCommand(unsigned command, QSize outerBefore, bool maximizedBefore)
{
    switch (command & SystemCommandMask) {
    case SizeCommand:
        UserSizing = true;
        break;
    case MaximizeCommand:
        // Keeps the outer size from before maximizing so that a restore from maximized can return
        // to it.
        RestoreWidth = outerBefore.width();
        RestoreHeight = outerBefore.height();
        if (FitWidth > 0 && FitHeight > 0) {
            const QRect screenRect = screen()->geometry();
            // Both controls are scaled to the aspect fit of the whole screen, while
            // NormalWidth/NormalHeight keep the size from before maximizing.
            if (const auto fit = AspectFit(FitWidth, FitHeight, screenRect.width(), screenRect.height())) {
                NormalHeight = outerBefore.height();
                NormalWidth = outerBefore.width();
                sizeBothControls(*fit);
            }
        }
        break;
    case RestoreCommand: {
        // Leaving maximized returns to the size kept at maximize; leaving minimized uses the last
        // normal size.
        const QSize target = maximizedBefore ? QSize(RestoreWidth, RestoreHeight)
                                             : QSize(static_cast<std::int32_t>(NormalWidth),
                                                     static_cast<std::int32_t>(NormalHeight));
        if (FitWidth > 0 && FitHeight > 0) {
            if (const auto fit = AspectFit(FitWidth, FitHeight, target.width(), target.height())) {
                sizeBothControls(*fit);
            }
        }
        break;
    }
    case MinimizeCommand:
        // Records the size to come back to. changeEvent passes the maximized size when the window
        // was maximized before minimizing.
        NormalWidth = outerBefore.width();
        NormalHeight = outerBefore.height();
        break;
    default:
        break;
    }
}

void TForm3::exitSizeMove()
{
    if (UserSizing) {
        const QSize outer = outerSize();
        const int width = outer.width();
        const int height = outer.height();
        // The window is refitted only when the drag left it at least MinimumFitWidth wide and
        // changed it from the last fitted size. It then snaps to the aspect fit of the dragged
        // size, which becomes the new normal size.
        if (width >= MinimumFitWidth && FitWidth > 0 && FitHeight > 0 &&
            (height != NormalHeight || width != NormalWidth)) {
            if (const auto fit = AspectFit(FitWidth, FitHeight, width, height)) {
                setOuterWidth(fit->width());
                setOuterHeight(fit->height());
                NormalHeight = fit->height();
                NormalWidth = fit->width();
                sizeBothControls(*fit);
            }
        }
    }
    // Cleared on every path, so the next drag starts fresh.
    UserSizing = false;
}

void TForm3::N1001Click()
{
    // The window returns to the top left and the normal size is set to the 100% size even before a
    // picture has been measured.
    move(0, 0);
    NormalHeight = FitHeight;
    NormalWidth = FitWidth;
    // Before a picture has been measured there is no 100% size; the window keeps its size.
    if (FitWidth <= 0 || FitHeight <= 0) {
        return;
    }
    const QSize allowance = frameAllowance();
    const int clientHeight = FitHeight - allowance.height();
    const int clientWidth = FitWidth - allowance.width();
    setClientHeight(clientHeight);
    setClientWidth(clientWidth);
    // Both controls are sized so that a switch between still and animation keeps the 100% size.
    Image1->resize(clientWidth, clientHeight);
    RxGIFAnimator1->resize(clientWidth, clientHeight);
}

void TForm3::StayOnTop1Click()
{
    setStayOnTop(StayOnTop1->isChecked());
}

void TForm3::resetOptions()
{
    StayOnTop1->setChecked(false);
    setStayOnTop(false);
    setAlphaValue(255);
    m_transparencyItems[0]->setChecked(true);
}

void TForm3::setStayOnTop(bool on)
{
    // Returns early when the flag already matches, which avoids hiding and showing the window
    // again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    // Changing the flags hides the window; it comes back in the same place and size.
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    // size() is the client size, which resizeClient expects.
    const QSize client = size();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(position);
    resizeClient(client);
    if (wasVisible) {
        show();
    }
}

void TForm3::setAlphaValue(int alpha)
{
    // Maps 0 to 255 onto opacity 0.0 to 1.0; 255 is fully opaque.
    setWindowOpacity(alpha / 255.0);
}

void TForm3::sizeControl(QLabel* control, QSize outer)
{
    // Scaled contents stretch the pixmap or movie over the whole control, so a refitted window
    // shows the whole picture.
    control->setScaledContents(true);
    const QSize allowance = frameAllowance();
    control->resize(outer.width() - allowance.width(), outer.height() - allowance.height());
}

void TForm3::sizeBothControls(QSize outer)
{
    sizeControl(Image1, outer);
    sizeControl(RxGIFAnimator1, outer);
}

void TForm3::setFrameAllowanceSource(std::function<QSize()> source)
{
    // A supplied source replaces the measured frame in every size calculation.
    m_frameAllowanceSource = std::move(source);
}

QSize TForm3::frameAllowance() const
{
    if (m_frameAllowanceSource) {
        return m_frameAllowanceSource();
    }
    // Without a source, the frame is the difference between the frame geometry and the client
    // size.
    return frameGeometry().size() - size();
}

QSize TForm3::outerSize() const
{
    return size() + frameAllowance();
}

void TForm3::resizeClient(QSize client)
{
    // A client area of no pixels would take the window off the screen for good; one pixel keeps it.
    const QSize bounded = client.expandedTo(QSize(1, 1));
    // The age timer restarts with each own resize, so once the newest entry is older than
    // OwnSizesLifetime, every entry is dropped together.
    if (m_ownSizesAge.isValid() && m_ownSizesAge.elapsed() > OwnSizesLifetime) {
        m_ownSizes.clear();
    }
    if (m_ownSizes.size() >= OwnSizesKept) {
        m_ownSizes.removeFirst();
    }
    // Recorded before resize(), so the resizeEvent it may send already finds this size in the
    // list.
    m_ownSizes.append(bounded);
    m_ownSizesAge.start();
    resize(bounded);
    // Only a normal window's size is kept as the size to return to; a minimized, maximized or
    // full-screen size would overwrite it.
    if ((windowState() & NotNormalStates) == 0) {
        m_lastNormalOuter = outerSize();
    }
}

void TForm3::setOuterWidth(int width)
{
    // Converts outer to client by taking off the horizontal frame, and keeps the current client
    // height.
    resizeClient(QSize(width - frameAllowance().width(), height()));
}

void TForm3::setOuterHeight(int height)
{
    resizeClient(QSize(width(), height - frameAllowance().height()));
}

void TForm3::setClientWidth(int width)
{
    resizeClient(QSize(width, height()));
}

void TForm3::setClientHeight(int height)
{
    resizeClient(QSize(width(), height));
}

bool TForm3::isOwnResize(QSize client)
{
    if (m_ownSizesAge.isValid() && m_ownSizesAge.elapsed() > OwnSizesLifetime) {
        m_ownSizes.clear();
    }
    // Only an exact client size match counts as an own resize.
    return m_ownSizes.contains(client);
}

void TForm3::cancelUserSizing()
{
    // Only while a drag is under way: its resizes belonged to the state change, so the flag is
    // dropped and the last normal size goes back to the one from before the drag.
    if (m_sizingEndTimer.isActive()) {
        m_sizingEndTimer.stop();
        UserSizing = false;
        m_lastNormalOuter = m_outerBeforeSizing;
    }
}

void TForm3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((windowState() & NotNormalStates) != 0) {
        return;
    }
    // Resizes that neither the program made nor a window-state change caused are the user's drag on
    // the frame. The drag counts as ended once the size has been still for a moment.
    const bool afterStateChange = m_lastStateChange.isValid() && m_lastStateChange.elapsed() < SizingEndDelay;
    if (isVisible() && !afterStateChange && !isOwnResize(event->size())) {
        // The first resize of a drag keeps the size from before it and raises the size command;
        // each later resize restarts the timer, so exitSizeMove runs once the size has stayed the
        // same for SizingEndDelay.
        if (!m_sizingEndTimer.isActive()) {
            m_outerBeforeSizing = m_lastNormalOuter;
            systemCommand(SizeCommand);
        }
        m_sizingEndTimer.start();
    }
    // Updated for every resize in the normal state, so changeEvent always has the latest normal
    // size.
    m_lastNormalOuter = outerSize();
}

void TForm3::changeEvent(QEvent* event)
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
    // Falls back to the current size when no normal size has been recorded yet.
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

void TForm3::closeEvent(QCloseEvent* event)
{
    // Only the setting in memory changes; the settings file keeps the last applied value.
    m_settings.displayinfloatingwindow = QStringLiteral("0");
    Q_EMIT closedByUser();
    QWidget::closeEvent(event);
}

void TForm3::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only a left double-click asks for a quick snap; the event still goes on to QWidget.
        Q_EMIT quickSnapRequested();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TForm3::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens at the cursor's screen position; the event is not passed on.
    PopupMenu1->popup(event->globalPos());
}
