#include "config/SourceCatalog.h"

#include "config/DefaultCatalog.h"
#include "config/SafeFileWrite.h"

#include <algorithm>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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

bool isTrimmable(QChar character)
{
    return character.isSpace() || character.category() == QChar::Other_Control;
}

QString decodeLine(QStringDecoder& decoder, QByteArrayView bytes)
{
    // Plain ASCII reads the same in both encodings, and most catalogs hold nothing else.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        return QString::fromLatin1(bytes);
    }
    decoder.resetState();
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return QString::fromLatin1(bytes);
    }
    return text;
}

// The file's lines, split at CR LF, LF or a lone CR. A byte order mark is a marker of the encoding,
// not part of the first entry, so it is not handed on. Each line is decoded straight from the
// file's bytes, so a file costs its bytes and its text once, however long its lines are.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ioError("reading", path, file.errorString());
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ioError("reading", path, file.errorString());
    }
    const qsizetype textStart = data.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QStringList lines;
    qsizetype start = textStart;
    for (qsizetype position = textStart; position < data.size(); ++position) {
        const char byte = data.at(position);
        if (byte != '\r' && byte != '\n') {
            continue;
        }
        lines.append(decodeLine(decoder, QByteArrayView(data).sliced(start, position - start)));
        if (byte == '\r' && position + 1 < data.size() && data.at(position + 1) == '\n') {
            ++position;
        }
        start = position + 1;
    }
    if (start < data.size()) {
        lines.append(decodeLine(decoder, QByteArrayView(data).sliced(start)));
    }
    return lines;
}

void writeLines(const QString& path, const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines) {
        data += line.toUtf8();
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

} // namespace

QString trimEntry(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isTrimmable(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool isEntry(const QString& line)
{
    return line.contains(QLatin1Char('~'));
}

QStringList readCatalog(const QString& path)
{
    QStringList entries;
    for (const QString& line : readLines(path)) {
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
    for (const QString& line : readLines(path)) {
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

bool selectionDiffers(const QStringList& installed, const QStringList& current)
{
    return installed != current;
}

Restored restoreSelection(const QStringList& items, const QString& selectionLine)
{
    Restored result;
    result.ticks.fill(false, items.size());
    for (qsizetype index = 0; index < items.size() && !selectionLine.isEmpty(); ++index) {
        const qsizetype occurrence = selectionLine.indexOf(items.at(index));
        if (occurrence < 0) {
            continue;
        }
        result.ticks[index] = true;
        const QString rest = trimEntry(selectionLine.mid(occurrence));
        const QString stored = trimEntry(rest.left(rest.indexOf(SelectionSeparator)));
        if (!stored.isEmpty()) {
            result.tickedEntries.append(stored);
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
    Rebuilt result;
    result.ticks.fill(false, items.size());
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QString item = trimEntry(items.at(index));
        for (const QString& entry : selected) {
            const QString trimmedEntry = trimEntry(entry);
            if (item != trimmedEntry) {
                continue;
            }
            result.ticks[index] = true;
            result.tickedEntries.append(trimmedEntry);
            result.selectionLine += trimmedEntry + SelectionSeparator;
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
