#pragma once

#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>

// The check list of source entries (sourceList on the Source Selector page). Its items stay sorted
// alphabetically without regard to case, whatever order they are added in; equal entries may stand
// twice. The ticks are a draft until Apply Settings commits them.
// A catalog may hold 100,000 entries, so the list is a view over the entries and their ticks as
// they are, without an item object per entry.
class SortedCheckList : public QListView
{
    Q_OBJECT
public:
    explicit SortedCheckList(QWidget* parent = nullptr);

    // Sorts the entry in, unticked, after any entries that compare equal to it.
    void addEntry(const QString& entry);
    // Replaces every item with the entries, unticked, in the order that adding them one by one in
    // the given order would give; sorts once, so a catalog of any size loads at once.
    void setEntries(const QStringList& entries);
    // The order setEntries gives, without a list: a large catalog is sorted on a worker thread.
    static QStringList sortedEntries(const QStringList& entries);
    // Replaces every item with entries that sortedEntries has put in order, unticked.
    void setSortedEntries(const QStringList& sorted);
    void clearEntries();

    int count() const;
    int currentRow() const;
    QStringList entries() const; // list order
    bool isTicked(int index) const;
    void setTicked(int index, bool ticked);
    int tickedCount() const;
    QList<bool> ticks() const; // one per item, list order
    void setTicks(const QList<bool>& ticks);

    // Select All Sources (selectAllSources) ticks every item, UnSelect All Sources (unselectAllSources)
    // unticks every item; nothing else changes until the ticks are committed.
    void tickAll(bool ticked);

private:
    class Entries;
    Entries* m_entries = nullptr;
};
