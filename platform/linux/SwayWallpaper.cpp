/*
 * Turns wallpaper settings into swaymsg "output <name> bg" commands: the setters only store the
 * picture, the options or the per-monitor list, and applyChanges sends them. Once a per-monitor
 * list is set, it takes precedence over the single picture, and its monitors are matched to sway's
 * outputs by name, else by geometry. Each picture first gets a fresh copy from WallpaperCopies,
 * and the copy's path is escaped with swayPathArgument. A refused command or a non-zero exit
 * throws std::runtime_error, and WallpaperCopies answers that by removing the copies it just made.
 */
#include "platform/linux/SwayWallpaper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

bool plainInPath(QChar character)
{
    const char16_t code = character.unicode();
    // Letters beyond ASCII mean nothing to wordexp, and a backslash inside their UTF-8 bytes would.
    return code >= 0x80 || (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
           (code >= u'0' && code <= u'9') || code == u'/' || code == u'.' || code == u'_' || code == u'-';
}

// swaymsg reports a refused command in its answer, one result per command.
QString refusal(const QByteArray& answer)
{
    // An answer that is not a JSON array gives an empty array and so no refusal; the exit code is
    // then the only check.
    const QJsonArray results = QJsonDocument::fromJson(answer).array();
    for (const QJsonValue& result : results) {
        // A result without a "success" key counts as a success.
        if (!result.toObject().value(QStringLiteral("success")).toBool(true))
            return result.toObject().value(QStringLiteral("error")).toString();
    }
    return {};
}

QString swayStyle(WallpaperStyle style)
{
    // Every style other than Stretch, Span included, is shown centred.
    return style == WallpaperStyle::Stretch ? QStringLiteral("stretch") : QStringLiteral("center");
}

} // namespace

QString swayPathArgument(const QString& path)
{
    QString argument = QStringLiteral("\"");
    for (const QChar character : path) {
        // Codes below 0x20 and DEL throw before anything is escaped, so no command is sent.
        if (character.unicode() < 0x20 || character.unicode() == 0x7f)
            throw std::runtime_error(
                QStringLiteral("sway cannot be given a picture path with control characters: %1")
                    .arg(path)
                    .toStdString());
        if (!plainInPath(character))
            argument += QLatin1Char('\\');
        argument += character;
    }
    return argument + QLatin1Char('"');
}

SwayWallpaper::SwayWallpaper(WallpaperCopies copies, DesktopCommand swaymsg)
    : m_copies(std::move(copies)), m_swaymsg(std::move(swaymsg))
{
}

void SwayWallpaper::setWallpaper(const QString& path)
{
    m_wallpaper = path;
}

void SwayWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

void SwayWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers)
{
    m_monitorWallpapers = wallpapers;
}

void SwayWallpaper::runOnOutput(const QString& output, const QStringList& background) const
{
    // The background words follow "output <name> bg", for example output * bg "/c/x.png" stretch.
    const DesktopCommandResult result =
        m_swaymsg.run(QStringList{QStringLiteral("output"), output, QStringLiteral("bg")} + background);
    const QString refused = refusal(result.standardOutput);
    // Either a non-zero exit or a refusal in the answer throws; the message prefers the refusal
    // text over stderr.
    if (result.exitCode != 0 || !refused.isEmpty())
        throw std::runtime_error(
            QStringLiteral("sway did not take the wallpaper: %1")
                .arg(refused.isEmpty() ? QString::fromUtf8(result.standardError).trimmed() : refused)
                .toStdString());
}

QStringList SwayWallpaper::outputNames(const QList<MonitorWallpaper>& wallpapers) const
{
    const QJsonArray outputs =
        QJsonDocument::fromJson(m_swaymsg.runChecked({QStringLiteral("--raw"), QStringLiteral("--type"),
                                                      QStringLiteral("get_outputs")}))
            .array();
    QStringList names;
    for (const MonitorWallpaper& wallpaper : wallpapers) {
        QString byGeometry;
        QString byName;
        for (const QJsonValue& value : outputs) {
            const QJsonObject output = value.toObject();
            const QString name = output.value(QStringLiteral("name")).toString();
            const QJsonObject rect = output.value(QStringLiteral("rect")).toObject();
            const QRect geometry(
                rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
            // An output without a name cannot be addressed and is skipped.
            if (name.isEmpty())
                continue;
            // A name match wins over any geometry match, and among geometry matches the first
            // output listed is kept: a monitor named DP-1 gets DP-1 even when another output has
            // the same rectangle.
            if (name == wallpaper.monitor.name)
                byName = name;
            else if (geometry == wallpaper.monitor.geometry && byGeometry.isEmpty())
                byGeometry = name;
        }
        // This entry is empty when nothing matched, so names stays aligned with wallpapers index
        // by index.
        names.append(byName.isEmpty() ? byGeometry : byName);
    }
    return names;
}

void SwayWallpaper::applyMonitorWallpapers() const
{
    const QStringList names = outputNames(*m_monitorWallpapers);
    QStringList outputs;
    QList<MonitorWallpaper> shown;
    // Monitors that sway does not know are dropped, and outputs and shown stay aligned with each
    // other.
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (names[index].isEmpty())
            continue;
        outputs.append(names[index]);
        shown.append(m_monitorWallpapers->at(index));
    }
    // This throws only when every monitor is unknown; an empty list sends no command and removes
    // all copies.
    if (shown.isEmpty() && !names.isEmpty())
        throw std::runtime_error("sway has none of the monitors as an output");
    QStringList files;
    for (const MonitorWallpaper& wallpaper : shown)
        files.append(wallpaper.file);
    // shownPaths holds one copy per file in the same order, so an index picks the matching output
    // and style.
    m_copies.showFreshCopies(files, [this, &outputs, &shown](const QStringList& shownPaths) {
        for (qsizetype index = 0; index < shownPaths.size(); ++index)
            runOnOutput(outputs[index], {swayPathArgument(shownPaths[index]), swayStyle(shown[index].style)});
    });
}

void SwayWallpaper::applyChanges()
{
    // Once a per-monitor list is set, every apply uses it and ignores the single picture.
    if (m_monitorWallpapers) {
        applyMonitorWallpapers();
        return;
    }
    // sway takes the style only together with a picture.
    if (!m_wallpaper)
        return;
    // "*" addresses every output at once.
    const QString everyOutput = QStringLiteral("*");
    m_copies.showFreshCopy(*m_wallpaper, [this, &everyOutput](const QString& shownPath) {
        // An empty picture path gives a black solid colour on every output.
        if (shownPath.isEmpty()) {
            runOnOutput(everyOutput, {QStringLiteral("#000000"), QStringLiteral("solid_color")});
            return;
        }
        runOnOutput(everyOutput, {swayPathArgument(shownPath), swayStyle(m_options.style)});
    });
}
