/*
 * Sets xfdesktop's backdrop through xfconf-query: the setters only record what to change, and
 * applyChanges lists the channel's properties and then writes them. A recorded per-monitor list
 * takes over from the single wallpaper and options. Otherwise the style goes to every image-style
 * property and the picture to every last-image property. Pictures reach xfconf only through
 * WallpaperCopies, whose callback is given the paths to write.
 */
#include "platform/linux/XfceWallpaper.h"

#include <algorithm>
#include <QRegularExpression>
#include <stdexcept>

namespace {

const QString channelOption = QStringLiteral("--channel");
const QString channel = QStringLiteral("xfce4-desktop");
const QString lastImage = QStringLiteral("/last-image");
const QString imageStyle = QStringLiteral("/image-style");

QString imageStyleValue(WallpaperStyle style)
{
    // Any style other than Stretch is written as centred.
    return QString::number(style == WallpaperStyle::Stretch ? XfceWallpaper::imageStyleStretched
                                                            : XfceWallpaper::imageStyleCentred);
}

// The monitor part of a backdrop property ("DP-1" or "0" in /backdrop/screen0/monitorDP-1/...); empty
// for other properties.
QString backdropMonitor(const QString& property)
{
    // Static, so the pattern is compiled once; /backdrop/screen0/monitorDP-1/workspace0/last-image
    // captures DP-1.
    static const QRegularExpression pattern(
        QStringLiteral("^/backdrop/screen[0-9]+/monitor([^/]+)/workspace[0-9]+/(last-image|image-style)$"));
    return pattern.match(property).captured(1);
}

QList<MonitorWallpaper> fromTheLeft(QList<MonitorWallpaper> wallpapers)
{
    // Stable sort by left edge, then top edge, so monitors with equal corners keep their given
    // order; a monitor's position in this order is the number used below.
    std::stable_sort(wallpapers.begin(), wallpapers.end(),
                     [](const MonitorWallpaper& left, const MonitorWallpaper& right) {
                         const QPoint a = left.monitor.geometry.topLeft();
                         const QPoint b = right.monitor.geometry.topLeft();
                         return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
                     });
    return wallpapers;
}

} // namespace

XfceWallpaper::XfceWallpaper(WallpaperCopies copies, DesktopCommand xfconfQuery)
    : m_copies(std::move(copies)), m_xfconfQuery(std::move(xfconfQuery))
{
}

void XfceWallpaper::setWallpaper(const QString& path)
{
    m_wallpaper = path;
}

void XfceWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

void XfceWallpaper::setEvery(const QStringList& properties, const QString& ending, const QString& value) const
{
    for (const QString& property : properties) {
        // Only property paths ending in the wanted key are set, so an image-style write never
        // touches a last-image property.
        if (property.startsWith(QLatin1Char('/')) && property.endsWith(ending))
            m_xfconfQuery.runChecked({channelOption, channel, QStringLiteral("--property"), property,
                                      QStringLiteral("--set"), value});
    }
}

void XfceWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers)
{
    m_monitorWallpapers = wallpapers;
}

QStringList XfceWallpaper::backdropProperties() const
{
    const QStringList properties =
        QString::fromUtf8(m_xfconfQuery.runChecked({channelOption, channel, QStringLiteral("--list")}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without any last-image property there is nowhere to put the picture, so this throws.
    if (std::none_of(properties.begin(), properties.end(),
                     [](const QString& property) { return property.endsWith(lastImage); }))
        throw std::runtime_error("xfdesktop has no backdrop settings to set the wallpaper in");
    return properties;
}

void XfceWallpaper::applyMonitorWallpapers(const QStringList& properties) const
{
    // The distinct monitor names in the properties, such as DP-1 and HDMI-1, or 0 and 1.
    QStringList knownMonitors;
    for (const QString& property : properties) {
        const QString monitor = backdropMonitor(property);
        if (!monitor.isEmpty() && !knownMonitors.contains(monitor))
            knownMonitors.append(monitor);
    }
    QList<MonitorWallpaper> shown;
    QList<QStringList> shownProperties;
    const QList<MonitorWallpaper> wallpapers = fromTheLeft(*m_monitorWallpapers);
    for (qsizetype index = 0; index < wallpapers.size(); ++index) {
        const MonitorWallpaper& wallpaper = wallpapers[index];
        QString monitor = wallpaper.monitor.name;
        // A name xfdesktop does not know falls back to the position from the left: the second
        // monitor from the left tries 1.
        if (monitor.isEmpty() || !knownMonitors.contains(monitor))
            monitor = QString::number(index);
        if (!knownMonitors.contains(monitor))
            continue;
        QStringList own;
        for (const QString& property : properties) {
            if (backdropMonitor(property) == monitor)
                own.append(property);
        }
        shown.append(wallpaper);
        shownProperties.append(own);
    }
    // Throws only when monitors were given and none matched; an empty list goes on with no files.
    if (shown.isEmpty() && !wallpapers.isEmpty())
        throw std::runtime_error("xfdesktop has no backdrop settings for any of the monitors");

    QStringList files;
    for (const MonitorWallpaper& wallpaper : shown) {
        files.append(wallpaper.file);
        // shown and shownProperties grow together, so files.size() - 1 is this wallpaper's index;
        // every style is set before any picture.
        setEvery(shownProperties[files.size() - 1], imageStyle, imageStyleValue(wallpaper.style));
    }
    // The shown path at index i is written to the last-image properties of the i-th matched
    // monitor.
    m_copies.showFreshCopies(files, [this, &shownProperties](const QStringList& shownPaths) {
        for (qsizetype index = 0; index < shownPaths.size(); ++index)
            setEvery(shownProperties[index], lastImage, shownPaths[index]);
    });
}

void XfceWallpaper::applyChanges()
{
    // Per-monitor wallpapers, once recorded, are applied instead of the single wallpaper and
    // options.
    if (m_monitorWallpapers) {
        applyMonitorWallpapers(backdropProperties());
        return;
    }
    if (!m_wallpaper && !m_options)
        return;
    const QStringList properties = backdropProperties();
    if (m_options)
        setEvery(properties, imageStyle, imageStyleValue(m_options->style));
    if (m_wallpaper) {
        // The callback gets the path of the copy shown, which is what every last-image property
        // receives.
        m_copies.showFreshCopy(*m_wallpaper, [this, &properties](const QString& shownPath) {
            setEvery(properties, lastImage, shownPath);
        });
    }
}
