/*
 * Writes a wallpaper through the gsettings tool: setWallpaper and setWallpaperOptions only store
 * values, and applyChanges writes the style first and then the picture, setting each key and
 * reading it back. Values travel as GVariant text, quoted by gvariantStringLiteral and parsed back
 * by parseGVariantString, so the read-back compares exactly what was stored. The key names for
 * each desktop come from the GSettingsWallpaperKeys factories.
 */
#include "platform/linux/GnomeWallpaper.h"

#include <QUrl>
#include <stdexcept>

GSettingsWallpaperKeys GSettingsWallpaperKeys::gnome()
{
    return {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), true,
            QStringLiteral("picture-uri-dark"), QStringLiteral("picture-options")};
}

GSettingsWallpaperKeys GSettingsWallpaperKeys::cinnamon()
{
    return {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), true, QString(),
            QStringLiteral("picture-options")};
}

GSettingsWallpaperKeys GSettingsWallpaperKeys::mate()
{
    // MATE stores a plain path rather than a file URI, and has no dark-style key.
    return {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), false, QString(),
            QStringLiteral("picture-options")};
}

QString gvariantStringLiteral(const QString& text)
{
    QString literal = QStringLiteral("'");
    for (const QChar character : text) {
        if (character == QLatin1Char('\\') || character == QLatin1Char('\''))
            literal += QLatin1Char('\\');
        if (character.unicode() < 0x20 || character.unicode() == 0x7f) {
            literal += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        literal += character;
    }
    return literal + QLatin1Char('\'');
}

// Accepts text that gsettings printed in single or double quotes and undoes its backslash escapes;
// any other escaped character stands for itself, e.g. 'a\'b' gives a'b.
std::optional<QString> parseGVariantString(const QString& printed)
{
    const QString text = printed.trimmed();
    if (text.size() < 2)
        return std::nullopt;
    const QChar quote = text.front();
    if ((quote != QLatin1Char('\'') && quote != QLatin1Char('"')) || text.back() != quote)
        return std::nullopt;

    QString value;
    for (qsizetype index = 1; index < text.size() - 1; ++index) {
        const QChar character = text.at(index);
        if (character != QLatin1Char('\\')) {
            value += character;
            continue;
        }
        // A backslash in the last place before the closing quote has nothing to escape, so the
        // text is not taken as a string.
        if (++index >= text.size() - 1)
            return std::nullopt;
        const char escaped = text.at(index).toLatin1();
        switch (escaped) {
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 'b':
            value += QLatin1Char('\b');
            break;
        case 'f':
            value += QLatin1Char('\f');
            break;
        case 'v':
            value += QLatin1Char('\v');
            break;
        case 'a':
            value += QLatin1Char('\a');
            break;
        case 'u':
        case 'U': {
            const qsizetype digits = escaped == 'u' ? 4 : 8;
            bool valid = false;
            const char32_t codePoint = text.mid(index + 1, digits).toUInt(&valid, 16);
            if (index + digits >= text.size() - 1 || !valid)
                return std::nullopt;
            value += QString::fromUcs4(&codePoint, 1);
            index += digits;
            break;
        }
        default:
            value += text.at(index);
            break;
        }
    }
    return value;
}

GnomeWallpaper::GnomeWallpaper(GSettingsWallpaperKeys keys, WallpaperCopies copies, DesktopCommand gsettings)
    : m_keys(std::move(keys)), m_copies(std::move(copies)), m_gsettings(std::move(gsettings))
{
}

void GnomeWallpaper::setWallpaper(const QString& path)
{
    m_wallpaper = path;
}

void GnomeWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

void GnomeWallpaper::write(const QString& key, const QString& value) const
{
    m_gsettings.runChecked({QStringLiteral("set"), m_keys.schema, key, gvariantStringLiteral(value)});
    const QByteArray stored = m_gsettings.runChecked({QStringLiteral("get"), m_keys.schema, key});
    // Unparsable output gives nullopt, which never equals value, so it counts as not kept.
    if (parseGVariantString(QString::fromUtf8(stored)) != value)
        throw std::runtime_error(
            QStringLiteral("The desktop settings did not keep %1 %2 (is the session bus running?)")
                .arg(m_keys.schema, key)
                .toStdString());
}

void GnomeWallpaper::writePicture(const QString& picturePath) const
{
    const QString value = picturePath.isEmpty() || !m_keys.pictureIsUri
                              ? picturePath
                              : QUrl::fromLocalFile(picturePath).toString(QUrl::FullyEncoded);
    write(m_keys.pictureKey, value);
    if (m_keys.darkPictureKey.isEmpty())
        return;
    // Older GNOME releases have no dark-style picture; the light one is then all there is to set.
    const QByteArray keys = m_gsettings.runChecked({QStringLiteral("list-keys"), m_keys.schema});
    // The key list has one name per line; the dark key is written only when the schema lists it.
    if (QString::fromUtf8(keys).split(QLatin1Char('\n')).contains(m_keys.darkPictureKey))
        write(m_keys.darkPictureKey, value);
}

namespace {

// GNOME, MATE and Cinnamon name the styles alike; 'spanned' lays one picture across all monitors.
QString pictureOptions(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Stretch:
        return QStringLiteral("stretched");
    case WallpaperStyle::Span:
        return QStringLiteral("spanned");
    case WallpaperStyle::Center:
        break;
    }
    // Center, and any value outside the cases above, maps to centered.
    return QStringLiteral("centered");
}

} // namespace

void GnomeWallpaper::applyChanges()
{
    // The style is written before the picture, and each part only when it was set, so a call with
    // neither set changes nothing.
    if (m_options)
        write(m_keys.optionsKey, pictureOptions(m_options->style));
    if (m_wallpaper)
        m_copies.showFreshCopy(*m_wallpaper, [this](const QString& shownPath) { writePicture(shownPath); });
}
