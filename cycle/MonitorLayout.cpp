/*
 * Lists the connected screens as desktop rectangles ordered from the left, and matches a stored
 * monitor list against them. renumber gives each connected monitor the stored entry it claims,
 * first by name and then by identical geometry, each stored entry at most once, and appends the
 * stored monitors left unclaimed after the connected ones. storedIndex thus maps every position of
 * the new list to a stored position or -1, and keepsStoredOrder tells whether that mapping is the
 * identity. describe labels a monitor with its size and its place among the others.
 */
#include "cycle/MonitorLayout.h"

#include <algorithm>
#include <QGuiApplication>
#include <QScreen>

namespace MonitorLayout {

QList<Monitor> connectedMonitors()
{
    // Without a QGuiApplication, as in a console-only QCoreApplication, no screens can be queried,
    // so the list is empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
    }
    const ScreenGeometry kind = QGuiApplication::platformName().startsWith(u"wayland")
                                    ? ScreenGeometry::CompositorLayout
                                    : ScreenGeometry::ScaledSize;
    QList<Monitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.append({screen->name(), desktopArea(screen->geometry(), screen->devicePixelRatio(), kind)});
    }
    return sortedFromTheLeft(monitors);
}

QRect desktopArea(const QRect& screenGeometry, qreal devicePixelRatio, ScreenGeometry kind)
{
    // A compositor's scale is not Qt's to undo: GNOME lays a monitor of scale 2 out at its full size
    // in device pixels, and sway at half of it, and each gives Qt exactly that rectangle.
    if (kind == ScreenGeometry::CompositorLayout) {
        return screenGeometry;
    }
    // The top-left corner stays as Qt gives it; only the size is scaled, so 1280×720 at a ratio of
    // 1.5 becomes 1920×1080.
    return QRect(screenGeometry.topLeft(), (QSizeF(screenGeometry.size()) * devicePixelRatio).toSize());
}

QList<Monitor> sortedFromTheLeft(QList<Monitor> monitors)
{
    // Stable, so screens with the same top-left keep Qt's order; equal x values are ordered by y.
    std::stable_sort(monitors.begin(), monitors.end(), [](const Monitor& one, const Monitor& other) {
        const QPoint first = one.geometry.topLeft();
        const QPoint second = other.geometry.topLeft();
        return first.x() != second.x() ? first.x() < second.x() : first.y() < second.y();
    });
    return monitors;
}

bool Numbering::keepsStoredOrder(qsizetype storedCount) const
{
    // A different count means a monitor was added or is missing, so positions can no longer match
    // one for one.
    if (storedIndex.size() != storedCount) {
        return false;
    }
    for (qsizetype index = 0; index < storedIndex.size(); ++index) {
        if (storedIndex.at(index) != index) {
            return false;
        }
    }
    return true;
}

Numbering renumber(const QList<Monitor>& stored, const QList<Monitor>& connected)
{
    Numbering numbering;
    numbering.monitors = sortedFromTheLeft(connected);
    numbering.connectedCount = numbering.monitors.size();
    // Each stored entry can be claimed only once, so two connected monitors never map to the same
    // stored one.
    QList<bool> claimed(stored.size(), false);
    const auto claim = [&](const auto& matches) -> qsizetype {
        for (qsizetype index = 0; index < stored.size(); ++index) {
            if (!claimed.at(index) && matches(stored.at(index))) {
                claimed[index] = true;
                return index;
            }
        }
        return -1;
    };
    numbering.storedIndex.fill(-1, numbering.connectedCount);
    for (qsizetype index = 0; index < numbering.connectedCount; ++index) {
        const Monitor& monitor = numbering.monitors.at(index);
        // Names are matched for every connected monitor before any geometry is tried, so a monitor
        // that moved keeps its own record instead of losing it to one that now sits where it used
        // to be.
        numbering.storedIndex[index] = claim([&](const Monitor& old) { return old.name == monitor.name; });
    }
    for (qsizetype index = 0; index < numbering.connectedCount; ++index) {
        if (numbering.storedIndex.at(index) < 0) {
            const Monitor& monitor = numbering.monitors.at(index);
            // A connected monitor whose name matched no stored entry may still take a remaining
            // entry with exactly the same rectangle.
            numbering.storedIndex[index] =
                claim([&](const Monitor& old) { return old.geometry == monitor.geometry; });
        }
    }
    // Unclaimed stored monitors follow the connected ones with their stored index, so positions
    // from connectedCount on are monitors that are not connected.
    for (qsizetype index = 0; index < stored.size(); ++index) {
        if (!claimed.at(index)) {
            numbering.monitors.append(stored.at(index));
            numbering.storedIndex.append(index);
        }
    }
    return numbering;
}

QString describe(const Monitor& monitor, const QList<Monitor>& connected)
{
    const QRect& area = monitor.geometry;
    bool anyLeft = false, anyRight = false, anyAbove = false, anyBelow = false;
    for (const Monitor& other : connected) {
        // QRect's right() and bottom() are inclusive, so a neighbour whose edge touches this
        // monitor's edge still counts as left of, right of, above or below it.
        anyLeft = anyLeft || other.geometry.right() < area.left();
        anyRight = anyRight || other.geometry.left() > area.right();
        anyAbove = anyAbove || other.geometry.bottom() < area.top();
        anyBelow = anyBelow || other.geometry.top() > area.bottom();
    }
    QString text = QStringLiteral("%1, %2×%3").arg(monitor.name).arg(area.width()).arg(area.height());
    // Monitors side by side are told apart from left to right, stacked ones from top to bottom.
    if (anyLeft || anyRight) {
        // With neighbours on both sides the monitor is the middle one; a monitor whose neighbours
        // are neither side by side nor stacked gets no position word.
        text += !anyLeft    ? QStringLiteral(", left")
                : !anyRight ? QStringLiteral(", right")
                            : QStringLiteral(", middle");
    } else if (anyAbove || anyBelow) {
        text += !anyAbove   ? QStringLiteral(", top")
                : !anyBelow ? QStringLiteral(", bottom")
                            : QStringLiteral(", middle");
    }
    return text;
}

} // namespace MonitorLayout
