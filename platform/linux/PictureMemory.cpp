#include "platform/PictureMemory.h"

#include <malloc.h>

void returnFreedPicturesToTheSystem()
{
    // glibc raises its threshold for mapping a block on its own to the largest block freed so far;
    // after the first screen-sized picture each worker thread's heap then keeps one such picture
    // resident for good (about 9 MB per thread at 1920x1080). A fixed threshold keeps every block of
    // a picture's size (from 1 MB, a 640x480 picture) mapped on its own and unmapped when freed.
    constexpr int pictureSizedBlock = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, pictureSizedBlock);
}

void returnFreedHeapToTheSystem()
{
    // glibc would otherwise keep the freed heap for the program's whole life.
    malloc_trim(0);
}
