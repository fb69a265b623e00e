#pragma once

#include "platform/DesktopService.h"

#include <QList>
#include <QRect>
#include <QString>

// The monitors as the program numbers them: from the left, then from the top, starting at 1. Each
// monitor's own list of sources (Tavelin.<N>.sel) and its entry in the settings (Monitor<N>) go by
// that number.
namespace MonitorLayout {

// The connected monitors as Qt's screens give them, in the window system's own coordinates, in the
// program's order. Empty without a graphical application.
QList<Monitor> connectedMonitors();

// How a screen's geometry in Qt stands to the window system's rectangle of the monitor.
enum class ScreenGeometry
{
    // The origin where the window system puts it, the size divided by the device pixel ratio (X11,
    // Windows).
    ScaledSize,
    // The compositor's own layout, origin and size alike, which is also what it spans one picture
    // across and places its outputs by (Wayland).
    CompositorLayout
};

// The monitor's rectangle in the window system's coordinates, in which the monitors lie side by side.
QRect desktopArea(const QRect& screenGeometry, qreal devicePixelRatio, ScreenGeometry kind);

QList<Monitor> sortedFromTheLeft(QList<Monitor> monitors);

// The monitors numbered afresh for a new layout: the connected ones first, from the left, then the
// stored ones that are not connected, in their old order, so that none loses its list.
struct Numbering
{
    QList<Monitor> monitors;
    qsizetype connectedCount = 0;
    // For each monitor of the new numbering, its index in the stored list; -1 for one new to it.
    QList<qsizetype> storedIndex;

    bool keepsStoredOrder(qsizetype storedCount) const;
};

// A connected monitor takes the list of the stored one of its name; where no unclaimed one has its
// name, of the one with its geometry (an output renamed by a new driver or cable).
Numbering renumber(const QList<Monitor>& stored, const QList<Monitor>& connected);

// How the page names a monitor: "DP-1, 2560×1440, left", the position among the connected ones.
QString describe(const Monitor& monitor, const QList<Monitor>& connected);

} // namespace MonitorLayout
