#pragma once

#include <functional>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The frame that the window manager draws around a top-level window (title bar, borders) is known
// only once it has framed the window, which a reparenting window manager does before the window is
// first exposed. Until then a move puts the client area where the frame was meant to go, and the
// frame allowance reads as nothing.
namespace WindowFraming {

// A Wayland client cannot place its windows; the compositor does.
bool windowSystemPlacesWindows();

// The room the frame takes around the client area; nothing before the window is framed.
QSize frameAllowance(const QWidget& window);

// Runs place once the window has been framed: at once where it has been already, else when it is
// first exposed. Nothing waits meanwhile.
void whenFramed(QWidget& window, std::function<void()> place);

// Where a frame of that size goes: centred on centre, then moved wholly into the work area. A frame
// larger than the work area is cut to it.
QRect frameInside(QSize frame, QPoint centre, const QRect& workArea);

// The largest client area whose frame the work area holds.
QSize roomInside(const QWidget& window, const QRect& workArea);

// Opens the window wholly inside its screen's work area, centred on parent (on the work area where
// there is none, or it is not shown): a window too large for the work area with its frame is made
// smaller, as far as its layout lets it, and one that cannot shrink so far keeps its title bar and
// left edge on the screen. Call it before the window is shown, and again once it is framed.
void placeInsideWorkArea(QWidget& window, const QWidget* parent);

} // namespace WindowFraming
