#include "config/SettingsFile.h"

#include <stdexcept>

namespace SettingsFile {

namespace {

QString keyText(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

Settings readSettings(const IniFile& file)
{
    const auto read = [&file](SettingKey key) {
        return file.readString(section, keyText(settingKeyInfo(key).name), settingDefault(key));
    };

    Settings settings;
    // The order in which start-up has always read the keys.
    settings.refreshSeconds = toRefresh(read(SettingKey::Refresh));
    settings.proxyServer = read(SettingKey::ProxyServer);
    settings.proxyUser = read(SettingKey::ProxyUser);
    settings.proxyPort = read(SettingKey::ProxyPort);
    settings.useProxy = read(SettingKey::UseProxy);
    settings.fullScreenOnDesktop = read(SettingKey::FullScreenOnDesktop);
    settings.archivePictures = read(SettingKey::ArchivePictures);
    settings.archivePath = read(SettingKey::ArchivePath);
    settings.displayInWindow = read(SettingKey::DisplayInWindow);
    settings.displayOnDesktop = read(SettingKey::DisplayOnDesktop);
    return settings;
}

QByteArray readLegacyProxyPassword(const IniFile& file)
{
    return file.readBytes(section, legacyProxyPasswordKey, {});
}

std::int32_t toRefresh(const QString& text)
{
    bool isNumber = false;
    const int seconds = text.toInt(&isNumber, 10);
    if (!isNumber)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return seconds;
}

void writeSetting(IniFile& file, SettingKey key, const QString& value)
{
    file.writeString(section, keyText(settingKeyInfo(key).writtenName), value);
}

} // namespace SettingsFile
