#pragma once

#include <cstdint>
#include <vector>

// The picture both sides of the put bench put: a colour ramp across the screen, as 32-bit pixels
// with red above green above blue (the layout of nearly every X screen and of QImage::Format_RGB32).
inline std::vector<std::uint32_t> benchPicturePixels(unsigned width, unsigned height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const std::uint32_t red = x * 255 / width;
            const std::uint32_t green = y * 255 / height;
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xff000000u | (red << 16) | (green << 8) | 0x80u;
        }
    }
    return pixels;
}
