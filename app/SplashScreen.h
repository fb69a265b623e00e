#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;
class TimedSteps;

// The splash window: a borderless picture on top of everything that fades in, plays the eagle's cry,
// holds for five seconds, fades out and then hands over to the main window. It is disabled, so the
// user cannot act on it.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    // playEagle starts the splash sound without waiting for it; empty means silent.
    explicit SplashScreen(std::function<void()> playEagle = {}, QWidget* parent = nullptr);

    // The window the hand-over shows. Start-up sets it as soon as the main window exists, before that
    // window has finished its own creation, because the hand-over may fire in the middle of it.
    void setMainWindow(QWidget* mainWindow);

    // Starts the splash sequence: the label is placed at once, then on timers the fade-in, sound,
    // hold and fade-out, and the hand-over timer. Start-up starts it right after showing the window:
    // activation of a disabled splash window is the window manager's choice, and the program must
    // not wait for it. It runs once.
    void runSequence();

    // The hand-over: runs once, shows the main window and hides the splash.
    void handOver();

Q_SIGNALS:
    // The splash has faded out and the hand-over timer runs.
    void sequenceFinished();

private:
    void placeLoadingLabel();

    QLabel* m_picture = nullptr;
    QLabel* m_loadingLabel = nullptr;
    QTimer* m_handOverTimer = nullptr;
    TimedSteps* m_sequence = nullptr;
    std::function<void()> m_playEagle;
    QPointer<QWidget> m_mainWindow;
    bool m_sequenceStarted = false;
};
