#ifndef CAKIT_DRAWING_CAEMOJIFONT_H
#define CAKIT_DRAWING_CAEMOJIFONT_H

#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace CAKit {

class CAImage;

// The colour emoji font ("fonts/NotoColorEmoji.ttf"): fixed bitmap strikes
// in BGRA, with a FreeType library of its own. When the file is missing the
// font knows no character.
class CAEmojiFont
{
public:
    // The process-wide emoji font, made on first use.
    static CAEmojiFont* getInstance();

    CAEmojiFont();
    virtual ~CAEmojiFont();

    bool hasFace() const { return m_face != nullptr; }
    // The face maps code to a glyph.
    bool hasGlyph(unsigned int code);

    // The glyph of code from the strike nearest to size, as premultiplied
    // RGBA rows (top first), bottom-aligned in advance x glyph height.
    // False when the font has no such glyph or FreeType fails.
    bool getPixels(unsigned int code, int size, std::vector<unsigned char>& pixels, int& width,
                   int& height);
    // The same as an autoreleased RGBA8888 image; null on failure.
    CAImage* getImage(unsigned int code, int size);

private:
    FT_Library m_library;
    FT_Face m_face;
    std::vector<unsigned char> m_buffer;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAEMOJIFONT_H
