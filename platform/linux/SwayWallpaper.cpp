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
    const QJsonArray results = QJsonDocument::fromJson(answer).array();
    for (const QJsonValue& result : results) {
        if (!result.toObject().value(QStringLiteral("success")).toBool(true))
            return result.toObject().value(QStringLiteral("error")).toString();
    }
    return {};
}

} // namespace

QString swayPathArgument(const QString& path)
{
    QString argument = QStringLiteral("\"");
    for (const QChar character : path) {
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

void SwayWallpaper::runOnEveryOutput(const QStringList& background) const
{
    const DesktopCommandResult result = m_swaymsg.run(
        QStringList{QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg")} + background);
    const QString refused = refusal(result.standardOutput);
    if (result.exitCode != 0 || !refused.isEmpty())
        throw std::runtime_error(
            QStringLiteral("sway did not take the wallpaper: %1")
                .arg(refused.isEmpty() ? QString::fromUtf8(result.standardError).trimmed() : refused)
                .toStdString());
}

void SwayWallpaper::applyChanges()
{
    // sway takes the style only together with a picture.
    if (!m_wallpaper)
        return;
    m_copies.showFreshCopy(*m_wallpaper, [this](const QString& shownPath) {
        if (shownPath.isEmpty()) {
            runOnEveryOutput({QStringLiteral("#000000"), QStringLiteral("solid_color")});
            return;
        }
        runOnEveryOutput({swayPathArgument(shownPath), m_options.style == WallpaperStyle::Stretch
                                                           ? QStringLiteral("stretch")
                                                           : QStringLiteral("center")});
    });
}
