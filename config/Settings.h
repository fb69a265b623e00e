#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <QString>
#include <string_view>

// The keys of Tavelin.ini that the program reads and writes. The scrambled proxy password that older
// versions kept in the file is not among them: it is only ever read (see SettingsFile.h), and no
// call may write a password into the file.
enum class SettingKey
{
    Refresh,
    ProxyServer,
    ProxyUser,
    ProxyPort,
    UseProxy,
    FullScreenOnDesktop,
    ArchivePictures,
    ArchivePath,
    DisplayInWindow,
    DisplayOnDesktop,
};

struct SettingKeyInfo
{
    SettingKey key;
    // The spelling start-up reads. Keys match without regard to case, so it finds any spelling.
    std::string_view name;
    // The spelling the settings pages write. A key already in the file keeps the spelling it has
    // there; only a key that is missing is added in this one. Users' files hold both.
    std::string_view writtenName;
    std::string_view defaultValue; // of a missing file or key
};

// In the order of SettingKey.
inline constexpr std::array<SettingKeyInfo, 10> settingKeys{{
    {SettingKey::Refresh, "Refresh", "refresh", "300"},
    {SettingKey::ProxyServer, "Proxyserver", "Proxyserver", ""},
    {SettingKey::ProxyUser, "Proxyuser", "Proxyuser", ""},
    {SettingKey::ProxyPort, "Proxyport", "Proxyport", "80"},
    {SettingKey::UseProxy, "Useproxy", "Useproxy", "0"},
    {SettingKey::FullScreenOnDesktop, "Imageexpand", "Imageexpand", "1"},
    {SettingKey::ArchivePictures, "Picturearchive", "Picturearchive", "0"},
    {SettingKey::ArchivePath, "ArchivePath", "ArchivePath", ""},
    {SettingKey::DisplayInWindow, "displayinfloatingwindow", "displayinfloatingwindow", "0"},
    {SettingKey::DisplayOnDesktop, "displayondesktop", "displayondesktop", "0"},
}};

constexpr const SettingKeyInfo& settingKeyInfo(SettingKey key)
{
    return settingKeys[static_cast<std::size_t>(key)];
}

static_assert(
    [] {
        for (std::size_t index = 0; index < settingKeys.size(); ++index) {
            if (static_cast<std::size_t>(settingKeys[index].key) != index)
                return false;
        }
        return true;
    }(),
    "settingKeys must list the keys in the order of SettingKey");

inline QString settingDefault(SettingKey key)
{
    const std::string_view value = settingKeyInfo(key).defaultValue;
    return QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
}

// A switch's text read the way start-up and the refresh cycle have always read it: "1" alone is on
// and "0" alone is off. Anything else (only a hand-edited file holds it) is neither, and each
// reader decides what that means for its switch.
inline bool isSwitchedOn(const QString& value)
{
    return value == QLatin1String("1");
}

inline bool isSwitchedOff(const QString& value)
{
    return value == QLatin1String("0");
}

// The text a switch is stored as.
inline QString switchText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The in-memory settings, one field per key of Tavelin.ini. Switches are the texts "1" and "0" as
// the file holds them. The defaults are those of a missing file or key.
struct Settings
{
    // The refresh intervals the Source Selector page offers; the program runs with no other.
    static constexpr std::int32_t minimumRefreshSeconds = 1;
    static constexpr std::int32_t maximumRefreshSeconds = 3600;

    std::int32_t refreshSeconds = 300;
    QString useProxy = settingDefault(SettingKey::UseProxy);
    QString proxyServer = settingDefault(SettingKey::ProxyServer);
    QString proxyUser = settingDefault(SettingKey::ProxyUser);
    QString proxyPassword; // from the credential store, never from the file
    QString proxyPort = settingDefault(SettingKey::ProxyPort);
    QString fullScreenOnDesktop = settingDefault(SettingKey::FullScreenOnDesktop);
    QString archivePictures = settingDefault(SettingKey::ArchivePictures);
    QString archivePath = settingDefault(SettingKey::ArchivePath);
    QString displayInWindow = settingDefault(SettingKey::DisplayInWindow);
    QString displayOnDesktop = settingDefault(SettingKey::DisplayOnDesktop);
};

static_assert(settingKeyInfo(SettingKey::Refresh).defaultValue == "300",
              "Settings::refreshSeconds starts at the default of the Refresh key");
