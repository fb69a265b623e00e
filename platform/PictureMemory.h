#pragma once

// Pictures are large blocks made and freed by worker threads each cycle. Called first thing in main,
// this makes sure the memory of a freed picture goes back to the system rather than staying resident
// in the heap of the thread that freed it until the program ends.
void returnFreedPicturesToTheSystem();
