#include "platform/PictureMemory.h"

void returnFreedPicturesToTheSystem()
{
    // Nothing to do: the system heap already gives blocks of a picture's size their own virtual
    // memory and releases it when they are freed.
}

void returnFreedHeapToTheSystem()
{
    // Nothing to do: the system heap decommits freed memory of its own accord.
}
