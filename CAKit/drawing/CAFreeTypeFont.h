#ifndef CAKIT_DRAWING_CAFREETYPEFONT_H
#define CAKIT_DRAWING_CAFREETYPEFONT_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "CAKit/basics/CAColor.h"

namespace CAKit {

class CAImage;

// Horizontal placement of text lines in their image.
enum CATextAlignment {
    CATextAlignmentLeft = 0,
    CATextAlignmentCenter = 1,
    CATextAlignmentRight = 2,
};

// Vertical placement of a text block in its image.
enum CAVerticalTextAlignment {
    CAVerticalTextAlignmentTop = 0,
    CAVerticalTextAlignmentCenter = 1,
    CAVerticalTextAlignmentBottom = 2,
};

// One character of an edited text: its UTF-8 byte length and drawn width.
struct _TextAttribute {
    int charLength;
    float charWidth;
};

// One laid-out line handed back to text views: its characters and the byte
// range of the line in the UTF-8 text (end exclusive).
struct _TextViewLineInfo {
    std::vector<_TextAttribute> TextAttrVect;
    unsigned int iStartCharLocation;
    unsigned int iEndCharLocation;
};

// The bytes of one font file, shared by every face opened from it.
struct FontBufferInfo {
    std::shared_ptr<const std::vector<unsigned char>> pBuffer;
    int face_index;
    bool isOldSystemFont;
};

// Case-insensitive ordering of font paths.
struct StrICmpLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// One glyph of a laid-out text. Positions are pixels in the line, y up.
struct TGlyph_ {
    FT_UInt index;      // 0 for an emoji
    FT_Vector pos;      // where the glyph's origin sits
    FT_Glyph image;     // owned; null for an emoji
    char32_t c;         // the character
    bool isEmoji;
    int advance;        // horizontal advance of the glyph in pixels
    FT_BBox cbox;       // control box in whole pixels, taken when loaded
};

// One line of a layout: its glyphs and box (pixels, y up from the baseline).
struct FTLineInfo {
    std::vector<TGlyph_> glyphs;
    FT_BBox bbox;
    int width;
    FT_Vector pen;
    bool includeRet; // the line closed a segment that a "\n" followed
};

// Renders UTF-8 text with FreeType into RGBA pixels: one face at one pixel
// size, line layout with word wrap, shortening with "...", kerning, bold,
// italics and underline. Characters missing from the face come from the
// fallback font (CATempTypeFont) and then from the colour emoji font.
//
// Main thread only. Font files are read once per process and shared.
class CAFreeTypeFont
{
public:
    CAFreeTypeFont();
    virtual ~CAFreeTypeFont();

    // Loads the font file, opens the face (when there is none yet), selects
    // the Unicode map and sets the size (one point is one pixel). False when
    // the file cannot be read or FreeType fails.
    bool initWithFont(const std::string& fontName, int fontSize);

    // Ascender minus descender of the face at its size, in pixels.
    int getFontHeight();
    // Width of text drawn as one line (line breaks ignored), 2 pixels after
    // every glyph included; 0 for text that is not valid UTF-8.
    int getStringWidth(const std::string& text, bool bold = false, bool italics = false);
    // Number of lines of text laid out in width (0 = unbounded) times the
    // line step (font height + font height / 4 + lineSpacing).
    int getStringHeight(const std::string& text, int width, int lineSpacing, bool wordWrap);

    // An autoreleased RGBA8888 image of text (null for an empty text or an
    // empty area). width / height 0 size the image to the text. Text taller
    // than height is cut to the lines that fit and ends in "..." unless
    // lineInfos is given, which is filled with the line records instead.
    CAImage* createImageWithString(const std::string& text, const CAColorRGBA8& color, int fontSize,
                                   int width, int height, CATextAlignment hAlignment,
                                   CAVerticalTextAlignment vAlignment, bool wordWrap, int lineSpacing,
                                   bool bold, bool italics, bool underline,
                                   std::vector<_TextViewLineInfo>* lineInfos);

    // The same drawing into a pixel buffer (rows top first, premultiplied
    // RGBA) without making an image; false for an empty text or area.
    bool renderToBuffer(const std::string& text, const CAColorRGBA8& color, int fontSize, int width,
                        int height, CATextAlignment hAlignment, CAVerticalTextAlignment vAlignment,
                        bool wordWrap, int lineSpacing, bool bold, bool italics, bool underline,
                        std::vector<_TextViewLineInfo>* lineInfos, std::vector<unsigned char>& pixels,
                        int& outWidth, int& outHeight);

    int getFontSize() const { return m_inFontSize; }
    bool hasFace() const { return m_face != nullptr; }
    FT_Face getFace() const { return m_face; }
    // Lines and height of the last drawn text (after shortening).
    int getLineCount() const { return static_cast<int>(m_lines.size()); }
    int getTextHeight() const { return m_textHeight; }
    // The characters of line index of the last drawn text.
    std::u32string getLineText(int index) const;
    // True when the last drawing was cut to the largest texture side.
    bool wasLastImageCut() const { return m_bImageCut; }
    // Glyphs loaded since the last drawing began, all its layouts and
    // shortening steps together. Laying out stops once the area is full, so
    // this follows the area drawn and not the length of the text.
    unsigned long getGlyphLoadCount() const { return m_glyphLoads; }

    // Drops every cached font file; faces already open keep their bytes.
    static void purgeFontBuffers();
    // The old-system-font flag of the last font lookup.
    static bool isOldSystemFont();

protected:
    static const FontBufferInfo* loadFont(const std::string& fontName);

    void releaseFace();
    void layoutText(const std::string& text);
    void shortenText(const std::string& text);
    // The layout has more lines than the area can show: what follows
    // changes nothing that is drawn, so laying out may stop.
    bool layoutIsFull() const;
    void newLine();
    void endLine();
    void addWord(const std::string& word);
    void breakWord(std::vector<TGlyph_>& glyphs);
    // Lays the glyphs of text out from pen; without images only the pen and
    // the positions are wanted (measuring), which gives the same advances.
    int loadGlyphs(const std::string& text, std::vector<TGlyph_>& glyphs, FT_Vector& pen, bool withImages = true);
    FT_BBox glyphBox(const TGlyph_& glyph) const;
    void computeWordBox(const std::vector<TGlyph_>& glyphs, FT_BBox& box) const;
    void releaseGlyphs(std::vector<TGlyph_>& glyphs);
    void destroyAllLines();
    void drawText(FTLineInfo* line, unsigned char* pixels, FT_Vector pen);
    void drawGlyph(FT_Glyph image, unsigned char* pixels, int x, int y);
    void drawEmoji(char32_t code, unsigned char* pixels, int x, int y);
    void drawUnderline(FTLineInfo* line, unsigned char* pixels, FT_Vector pen);
    FT_Vector getPenForAlignment(FTLineInfo* line, int lineNumber);
    void fillLineInfos(std::vector<_TextViewLineInfo>& lineInfos);
    void resetStyle();
    // The font's own line step, height + height / 4: the italic slant's
    // extra and the emoji baseline follow it, whatever spacing the lines
    // are laid out with.
    int getPlainLineStep();

    FT_Face m_face;
    // The bytes m_face was opened from (a face reads them for its whole life).
    std::shared_ptr<const std::vector<unsigned char>> m_fontData;
    std::vector<FTLineInfo*> m_lines;
    FT_Matrix m_ItalicMatrix;
    int m_inFontSize;
    int m_inWidth;
    int m_inHeight;
    int m_width;
    int m_height;
    int m_maxLineWidth;
    int m_textHeight;
    int m_lineHeight;
    // Extra distance between lines as asked for, and as used by the last
    // layout (asked for plus font height / 4).
    int m_lineSpacing;
    int m_layoutSpacing;
    FTLineInfo* m_currentLine;
    bool m_bWordWrap;
    bool m_bBold;
    bool m_bItalics;
    bool m_bUnderLine;
    bool m_bImageCut;
    // Glyph images are kept for drawing; measuring needs only the boxes.
    bool m_bKeepGlyphImages;
    // Bounds of the layout being drawn (0 = lay out everything): the height
    // past which lines stop mattering, the largest texture side, and the
    // most glyphs one word may load.
    int m_layoutLimit;
    int m_maxTextureSide;
    std::size_t m_wordGlyphCap;
    unsigned long m_glyphLoads;
    CATextAlignment m_hAlignment;
    CAVerticalTextAlignment m_vAlignment;
    unsigned char m_textColor[4];
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAFREETYPEFONT_H
