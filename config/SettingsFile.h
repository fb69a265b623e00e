#pragma once

#include "config/IniFile.h"
#include "config/Settings.h"
#include "platform/DesktopService.h"

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

// The settings file Tavelin.ini: all keys live in the section "Tavelin". The only place where the
// settings are text: the switches "1" and "0", the refresh interval and the port as decimal numbers.
namespace SettingsFile {

inline const QString fileName = QStringLiteral("Tavelin.ini");
inline const QString section = QStringLiteral("Tavelin");
// Where older versions left the scrambled proxy password.
inline const QString legacyProxyPasswordKey = QStringLiteral("Proxypassword");

// All keys of settingKeys as the file holds them, each with its default. The proxy password is
// not among them: it comes from the credential store (see ProxyPassword.h), so the returned
// proxyPassword is empty. Nothing is blanked or brought into range here: that is start-up's.
// Throws std::runtime_error when the refresh interval is not a whole number that fits 32 bits.
Settings readSettings(const IniFile& file);

// The scrambled proxyPassword value that older versions left in the file, as its bytes; empty
// when there is none.
QByteArray readLegacyProxyPassword(const IniFile& file);

// A switch's text: "1" alone is on, as start-up, the pages and the cycle have always read it.
bool toOn(const QString& text);
// The same for an output's switch: "0" alone is off, and anything else is the user's own.
OutputSwitch toOutputSwitch(const QString& text);

// A Refresh text as the number of seconds; throws std::runtime_error naming the text when it is
// not a decimal whole number within the signed 32-bit range.
std::chrono::seconds toRefresh(const QString& text);

// A port text as the proxy is reached with it: none for an empty text, 80 for one that is not a
// decimal number.
std::optional<long> toProxyPort(const QString& text);

// The keys the Source Selector page applies: the refresh interval, the three display switches and
// whether the picture's age is shown; the last is written only when the file does not already say it.
void writeSourceSettings(IniFile& file, const Settings& settings);

// The proxy keys as the user typed them on the Proxy Setup page; the password is never among them.
struct ProxyTexts
{
    bool useProxy = false;
    QString server;
    QString user;
    QString port;
};
void writeProxySettings(IniFile& file, const ProxyTexts& texts);

// The archive switches, and the folder when one is given. "Archive only new pictures" is written only
// when the file does not already say it.
void writeArchiveSettings(IniFile& file, OutputSwitch archivePictures, bool archiveOnlyNew,
                          const std::optional<QString>& archivePath);

// The viewer's menu choice "Keep Each Picture's Proportions".
void writeViewerSettings(IniFile& file, bool keepEachPicturesProportions);

// The "Monitors" choice: written only once the file says otherwise, so the file of a user who never
// switches it stays as it was.
void writeMonitorMode(IniFile& file, bool eachMonitor);

// The monitors whose lists the program keeps, as Monitor1, Monitor2, ... say them, up to the first
// number missing or not in the form "<name> <W>x<H>+<X>+<Y>".
QList<Monitor> readMonitors(const IniFile& file);
// Writes Monitor1.. for the monitors in order, each only where the file says otherwise; entries
// beyond the list stay as they are.
void writeMonitors(IniFile& file, const QList<Monitor>& monitors);
// A monitor as its entry says it, and back; none for a text not in that form.
QString monitorText(const Monitor& monitor);
std::optional<Monitor> toMonitor(const QString& text);

// Writes one key of the section at once, under the key's written name when the file does not hold
// it yet (see IniFile::writeString for the failure). Each write above goes through it.
void writeSetting(IniFile& file, SettingKey key, const QString& value);
} // namespace SettingsFile
