/*
 * Builds solid-colour PNG pictures in memory and can draw a text label on them with FreeType.
 * `png` fills an RGB buffer by copying one coloured row down, splits the label into lines of code
 * points and picks dark or white ink from the colour's brightness. It then hands the lines to the
 * process-wide `Font` under that font's mutex, and `encodePng` compresses the buffer through
 * libpng into a string. `font()` builds the `Font` on first use from `fontPath()`, and a face that
 * fails to load stays null, so labels are skipped. `fitted`, `widthOf` and `draw` all work at the
 * face's current pixel size, so each depends on the `FT_Set_Pixel_Sizes` call made just before it.
 */
#include "tests/support/DemoPicture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#ifndef ZJ_DEMOSHOP_FONT_DEFAULT
// The `#ifndef` guard lets a build define its own default; `fontPath` returns this only when
// `ZJ_BUNDLE_DIR` is unset or empty.
#define ZJ_DEMOSHOP_FONT_DEFAULT "resources/fonts/Regular.ttf"
#endif

namespace {

// libpng write callback: the io pointer given to `png_set_write_fn` is the output string, so each
// chunk libpng produces is appended to it.
void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Expects tightly packed 8-bit RGB, `width`*3 bytes per row and `height` rows; returns an empty
// string when libpng cannot create its structures or reports an error.
std::string encodePng(int width, int height, const std::vector<png_byte>& rgb)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
    {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this `setjmp` with a nonzero result, so the partial
    // output is dropped and an empty string returned.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::string();
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level 1 trades file size for speed, since the pictures are large.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
    {
        // Row y starts at byte y*width*3; with width 640, row 2 starts at byte 3840.
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * width * 3]));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The code points of UTF-8 text; a broken byte stands for itself.
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
        // gives 3 and 11110xxx gives 4; a continuation byte or any other lead gives 0.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length <= 1 || i + static_cast<std::size_t>(length) > text.size())
        {
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For the bytes C3 A9: C3 & 0x1F is 3, then
        // (3 << 6) | (A9 & 0x3F) gives 0xE9.
        char32_t point = c & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
        {
            point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The one face of the process: FreeType's objects serve one thread at a time.
struct Font
{
    // Held around every use of the face, because setting its size and loading a glyph both change
    // state that the next call reads.
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Font()
    {
        // On any failure the members stay null; `hasFont` and `png` check `face` before drawing.
        if (FT_Init_FreeType(&library) != 0)
        {
            library = nullptr;
            return;
        }
        if (FT_New_Face(library, DemoPicture::fontPath().c_str(), 0, &face) != 0)
        {
            face = nullptr;
        }
    }

    ~Font()
    {
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
        if (library != nullptr)
        {
            FT_Done_FreeType(library);
        }
    }

    // The width of a line at the size set, in pixels.
    int widthOf(const std::vector<char32_t>& line)
    {
        int width = 0;
        for (char32_t point : line)
        {
            // A character the font cannot load adds no width. The advance is 26.6 fixed point, so
            // shifting right by 6 gives whole pixels (1280 becomes 20).
            if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) == 0)
            {
                width += static_cast<int>(face->glyph->advance.x >> 6);
            }
        }
        return width;
    }

    // Draws a line with its left end at x and its baseline at y.
    void draw(const std::vector<char32_t>& line, int x, int y, std::vector<png_byte>& rgb, int width, int height,
              DemoPicture::Rgb ink)
    {
        for (char32_t point : line)
        {
            if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0)
            {
                // A glyph that fails to render is skipped without moving x, matching `widthOf`.
                continue;
            }
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            for (unsigned int row = 0; row < bitmap.rows; ++row)
            {
                // `bitmap_top` is the glyph's height above the baseline, so bitmap row 0 lands at
                // `y - bitmap_top`; rows outside the picture are clipped.
                const int py = y - glyph->bitmap_top + static_cast<int>(row);
                if (py < 0 || py >= height)
                {
                    continue;
                }
                for (unsigned int column = 0; column < bitmap.width; ++column)
                {
                    const int px = x + glyph->bitmap_left + static_cast<int>(column);
                    if (px < 0 || px >= width)
                    {
                        continue;
                    }
                    // `cover` is the 8-bit grey coverage of the pixel; `pitch` is the number of
                    // bytes per bitmap row.
                    const int cover = bitmap.buffer[row * static_cast<unsigned int>(bitmap.pitch) + column];
                    png_byte* p = &rgb[(static_cast<std::size_t>(py) * width + px) * 3];
                    // Blends the ink over the existing pixel by coverage: 255 gives the ink and 0
                    // leaves the pixel unchanged; ink 255 over 0 at coverage 128 gives 128.
                    p[0] = static_cast<png_byte>((ink.r * cover + p[0] * (255 - cover)) / 255);
                    p[1] = static_cast<png_byte>((ink.g * cover + p[1] * (255 - cover)) / 255);
                    p[2] = static_cast<png_byte>((ink.b * cover + p[2] * (255 - cover)) / 255);
                }
            }
            x += static_cast<int>(glyph->advance.x >> 6);
        }
    }

    // The size a line is drawn at: the size wanted, cut so that the line
    // fits the room.
    int fitted(const std::vector<char32_t>& line, double wanted, double room)
    {
        // Sizes never go below 6 pixels. The face is left at the wanted size even when a smaller
        // size is returned, so callers must set the size again before drawing.
        int size = std::max(6, static_cast<int>(wanted));
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        const int lineWidth = widthOf(line);
        if (lineWidth > room && lineWidth > 0)
        {
            // Scales linearly from one measurement: wanted 40, room 500 and measured width 800
            // give 25.
            size = std::max(6, static_cast<int>(size * room / lineWidth));
        }
        return size;
    }

    // Lays a label out and draws it: its first line, the title, on one row
    // or broken in two, whichever draws it larger; the other lines below it
    // at 0.6 of its size. The rows fit 88% of the width and take up to half
    // of the height, their middle at `middle` of the height.
    void drawLabel(const std::vector<std::vector<char32_t>>& lines, std::vector<png_byte>& rgb, int width, int height,
                   DemoPicture::Rgb ink, double middle)
    {
        const double room = width * 0.88;
        // The height of the other lines in title units, each line counting 0.6: three lines give
        // 1.2.
        const double others = 0.6 * static_cast<double>(lines.size() - 1);
        const std::vector<char32_t>& title = lines.front();
        std::vector<std::vector<char32_t>> rows = {title};
        // Half the height shared by the title's one row and the other lines, with a row taking 1.2
        // times its size; height 350 with two lines gives 175 / (1.6 * 1.2), about 91.
        int size = fitted(title, height * 0.5 / ((1.0 + others) * 1.2), room);
        // A break at a space when the title has one ("贝贝乐 1段奶粉"), else
        // where a word does not go on (never after a letter or a digit, so
        // that "1段" stays whole, nor a single character from the rest);
        // the spaces at it dropped.
        const double two = height * 0.5 / ((2.0 + others) * 1.2);
        const bool spaced = std::find(title.begin(), title.end(), U' ') != title.end();
        // With spaces, `at` runs over 1 to size-1; without them, over 2 to size-2, so each half
        // keeps at least two characters.
        for (std::size_t at = spaced ? 1 : 2; at + (spaced ? 1 : 2) <= title.size(); ++at)
        {
            const char32_t before = title[at - 1];
            if (spaced ? title[at] != U' ' : (before < 0x80 && std::isalnum(static_cast<int>(before))))
            {
                continue;
            }
            std::vector<char32_t> first(title.begin(), title.begin() + static_cast<long>(at));
            std::vector<char32_t> second(title.begin() + static_cast<long>(at), title.end());
            // A break at a space leaves that space at the front of the second half; it is removed
            // here.
            while (!second.empty() && second.front() == ' ')
            {
                second.erase(second.begin());
            }
            const int broken = std::min(fitted(first, two, room), fitted(second, two, room));
            // A break must beat the best size so far by more than 15%, and the best size rises as
            // breaks are taken: with a best of 40, a broken size of 47 (over 46) is taken.
            if (!second.empty() && broken > size * 1.15)
            {
                size = broken;
                rows = {first, second};
            }
        }
        // Both title rows share one size.
        std::vector<int> sizes(rows.size(), size);
        for (std::size_t i = 1; i < lines.size(); ++i)
        {
            rows.push_back(lines[i]);
            sizes.push_back(fitted(lines[i], size * 0.6, room));
        }
        double total = 0;
        for (int rowSize : sizes)
        {
            total += rowSize * 1.2;
        }
        // Centres the block's middle at `middle` of the height, then keeps it inside the picture:
        // height 350, total 150 and middle 0.9 give 240, clamped to 200.
        double top = std::max(0.0, std::min(height - total, height * middle - total / 2.0));
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // The size is set again here because `fitted` may have left the face at a different
            // size.
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sizes[i]));
            const int rowWidth = widthOf(rows[i]);
            const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
            const int descender = static_cast<int>(-face->size->metrics.descender >> 6);
            const double box = sizes[i] * 1.2;
            // Centres the font's ascender plus descender in the row box: box 48, ascender 38 and
            // descender 10 put the baseline at top + 38.
            const int baseline = static_cast<int>(top + (box - (ascender + descender)) / 2.0) + ascender;
            draw(rows[i], (width - rowWidth) / 2, baseline, rgb, width, height, ink);
            top += box;
        }
    }
};

// Built on the first call (function-local static initialisation is thread-safe) and destroyed at
// exit.
Font& font()
{
    static Font instance;
    return instance;
}

} // namespace

std::string DemoPicture::fontPath()
{
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    if (bundle != nullptr && bundle[0] != '\0')
    {
        std::string path = bundle;
        // Adds a slash only when the directory lacks one: "/opt/b" and "/opt/b/" both give
        // "/opt/b/fonts/Regular.ttf".
        return path + (path.back() == '/' ? "" : "/") + "fonts/Regular.ttf";
    }
    return ZJ_DEMOSHOP_FONT_DEFAULT;
}

bool DemoPicture::hasFont()
{
    // The first call loads the font.
    return font().face != nullptr;
}

std::string DemoPicture::png(int width, int height, Rgb colour)
{
    // A default `Label` has empty text, so the picture is the plain colour.
    return png(width, height, colour, Label());
}

std::string DemoPicture::png(int width, int height, Rgb colour, const Label& label)
{
    // One row of the colour, copied down: the pictures are large.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<png_byte> rgb(row * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < row; i += 3)
    {
        rgb[i] = colour.r;
        rgb[i + 1] = colour.g;
        rgb[i + 2] = colour.b;
    }
    for (int y = 1; y < height; ++y)
    {
        // Copies the finished first row into each later row instead of writing every pixel.
        std::memcpy(&rgb[row * static_cast<std::size_t>(y)], rgb.data(), row);
    }
    if (!label.text.empty())
    {
        const std::string& text = label.text;
        std::vector<std::vector<char32_t>> lines;
        std::size_t begin = 0;
        // The `<=` test yields a final empty line after a trailing newline: "a\n" gives two lines.
        while (begin <= text.size())
        {
            std::size_t end = text.find('\n', begin);
            if (end == std::string::npos)
            {
                end = text.size();
            }
            lines.push_back(codePoints(text.substr(begin, end - begin)));
            begin = end + 1;
        }
        // Dark ink on a light colour, white on a dark one.
        const int light = (299 * colour.r + 587 * colour.g + 114 * colour.b) / 1000;
        const Rgb ink = light > 150 ? Rgb{40, 40, 40} : Rgb{255, 255, 255};
        Font& shared = font();
        // The lock ends with this block, so the PNG encoding below runs without it.
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.face != nullptr)
        {
            shared.drawLabel(lines, rgb, width, height, ink, label.middle);
        }
    }
    return encodePng(width, height, rgb);
}
