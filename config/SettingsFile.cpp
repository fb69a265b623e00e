#include "config/SettingsFile.h"

#include <stdexcept>

namespace SettingsFile {

Settings readSettings(const IniFile& file)
{
    const auto read = [&file](const char* key, const QString& defaultValue) {
        return file.readString(section, QString::fromLatin1(key), defaultValue);
    };

    const Settings defaults;
    Settings settings;
    // The order in which start-up has always read the keys.
    settings.refreshSeconds = toRefresh(read("Refresh", QString::number(defaults.refreshSeconds)));
    settings.proxyServer = read("Proxyserver", defaults.proxyServer);
    settings.proxyUser = read("Proxyuser", defaults.proxyUser);
    settings.proxyPort = read("Proxyport", defaults.proxyPort);
    settings.useProxy = read("Useproxy", defaults.useProxy);
    settings.fullScreenOnDesktop = read("Imageexpand", defaults.fullScreenOnDesktop);
    settings.archivePictures = read("Picturearchive", defaults.archivePictures);
    settings.archivePath = read("ArchivePath", defaults.archivePath);
    settings.displayInWindow = read("displayinfloatingwindow", defaults.displayInWindow);
    settings.displayOnDesktop = read("displayondesktop", defaults.displayOnDesktop);
    return settings;
}

QByteArray readLegacyProxyPassword(const IniFile& file)
{
    return file.readBytes(section, QStringLiteral("Proxypassword"), {});
}

std::int32_t toRefresh(const QString& text)
{
    bool isNumber = false;
    const int seconds = text.toInt(&isNumber, 10);
    if (!isNumber)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return seconds;
}

void writeSetting(IniFile& file, const QString& key, const QString& value)
{
    file.writeString(section, key, value);
}

} // namespace SettingsFile
