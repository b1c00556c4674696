#ifndef CAKIT_PLATFORM_LINUX_CACAPTUREDFRAME_H
#define CAKIT_PLATFORM_LINUX_CACAPTUREDFRAME_H

#include <cstdint>
#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"

namespace CAKit {

// Pixels read back from a framebuffer (or a PNG file): 8-bit RGBA, rows top
// first, width x height x 4 bytes.
struct CACapturedFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    // The pixel at (x, y), y counted from the top; transparent black outside.
    CAColorRGBA8 pixelAt(int x, int y) const;

    // Reads the bound framebuffer's (0, 0, width, height) with glReadPixels
    // and flips the rows to top first. False without a readable framebuffer.
    bool readFramebuffer(int width, int height);
    // Writes the frame as an 8-bit RGBA PNG. False (and a console line) when
    // the file cannot be written.
    bool writePNG(const std::string& path) const;
    // Reads any PNG as 8-bit RGBA. False on a missing, truncated or corrupt
    // file, or one larger than 16384 pixels a side.
    bool readPNG(const std::string& path);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CACAPTUREDFRAME_H
