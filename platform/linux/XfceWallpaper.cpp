#include "platform/linux/XfceWallpaper.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString channelOption = QStringLiteral("--channel");
const QString channel = QStringLiteral("xfce4-desktop");
const QString lastImage = QStringLiteral("/last-image");
const QString imageStyle = QStringLiteral("/image-style");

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
        if (property.startsWith(QLatin1Char('/')) && property.endsWith(ending))
            m_xfconfQuery.runChecked({channelOption, channel, QStringLiteral("--property"), property,
                                      QStringLiteral("--set"), value});
    }
}

void XfceWallpaper::applyChanges()
{
    if (!m_wallpaper && !m_options)
        return;
    const QStringList properties =
        QString::fromUtf8(m_xfconfQuery.runChecked({channelOption, channel, QStringLiteral("--list")}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (std::none_of(properties.begin(), properties.end(),
                     [](const QString& property) { return property.endsWith(lastImage); }))
        throw std::runtime_error("xfdesktop has no backdrop settings to set the wallpaper in");

    if (m_options) {
        setEvery(properties, imageStyle,
                 QString::number(m_options->style == WallpaperStyle::Stretch ? imageStyleStretched
                                                                             : imageStyleCentred));
    }
    if (m_wallpaper) {
        m_copies.showFreshCopy(*m_wallpaper, [this, &properties](const QString& shownPath) {
            setEvery(properties, lastImage, shownPath);
        });
    }
}
