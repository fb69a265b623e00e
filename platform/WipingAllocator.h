#pragma once

#include <cstddef>

// Memory functions that zero every block before it is freed or moved, for a library that handles
// secrets in its own heap blocks and frees them unwiped (libcurl builds the proxy's basic
// authentication header afresh for each request): freed memory then keeps no copy for a core, a
// swap file or a later bug to find. Same contracts as the C functions they stand for.
namespace WipingAllocator {

void* allocate(std::size_t size);
void* allocateZeroed(std::size_t count, std::size_t size);
void* resize(void* block, std::size_t size);
char* duplicate(const char* text);
void release(void* block);

// The bytes a live block that allocate() gave really holds, at least what was asked for.
std::size_t usableSize(void* block);
// Zeroes the whole of a live block that allocate() gave (nullptr does nothing).
void wipe(void* block);
// Zeroes bytes that are not to be freed this way (a QByteArray's), in a way no compiler drops.
void wipeBytes(void* bytes, std::size_t size);

} // namespace WipingAllocator
