#include "picture/PictureBuffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::size_t hugePage = std::size_t(2) * 1024 * 1024;

// Where a buffer's mapping starts and how long it is, kept just before the pixels.
struct Mapping
{
    void* start;
    std::size_t length;
};

void unmap(void* pixels)
{
    const Mapping mapping = *(static_cast<const Mapping*>(pixels) - 1);
    munmap(mapping.start, mapping.length);
}

} // namespace

// Every large block is a fresh mapping of its own (see PictureMemory), and touching it costs one page
// fault per 4 KB: at 1920x1080 about 2000 of them, some 20 ms of CPU on a loaded machine. The pixels
// start on a huge page boundary and the kernel is asked for huge pages there, which takes a handful.
QImage newPictureBuffer(const QSize& size)
{
    if (size.isEmpty()) {
        return {};
    }
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    // The last huge page too is taken whole: the pixels' few last megabytes would otherwise cost
    // their page faults all the same, and it holds at most 2 MB more.
    const std::size_t hugeBytes = (bytes + hugePage - 1) & ~(hugePage - 1);
    const std::size_t length = sizeof(Mapping) + hugePage + hugeBytes;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) {
        return {};
    }
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) + sizeof(Mapping);
    auto* pixels = reinterpret_cast<uchar*>((first + hugePage - 1) & ~std::uintptr_t(hugePage - 1));
    madvise(pixels, hugeBytes, MADV_HUGEPAGE);
    *(reinterpret_cast<Mapping*>(pixels) - 1) = Mapping{start, length};
    return QImage(pixels, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32, unmap, pixels);
}
