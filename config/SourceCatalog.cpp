#include "config/SourceCatalog.h"

#include "config/DefaultCatalog.h"
#include "config/SafeFileWrite.h"
#include "config/SubstringIndex.h"

#include <algorithm>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <stdexcept>

namespace SourceCatalog {

namespace {

const QByteArray lineEnd = QByteArrayLiteral("\r\n");
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

QString ioErrorText(const char* action, const QString& path, const QString& reason)
{
    return QStringLiteral("I/O error %1 %2: %3").arg(QLatin1String(action), path, reason);
}

std::runtime_error ioError(const char* action, const QString& path, const QString& reason)
{
    return std::runtime_error(ioErrorText(action, path, reason).toStdString());
}

// The trim of 8-bit text: a no-break space or another Unicode space is part of an entry.
bool isTrimmable(QChar character)
{
    return character.unicode() <= u' ' || character.unicode() == 0x7f;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// How a file's text was stored, so that a write gives back the bytes it was read from: a line that
// came as Latin-1 goes back as Latin-1 and one that came as UTF-8 goes back as UTF-8. A new line
// follows the file: Latin-1 where the file held Latin-1 lines and the line fits, UTF-8 otherwise.
class FileEncoding
{
public:
    void addLine(const QString& text, bool readAsLatin1)
    {
        const QString entry = trimEntry(text);
        if (readAsLatin1) {
            m_latin1Lines.insert(entry);
        } else {
            m_utf8Lines.insert(entry);
        }
    }
    void setByteOrderMark(bool present) { m_byteOrderMark = present; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }

    QByteArray encode(const QString& line) const
    {
        if (m_latin1Lines.isEmpty() || m_utf8Lines.contains(line) || !fitsLatin1(line)) {
            return line.toUtf8();
        }
        return line.toLatin1();
    }

private:
    static bool fitsLatin1(const QString& line)
    {
        return std::all_of(line.begin(), line.end(),
                           [](QChar character) { return character.unicode() <= 0xff; });
    }

    bool m_byteOrderMark = false;
    QSet<QString> m_latin1Lines; // non-ASCII lines that were not valid UTF-8, trimmed
    QSet<QString> m_utf8Lines;   // non-ASCII lines that were valid UTF-8, trimmed
};

struct FileText
{
    QStringList lines;
    FileEncoding encoding;
};

// A file's bytes, or why they could not be read.
struct FileBytes
{
    QByteArray data;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

FileBytes readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QByteArray(), file.errorString()};
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {QByteArray(), file.errorString()};
    }
    return {std::move(data), QString()};
}

// Hands each line of the file's bytes to `handle`, split at CR LF, LF or a lone CR. A byte order
// mark is a marker of the encoding, not part of the first entry, so it is not handed on.
template <typename LineHandler> void forEachLine(const QByteArray& data, LineHandler handle)
{
    const qsizetype textStart = data.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    qsizetype start = textStart;
    for (qsizetype position = textStart; position < data.size(); ++position) {
        const char byte = data.at(position);
        if (byte != '\r' && byte != '\n') {
            continue;
        }
        handle(QByteArrayView(data).sliced(start, position - start));
        if (byte == '\r' && position + 1 < data.size() && data.at(position + 1) == '\n') {
            ++position;
        }
        start = position + 1;
    }
    if (start < data.size()) {
        handle(QByteArrayView(data).sliced(start));
    }
}

// A line that is valid UTF-8 is UTF-8; any other is Latin-1, which keeps every byte's character.
QString decodeNonAsciiLine(QByteArrayView bytes, QStringDecoder& decoder, FileEncoding& encoding)
{
    decoder.resetState();
    QString line = decoder(bytes);
    const bool latin1 = decoder.hasError();
    if (latin1) {
        line = QString::fromLatin1(bytes);
    }
    encoding.addLine(line, latin1);
    return line;
}

// The file's lines, each decoded straight from the file's bytes, so a file costs its bytes and its
// text once, however long its lines are.
FileText readLines(const QString& path)
{
    const FileBytes bytes = readFileBytes(path);
    if (!bytes.ok()) {
        throw ioError("reading", path, bytes.error);
    }
    const QByteArray& data = bytes.data;
    FileText text;
    text.encoding.setByteOrderMark(data.startsWith(byteOrderMark));
    QStringDecoder decoder(QStringDecoder::Utf8);
    forEachLine(data, [&](QByteArrayView bytes) {
        // Plain ASCII reads the same in both encodings, and most catalogs hold nothing else.
        text.lines.append(isAscii(bytes) ? QString::fromLatin1(bytes)
                                         : decodeNonAsciiLine(bytes, decoder, text.encoding));
    });
    return text;
}

// The encoding of the file that a write replaces; a new file is UTF-8. Only the lines that are not
// plain ASCII tell anything about it.
FileEncoding encodingOf(const QString& path)
{
    FileEncoding encoding;
    if (!QFileInfo(path).isFile()) {
        return encoding;
    }
    const FileBytes bytes = readFileBytes(path);
    if (!bytes.ok()) {
        // A file that cannot be read is replaced all the same; its encoding is then unknown.
        return encoding;
    }
    const QByteArray& data = bytes.data;
    encoding.setByteOrderMark(data.startsWith(byteOrderMark));
    QStringDecoder decoder(QStringDecoder::Utf8);
    forEachLine(data, [&](QByteArrayView bytes) {
        if (!isAscii(bytes)) {
            decodeNonAsciiLine(bytes, decoder, encoding);
        }
    });
    return encoding;
}

void writeLines(const QString& path, const QStringList& lines)
{
    const FileEncoding encoding = encodingOf(path);
    QByteArray data;
    if (encoding.hasByteOrderMark()) {
        data += byteOrderMark;
    }
    for (const QString& line : lines) {
        data += encoding.encode(line);
        data += lineEnd;
    }
    writeFileAtomically(path, data,
                        [&path](const QString& reason) { return ioErrorText("writing", path, reason); });
}

// Without a tickable entry the first item takes over; an empty catalog has none, and selectedSources
// stays empty rather than holding something that is not an entry.
void fallBackToFirstItem(const QStringList& items, QList<bool>& ticks, QStringList& selected)
{
    selected.clear();
    if (items.isEmpty()) {
        return;
    }
    ticks[0] = true;
    selected.append(trimEntry(items.first()));
}

QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isTrimmable(text.at(end - 1))) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace

QString trimEntry(const QString& text)
{
    const QStringView trimmed = trimmedView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

bool isEntry(const QString& line)
{
    return line.contains(QLatin1Char('~')) && trimEntry(line).size() <= MaximumEntryLength;
}

QStringList readCatalog(const QString& path)
{
    QStringList entries;
    for (const QString& line : readLines(path).lines) {
        if (isEntry(line)) {
            entries.append(trimEntry(line));
        }
    }
    return entries;
}

void writeCatalog(const QString& path, const QStringList& lines)
{
    QStringList entries;
    for (const QString& line : lines) {
        if (isEntry(line)) {
            entries.append(trimEntry(line));
        }
    }
    writeLines(path, entries);
}

void writeDefaultCatalog(const QString& path)
{
    writeLines(path, DefaultCatalog::entries());
}

QString readSelectionLine(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return QString();
    }
    for (const QString& line : readLines(path).lines) {
        if (line.contains(SelectionSeparator)) {
            return trimEntry(line);
        }
    }
    return QString();
}

void writeSelectionLine(const QString& path, const QString& line)
{
    writeLines(path, {line});
}

QString monitorSelectionFileName(qsizetype number)
{
    return QStringLiteral("Tavelin.%1.sel").arg(number);
}

QStringList selectionEntries(const QString& selectionLine)
{
    QStringList entries;
    for (const QString& part : selectionLine.split(SelectionSeparator)) {
        const QString entry = trimEntry(part);
        if (!entry.isEmpty()) {
            entries.append(entry);
        }
    }
    return entries;
}

QString selectionLineOf(const QStringList& entries)
{
    QString line;
    for (const QString& entry : entries) {
        line += entry + SelectionSeparator;
    }
    return line;
}

bool selectionDiffers(const QStringList& installed, const QStringList& current)
{
    return installed != current;
}

Restored restoreSelection(const QStringList& items, const QString& selectionLine)
{
    Restored result;
    result.ticks.fill(false, items.size());
    if (!selectionLine.isEmpty()) {
        const SubstringIndex index(selectionLine);
        for (qsizetype item = 0; item < items.size(); ++item) {
            // An item inside a longer stored entry counts as found, and what is kept for it is that
            // entry from the item's first occurrence on.
            const qsizetype occurrence = index.firstOccurrence(items.at(item));
            if (occurrence < 0) {
                continue;
            }
            result.ticks[item] = true;
            const QStringView rest = trimmedView(QStringView(selectionLine).sliced(occurrence));
            const QStringView stored = trimmedView(rest.left(rest.indexOf(SelectionSeparator)));
            if (!stored.isEmpty()) {
                // Nearly always the stored entry is the item itself: sharing the item's text keeps a
                // large selection from costing its entries twice.
                const QString& text = items.at(item);
                result.tickedEntries.append(stored == text ? text : stored.toString());
            }
        }
    }
    if (result.tickedEntries.isEmpty()) {
        fallBackToFirstItem(items, result.ticks, result.selectedSources);
    } else {
        result.selectedSources = result.tickedEntries;
    }
    return result;
}

Committed commitTicks(const QStringList& items, const QList<bool>& ticks, const QStringList& selected)
{
    Committed result;
    for (qsizetype index = 0; index < items.size() && index < ticks.size(); ++index) {
        if (!ticks.at(index)) {
            continue;
        }
        const QString entry = trimEntry(items.at(index));
        result.tickedEntries.append(entry);
        result.selectionLine += entry + SelectionSeparator;
    }
    result.setFirstShow = selectionDiffers(result.tickedEntries, selected);
    return result;
}

Rebuilt rebuildTicks(const QStringList& items, const QStringList& selected)
{
    // An item is kept once for every time it stands in selectedSources.
    QHash<QString, qsizetype> timesSelected;
    timesSelected.reserve(selected.size());
    for (const QString& entry : selected) {
        ++timesSelected[trimEntry(entry)];
    }
    Rebuilt result;
    result.ticks.fill(false, items.size());
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QString item = trimEntry(items.at(index));
        const qsizetype times = timesSelected.value(item);
        if (times == 0) {
            continue;
        }
        result.ticks[index] = true;
        for (qsizetype time = 0; time < times; ++time) {
            result.tickedEntries.append(item);
            result.selectionLine += item + SelectionSeparator;
        }
    }
    result.setFirstShow = selectionDiffers(result.tickedEntries, selected);
    if (result.tickedEntries.isEmpty()) {
        fallBackToFirstItem(items, result.ticks, result.selectedSources);
    } else {
        result.selectedSources = result.tickedEntries;
    }
    return result;
}

} // namespace SourceCatalog
