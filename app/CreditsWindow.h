#pragma once

#include <QSize>
#include <QWidget>

class QLabel;
class QRect;
class QTimer;

// The credits window: yellow text on black scrolling slowly upward, on top of all windows and gone
// at the first click, character key or change of focus. It is created once, hidden, and reused.
class CreditsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CreditsWindow(QWidget* parent = nullptr);

    // 0.45 of the work area in each direction, the fraction dropped.
    static QSize sizeForWorkArea(const QRect& workArea);

    // Sizes the window for the work area and lays out the text just below the visible area.
    void layOutForWorkArea(const QRect& workArea);

    // The main menu's "Credits": opens the window with the text entering from the bottom, unless it is
    // already showing, in which case it is only brought forward.
    void openCredits();

    void scrollStep();
    // Every dismissal path (click, character key, loss of activation) ends here.
    void dismiss();

    int scrollPosition() const { return m_scrollPosition; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void startScrolling();
    void resetToBottom();

    QLabel* m_creditsText = nullptr;
    QTimer* m_scrollTimer = nullptr;
    int m_scrollPosition = 0;
};
