/*
 * Applies and reverses the legacy scrambling. unscramble() simply runs scramble() again, since
 * exclusive-or undoes itself, then decodes the clear bytes as UTF-8, falling back to Latin-1.
 */
#include "config/LegacyPassword.h"

#include <QStringDecoder>

namespace LegacyPassword {

QByteArray scramble(const QByteArray& text)
{
    QByteArray result = text;
    // Restarting from the seed on each call is what makes a second pass cancel the first.
    std::uint32_t state = seed;
    for (char& byte : result) {
        state = state * multiplier + increment;
        const auto key = static_cast<std::uint8_t>(1 + (state >> 16) % 31);
        byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ key);
    }
    return result;
}

QString unscramble(const QByteArray& scrambled)
{
    const QByteArray clear = scramble(scrambled);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(clear);
    if (utf8.hasError())
        return QString::fromLatin1(clear);
    return text;
}

} // namespace LegacyPassword
