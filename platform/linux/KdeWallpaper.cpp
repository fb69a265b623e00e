/*
 * Sets the KDE Plasma wallpaper by building a JavaScript script and handing it to plasmashell's
 * evaluateScript over D-Bus, in qdbus's or dbus-send's argument form. Picture paths and URLs enter
 * scripts only through javaScriptStringLiteral. setWallpaper, setWallpaperOptions and
 * setMonitorWallpapers just store values; applyChanges chooses one script: per-monitor pictures
 * when they were given, else one picture for every desktop, else the fill mode alone.
 */
#include "platform/linux/KdeWallpaper.h"

#include <QUrl>

QString javaScriptStringLiteral(const QString& text)
{
    QString literal = QStringLiteral("\"");
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        switch (code) {
        case u'"':
            literal += QStringLiteral("\\\"");
            break;
        case u'\\':
            literal += QStringLiteral("\\\\");
            break;
        case u'\n':
            literal += QStringLiteral("\\n");
            break;
        case u'\r':
            literal += QStringLiteral("\\r");
            break;
        case u'\t':
            literal += QStringLiteral("\\t");
            break;
        default:
            if (code < 0x20 || code == 0x7f || code == 0x2028 || code == 0x2029)
                literal += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
            else
                literal += character;
        }
    }
    return literal + QLatin1Char('"');
}

// Each desktop is switched to the image plugin and its General group; Image and FillMode are
// written only when given, so a missing one keeps the desktop's current value.
QString plasmaWallpaperScript(const std::optional<QString>& imageUrl, std::optional<int> fillMode)
{
    QString script =
        QStringLiteral("var allDesktops = desktops();"
                       "for (var index = 0; index < allDesktops.length; index++) {"
                       "var d = allDesktops[index];"
                       "d.wallpaperPlugin = \"org.kde.image\";"
                       "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];");
    if (imageUrl)
        script += QStringLiteral("d.writeConfig(\"Image\", %1);").arg(javaScriptStringLiteral(*imageUrl));
    if (fillMode)
        script += QStringLiteral("d.writeConfig(\"FillMode\", %1);").arg(*fillMode);
    return script + QLatin1Char('}');
}

QString plasmaScreenWallpapersScript(const QList<PlasmaScreenWallpaper>& screens)
{
    // Written as JSON, which is also a JavaScript literal, so that the list reads back plainly.
    QStringList entries;
    for (const PlasmaScreenWallpaper& screen : screens) {
        entries.append(QStringLiteral("{\"x\": %1, \"y\": %2, \"image\": %3, \"fillMode\": %4}")
                           .arg(screen.topLeft.x())
                           .arg(screen.topLeft.y())
                           .arg(javaScriptStringLiteral(screen.imageUrl))
                           .arg(screen.fillMode));
    }
    // Each desktop on a screen gets the entry whose x and y equal its screen geometry's top-left
    // corner; e.g. an entry at 1920, 0 goes to the screen whose geometry starts there. A desktop
    // with no matching entry, or with a screen below 0, is left unchanged.
    const QString script = QStringLiteral("var screens = [") + entries.join(QStringLiteral(", "));
    return script + QStringLiteral("];"
                                   "var allDesktops = desktops();"
                                   "for (var index = 0; index < allDesktops.length; index++) {"
                                   "var d = allDesktops[index];"
                                   "if (d.screen < 0) continue;"
                                   "var g = screenGeometry(d.screen);"
                                   "for (var s = 0; s < screens.length; s++) {"
                                   "var screen = screens[s];"
                                   "if (g.x != screen.x || g.y != screen.y) continue;"
                                   "d.wallpaperPlugin = \"org.kde.image\";"
                                   "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                                   "d.writeConfig(\"Image\", screen.image);"
                                   "d.writeConfig(\"FillMode\", screen.fillMode);"
                                   "}"
                                   "}");
}

// Switches every desktop to the plain-colour plugin and leaves its image settings as they are.
QString plasmaPlainColourScript()
{
    return QStringLiteral("var allDesktops = desktops();"
                          "for (var index = 0; index < allDesktops.length; index++) {"
                          "allDesktops[index].wallpaperPlugin = \"org.kde.color\";"
                          "}");
}

KdeWallpaper::KdeWallpaper(WallpaperCopies copies, DesktopCommand client, Client clientKind)
    : m_copies(std::move(copies)), m_client(std::move(client)), m_clientKind(clientKind)
{
}

void KdeWallpaper::setWallpaper(const QString& path)
{
    m_wallpaper = path;
}

void KdeWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

namespace {

int fillModeOf(WallpaperStyle style)
{
    // Only Stretch stretches; Center and Span both map to the centre mode.
    return style == WallpaperStyle::Stretch ? KdeWallpaper::fillModeStretch : KdeWallpaper::fillModeCentre;
}

} // namespace

void KdeWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers)
{
    m_monitorWallpapers = wallpapers;
}

// No options means no fill mode, so the scripts leave FillMode alone.
std::optional<int> KdeWallpaper::fillMode() const
{
    if (!m_options)
        return std::nullopt;
    return fillModeOf(m_options->style);
}

void KdeWallpaper::applyMonitorWallpapers() const
{
    QStringList files;
    for (const MonitorWallpaper& wallpaper : *m_monitorWallpapers)
        files.append(wallpaper.file);
    // The callback pairs each shown path with the monitor at the same index, so the shown paths
    // must keep the order of files and be no more than them.
    m_copies.showFreshCopies(files, [this](const QStringList& shownPaths) {
        QList<PlasmaScreenWallpaper> screens;
        for (qsizetype index = 0; index < shownPaths.size(); ++index) {
            const MonitorWallpaper& wallpaper = m_monitorWallpapers->at(index);
            screens.append({wallpaper.monitor.geometry.topLeft(),
                            QUrl::fromLocalFile(shownPaths[index]).toString(QUrl::FullyEncoded),
                            fillModeOf(wallpaper.style)});
        }
        evaluate(plasmaScreenWallpapersScript(screens));
    });
}

void KdeWallpaper::evaluate(const QString& script) const
{
    const QString service = QStringLiteral("org.kde.plasmashell");
    const QString object = QStringLiteral("/PlasmaShell");
    const QString method = QStringLiteral("org.kde.PlasmaShell.evaluateScript");
    // The qdbus form takes the service, object, method and script as plain arguments; dbus-send
    // needs the session bus named and the script typed as string:.
    if (m_clientKind == Client::Qdbus) {
        m_client.runChecked({service, object, method, script});
        return;
    }
    // --print-reply makes dbus-send wait for plasmashell's answer, so a refused script fails here.
    m_client.runChecked({QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=") + service, object, method,
                         QStringLiteral("string:") + script});
}

void KdeWallpaper::applyChanges()
{
    // Per-monitor pictures take precedence: the single picture and the options are then not used.
    if (m_monitorWallpapers) {
        applyMonitorWallpapers();
        return;
    }
    if (!m_wallpaper) {
        // Options alone write only FillMode and keep each desktop's picture.
        if (m_options)
            evaluate(plasmaWallpaperScript(std::nullopt, fillMode()));
        return;
    }
    m_copies.showFreshCopy(*m_wallpaper, [this](const QString& shownPath) {
        // An empty shown path switches the desktops to a plain colour instead of an image.
        if (shownPath.isEmpty()) {
            evaluate(plasmaPlainColourScript());
            return;
        }
        evaluate(
            plasmaWallpaperScript(QUrl::fromLocalFile(shownPath).toString(QUrl::FullyEncoded), fillMode()));
    });
}
