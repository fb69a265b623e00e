#pragma once

// How a wallpaper covers its screen: the picture stretched over the whole screen, or at its own size
// in the middle of a black screen. Every desktop back end maps it to its own setting.
enum class WallpaperStyle
{
    Center,
    Stretch,
    // One picture spread over all monitors, as the whole desktop lays them out; the program composes it.
    Span,
};
