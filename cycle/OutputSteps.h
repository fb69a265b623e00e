#pragma once

struct CyclePicture;

// The viewer window's display step, as the refresh cycle sees it. The viewer room implements it.
class ViewerDisplay
{
public:
    virtual ~ViewerDisplay() = default;

    // Shows the current local picture, read for the screens as picture. Returns false when the picture could
    // not be shown; the step has then already written its error line and status, and the cycle only ends.
    virtual bool showPicture(const CyclePicture& picture) = 0;
};

// Plays the program's sounds without waiting for them to end. A sound that cannot be played is
// skipped silently: nothing the user does depends on hearing it.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    virtual void playCamera() = 0;
};
