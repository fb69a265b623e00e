#pragma once

// Pictures are large blocks made and freed by worker threads each cycle. Called first thing in main,
// this makes sure the memory of a freed picture goes back to the system rather than staying resident
// in the heap of the thread that freed it until the program ends.
void returnFreedPicturesToTheSystem();

// After a large passing read (a catalog of 100,000 entries and its selection), gives back to the
// system the freed heap it left behind, on the worker threads' heaps as well.
void returnFreedHeapToTheSystem();
