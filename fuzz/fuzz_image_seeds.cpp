// Writes small seed files for the image fuzzers (fuzz_image_*), one folder
// per decoder, made with the same fixture code as the tests.
//   fuzz_image_seeds <out-dir>

#include <cstdio>
#include <string>

#include <png.h>
#include <sys/stat.h>

#include "tests/CAKit/drawing/test_image_fixtures.h"

namespace CAKit {
namespace TestKit {
// The fixtures' scratch files (TIFF is written through a file).
std::string tempPath(const std::string& name)
{
    return "/tmp/zj-fuzz-seed-" + name;
}
} // namespace TestKit
} // namespace CAKit

using namespace ImageFixtures;

// Called for each seed: mkdir fails once the folder exists, and since its result is ignored, later
// seeds of the same decoder land beside the first.
static void put(const std::string& dir, const std::string& name, const Bytes& bytes)
{
    ::mkdir(dir.c_str(), 0755);
    writeFile(dir + "/" + name, bytes);
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    ::mkdir(out.c_str(), 0755);
    // Sample pixels for 8 x 8 images with four, three and one channels: 256, 192 and 64 bytes.
    Bytes rgba(8 * 8 * 4), rgb(8 * 8 * 3), grey(8 * 8);
    // Each byte is its index times a step, cut to a byte: index 40 times 7 is 280, stored as 24.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 5);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<unsigned char>(i * 3);

    put(out + "/png", "rgba.png", png(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba));
    put(out + "/png", "rgb-interlaced.png", png(8, 8, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}, true));
    put(out + "/png", "grey.png", png(8, 8, PNG_COLOR_TYPE_GRAY, 8, grey, {}, {3}));
    put(out + "/png", "palette.png", png(8, 8, PNG_COLOR_TYPE_PALETTE, 8, Bytes(64, 1), {1, 2, 3, 4, 5, 6}, {0, 128}));
    put(out + "/jpeg", "rgb.jpg", jpeg(8, 8, 3, rgb));
    put(out + "/jpeg", "grey.jpg", jpeg(8, 8, 1, grey));
    put(out + "/tiff", "rgb.tif", tiff(8, 8, 3, rgb));
    put(out + "/tiff", "rgba.tif", tiff(8, 8, 4, rgba));
    put(out + "/webp", "rgba.webp", webp(8, 8, rgba));
    GifFrame a;
    a.width = 4;
    a.height = 4;
    a.control = true;
    a.controlFlags = 0x01;
    a.indices = Bytes(16, 2);
    // A copy of the first 4 x 4 frame of index 2, moved two columns right with its own map of four
    // colours; on the 6 x 6 screen it covers columns 2 to 5.
    GifFrame b = a;
    b.left = 2;
    b.localMap = {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6};
    put(out + "/gif", "two-frames.gif", gif(6, 6, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, {a, b}));
    return 0;
}
