#include "app/SortedCheckList.h"

#include <algorithm>
#include <memory>

SortedCheckList::SortedCheckList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    // A keyboard user reaches the list with Tab, moves with the arrow keys and ticks with Space.
    setFocusPolicy(Qt::StrongFocus);
}

void SortedCheckList::addEntry(const QString& entry)
{
    const QStringList current = entries();
    const auto position = std::upper_bound(current.cbegin(), current.cend(), entry,
                                           [](const QString& left, const QString& right) {
                                               return QString::compare(left, right, Qt::CaseInsensitive) < 0;
                                           });
    auto item = std::make_unique<QListWidgetItem>(entry);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    insertItem(static_cast<int>(position - current.cbegin()), item.release());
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
