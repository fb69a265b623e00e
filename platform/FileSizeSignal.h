#pragma once

// A file size limit (ulimit -f) below a picture would otherwise kill the program at the write: with
// the signal ignored, the write fails with "File too large" and the download reports it as it
// reports a full disk. Systems without such a signal have nothing to do.
void ignoreFileSizeSignal();
