#include "SettingsFile.h"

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
    settings.Refresh = toRefresh(read("Refresh", QString::number(defaults.Refresh)));
    settings.Proxyserver = read("Proxyserver", defaults.Proxyserver);
    settings.Proxyuser = read("Proxyuser", defaults.Proxyuser);
    settings.Proxyport = read("Proxyport", defaults.Proxyport);
    settings.Useproxy = read("Useproxy", defaults.Useproxy);
    settings.Imageexpand = read("Imageexpand", defaults.Imageexpand);
    settings.Picturearchive = read("Picturearchive", defaults.Picturearchive);
    settings.ArchivePath = read("ArchivePath", defaults.ArchivePath);
    settings.displayinfloatingwindow = read("displayinfloatingwindow", defaults.displayinfloatingwindow);
    settings.displayondesktop = read("displayondesktop", defaults.displayondesktop);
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
