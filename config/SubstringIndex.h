#pragma once

#include <cstdint>
#include <QStringView>
#include <vector>

// Where a long text first holds each of many strings, exactly as QString::indexOf finds it (code unit
// for code unit, case counts), in time that grows with the string's length and the logarithm of the
// text's rather than with the text's length. Start-up looks up every catalog entry in a selection line
// of megabytes; searching the whole line once per entry took the better part of a minute.
//
// The index keeps a view of the text, which must outlive it. It costs about 4 bytes per character of
// the text while it lives and up to about 20 while it is built. A text of 2^31 characters or more
// throws std::runtime_error.
class SubstringIndex
{
public:
    explicit SubstringIndex(QStringView text);

    // The position of the first occurrence of the needle, -1 when there is none; an empty needle
    // occurs at 0.
    qsizetype firstOccurrence(QStringView needle) const;

private:
    using Position = std::int32_t;

    // The smallest text position among the sorted suffixes [begin, end).
    Position smallestPosition(std::size_t begin, std::size_t end) const;

    QStringView m_text;
    // Every suffix of the text by its start, in the order of the suffixes' text: those that begin
    // with a given string stand together.
    std::vector<Position> m_sortedSuffixes;
    // For ranges of the sorted suffixes, the smallest start: level 0 holds that of each block of
    // blockSize suffixes, level k that of 2^k blocks from each block on.
    std::vector<std::vector<Position>> m_blockMinimum;
};
