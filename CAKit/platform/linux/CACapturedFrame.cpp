/*
 * Holds one frame of RGBA pixels, eight bits a channel with the top row first. The frame is filled
 * from the current GL framebuffer or from a PNG file and is written out as PNG. Framebuffer reads
 * flip GL's bottom-up rows, and the PNG reader has libpng turn each accepted format into the same
 * four bytes a pixel. Width, height and pixels change only when a read succeeds, so a failed read
 * leaves the previous frame intact.
 */
#include "CAKit/platform/linux/CACapturedFrame.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAImage.h"

namespace CAKit {

namespace {

// Caps each side of a decoded PNG before any buffer is sized from it.
constexpr int kMaxPNGSide = 16384;

// Closes the file on every return from readPNG, including the early failures and the returns after
// a jump back from libpng.
struct FileCloser {
    std::FILE* file;
    ~FileCloser()
    {
        if (file != nullptr)
        {
            std::fclose(file);
        }
    }
};

// Given to libpng so warnings are dropped; errors still jump back to the setjmp points.
void pngWarning(png_structp, png_const_charp)
{
}

} // namespace

CAColorRGBA8 CACapturedFrame::pixelAt(int x, int y) const
{
    // An out-of-range point, or a buffer shorter than width x height x 4, gives transparent black
    // instead of a read past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height ||
        pixels.size() < static_cast<std::size_t>(width) * height * 4)
    {
        return makeColorRGBA8(0, 0, 0, 0);
    }
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return makeColorRGBA8(p[0], p[1], p[2], p[3]);
}

bool CACapturedFrame::readFramebuffer(int w, int h)
{
    if (w <= 0 || h <= 0)
    {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> raw(stride * h);
    // Rows of w x 4 bytes are always multiples of 4, so this alignment packs them without padding
    // and raw's size matches what is read.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Drains earlier errors so the check after the read sees only this read's error.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR)
    {
        logMessage("could not read the framebuffer back");
        return false;
    }
    pixels.resize(raw.size());
    for (int row = 0; row < h; ++row)
    {
        // GL's first row is the bottom one; with h = 3, output row 0 takes raw row 2.
        std::memcpy(&pixels[stride * row], &raw[stride * (h - 1 - row)], stride);
    }
    width = w;
    height = h;
    return true;
}

bool CACapturedFrame::writePNG(const std::string& path) const
{
    // A frame whose buffer is shorter than its stated size is refused before it reaches the
    // encoder.
    if (empty() || pixels.size() < static_cast<std::size_t>(width) * height * 4)
    {
        logMessage("nothing to write to %s", path.c_str());
        return false;
    }
    if (!CAImage::writePNGFile(path, pixels.data(), static_cast<unsigned int>(width),
                               static_cast<unsigned int>(height), true))
    {
        logMessage("failed to write PNG %s", path.c_str());
        return false;
    }
    return true;
}

bool CACapturedFrame::readPNG(const std::string& path)
{
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (file.file == nullptr)
    {
        return false;
    }
    png_byte header[8];
    // Only a file with a full PNG signature goes on to libpng.
    if (std::fread(header, 1, sizeof(header), file.file) != sizeof(header) ||
        png_sig_cmp(header, 0, sizeof(header)) != 0)
    {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    if (png == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<std::uint8_t> data;
    std::vector<png_bytep> rows;
    // libpng jumps back here if reading the header fails.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.file);
    png_set_sig_bytes(png, sizeof(header));
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > kMaxPNGSide || h > kMaxPNGSide)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16)
    {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
    {
        png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        png_set_gray_to_rgb(png);
    }
    // Example: plain RGB gets a 0xFF byte after each pixel, while palette or gray images with a
    // tRNS chunk get real alpha from it instead.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the conversions each row must hold exactly four bytes a pixel; any other layout is
    // refused.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    data.resize(static_cast<std::size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
    {
        rows[y] = &data[static_cast<std::size_t>(y) * w * 4];
    }
    // A fresh jump point: the buffers above must not change between it and
    // a jump back from libpng.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.swap(data);
    return true;
}

} // namespace CAKit
