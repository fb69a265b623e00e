#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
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
    ViewerKeepsEachPicturesProportions,
    ArchiveOnlyNew,
    ShowPictureAge,
    EachMonitor,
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
inline constexpr std::array<SettingKeyInfo, 14> settingKeys{{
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
    {SettingKey::ViewerKeepsEachPicturesProportions, "Viewerkeepaspect", "Viewerkeepaspect", "0"},
    {SettingKey::ArchiveOnlyNew, "Archiveonlynew", "Archiveonlynew", "1"},
    {SettingKey::ShowPictureAge, "Showpictureage", "Showpictureage", "0"},
    {SettingKey::EachMonitor, "Eachmonitor", "Eachmonitor", "0"},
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

// An output the cycle can deliver a picture to: the desktop, the viewer window or the archive. A
// hand-edited file may hold a value that is neither on nor off: such an output still counts as
// chosen, so the timer keeps running, yet its step does nothing until the user applies its page.
enum class OutputSwitch
{
    Off,
    On,
    Unrecognised,
};

// The in-memory settings, one field per key of Tavelin.ini. The defaults are those of a missing
// file or key.
struct Settings
{
    // The refresh intervals the Source Selector page offers; the program runs with no other.
    static constexpr std::chrono::seconds minimumRefresh{1};
    static constexpr std::chrono::seconds maximumRefresh{3600};

    std::chrono::seconds refresh{300};
    bool useProxy = false;
    QString proxyServer;
    QString proxyUser;
    QString proxyPassword; // from the credential store, never from the file
    // None when the port is left empty: the proxy is then not used.
    std::optional<long> proxyPort = 80;
    bool fullScreenOnDesktop = true;
    OutputSwitch archivePictures = OutputSwitch::Off;
    QString archivePath;
    OutputSwitch displayInWindow = OutputSwitch::Off;
    OutputSwitch displayOnDesktop = OutputSwitch::Off;
    // The viewer's "Keep Each Picture's Proportions": off, later pictures are stretched into the first
    // picture's proportions.
    bool viewerKeepsEachPicturesProportions = false;
    // A source that serves the picture it served last adds no copy to the archive.
    bool archiveOnlyNew = true;
    // The source's description and the picture's time drawn on the wallpaper and in the viewer.
    bool showPictureAge = false;
    // Each monitor rotates through its own ticked sources, rather than all showing the same picture.
    bool eachMonitor = false;

    bool anyOutputChosen() const
    {
        return displayOnDesktop != OutputSwitch::Off || displayInWindow != OutputSwitch::Off ||
               archivePictures != OutputSwitch::Off;
    }
};
