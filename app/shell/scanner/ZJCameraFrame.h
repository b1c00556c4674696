#pragma once

#include <cstddef>
#include <vector>

// One picture from the camera: 8-bit grey, width x height bytes, rows top
// first and tightly packed. An empty frame has no pixels.
struct ZJCameraFrame
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    ZJCameraFrame() {}
    // A frame of the size, every pixel grey.
    ZJCameraFrame(int w, int h, unsigned char grey = 0)
        : width(w > 0 && h > 0 ? w : 0)
        , height(w > 0 && h > 0 ? h : 0)
        , pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), grey)
    {
    }

    std::size_t pixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    bool isEmpty() const { return width <= 0 || height <= 0 || pixels.size() != pixelCount(); }
    unsigned char* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const unsigned char* row(int y) const
    {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};
