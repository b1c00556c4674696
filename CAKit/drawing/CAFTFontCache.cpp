/*
 * Keeps every CAFreeTypeFont ever asked for, as entries keyed by name and size in a list searched
 * in order. Every public call goes through setCurrentFont, which makes the entry of that pair
 * current before the request is forwarded to its font. Entries are freed only when the cache is
 * destroyed, so the pointers getFont hands out stay valid until then. The current-entry pointer is
 * shared by all callers, which is why every call selects its font again first.
 */
#include "CAKit/drawing/CAFTFontCache.h"

#include "CAKit/drawing/CAImage.h"

namespace CAKit {

CAFTFontCache* CAFTFontCache::getInstance()
{
    static CAFTFontCache s_cache;
    return &s_cache;
}

CAFTFontCache::CAFTFontCache()
    : m_pCurrentFont(nullptr)
{
    // An entry for the empty name at size 18 is made at once, so m_pCurrentFont is never null
    // after construction.
    setCurrentFont("", 18);
}

CAFTFontCache::~CAFTFontCache()
{
    for (FontDataTable* entry : m_fontList)
    {
        delete entry;
    }
    m_fontList.clear();
    m_pCurrentFont = nullptr;
}

void CAFTFontCache::setCurrentFont(const std::string& fontName, int fontSize)
{
    // Asking again for the last pair skips the list search.
    if (m_pCurrentFont != nullptr && m_pCurrentFont->fontSize == fontSize && m_pCurrentFont->fontName == fontName)
    {
        return;
    }
    // The name comparison is exact and case-sensitive, so names differing only in case make
    // separate entries, even though loading lower-cases them to the same file.
    for (FontDataTable* entry : m_fontList)
    {
        if (entry->fontSize == fontSize && entry->fontName == fontName)
        {
            m_pCurrentFont = entry;
            return;
        }
    }
    FontDataTable* entry = new FontDataTable();
    entry->fontName = fontName;
    entry->fontSize = fontSize;
    // A font that fails to load still gets its entry: its characters then
    // come from the fallback and emoji fonts.
    entry->font.initWithFont(fontName, fontSize);
    // The line height is read once, here. A font with no face reports 0.
    entry->lineHeight = entry->font.getFontHeight();
    m_fontList.push_back(entry);
    m_pCurrentFont = entry;
}

CAFreeTypeFont* CAFTFontCache::getFont(const std::string& fontName, int fontSize)
{
    setCurrentFont(fontName, fontSize);
    return &m_pCurrentFont->font;
}

int CAFTFontCache::getFontHeight(const std::string& fontName, int fontSize)
{
    setCurrentFont(fontName, fontSize);
    return m_pCurrentFont->lineHeight;
}

int CAFTFontCache::getStringWidth(const std::string& fontName, int fontSize, const std::string& text, bool bold,
                                  bool italics)
{
    setCurrentFont(fontName, fontSize);
    return m_pCurrentFont->font.getStringWidth(text, bold, italics);
}

int CAFTFontCache::getStringHeight(const std::string& fontName, int fontSize, const std::string& text, int width,
                                   int lineSpacing, bool wordWrap)
{
    setCurrentFont(fontName, fontSize);
    return m_pCurrentFont->font.getStringHeight(text, width, lineSpacing, wordWrap);
}

CAImage* CAFTFontCache::createImageWithString(const char* text, const CAColorRGBA8& color, const char* fontName,
                                              int fontSize, int width, int height, CATextAlignment hAlignment,
                                              CAVerticalTextAlignment vAlignment, bool wordWrap, int lineSpacing,
                                              bool bold, bool italics, bool underline,
                                              std::vector<_TextViewLineInfo>* lineInfos)
{
    // Null pointers return before a std::string is built from them.
    if (text == nullptr || fontName == nullptr)
    {
        return nullptr;
    }
    setCurrentFont(fontName, fontSize);
    return m_pCurrentFont->font.createImageWithString(text, color, fontSize, width, height, hAlignment, vAlignment,
                                                      wordWrap, lineSpacing, bold, italics, underline, lineInfos);
}

void purgeLabelStyleCache()
{
}

} // namespace CAKit
