#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The source catalog (Tavelin.src), the stored selection (Tavelin.sel) and the rules that turn the
// check list's ticks into selectedSources and back. No widgets: the list editor page feeds these functions
// the check list's items in list order and applies what they return.
//
// An empty catalog (an empty source list file, or Save List of an editor without any "~") leaves
// nothing to fall back to: selectedSources then comes back EMPTY, never with a made-up entry, and whoever
// walks selectedSources must treat an empty list as "nothing to fetch".
//
// Files are 8-bit text. Each line that is valid UTF-8 is decoded as UTF-8; a line that is not is
// taken as Latin-1 (the 8-bit text of catalogs written elsewhere): every byte keeps its character and
// none is replaced. A write gives each line back in the encoding it was read in from the file it
// replaces, keeps a byte order mark, and stores a new line as Latin-1 in a file that held Latin-1
// lines (where the line fits), so a file comes back byte for byte through Save List and the selection
// commit. Lines end in CR LF when written; CR LF, LF and a lone CR are all accepted when read.
//
// Every write goes to a temporary file beside the target that is renamed into place. A file that
// cannot be created, written or read throws std::runtime_error ("I/O error writing <path>: why").
namespace SourceCatalog {

// The names of the source list file and the selection file in the data folder.
inline const QString CatalogFileName = QStringLiteral("Tavelin.src");
inline const QString SelectionFileName = QStringLiteral("Tavelin.sel");

// The selection of the monitor numbered N from the left (from 1), in the selection file's format,
// when each monitor shows its own pictures.
QString monitorSelectionFileName(qsizetype number);

// What separates (and ends) the entries of a selection line.
inline const QString SelectionSeparator = QStringLiteral(",;}");

// No web server takes an address anywhere near this long (their request lines end at 8 to 64 KiB),
// and an editor line of megabytes would take hundreds of megabytes to lay out.
inline constexpr qsizetype MaximumEntryLength = 65536;

// Removes leading and trailing blanks and control characters, as the trim of 8-bit text does:
// characters up to the blank and DEL. A no-break space or another Unicode space stays.
QString trimEntry(const QString& text);

// Any line that holds a "~" and is, trimmed, at most MaximumEntryLength characters long is a source
// entry; a longer one is skipped and dropped like any other line that is not an entry.
bool isEntry(const QString& line);

// The entries of the source list file, trimmed, in file order; other lines are skipped.
QStringList readCatalog(const QString& path);

// Writes the lines that are entries, trimmed, in order, each ended by CR LF.
void writeCatalog(const QString& path, const QStringList& lines);

// Writes the built-in catalog's 41 entries.
void writeDefaultCatalog(const QString& path);

// The first line holding ",;}" anywhere, trimmed; empty when there is none or no file.
QString readSelectionLine(const QString& path);

// Writes the selection line as the file's one line, ended by CR LF.
void writeSelectionLine(const QString& path, const QString& line);

// The entries a selection line names, trimmed, in its order; and the line that names the entries.
QStringList selectionEntries(const QString& selectionLine);
QString selectionLineOf(const QStringList& entries);

// True when the two lists differ in length or in the text at some position.
bool selectionDiffers(const QStringList& installed, const QStringList& current);

struct Restored
{
    QList<bool> ticks; // one per item, in list order
    QStringList tickedEntries;
    QStringList selectedSources;
};

// Start-up: ticks every item whose text occurs anywhere in the selection line (case counts) and
// collects the stored entry found there; with nothing collected the first item is ticked alone.
Restored restoreSelection(const QStringList& items, const QString& selectionLine);

struct Committed
{
    QStringList tickedEntries;
    QString selectionLine;
    bool setFirstShow = false;
};

// Apply Settings: the ticked items, trimmed, become tickedEntries and the selection line "A,;}B,;}".
Committed commitTicks(const QStringList& items, const QList<bool>& ticks, const QStringList& selected);

struct Rebuilt
{
    QList<bool> ticks; // one per item, in list order, the first-item fallback included
    QStringList tickedEntries;
    QString selectionLine; // empty when no entry of selectedSources is left in the catalog
    bool setFirstShow = false;
    QStringList selectedSources;
};

// Save List, after the catalog was reloaded: ticks the items that equal an entry of the current
// selectedSources (both trimmed, case counts); with no match the first item is ticked alone.
Rebuilt rebuildTicks(const QStringList& items, const QStringList& selected);

} // namespace SourceCatalog
