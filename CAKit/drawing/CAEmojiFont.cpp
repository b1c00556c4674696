/*
 * Loads one colour emoji font file into memory once and opens it with a FreeType library owned by
 * the singleton. It renders single characters from the font's fixed-size bitmap strikes into RGBA
 * pixel rows, or into an image. The file bytes stay in m_buffer for the life of the face, since a
 * memory face is read in place. Any load step that fails leaves the face null; hasGlyph is then
 * false and getPixels fails.
 */
#include "CAKit/drawing/CAEmojiFont.h"

#include <cstdlib>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CCFileUtils.h"

namespace CAKit {

CAEmojiFont* CAEmojiFont::getInstance()
{
    static CAEmojiFont s_instance;
    return &s_instance;
}

CAEmojiFont::CAEmojiFont()
    : m_library(nullptr)
    , m_face(nullptr)
{
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::getInstance()->getFileData("fonts/NotoColorEmoji.ttf", "rb", &size);
    if (bytes == nullptr)
    {
        return;
    }
    m_buffer.assign(bytes, bytes + size);
    // The bytes are copied into the member vector so the array returned by the file utilities can
    // be freed at once.
    delete[] bytes;
    // An empty file or a failed library init leaves both handles null, so the destructor frees
    // nothing.
    if (m_buffer.empty() || FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        return;
    }
    if (FT_New_Memory_Face(m_library, m_buffer.data(), static_cast<FT_Long>(m_buffer.size()), 0, &m_face) != 0)
    {
        m_face = nullptr;
        return;
    }
    // Without a Unicode charmap, code points could not be looked up, so the face is dropped and
    // the font knows no character.
    if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) != 0)
    {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

CAEmojiFont::~CAEmojiFont()
{
    if (m_face != nullptr)
    {
        FT_Done_Face(m_face);
    }
    if (m_library != nullptr)
    {
        FT_Done_FreeType(m_library);
    }
}

bool CAEmojiFont::hasGlyph(unsigned int code)
{
    return m_face != nullptr && FT_Get_Char_Index(m_face, code) != 0;
}

bool CAEmojiFont::getPixels(unsigned int code, int size, std::vector<unsigned char>& pixels, int& width,
                            int& height)
{
    width = 0;
    height = 0;
    pixels.clear();
    if (m_face == nullptr)
    {
        return false;
    }
    // The strike nearest to the size asked for (the first of equals).
    int strike = 0;
    // With one strike or none the index stays 0. Ties keep the earlier strike: for size 104,
    // widths 72 and 136 are both 32 away, and 72 is chosen.
    if (m_face->num_fixed_sizes >= 2)
    {
        int best = std::abs(m_face->available_sizes[0].width - size);
        for (int i = 1; i < m_face->num_fixed_sizes; ++i)
        {
            const int distance = std::abs(m_face->available_sizes[i].width - size);
            if (distance < best)
            {
                best = distance;
                strike = i;
            }
        }
    }
    // A face without strikes skips the size selection.
    if (m_face->num_fixed_sizes > 0 && FT_Select_Size(m_face, strike) != 0)
    {
        return false;
    }
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_COLOR) != 0 ||
        FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    {
        return false;
    }
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The cell is the advance by the glyph height in whole pixels; both are 26.6 values reduced by
    // 64.
    const int w = static_cast<int>(slot->advance.x / 64);
    const int h = static_cast<int>(slot->metrics.height >> 6);
    if (w <= 0 || h <= 0 || bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.buffer == nullptr)
    {
        return false;
    }
    // The buffer is zero-filled, so whatever the bitmap does not cover stays transparent.
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    const int rows = static_cast<int>(bitmap.rows);
    const int cols = std::min(static_cast<int>(bitmap.width), w);
    for (int r = 0; r < rows; ++r)
    {
        // Rows are bottom-aligned. With h = 128 and 120 bitmap rows, row 0 lands at y = 8. A
        // bitmap taller than h loses its top rows to the y < 0 skip.
        const int y = h - rows + r;
        if (y < 0 || y >= h)
        {
            continue;
        }
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        unsigned char* out = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4];
        for (int c = 0; c < cols; ++c)
        {
            // Swaps blue and red to turn BGRA into RGBA; alpha and the channel values are kept as
            // they are.
            out[c * 4 + 0] = src[c * 4 + 2];
            out[c * 4 + 1] = src[c * 4 + 1];
            out[c * 4 + 2] = src[c * 4 + 0];
            out[c * 4 + 3] = src[c * 4 + 3];
        }
    }
    width = w;
    height = h;
    return true;
}

CAImage* CAEmojiFont::getImage(unsigned int code, int size)
{
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    if (!getPixels(code, size, pixels, w, h))
    {
        return nullptr;
    }
    return CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, static_cast<unsigned int>(w),
                                      static_cast<unsigned int>(h));
}

} // namespace CAKit
