#pragma once

#include <cstdint>
#include <QByteArray>
#include <QString>

// The scrambling with which older versions kept the proxy password in the settings file. It only
// hides the password from a glance; it is no protection. The program reads such a value once,
// for users who come from those versions, and never writes one again.
//
// Key bytes come from a 32-bit linear congruential generator, state = state * multiplier +
// increment (mod 2^32), started from a fixed seed; each key byte is 1 + (the state's high 16 bits
// modulo 31), so it lies in 1..31. Each byte of the text is combined with the next key byte by
// exclusive-or, so the same function scrambles and unscrambles.
//
// Why key bytes of 1..31: they change only the five low bits, so a printable ASCII character
// (0x20..0x7E) stays at or above 0x20 and never becomes NUL, CR or LF, which a line of the
// settings file could not hold. A scrambled value may still begin or end with a blank (from one
// of the characters 0x21..0x3F); the file's reader trims those, so such a password could never
// have been read back, by older versions either. Other bytes (8-bit text) pass through the
// file's reader unchanged, since it works on bytes.
namespace LegacyPassword {

inline constexpr std::uint32_t seed = 0x54415645u; // "TAVE"
inline constexpr std::uint32_t multiplier = 1664525u;
inline constexpr std::uint32_t increment = 1013904223u;

QByteArray scramble(const QByteArray& text);

// The password held by a scrambled proxyPassword value. The clear bytes are UTF-8 when they form
// valid UTF-8, else 8-bit Latin-1 text, so no character is lost.
QString unscramble(const QByteArray& scrambled);

} // namespace LegacyPassword
