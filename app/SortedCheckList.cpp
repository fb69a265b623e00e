#include "app/SortedCheckList.h"

#include <algorithm>
#include <memory>
#include <QStyledItemDelegate>
#include <vector>

namespace {

bool sortsBefore(const QString& left, const QString& right)
{
    return QString::compare(left, right, Qt::CaseInsensitive) < 0;
}

// The entry folded for comparing without regard to case. Plain ASCII, which nearly every catalog
// holds, folds by lowering A to Z alone; Unicode's case folding costs a table look-up per character,
// which was a fifth of a large catalog's start-up.
QString caseFoldedKey(const QString& entry)
{
    const bool ascii =
        std::all_of(entry.begin(), entry.end(), [](QChar character) { return character.unicode() < 0x80; });
    if (!ascii) {
        return entry.toCaseFolded();
    }
    QString key = entry;
    for (QChar& character : key) {
        if (character >= u'A' && character <= u'Z') {
            character = QChar(character.unicode() + (u'a' - u'A'));
        }
    }
    return key;
}

std::unique_ptr<QListWidgetItem> uncheckedItem(const QString& entry)
{
    auto item = std::make_unique<QListWidgetItem>(entry);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// No row shows more characters than this; the text layout that elides a row costs time in
// proportion to the whole text, which froze the window for an entry of megabytes.
constexpr qsizetype shownCharacters = 1000;

class ShortenedRowsDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > shownCharacters) {
            option->text.truncate(shownCharacters);
        }
    }
};

} // namespace

SortedCheckList::SortedCheckList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ShortenedRowsDelegate(this));
    setUniformItemSizes(true);
    // A keyboard user reaches the list with Tab, moves with the arrow keys and ticks with Space.
    setFocusPolicy(Qt::StrongFocus);
}

void SortedCheckList::addEntry(const QString& entry)
{
    // The first row whose entry sorts after the new one, found without copying the list.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sortsBefore(entry, item(middle)->text())) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    insertItem(low, uncheckedItem(entry).release());
}

void SortedCheckList::setEntries(const QStringList& entries)
{
    // Comparing without regard to case folds both texts on every comparison; folded once up front,
    // the sort compares plain text and gives the same order.
    struct Keyed
    {
        QString key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(entries.size()));
    for (qsizetype index = 0; index < entries.size(); ++index) {
        keyed.push_back({caseFoldedKey(entries.at(index)), index});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& left, const Keyed& right) { return left.key < right.key; });
    clear();
    for (const Keyed& entry : keyed) {
        addItem(uncheckedItem(entries.at(entry.index)).release());
    }
}

void SortedCheckList::clearEntries()
{
    clear();
}

QStringList SortedCheckList::entries() const
{
    QStringList result;
    result.reserve(count());
    for (int index = 0; index < count(); ++index) {
        result.append(item(index)->text());
    }
    return result;
}

bool SortedCheckList::isTicked(int index) const
{
    return item(index)->checkState() == Qt::Checked;
}

void SortedCheckList::setTicked(int index, bool ticked)
{
    item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

int SortedCheckList::tickedCount() const
{
    int ticked = 0;
    for (int index = 0; index < count(); ++index) {
        ticked += isTicked(index) ? 1 : 0;
    }
    return ticked;
}

QList<bool> SortedCheckList::ticks() const
{
    QList<bool> result;
    result.reserve(count());
    for (int index = 0; index < count(); ++index) {
        result.append(isTicked(index));
    }
    return result;
}

void SortedCheckList::setTicks(const QList<bool>& ticks)
{
    for (int index = 0; index < count() && index < ticks.size(); ++index) {
        setTicked(index, ticks.at(index));
    }
}

void SortedCheckList::tickAll(bool ticked)
{
    for (int index = 0; index < count(); ++index) {
        setTicked(index, ticked);
    }
}
