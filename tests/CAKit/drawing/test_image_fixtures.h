#ifndef ZJ_TESTS_CAKIT_DRAWING_TEST_IMAGE_FIXTURES_H
#define ZJ_TESTS_CAKIT_DRAWING_TEST_IMAGE_FIXTURES_H

// Small image files made by the tests themselves, in memory.

#include <cstdint>
#include <string>
#include <vector>

namespace ImageFixtures {

typedef std::vector<unsigned char> Bytes;

// PNG of colorType/bitDepth from packed rows (libpng layout), optionally
// with a palette (RGB triples) and a tRNS chunk; interlaced on request.
Bytes png(unsigned w, unsigned h, int colorType, int bitDepth, const Bytes& rows, const Bytes& palette = Bytes(),
          const Bytes& trns = Bytes(), bool interlace = false);
// JPEG from RGB (components 3) or grey (components 1) pixels.
Bytes jpeg(unsigned w, unsigned h, int components, const Bytes& pixels, int quality = 95);
// TIFF (written through libtiff to a scratch file) from 3 or 4 channel pixels.
Bytes tiff(unsigned w, unsigned h, int channels, const Bytes& pixels);
// Lossless WebP from RGBA pixels.
Bytes webp(unsigned w, unsigned h, const Bytes& rgba);

// A GIF built byte by byte (uncompressed LZW codes of 3 bits, code size 2,
// so indices 0..3): enough to place frames, colour maps and bad indices.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes localMap;          // RGB triples; empty for none
    bool control = false;    // a graphic control extension before the frame
    int controlFlags = 0;    // packed byte (bit 0 transparency, bits 2-4 disposal)
    int transparentIndex = 0;
    Bytes indices;           // width x height, each 0..3
};
Bytes gif(int screenW, int screenH, const Bytes& globalMap, const std::vector<GifFrame>& frames);

// The PNG with its IHDR size replaced (CRC fixed up).
Bytes forgePngSize(Bytes png, std::uint32_t w, std::uint32_t h);
// The JPEG with its SOF size replaced.
Bytes forgeJpegSize(Bytes jpeg, unsigned w, unsigned h);

std::string scratch(const std::string& name);
bool writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

} // namespace ImageFixtures

#endif
