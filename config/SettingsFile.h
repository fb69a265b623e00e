#pragma once

#include "config/IniFile.h"
#include "config/Settings.h"

#include <cstdint>
#include <QByteArray>
#include <QString>

// The settings file Tavelin.ini: all keys live in the section "Tavelin".
namespace SettingsFile {

inline const QString fileName = QStringLiteral("Tavelin.ini");
inline const QString section = QStringLiteral("Tavelin");
// Where older versions left the scrambled proxy password.
inline const QString legacyProxyPasswordKey = QStringLiteral("Proxypassword");

// All keys of settingKeys as the file holds them, each with its default. The proxy password is
// not among them: it comes from the credential store (see ProxyPassword.h), so the returned
// proxyPassword is empty. The values are raw: which of them start-up then blanks or counts as on
// is the caller's. Throws std::runtime_error when refreshSeconds is not a whole number that fits
// 32 bits.
Settings readSettings(const IniFile& file);

// The scrambled proxyPassword value that older versions left in the file, as its bytes; empty
// when there is none.
QByteArray readLegacyProxyPassword(const IniFile& file);

// A Refresh text as the number of seconds; throws std::runtime_error naming the text when it is
// not a decimal whole number within the signed 32-bit range.
std::int32_t toRefresh(const QString& text);

// Writes one key of the section at once, under the key's written name when the file does not hold
// it yet (see IniFile::writeString for the failure).
void writeSetting(IniFile& file, SettingKey key, const QString& value);
} // namespace SettingsFile
