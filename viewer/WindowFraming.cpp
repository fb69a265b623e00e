#include "viewer/WindowFraming.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace WindowFraming {
namespace {

// The frame allowance rounded up: at a fractional scale the frame's device pixels come to a
// fraction of a unit, which Qt's units round down, and a window fitted to that would overhang the
// work area by a pixel.
QSize frameAllowanceAtMost(const QWidget& window)
{
    const qreal ratio = window.devicePixelRatioF();
    const int rounding = ratio == std::floor(ratio) ? 0 : 1;
    return frameAllowance(window) + QSize(rounding, rounding);
}

bool isFramed(const QWidget& window)
{
    return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

// Watches the window's first exposure and runs the placement then, once.
class FramingWatch : public QObject
{
public:
    FramingWatch(QWidget& window, std::function<void()> place)
        : QObject(window.windowHandle()), m_window(&window), m_place(std::move(place))
    {
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_window && isFramed(*m_window)) {
            watched->removeEventFilter(this);
            // Moving the window from inside its own expose would be answered before Qt has finished
            // handling the expose; the placement runs right after it.
            QMetaObject::invokeMethod(
                watched,
                [window = m_window, place = std::move(m_place)] {
                    if (window) {
                        place();
                    }
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_place;
};

} // namespace

bool windowSystemPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QSize frameAllowance(const QWidget& window)
{
    return window.frameGeometry().size() - window.size();
}

void whenFramed(QWidget& window, std::function<void()> place)
{
    if (isFramed(window)) {
        place();
        return;
    }
    window.winId();
    new FramingWatch(window, std::move(place));
}

QRect frameInside(QSize frame, QPoint centre, const QRect& workArea)
{
    const QSize size = frame.boundedTo(workArea.size());
    const QPoint centred = centre - QPoint(size.width() / 2, size.height() / 2);
    const int left =
        std::clamp(centred.x(), workArea.left(), workArea.left() + workArea.width() - size.width());
    const int top =
        std::clamp(centred.y(), workArea.top(), workArea.top() + workArea.height() - size.height());
    return {QPoint(left, top), size};
}

QSize roomInside(const QWidget& window, const QRect& workArea)
{
    return (workArea.size() - frameAllowanceAtMost(window)).expandedTo(QSize(1, 1));
}

void placeInsideWorkArea(QWidget& window, const QWidget* parent)
{
    if (windowSystemPlacesWindows()) {
        return;
    }
    const QRect workArea = window.screen()->availableGeometry();
    const QSize allowance = frameAllowanceAtMost(window);
    const QSize room = roomInside(window, workArea);
    if (window.width() > room.width() || window.height() > room.height()) {
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    }
    const bool onParent = parent != nullptr && parent->isVisible() && !parent->isMinimized();
    const QPoint centre = onParent ? parent->frameGeometry().center() : workArea.center();
    const QRect frame = frameInside(window.size() + allowance, centre, workArea);
    window.move(frame.topLeft());
}

} // namespace WindowFraming
