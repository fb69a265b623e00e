#include "platform/WipingAllocator.h"

#include <algorithm>
#include <cstring>
#include <QTest>

namespace {

bool allZero(const void* block, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    return std::all_of(bytes, bytes + size, [](unsigned char byte) { return byte == 0; });
}

// Frees a block of the allocator when the test ends, also when it fails.
struct Block
{
    void* data;
    ~Block() { WipingAllocator::release(data); }
};

} // namespace

// The allocator that libcurl is given. That freed blocks keep no secret is shown by the real program
// (tst_ProgramRun reads its memory after proxied requests); here, that each function keeps its C
// contract and that a wipe reaches every byte the block may hold.
class tst_WipingAllocator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wipeReachesTheWholeBlock_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("a header line") << 61;
        QTest::newRow("a large buffer") << 300 * 1024;
    }

    void wipeReachesTheWholeBlock()
    {
        QFETCH(int, size);
        const Block block{WipingAllocator::allocate(static_cast<std::size_t>(size))};
        QVERIFY(block.data != nullptr);
        const std::size_t usable = WipingAllocator::usableSize(block.data);
        QVERIFY(usable >= static_cast<std::size_t>(size));
        std::memset(block.data, 'S', usable);

        WipingAllocator::wipe(block.data);

        QVERIFY(allZero(block.data, usable));
    }

    void resizeKeepsTheContents_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("grows") << 16 << 4096;
        QTest::newRow("shrinks") << 4096 << 16;
    }

    void resizeKeepsTheContents()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        void* original = WipingAllocator::allocate(static_cast<std::size_t>(from));
        QVERIFY(original != nullptr);
        for (int index = 0; index < from; ++index) {
            static_cast<char*>(original)[index] = static_cast<char>('a' + index % 26);
        }

        const Block resized{WipingAllocator::resize(original, static_cast<std::size_t>(to))};

        QVERIFY(resized.data != nullptr);
        for (int index = 0; index < std::min(from, to); ++index) {
            QCOMPARE(static_cast<char*>(resized.data)[index], static_cast<char>('a' + index % 26));
        }
    }

    void resizeOfNothingAllocates()
    {
        const Block block{WipingAllocator::resize(nullptr, 32)};
        QVERIFY(block.data != nullptr);
        QVERIFY(WipingAllocator::usableSize(block.data) >= 32);
    }

    void duplicateAndZeroedAllocation()
    {
        const Block copy{WipingAllocator::duplicate("Basic dmlld2VyOnMzY3JldA==")};
        QCOMPARE(static_cast<const char*>(copy.data), "Basic dmlld2VyOnMzY3JldA==");
        const Block zeroed{WipingAllocator::allocateZeroed(7, 9)};
        QVERIFY(allZero(zeroed.data, 63));
        WipingAllocator::release(nullptr);
    }

    void wipeBytesOfAByteArray()
    {
        QByteArray secret("viewer:s3cret");
        WipingAllocator::wipeBytes(secret.data(), static_cast<std::size_t>(secret.size()));
        QCOMPARE(secret, QByteArray(13, '\0'));
    }
};

QTEST_GUILESS_MAIN(tst_WipingAllocator)
#include "tst_WipingAllocator.moc"
