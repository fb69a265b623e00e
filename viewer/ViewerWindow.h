#pragma once

#include "cycle/Logs.h"
#include "cycle/OutputSteps.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <QElapsedTimer>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMovie;
class WindowStartState;

// The viewer window: a floating top-level window that shows the picture of the last refresh cycle,
// keeps the proportions of the picture it measured on its first show, and offers stay-on-top,
// transparency and each picture's own proportions from its context menu. It has no parent, so it
// has a task-bar entry of its own and stays on screen when the main window goes to the tray. Closing
// it only hides it.
class ViewerWindow : public QWidget, public ViewerDisplay
{
    Q_OBJECT
public:
    // The sizing commands: the user starts dragging the frame, or the window goes into
    // Qt::WindowMinimized, into Qt::WindowMaximized, or back out of either. However the user gave it
    // (border drag, caption double-click, window menu), a change arrives as one of these.
    enum class WindowCommand
    {
        StartSizing,
        Minimize,
        Maximize,
        Restore,
    };

    // Without the window system's states, Stay On Top sets Qt's flag, which makes a new native window.
    explicit ViewerWindow(Logs& logs, WindowStartState* windowStates = nullptr);
    ~ViewerWindow() override;

    // The display step of the refresh cycle. On failure it writes the error line and the red status
    // and returns false; the cycle then ends and re-arms its timer.
    bool showPicture(const CyclePicture& picture, const PictureShowing& showing) override;

    // Handlers of the window's sizing commands, fed from window-state changes and the end-of-resize
    // detector.
    void windowCommand(WindowCommand command);
    void endUserSizing();

    // The context menu's "Image Size 100%": back to the top left at the measured size.
    void showAtFullSize();

    // "Keep Each Picture's Proportions": each picture is drawn in its own proportions, centred on black
    // in the room the window gives it, instead of stretched into the first picture's proportions.
    // Setting it does not send keepEachPicturesProportionsChosen: that is the user's choice alone.
    void setKeepEachPicturesProportions(bool keep);
    bool keepsEachPicturesProportions() const;

    // The picture's source and time drawn in the window's corner; the tooltip shows them either way.
    void setShowPictureAge(bool show);

    // The outer size minus the client size is read from the window frame; a test without a window
    // manager puts its own frame here. An empty function restores the real frame.
    void setFrameAllowanceSource(std::function<QSize()> source);

    // The outer size measured on the first show of a picture; empty until then.
    QSize fitSize() const { return {m_fitWidth, m_fitHeight}; }
    // The outer size of the window while neither minimized nor maximized, as last recorded.
    QSizeF normalSize() const;
    // The outer size a restore from maximized goes back to.
    QSize restoreSize() const { return {m_restoreWidth, m_restoreHeight}; }
    // Between the start of the user's sizing drag and its end.
    bool isUserSizing() const { return m_userSizing; }

Q_SIGNALS:
    // A double-click on the window or its picture: Quick Snap.
    void quickSnapRequested();
    // The user (or the program) closed the window; "Display in a window" is to be unticked.
    void closedByUser();
    // The context menu's "Time-lapse…".
    void timeLapseRequested();
    // The user ticked or unticked "Keep Each Picture's Proportions"; the setting is to be stored.
    void keepEachPicturesProportionsChosen(bool keep);
    // The window is fitted to the first picture (firstShow is done with), or to a changed source.
    void firstShowDone();
    void sourceChangeShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // How long the window's size must stay still before a user's sizing drag counts as ended.
    static constexpr int SizingEndDelay = 300;

    void applyStayOnTop();
    void applyKeepEachPicturesProportions();
    void showAge();
    void fitToPicture(QLabel* shownPicture, bool firstShow, bool sourceChanged);
    void handleWindowCommand(WindowCommand command, QSize outerBefore, bool maximizedBefore);
    void reportLoadFailure(const QString& message, bool animated, const PictureShowing& showing);
    bool loadStillPicture(const CyclePicture& picture, const PictureShowing& showing);
    bool loadAnimation(const CyclePicture& firstFrame, const PictureShowing& showing);
    void resetOptions();
    void setStayOnTop(bool on);
    void setAlpha(int alpha);
    void stretchPicture(QLabel* picture, QSize outer);
    void stretchBothPictures(QSize outer);
    QSize naturalSize(const QLabel* picture) const;
    void updateAnimationRunning();
    void clearAnimation();

    // The window's frame, not its client area, at the top left of the screen.
    void placeAtTopLeft();
    QSize frameAllowance() const;
    QSize outerSize() const;
    void resizeClient(QSize client);
    void setOuterWidth(int width);
    void setOuterHeight(int height);
    void setClientWidth(int width);
    void setClientHeight(int height);
    bool isOwnResize(QSize client);
    void cancelUserSizing();

    QLabel* m_stillPicture = nullptr;
    QLabel* m_animation = nullptr;
    QWidget* m_ageLabel = nullptr;
    bool m_showPictureAge = false;
    // The picture on show's source and time, for its age.
    QString m_ageSourceTitle;
    QDateTime m_agePictureTime;
    QMenu* m_contextMenu = nullptr;
    QAction* m_stayOnTopAction = nullptr;
    QAction* m_keepProportionsAction = nullptr;
    std::array<QAction*, 10> m_transparencyItems{};

    long double m_normalHeight = 0;
    long double m_normalWidth = 0;
    std::int32_t m_fitHeight = 0;
    std::int32_t m_fitWidth = 0;
    bool m_userSizing = false;
    std::int32_t m_restoreWidth = 0;
    std::int32_t m_restoreHeight = 0;

    Logs& m_logs;
    WindowStartState* m_windowStates = nullptr;
    std::function<QSize()> m_frameAllowanceSource;
    std::unique_ptr<QMovie> m_movie;
    QSize m_animationNaturalSize;
    QSize m_stillNaturalSize;
    bool m_stillAutoSize = true;
    bool m_animationAutoSize = true;

    // The end-of-resize detector. Resizes the window makes itself are recognised by their sizes,
    // because the window system may report them later than the call that asked for them.
    QTimer m_sizingEndTimer;
    QList<QSize> m_ownSizes;
    QElapsedTimer m_ownSizesAge;
    QSize m_lastNormalOuter;
    QSize m_outerBeforeSizing;
    QElapsedTimer m_lastStateChange;
};
