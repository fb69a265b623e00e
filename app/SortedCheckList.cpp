#include "app/SortedCheckList.h"

#include <algorithm>
#include <QAbstractListModel>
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

// The entries in list order with one tick each; the view asks for the rows it shows.
class SortedCheckList::Entries final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return texts.at(index.row());
        case Qt::CheckStateRole:
            return ticks.at(index.row()) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole ||
            !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return false;
        }
        setTick(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    }

    void insert(int row, const QString& text)
    {
        beginInsertRows(QModelIndex(), row, row);
        texts.insert(row, text);
        ticks.insert(row, false);
        endInsertRows();
    }

    void reset(const QStringList& inOrder)
    {
        beginResetModel();
        texts = inOrder;
        ticks = QList<bool>(inOrder.size(), false);
        endResetModel();
    }

    void setTick(int row, bool ticked)
    {
        if (ticks.at(row) != ticked) {
            ticks[row] = ticked;
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, {Qt::CheckStateRole});
        }
    }

    // One change signal for the whole list, so that ticking all of a large catalog repaints once.
    void setTicks(const QList<bool>& given)
    {
        const qsizetype changed = std::min(ticks.size(), given.size());
        if (changed == 0) {
            return;
        }
        std::copy_n(given.cbegin(), changed, ticks.begin());
        Q_EMIT dataChanged(index(0), index(static_cast<int>(changed) - 1), {Qt::CheckStateRole});
    }

    QStringList texts;
    QList<bool> ticks;
};

SortedCheckList::SortedCheckList(QWidget* parent) : QListView(parent)
{
    m_entries = new Entries(this);
    setModel(m_entries);
    setItemDelegate(new ShortenedRowsDelegate(this));
    setUniformItemSizes(true);
    // A keyboard user reaches the list with Tab, moves with the arrow keys and ticks with Space.
    setFocusPolicy(Qt::StrongFocus);
}

void SortedCheckList::addEntry(const QString& entry)
{
    const QStringList& texts = m_entries->texts;
    // The first row whose entry sorts after the new one.
    const auto after = std::upper_bound(texts.cbegin(), texts.cend(), entry, sortsBefore);
    m_entries->insert(static_cast<int>(after - texts.cbegin()), entry);
}

void SortedCheckList::setEntries(const QStringList& entries)
{
    setSortedEntries(sortedEntries(entries));
}

QStringList SortedCheckList::sortedEntries(const QStringList& entries)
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
    QStringList sorted;
    sorted.reserve(entries.size());
    for (const Keyed& entry : keyed) {
        sorted.append(entries.at(entry.index));
    }
    return sorted;
}

void SortedCheckList::setSortedEntries(const QStringList& sorted)
{
    m_entries->reset(sorted);
}

void SortedCheckList::clearEntries()
{
    m_entries->reset({});
}

int SortedCheckList::count() const
{
    return m_entries->rowCount();
}

int SortedCheckList::currentRow() const
{
    return currentIndex().row();
}

QStringList SortedCheckList::entries() const
{
    return m_entries->texts;
}

bool SortedCheckList::isTicked(int index) const
{
    return m_entries->ticks.at(index);
}

void SortedCheckList::setTicked(int index, bool ticked)
{
    m_entries->setTick(index, ticked);
}

int SortedCheckList::tickedCount() const
{
    return static_cast<int>(std::count(m_entries->ticks.cbegin(), m_entries->ticks.cend(), true));
}

QList<bool> SortedCheckList::ticks() const
{
    return m_entries->ticks;
}

void SortedCheckList::setTicks(const QList<bool>& ticks)
{
    m_entries->setTicks(ticks);
}

void SortedCheckList::tickAll(bool ticked)
{
    m_entries->setTicks(QList<bool>(m_entries->ticks.size(), ticked));
}
