#ifndef CAKIT_DRAWING_CAFTFONTCACHE_H
#define CAKIT_DRAWING_CAFTFONTCACHE_H

#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAFreeTypeFont.h"

namespace CAKit {

class CAImage;

// One cached font: name ("" = the default font), pixel size, line height
// (ascender - descender at creation) and the font itself.
struct FontDataTable {
    std::string fontName;
    int fontSize;
    int lineHeight;
    CAFreeTypeFont font;
};

// The one place where text is measured and rendered: one CAFreeTypeFont per
// (font name, size) ever asked for, each request forwarded to the font of
// its pair. Main thread only.
class CAFTFontCache
{
public:
    // The process-wide cache, made on first use and destroyed at exit.
    static CAFTFontCache* getInstance();

    CAFTFontCache();
    virtual ~CAFTFontCache();

    // Makes the entry of (name, size) current, creating it when needed.
    void setCurrentFont(const std::string& fontName, int fontSize);

    int getFontHeight(const std::string& fontName, int fontSize);
    int getStringWidth(const std::string& fontName, int fontSize, const std::string& text, bool bold = false,
                       bool italics = false);
    int getStringHeight(const std::string& fontName, int fontSize, const std::string& text, int width,
                        int lineSpacing = 0, bool wordWrap = true);
    // Null when text or fontName is null, for an empty text and for an empty
    // area; otherwise an autoreleased RGBA8888 image.
    CAImage* createImageWithString(const char* text, const CAColorRGBA8& color, const char* fontName,
                                   int fontSize, int width, int height, CATextAlignment hAlignment,
                                   CAVerticalTextAlignment vAlignment, bool wordWrap = true,
                                   int lineSpacing = 0, bool bold = false, bool italics = false,
                                   bool underline = false, std::vector<_TextViewLineInfo>* lineInfos = nullptr);

    // The font of (name, size), selected as by setCurrentFont.
    CAFreeTypeFont* getFont(const std::string& fontName, int fontSize);
    // Number of cached (name, size) entries.
    unsigned long getEntryCount() const { return static_cast<unsigned long>(m_fontList.size()); }

private:
    std::vector<FontDataTable*> m_fontList;
    FontDataTable* m_pCurrentFont;
};

// Drops the label-style cache. No label styles are registered by the
// framework, so there is nothing to drop; the application's purge calls it.
void purgeLabelStyleCache();

} // namespace CAKit

#endif // CAKIT_DRAWING_CAFTFONTCACHE_H
