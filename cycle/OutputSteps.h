#pragma once

#include <QDateTime>
#include <QString>

struct CyclePicture;

// What the viewer is told of the cycle with each picture.
struct PictureShowing
{
    // The source's line of the catalog: the window's title.
    QString sourceLine;
    QString sourceTitle;
    // When the picture was made, as far as the answer tells (see PictureAge::pictureTime).
    QDateTime pictureTime;
    QString imageType;
    // The download's status line, quoted in the error line of a picture that does not show.
    QString resultText;
    // The window fits itself to this picture (it answers with firstShowDone)...
    bool firstShow = false;
    // ...or keeps its size and takes this picture's proportions (it answers with sourceChangeShown).
    bool sourceChanged = false;
};

// The viewer window's display step, as the refresh cycle sees it. The viewer room implements it.
class ViewerDisplay
{
public:
    virtual ~ViewerDisplay() = default;

    // Shows the current local picture, read for the screens as picture. Returns false when the picture could
    // not be shown; the step has then already written its error line and status, and the cycle only ends.
    virtual bool showPicture(const CyclePicture& picture, const PictureShowing& showing) = 0;
};

// Plays the program's sounds without waiting for them to end. A sound that cannot be played is
// skipped silently: nothing the user does depends on hearing it.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    virtual void playCamera() = 0;
};
