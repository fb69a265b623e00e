#include "config/IniFile.h"

#include "config/SafeFileWrite.h"

#include <optional>
#include <QFile>
#include <stdexcept>
#include <utility>

namespace {

bool isBlank(char character)
{
    return character == ' ' || character == '\t';
}

QByteArray trimmedBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

bool sameName(QByteArrayView left, QByteArrayView right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// One line of the file without its line ending; a line ends at "\n", and a "\r" before it
// belongs to the ending.
struct Line
{
    qsizetype start = 0;  // offset of the first byte
    qsizetype length = 0; // without the line ending
    qsizetype next = 0;   // offset of the following line
};

QList<Line> splitLines(const QByteArray& content)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype newline = content.indexOf('\n', start);
        const qsizetype end = newline < 0 ? content.size() : newline;
        qsizetype length = end - start;
        if (length > 0 && content[start + length - 1] == '\r')
            --length;
        lines.append({start, length, newline < 0 ? content.size() : newline + 1});
        start = lines.last().next;
    }
    return lines;
}

QByteArrayView lineText(const QByteArray& content, const Line& line)
{
    return QByteArrayView(content).sliced(line.start, line.length);
}

// The section's name when the line is a section header.
std::optional<QByteArray> sectionName(QByteArrayView text)
{
    const QByteArray trimmed = trimmedBlanks(text);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmedBlanks(QByteArrayView(trimmed).sliced(1, close - 1));
}

// The offset of the "=" when the line holds the key.
std::optional<qsizetype> keySeparator(QByteArrayView text, QByteArrayView key)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0 || !sameName(trimmedBlanks(text.first(equals)), key))
        return std::nullopt;
    return equals;
}

// Where the key was found, or where the section ends when the key is missing. A section that
// occurs twice is searched in its first occurrence only, as the Windows calls do.
struct Location
{
    bool sectionFound = false;
    std::optional<qsizetype> keyLine;
    std::optional<qsizetype> equals;
    qsizetype lastLineOfSection = -1; // the last line of the section that is not blank
};

Location locate(const QByteArray& content, const QList<Line>& lines, QByteArrayView section,
                QByteArrayView key)
{
    Location location;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArrayView text = lineText(content, lines[index]);
        if (const auto name = sectionName(text)) {
            if (location.sectionFound)
                break;
            if (sameName(*name, section)) {
                location.sectionFound = true;
                location.lastLineOfSection = index;
            }
            continue;
        }
        if (!location.sectionFound)
            continue;
        if (!trimmedBlanks(text).isEmpty())
            location.lastLineOfSection = index;
        if (const auto equals = keySeparator(text, key)) {
            location.keyLine = index;
            location.equals = *equals;
            break;
        }
    }
    return location;
}

std::optional<QByteArray> readValue(const QString& path, const QString& section, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    const QList<Line> lines = splitLines(content);
    const Location location = locate(content, lines, section.toUtf8(), key.toUtf8());
    if (!location.keyLine)
        return std::nullopt;
    const QByteArrayView text = lineText(content, lines[*location.keyLine]);
    return trimmedBlanks(text.sliced(*location.equals + 1));
}

// The system's reason is left out: the settings file's error has always named the path alone.
QString refusalText(const QString& path)
{
    return "Unable to write to " + path;
}

[[noreturn]] void refuse(const QString& path)
{
    throw std::runtime_error(refusalText(path).toStdString());
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::optional<QByteArray> value = readValue(m_path, section, key);
    if (!value)
        return defaultValue;
    QString text = QString::fromUtf8(*value);
    if (text.size() > maximumValueLength) {
        text.truncate(maximumValueLength);
        // Never leave half of a character made of two UTF-16 units.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

QByteArray IniFile::readBytes(const QString& section, const QString& key,
                              const QByteArray& defaultValue) const
{
    const std::optional<QByteArray> value = readValue(m_path, section, key);
    if (!value)
        return defaultValue;
    return value->left(maximumValueLength);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QByteArray content;
    {
        QFile current(m_path);
        if (current.exists()) {
            if (!current.open(QIODevice::ReadOnly))
                refuse(m_path);
            content = current.readAll();
            if (current.error() != QFileDevice::NoError)
                refuse(m_path);
        }
    }

    // New lines follow the file's own line endings.
    // A new file gets the Windows line ends of the format; an existing one keeps its own.
    const bool unixLines = content.contains('\n') && !content.contains("\r\n");
    const QByteArray lineEnding = unixLines ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray valueBytes = value.toUtf8();
    const QList<Line> lines = splitLines(content);
    const Location location = locate(content, lines, sectionBytes, keyBytes);

    if (location.keyLine) {
        // Only the value changes: the key's spelling and the blanks around the value stay.
        const Line& line = lines[*location.keyLine];
        qsizetype valueStart = line.start + *location.equals + 1;
        qsizetype valueEnd = line.start + line.length;
        while (valueStart < valueEnd && isBlank(content[valueStart]))
            ++valueStart;
        while (valueEnd > valueStart && isBlank(content[valueEnd - 1]))
            --valueEnd;
        content.replace(valueStart, valueEnd - valueStart, valueBytes);
    } else if (location.sectionFound) {
        const Line& last = lines[location.lastLineOfSection];
        QByteArray insertion = keyBytes + '=' + valueBytes + lineEnding;
        if (last.next == content.size() && !content.endsWith('\n'))
            insertion.prepend(lineEnding);
        content.insert(last.next, insertion);
    } else {
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += lineEnding;
        content += '[' + sectionBytes + ']' + lineEnding + keyBytes + '=' + valueBytes + lineEnding;
    }

    writeFileAtomically(m_path, content, [this](const QString&) { return refusalText(m_path); });
}
