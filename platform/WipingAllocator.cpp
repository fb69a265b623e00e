#include "platform/WipingAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Not a plain memset: right before free it is a store the compiler may drop.
void zero(void* block, std::size_t size)
{
#ifdef _WIN32
    SecureZeroMemory(block, size);
#else
    explicit_bzero(block, size);
#endif
}

} // namespace

namespace WipingAllocator {

std::size_t usableSize(void* block)
{
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

void* allocate(std::size_t size)
{
    return std::malloc(size);
}

void* allocateZeroed(std::size_t count, std::size_t size)
{
    return std::calloc(count, size);
}

void wipeBytes(void* bytes, std::size_t size)
{
    zero(bytes, size);
}

void wipe(void* block)
{
    if (block != nullptr) {
        // The block's whole usable size: a caller may have written past what it asked for.
        zero(block, usableSize(block));
    }
}

void release(void* block)
{
    wipe(block);
    std::free(block);
}

void* resize(void* block, std::size_t size)
{
    if (block == nullptr) {
        return allocate(size);
    }
    // realloc may move the block and free the old one unwiped, so the move is done here.
    void* moved = allocate(size);
    if (moved == nullptr) {
        return nullptr;
    }
    std::memcpy(moved, block, std::min(size, usableSize(block)));
    release(block);
    return moved;
}

char* duplicate(const char* text)
{
    const std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(allocate(length));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
    }
    return copy;
}

} // namespace WipingAllocator
