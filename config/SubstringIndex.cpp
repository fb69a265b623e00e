/*
 * Finds where a needle first occurs in a fixed text by building, once, the suffix array of the
 * text's UTF-16 code units and a table of smallest start positions over it. The constructor sorts
 * every suffix with sortSuffixes and then fills m_blockMinimum level by level. firstOccurrence
 * binary-searches the sorted suffixes for the contiguous range that begins with the needle, and
 * smallestPosition reduces that range to its smallest start, which is the first occurrence.
 * Queries only read the members and reread the text through its view, so the text must stay alive
 * and unchanged.
 */
#include "config/SubstringIndex.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using Position = std::int32_t;

// Suffixes are grouped in blocks of 64 for the minimum table, so the table costs about n/64
// entries per level for a text of n units; a range's ragged ends, at most 63 suffixes on each
// side, are scanned directly.
constexpr std::size_t blockSize = 64;

std::u16string_view codeUnits(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// The order of the suffixes of a short text, by comparing them whole.
template <typename Text> std::vector<Position> sortShortText(const Text& text)
{
    // Below ten elements whole comparisons are cheap; lexicographical_compare puts a suffix that
    // is a prefix of another first, so 'a' sorts before 'ab'.
    std::vector<Position> suffixes(text.size());
    std::iota(suffixes.begin(), suffixes.end(), 0);
    std::sort(suffixes.begin(), suffixes.end(), [&text](Position left, Position right) {
        return std::lexicographical_compare(text.begin() + left, text.end(), text.begin() + right,
                                            text.end());
    });
    return suffixes;
}

// Sorts the suffixes of a text of numbers up to `largest` by induced sorting (SA-IS, Nong, Zhang and
// Chan 2009), in time that grows with the text's length alone, whatever the text repeats: the suffixes
// that begin a run of smaller-than-next ones (LMS) are sorted first, by recursion on their names
// where two are alike, and their order induces that of all the others. The text is the code units
// themselves at the top, so that they are never copied, and the stretches' names below.
template <typename Text> std::vector<Position> sortSuffixes(const Text& text, Position largest)
{
    // Leftmost smaller positions are never adjacent, so each recursion level has at most half the
    // elements of the one above and ends here.
    const auto size = static_cast<Position>(text.size());
    if (size < 10) {
        return sortShortText(text);
    }
    const auto at = [&text](Position position) {
        return static_cast<Position>(text[static_cast<std::size_t>(position)]);
    };

    // Whether each suffix sorts before the one that follows it.
    std::vector<std::uint8_t> smaller(text.size());
    // Filled from the right; the last suffix stays 0 (larger). A unit equal to the next takes the
    // next one's kind: in 'aab' position 1 is smaller ('ab' < 'b') and position 0 inherits that.
    for (Position position = size - 2; position >= 0; --position) {
        smaller[static_cast<std::size_t>(position)] = at(position) == at(position + 1)
                                                          ? smaller[static_cast<std::size_t>(position) + 1]
                                                          : (at(position) < at(position + 1) ? 1 : 0);
    }
    const auto isSmaller = [&smaller](Position position) {
        return smaller[static_cast<std::size_t>(position)] != 0;
    };
    // Where each number's bucket begins: the larger suffixes of a number come before its smaller ones.
    const auto bucketCount = static_cast<std::size_t>(largest) + 1;
    std::vector<Position> largerStart(bucketCount + 1);
    std::vector<Position> smallerStart(bucketCount + 1);
    for (Position position = 0; position < size; ++position) {
        if (!isSmaller(position)) {
            ++smallerStart[static_cast<std::size_t>(at(position))];
        } else {
            ++largerStart[static_cast<std::size_t>(at(position)) + 1];
        }
    }
    // Running sums turn counts into starts: largerStart[c] begins bucket c, smallerStart[c] begins
    // its smaller part, largerStart[c + 1] ends it. E.g. two larger and one smaller suffix on unit
    // 0, one larger on unit 1: smallerStart[0] = 2, largerStart[1] = 3, smallerStart[1] = 4,
    // largerStart[2] = 4.
    for (std::size_t number = 0; number < bucketCount; ++number) {
        smallerStart[number] += largerStart[number];
        largerStart[number + 1] += smallerStart[number];
    }

    std::vector<Position> suffixes(text.size());
    // Seeds the given suffixes at the front of their buckets' smaller parts in the given order,
    // then a left-to-right scan places each larger predecessor at its bucket's next front slot,
    // and a right-to-left scan places each smaller predecessor from its bucket's end downwards,
    // overwriting the seeds.
    const auto induce = [&](const std::vector<Position>& starts) {
        std::fill(suffixes.begin(), suffixes.end(), -1);
        std::vector<Position> next(smallerStart);
        for (const Position start : starts) {
            suffixes[static_cast<std::size_t>(next[static_cast<std::size_t>(at(start))]++)] = start;
        }
        next = largerStart;
        // The last suffix has no successor to induce it; being one unit long it is a prefix of
        // every suffix starting with that unit, so it takes that bucket's first slot.
        suffixes[static_cast<std::size_t>(next[static_cast<std::size_t>(at(size - 1))]++)] = size - 1;
        for (std::size_t index = 0; index < text.size(); ++index) {
            const Position suffix = suffixes[index];
            if (suffix >= 1 && !isSmaller(suffix - 1)) {
                suffixes[static_cast<std::size_t>(next[static_cast<std::size_t>(at(suffix - 1))]++)] =
                    suffix - 1;
            }
        }
        next = largerStart;
        for (std::size_t index = text.size(); index-- > 0;) {
            const Position suffix = suffixes[index];
            if (suffix >= 1 && isSmaller(suffix - 1)) {
                suffixes[static_cast<std::size_t>(--next[static_cast<std::size_t>(at(suffix - 1)) + 1])] =
                    suffix - 1;
            }
        }
    };

    // A leftmost smaller position is a smaller one right after a larger one, so position 0 never
    // is; leftmostIndex maps each to its rank in text order, every other position to -1.
    std::vector<Position> leftmostSmaller;
    std::vector<Position> leftmostIndex(text.size(), -1);
    for (Position position = 1; position < size; ++position) {
        if (!isSmaller(position - 1) && isSmaller(position)) {
            leftmostIndex[static_cast<std::size_t>(position)] = static_cast<Position>(leftmostSmaller.size());
            leftmostSmaller.push_back(position);
        }
    }
    induce(leftmostSmaller);
    if (leftmostSmaller.empty()) {
        return suffixes;
    }

    // Names for the stretches from one leftmost smaller suffix to the next, equal for equal stretches,
    // in the order the induced sort gave them.
    const auto count = static_cast<Position>(leftmostSmaller.size());
    std::vector<Position> sortedLeftmost;
    sortedLeftmost.reserve(leftmostSmaller.size());
    for (const Position suffix : suffixes) {
        if (leftmostIndex[static_cast<std::size_t>(suffix)] != -1) {
            sortedLeftmost.push_back(suffix);
        }
    }
    const auto stretchEnd = [&](Position start) {
        const Position index = leftmostIndex[static_cast<std::size_t>(start)];
        return index + 1 < count ? leftmostSmaller[static_cast<std::size_t>(index) + 1] : size;
    };
    std::vector<Position> names(leftmostSmaller.size());
    Position largestName = 0;
    names[static_cast<std::size_t>(leftmostIndex[static_cast<std::size_t>(sortedLeftmost[0])])] = 0;
    // Neighbours in the induced order share a name only with equal stretch length, equal units and
    // the same unit at the end position; a stretch reaching the text's end never matches. Sorted
    // stretches 'aba', 'aba', 'acb' get names 0, 0, 1.
    for (std::size_t index = 1; index < sortedLeftmost.size(); ++index) {
        Position left = sortedLeftmost[index - 1];
        Position right = sortedLeftmost[index];
        const Position leftEnd = stretchEnd(left);
        bool same = leftEnd - left == stretchEnd(right) - right;
        if (same) {
            while (left < leftEnd && at(left) == at(right)) {
                ++left;
                ++right;
            }
            same = left < size && right < size && at(left) == at(right);
        }
        if (!same) {
            ++largestName;
        }
        names[static_cast<std::size_t>(leftmostIndex[static_cast<std::size_t>(sortedLeftmost[index])])] =
            largestName;
    }

    // names is in text order, so its sorted suffixes are ranks into leftmostSmaller; mapped back
    // to positions they are correctly ordered seeds for the final induce.
    const std::vector<Position> sortedNames = sortSuffixes(names, largestName);
    for (std::size_t index = 0; index < sortedNames.size(); ++index) {
        sortedLeftmost[index] = leftmostSmaller[static_cast<std::size_t>(sortedNames[index])];
    }
    induce(sortedLeftmost);
    return suffixes;
}

} // namespace

SubstringIndex::SubstringIndex(QStringView text) : m_text(text)
{
    if (text.size() > std::numeric_limits<Position>::max()) {
        throw std::runtime_error("A text of " + std::to_string(text.size()) +
                                 " characters is too long to be searched");
    }
    m_sortedSuffixes = sortSuffixes(codeUnits(text), 0xffff);

    const std::size_t blockCount = (m_sortedSuffixes.size() + blockSize - 1) / blockSize;
    // Level 0 holds each block's smallest start; the last block may be partial, e.g. 130 suffixes
    // give blocks of 64, 64 and 2.
    std::vector<Position>& blocks = m_blockMinimum.emplace_back(blockCount);
    for (std::size_t block = 0; block < blockCount; ++block) {
        const auto first = m_sortedSuffixes.begin() + static_cast<std::ptrdiff_t>(block * blockSize);
        const auto last =
            m_sortedSuffixes.begin() +
            static_cast<std::ptrdiff_t>(std::min((block + 1) * blockSize, m_sortedSuffixes.size()));
        blocks[block] = *std::min_element(first, last);
    }
    // Level k holds, for each block b with 2^k blocks from b inside the array, the smaller of the
    // level k-1 entries at b and b + 2^(k-1); 5 blocks give levels of 5, 4 and 2 entries.
    for (std::size_t span = 2; span <= blockCount; span *= 2) {
        const std::vector<Position>& halves = m_blockMinimum.back();
        std::vector<Position> level(blockCount - span + 1);
        for (std::size_t block = 0; block < level.size(); ++block) {
            level[block] = std::min(halves[block], halves[block + span / 2]);
        }
        m_blockMinimum.push_back(std::move(level));
    }
}

qsizetype SubstringIndex::firstOccurrence(QStringView needle) const
{
    if (needle.isEmpty()) {
        return 0;
    }
    const std::u16string_view wanted = codeUnits(needle);
    const std::u16string_view text = codeUnits(m_text);
    // The suffix's first code units, as many as the needle has, against the needle.
    const auto compareWithNeedle = [&](Position suffix) {
        // substr stops at the text's end, so a suffix shorter than the needle is never equal to it
        // and sorts below when it is a prefix of the needle.
        return text.substr(static_cast<std::size_t>(suffix), wanted.size()).compare(wanted);
    };
    // The sorted suffixes fall into those below the needle on its length, those that begin with it
    // and those above; two binary searches find the middle range.
    const auto first = std::partition_point(m_sortedSuffixes.begin(), m_sortedSuffixes.end(),
                                            [&](Position suffix) { return compareWithNeedle(suffix) < 0; });
    const auto last = std::partition_point(first, m_sortedSuffixes.end(),
                                           [&](Position suffix) { return compareWithNeedle(suffix) == 0; });
    if (first == last) {
        return -1;
    }
    // Every suffix in the range starts an occurrence; the smallest start is the first.
    return smallestPosition(static_cast<std::size_t>(first - m_sortedSuffixes.begin()),
                            static_cast<std::size_t>(last - m_sortedSuffixes.begin()));
}

SubstringIndex::Position SubstringIndex::smallestPosition(std::size_t begin, std::size_t end) const
{
    const auto smallestIn = [this](std::size_t from, std::size_t to) {
        return *std::min_element(m_sortedSuffixes.begin() + static_cast<std::ptrdiff_t>(from),
                                 m_sortedSuffixes.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // Whole blocks lie entirely inside [begin, end). E.g. begin 10, end 300: blocks 1 to 3
    // (suffixes 64 to 255) are whole, 10 to 63 and 256 to 299 are the partial ends.
    const std::size_t firstWholeBlock = (begin + blockSize - 1) / blockSize;
    const std::size_t endOfWholeBlocks = end / blockSize;
    if (firstWholeBlock >= endOfWholeBlocks) {
        return smallestIn(begin, end);
    }
    // Two spans of 2^level blocks that overlap cover the whole blocks between the partial ones.
    const std::size_t wholeBlocks = endOfWholeBlocks - firstWholeBlock;
    // The largest level with 2^level not above wholeBlocks: 3 whole blocks give bit_width 2, level
    // 1, and the spans from blocks 1 and 2 cover blocks 1 to 3, block 2 twice.
    const auto level = static_cast<std::size_t>(std::bit_width(wholeBlocks) - 1);
    const std::vector<Position>& minimum = m_blockMinimum[level];
    Position smallest =
        std::min(minimum[firstWholeBlock], minimum[endOfWholeBlocks - (std::size_t{1} << level)]);
    if (begin < firstWholeBlock * blockSize) {
        smallest = std::min(smallest, smallestIn(begin, firstWholeBlock * blockSize));
    }
    if (endOfWholeBlocks * blockSize < end) {
        smallest = std::min(smallest, smallestIn(endOfWholeBlocks * blockSize, end));
    }
    return smallest;
}
