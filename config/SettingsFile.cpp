#include "config/SettingsFile.h"

#include <stdexcept>

namespace SettingsFile {

namespace {

QString keyText(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString defaultText(SettingKey key)
{
    return keyText(settingKeyInfo(key).defaultValue);
}

const QString onText = QStringLiteral("1");
const QString offText = QStringLiteral("0");

QString switchText(bool on)
{
    return on ? onText : offText;
}

// An unrecognised value is the user's own: the file keeps it.
void writeOutputSwitch(IniFile& file, SettingKey key, OutputSwitch value)
{
    if (value != OutputSwitch::Unrecognised) {
        writeSetting(file, key, switchText(value == OutputSwitch::On));
    }
}

// Files from before a switch lack its key and mean its default: they stay as they are until the
// user changes the switch.
void writeSwitchWhereChanged(IniFile& file, SettingKey key, bool on)
{
    if (file.readString(section, keyText(settingKeyInfo(key).name), defaultText(key)) != switchText(on)) {
        writeSetting(file, key, switchText(on));
    }
}

} // namespace

bool toOn(const QString& text)
{
    return text == onText;
}

OutputSwitch toOutputSwitch(const QString& text)
{
    if (text == onText) {
        return OutputSwitch::On;
    }
    return text == offText ? OutputSwitch::Off : OutputSwitch::Unrecognised;
}

Settings readSettings(const IniFile& file)
{
    const auto read = [&file](SettingKey key) {
        return file.readString(section, keyText(settingKeyInfo(key).name), defaultText(key));
    };

    Settings settings;
    // The order in which start-up has always read the keys.
    settings.refresh = toRefresh(read(SettingKey::Refresh));
    settings.proxyServer = read(SettingKey::ProxyServer);
    settings.proxyUser = read(SettingKey::ProxyUser);
    settings.proxyPort = toProxyPort(read(SettingKey::ProxyPort));
    settings.useProxy = toOn(read(SettingKey::UseProxy));
    settings.fullScreenOnDesktop = toOn(read(SettingKey::FullScreenOnDesktop));
    settings.archivePictures = toOutputSwitch(read(SettingKey::ArchivePictures));
    settings.archivePath = read(SettingKey::ArchivePath);
    settings.displayInWindow = toOutputSwitch(read(SettingKey::DisplayInWindow));
    settings.displayOnDesktop = toOutputSwitch(read(SettingKey::DisplayOnDesktop));
    settings.viewerKeepsEachPicturesProportions = toOn(read(SettingKey::ViewerKeepsEachPicturesProportions));
    settings.archiveOnlyNew = toOn(read(SettingKey::ArchiveOnlyNew));
    settings.showPictureAge = toOn(read(SettingKey::ShowPictureAge));
    return settings;
}

QByteArray readLegacyProxyPassword(const IniFile& file)
{
    return file.readBytes(section, legacyProxyPasswordKey, {});
}

std::chrono::seconds toRefresh(const QString& text)
{
    bool isNumber = false;
    const int seconds = text.toInt(&isNumber, 10);
    if (!isNumber)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return std::chrono::seconds(seconds);
}

std::optional<long> toProxyPort(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool isNumber = false;
    const long port = text.toLong(&isNumber, 10);
    return isNumber ? port : 80;
}

void writeSourceSettings(IniFile& file, const Settings& settings)
{
    writeSetting(file, SettingKey::Refresh, QString::number(settings.refresh.count()));
    writeSetting(file, SettingKey::FullScreenOnDesktop, switchText(settings.fullScreenOnDesktop));
    writeOutputSwitch(file, SettingKey::DisplayInWindow, settings.displayInWindow);
    writeOutputSwitch(file, SettingKey::DisplayOnDesktop, settings.displayOnDesktop);
    writeSwitchWhereChanged(file, SettingKey::ShowPictureAge, settings.showPictureAge);
}

void writeProxySettings(IniFile& file, const ProxyTexts& texts)
{
    writeSetting(file, SettingKey::UseProxy, switchText(texts.useProxy));
    writeSetting(file, SettingKey::ProxyServer, texts.server);
    writeSetting(file, SettingKey::ProxyUser, texts.user);
    writeSetting(file, SettingKey::ProxyPort, texts.port);
}

void writeArchiveSettings(IniFile& file, OutputSwitch archivePictures, bool archiveOnlyNew,
                          const std::optional<QString>& archivePath)
{
    writeOutputSwitch(file, SettingKey::ArchivePictures, archivePictures);
    writeSwitchWhereChanged(file, SettingKey::ArchiveOnlyNew, archiveOnlyNew);
    if (archivePath) {
        writeSetting(file, SettingKey::ArchivePath, *archivePath);
    }
}

void writeViewerSettings(IniFile& file, bool keepEachPicturesProportions)
{
    writeSwitchWhereChanged(file, SettingKey::ViewerKeepsEachPicturesProportions,
                            keepEachPicturesProportions);
}

void writeSetting(IniFile& file, SettingKey key, const QString& value)
{
    file.writeString(section, keyText(settingKeyInfo(key).writtenName), value);
}

} // namespace SettingsFile
