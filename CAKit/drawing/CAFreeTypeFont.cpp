/*
 * Lays out text with FreeType and rasterises it into premultiplied RGBA pixel buffers; measurement
 * goes through the same layout. Each font finds its file through a process-wide library object.
 * That object caches file bytes by lower-cased path and falls back to the default font, then to
 * system fonts. layoutText splits text at newlines and, with word wrap, at spaces. loadGlyphs
 * turns each word into glyphs taken from this face, the fallback face or the emoji font; addWord
 * places words on lines, and breakWord splits words wider than a line. renderToBuffer sets the
 * style members, lays the text out (shortening text taller than the area), aligns each line and
 * draws glyphs, emoji and underlines, then resets the style.
 */
#include "CAKit/drawing/CAFreeTypeFont.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include FT_OUTLINE_H

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAEmojiFont.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CATempTypeFont.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/ConvertUTFWrapper.h"

namespace CAKit {

namespace {

// Italic slant per pixel of line step (the extra advance of an italic glyph).
const double kItalicSlant = 0.14232108143433456;

// Line limit of an unbounded layout.
const int kUnboundedWidth = 16777215;

// Largest pixel size a face is set to: glyph bitmaps stay within what a
// texture can hold.
const int kMaxFontSize = 2048;

// Extra distance between lines is kept within this, so that line steps and
// heights stay far from the int limit.
const int kMaxLineSpacing = 1 << 20;

int clampLineSpacing(int spacing)
{
    return std::max(-kMaxLineSpacing, std::min(spacing, kMaxLineSpacing));
}

// Pixel distances of very long texts, kept clear of the int limit so that
// a coordinate plus a bitmap size cannot overflow; far off the image either
// way.
int toPixels(long long value)
{
    const long long limit = INT_MAX / 4;
    return static_cast<int>(std::max(-limit, std::min(value, limit)));
}

// The last resort when the bundle has no usable font: Debian's own fonts.
struct SystemFont {
    const char* path;
    int faceIndex;
};
const SystemFont kSystemFonts[] = {
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
};

// The FreeType library shared by every CAFreeTypeFont and the font files
// read so far. Every font touches it in its constructor, so it is made
// before (and destroyed after) any font object with static storage.
bool g_libraryGone = false;

struct FontLibrary {
    FT_Library library = nullptr;
    std::map<std::string, FontBufferInfo, StrICmpLess> buffers;
    bool oldSystemFont = false;

    // Sets g_libraryGone, so fonts destroyed later skip FT_Done_Face on faces that went with the
    // library.
    ~FontLibrary()
    {
        if (library != nullptr)
        {
            FT_Done_FreeType(library);
            library = nullptr;
        }
        g_libraryGone = true;
    }

    static FontLibrary& instance()
    {
        static FontLibrary s_library;
        return s_library;
    }

    FT_Library get()
    {
        // The library is created on first request. A failed init leaves it null, and the next call
        // tries again.
        if (library == nullptr && FT_Init_FreeType(&library) != 0)
        {
            library = nullptr;
        }
        return library;
    }
};

std::shared_ptr<const std::vector<unsigned char>> readFontFile(const std::string& path)
{
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::getInstance()->getFileData(path.c_str(), "rb", &size);
    if (bytes == nullptr)
    {
        return nullptr;
    }
    std::shared_ptr<const std::vector<unsigned char>> data;
    // An empty file gives a null result, which callers treat as a missing file.
    if (size > 0)
    {
        data = std::make_shared<const std::vector<unsigned char>>(bytes, bytes + size);
    }
    delete[] bytes;
    return data;
}

int utf8Length(char32_t c)
{
    // Byte length of the code point in UTF-8, used to express glyphs as byte counts in the line
    // infos. U+00E9 gives 2 and U+1F600 gives 4.
    if (c < 0x80)
    {
        return 1;
    }
    if (c < 0x800)
    {
        return 2;
    }
    if (c < 0x10000)
    {
        return 3;
    }
    return 4;
}

// Area-average resampling of premultiplied RGBA pixels.
void scaleRGBA(const std::vector<unsigned char>& src, int sw, int sh, std::vector<unsigned char>& dst, int dw,
               int dh)
{
    // The output is zeroed first, so invalid sizes and uncovered pixels come out transparent.
    dst.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4, 0);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
    {
        return;
    }
    // Each destination pixel covers an fx by fy box of the source: scaling 136 down to 32 gives
    // 4.25 source pixels per destination pixel each way.
    const double fx = static_cast<double>(sw) / dw;
    const double fy = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y)
    {
        const double y0 = y * fy;
        const double y1 = y0 + fy;
        for (int x = 0; x < dw; ++x)
        {
            const double x0 = x * fx;
            const double x1 = x0 + fx;
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            for (int sy = static_cast<int>(y0); sy < sh && sy < y1; ++sy)
            {
                // Overlap of source row sy with the box. Partial rows at the box edges count by
                // their covered fraction.
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                if (wy <= 0)
                {
                    continue;
                }
                for (int sx = static_cast<int>(x0); sx < sw && sx < x1; ++sx)
                {
                    const double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
                    if (wx <= 0)
                    {
                        continue;
                    }
                    const double w = wx * wy;
                    const unsigned char* p =
                        &src[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + sx) * 4];
                    for (int k = 0; k < 4; ++k)
                    {
                        sum[k] += p[k] * w;
                    }
                    area += w;
                }
            }
            if (area <= 0)
            {
                continue;
            }
            unsigned char* q = &dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + x) * 4];
            for (int k = 0; k < 4; ++k)
            {
                // Weighted mean rounded to the nearest value; the cap keeps rounding from passing
                // 255.
                const double v = sum[k] / area + 0.5;
                q[k] = static_cast<unsigned char>(v > 255.0 ? 255.0 : v);
            }
        }
    }
}

} // namespace

bool StrICmpLess::operator()(const std::string& a, const std::string& b) const
{
    // Case-insensitive order, so paths differing only in case share one buffer entry.
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

CAFreeTypeFont::CAFreeTypeFont()
    : m_face(nullptr)
    , m_inFontSize(0)
    , m_inWidth(0)
    , m_inHeight(0)
    , m_width(0)
    , m_height(0)
    , m_maxLineWidth(0)
    , m_textHeight(0)
    , m_lineHeight(0)
    , m_lineSpacing(0)
    , m_layoutSpacing(0)
    , m_currentLine(nullptr)
    , m_bWordWrap(true)
    , m_bBold(false)
    , m_bItalics(false)
    , m_bUnderLine(false)
    , m_bImageCut(false)
    , m_bKeepGlyphImages(true)
    , m_layoutLimit(0)
    , m_maxTextureSide(0)
    , m_wordGlyphCap(0)
    , m_glyphLoads(0)
    , m_hAlignment(CATextAlignmentLeft)
    , m_vAlignment(CAVerticalTextAlignmentTop)
{
    // Touching the library here constructs it before any font finishes constructing, so it is
    // destroyed after them.
    FontLibrary::instance();
    // Shear matrix in 16.16 fixed point: unit scale on both axes plus an x-from-y term, applied to
    // italic glyph images.
    m_ItalicMatrix.xx = 0x10000L;
    m_ItalicMatrix.xy = 19660;
    m_ItalicMatrix.yx = 0;
    m_ItalicMatrix.yy = 0x10000L;
    std::memset(m_textColor, 0, sizeof(m_textColor));
}

CAFreeTypeFont::~CAFreeTypeFont()
{
    destroyAllLines();
    releaseFace();
}

void CAFreeTypeFont::releaseFace()
{
    // Once the library is gone its faces have gone with it, so only the pointer is dropped.
    if (m_face != nullptr && !g_libraryGone)
    {
        FT_Done_Face(m_face);
    }
    m_face = nullptr;
    // Drops this font's share of the file bytes; the buffer cache may still hold them.
    m_fontData.reset();
}

void CAFreeTypeFont::purgeFontBuffers()
{
    // Fonts keep their own shared pointer to the bytes, so faces already open stay valid after the
    // cache is cleared.
    FontLibrary::instance().buffers.clear();
}

bool CAFreeTypeFont::isOldSystemFont()
{
    return FontLibrary::instance().oldSystemFont;
}

const FontBufferInfo* CAFreeTypeFont::loadFont(const std::string& fontName)
{
    FontLibrary& lib = FontLibrary::instance();

    std::string lower = fontName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A name without "fonts/" gets it prefixed: "Arial.ttf" becomes "fonts/arial.ttf". The empty
    // name becomes "fonts/", which skips the file read below.
    const std::string path = lower.find("fonts/") != std::string::npos ? lower : "fonts/" + lower;

    auto found = lib.buffers.find(path);
    if (found != lib.buffers.end())
    {
        // The flag is process-wide and follows the last font loaded; drawText and drawEmoji read
        // it later.
        lib.oldSystemFont = found->second.isOldSystemFont;
        return &found->second;
    }

    lib.oldSystemFont = false;
    FontBufferInfo info;
    info.face_index = 0;
    info.isOldSystemFont = false;

    if (path != "fonts/")
    {
        info.pBuffer = readFontFile(path);
        if (!info.pBuffer)
        {
            // The second try upper-cases everything after "fonts/", giving e.g. "fonts/ARIAL.TTF".
            std::string upper = path;
            const std::size_t start = upper.find("fonts/") + 6;
            std::transform(upper.begin() + static_cast<std::ptrdiff_t>(start), upper.end(),
                           upper.begin() + static_cast<std::ptrdiff_t>(start),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            info.pBuffer = readFontFile(upper);
        }
    }
    if (!info.pBuffer)
    {
        // The default font, shared with its own entry when it was read before.
        auto regular = lib.buffers.find("fonts/regular.ttf");
        // The default font's bytes are shared when its own entry already holds them for face 0;
        // otherwise they are read afresh.
        if (regular != lib.buffers.end() && regular->second.pBuffer && regular->second.face_index == 0)
        {
            info.pBuffer = regular->second.pBuffer;
        }
        else
        {
            info.pBuffer = readFontFile("fonts/Regular.ttf");
        }
    }
    if (!info.pBuffer)
    {
        for (const SystemFont& font : kSystemFonts)
        {
            info.pBuffer = readFontFile(font.path);
            if (info.pBuffer)
            {
                info.face_index = font.faceIndex;
                break;
            }
        }
    }
    if (!info.pBuffer)
    {
        logMessage("no font file found for \"%s\"", fontName.c_str());
    }
    // A failure is cached too, with a null buffer, so a missing name is not searched for again.
    // Pointers into a std::map survive later inserts, so the returned pointer lasts until
    // purgeFontBuffers.
    auto inserted = lib.buffers.emplace(path, info);
    return &inserted.first->second;
}

bool CAFreeTypeFont::initWithFont(const std::string& fontName, int fontSize)
{
    const FontBufferInfo* info = loadFont(fontName);
    if (info == nullptr || !info->pBuffer)
    {
        return false;
    }
    // The size kept for emoji and the fallback font is clamped to 0..2048; the face itself is set
    // to at least 1.
    m_inFontSize = std::min(std::max(fontSize, 0), kMaxFontSize);

    FT_Library library = FontLibrary::instance().get();
    if (library == nullptr)
    {
        return false;
    }
    // A face that is already open is kept, so a second call only selects the charmap and size
    // again, whatever name is given.
    if (m_face == nullptr)
    {
        if (FT_New_Memory_Face(library, info->pBuffer->data(), static_cast<FT_Long>(info->pBuffer->size()),
                               info->face_index, &m_face) != 0)
        {
            m_face = nullptr;
            return false;
        }
        // The font holds its own share of the bytes, which FreeType reads in place for the life of
        // the face.
        m_fontData = info->pBuffer;
    }
    if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) != 0)
    {
        return false;
    }
    // The pixel size in 26.6 fixed point at 72 dpi, where one point is one pixel: size 18 becomes
    // 1152.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::min(std::max(fontSize, 1), kMaxFontSize)) << 6;
    if (FT_Set_Char_Size(m_face, size, size, 72, 72) != 0)
    {
        return false;
    }
    return true;
}

int CAFreeTypeFont::getFontHeight()
{
    if (m_face == nullptr || m_face->size == nullptr)
    {
        return 0;
    }
    // Ascender minus the negative descender, each in whole pixels: 15 and -4 give 19.
    return static_cast<int>((m_face->size->metrics.ascender >> 6) - (m_face->size->metrics.descender >> 6));
}

int CAFreeTypeFont::getPlainLineStep()
{
    const int h = std::max(getFontHeight(), 0);
    // Font height plus a quarter by integer division: 19 gives 19 + 4 = 23.
    return h + h / 4;
}

int CAFreeTypeFont::getStringWidth(const std::string& text, bool bold, bool italics)
{
    m_bBold = bold;
    m_bItalics = italics;
    std::vector<TGlyph_> glyphs;
    FT_Vector pen = {0, 0};
    // Measured without glyph images, so only advances, kerning, the italic extra and the per-glyph
    // gap move the pen; emboldening does not change the width.
    const int result = loadGlyphs(text, glyphs, pen, false);
    releaseGlyphs(glyphs);

    m_bBold = false;
    m_bItalics = false;
    m_bUnderLine = false;
    // The width is where the pen ends, including the 2-pixel gap after the last glyph. Invalid
    // UTF-8 gives 0.
    return result < 0 ? 0 : toPixels(pen.x);
}

int CAFreeTypeFont::getStringHeight(const std::string& text, int width, int lineSpacing, bool wordWrap)
{
    m_inWidth = std::max(width, 0);
    m_inHeight = 0;
    m_lineSpacing = clampLineSpacing(lineSpacing);
    m_bWordWrap = wordWrap;
    m_bBold = false;
    m_bItalics = false;
    m_bUnderLine = false;
    // Only the boxes are wanted: no glyph image is kept while measuring.
    m_bKeepGlyphImages = false;
    // m_layoutLimit is 0 outside renderToBuffer, and m_inHeight is 0 here, so the whole text is
    // laid out.
    layoutText(text);
    m_bKeepGlyphImages = true;
    const int height = m_textHeight;
    // The lines are freed at once, so no layout survives a measurement.
    destroyAllLines();
    m_lineSpacing = 0;
    return height;
}

CAImage* CAFreeTypeFont::createImageWithString(const std::string& text, const CAColorRGBA8& color, int fontSize,
                                               int width, int height, CATextAlignment hAlignment,
                                               CAVerticalTextAlignment vAlignment, bool wordWrap,
                                               int lineSpacing, bool bold, bool italics, bool underline,
                                               std::vector<_TextViewLineInfo>* lineInfos)
{
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    if (!renderToBuffer(text, color, fontSize, width, height, hAlignment, vAlignment, wordWrap, lineSpacing, bold,
                        italics, underline, lineInfos, pixels, w, h))
    {
        return nullptr;
    }
    return CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, static_cast<unsigned int>(w),
                                      static_cast<unsigned int>(h));
}

bool CAFreeTypeFont::renderToBuffer(const std::string& text, const CAColorRGBA8& color, int fontSize, int width,
                                    int height, CATextAlignment hAlignment, CAVerticalTextAlignment vAlignment,
                                    bool wordWrap, int lineSpacing, bool bold, bool italics, bool underline,
                                    std::vector<_TextViewLineInfo>* lineInfos, std::vector<unsigned char>& pixels,
                                    int& outWidth, int& outHeight)
{
    outWidth = 0;
    outHeight = 0;
    m_bImageCut = false;
    m_glyphLoads = 0;
    if (lineInfos != nullptr)
    {
        lineInfos->clear();
    }
    if (text.empty())
    {
        return false;
    }
    CATempTypeFont* fallback = CATempTypeFont::getInstance();
    // The check keeps the fallback font from resizing itself when it is the font doing the
    // rendering.
    if (fallback != this)
    {
        fallback->setFontSize(fontSize);
    }

    m_inWidth = std::max(width, 0);
    m_inHeight = std::max(height, 0);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_bWordWrap = wordWrap;
    m_lineSpacing = clampLineSpacing(lineSpacing);
    m_bBold = bold;
    m_bItalics = italics;
    m_bUnderLine = underline;
    m_textColor[0] = color.r;
    m_textColor[1] = color.g;
    m_textColor[2] = color.b;
    m_textColor[3] = color.a;

    const int maxSide = CAImage::getMaxTextureSize();
    if (lineInfos != nullptr)
    {
        // With line infos the whole text is laid out untruncated, since the infos describe every
        // character.
        layoutText(text);
        fillLineInfos(*lineInfos);
    }
    else
    {
        // Text from outside may be far longer than the area shows: the
        // layout stops once the lines below the area can no longer change
        // what is drawn, and no single word loads more glyphs than the area
        // could hold.
        m_maxTextureSide = maxSide;
        // The layout limit is the area's height, or the largest texture side when no height is
        // given.
        m_layoutLimit = m_inHeight > 0 ? m_inHeight : std::max(maxSide, 0);
        const int lineWidth = m_inWidth > 0 ? m_inWidth : std::max(maxSide, 0);
        if (m_layoutLimit > 0 && lineWidth > 0)
        {
            const int step = std::max(getFontHeight() + getFontHeight() / 4 + m_lineSpacing, 1);
            // A rough bound on the glyphs one word may load: the lines that fit times one glyph
            // per pixel of width, each plus 2. A limit of 100, a step of 23 and a width of 200
            // give (4 + 2) * 202 = 1212.
            m_wordGlyphCap = (static_cast<std::size_t>(m_layoutLimit / step) + 2) *
                             (static_cast<std::size_t>(lineWidth) + 2);
        }
        shortenText(text);
        // These are cleared after use, so measuring calls lay out everything.
        m_layoutLimit = 0;
        m_maxTextureSide = 0;
        m_wordGlyphCap = 0;
    }

    // A zero width or height takes its extent from the layout.
    m_width = m_inWidth != 0 ? m_inWidth : m_maxLineWidth;
    m_height = m_inHeight != 0 ? m_inHeight : m_textHeight;

    // A texture cannot be larger than the GL limit: keep the top part and say so.
    if (maxSide > 0 && m_height > maxSide)
    {
        logMessage("text image cut from %d to %d pixels high (largest texture side)", m_height, maxSide);
        m_height = maxSide;
        m_bImageCut = true;
    }
    if (maxSide > 0 && m_width > maxSide)
    {
        logMessage("text image cut from %d to %d pixels wide (largest texture side)", m_width, maxSide);
        m_width = maxSide;
        m_bImageCut = true;
    }

    bool drawn = false;
    if (m_width > 0 && m_height > 0)
    {
        // The image starts fully transparent; glyphs only write where they have coverage.
        pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0);
        const int lineCount = static_cast<int>(m_lines.size());
        for (int i = 0; i < lineCount; ++i)
        {
            FTLineInfo* line = m_lines[static_cast<std::size_t>(i)];
            // Each line gets its own pen from the alignment, then its glyphs and any underline are
            // drawn relative to it.
            const FT_Vector pen = getPenForAlignment(line, i);
            drawText(line, pixels.data(), pen);
            if (m_bUnderLine)
            {
                drawUnderline(line, pixels.data(), pen);
            }
        }
        outWidth = m_width;
        outHeight = m_height;
        drawn = true;
    }

    // The lines stay for inspection; their glyph images go now.
    for (FTLineInfo* line : m_lines)
    {
        releaseGlyphs(line->glyphs);
    }
    // The style returns to its defaults, so a later measurement is not affected by this render.
    resetStyle();
    return drawn;
}

std::u32string CAFreeTypeFont::getLineText(int index) const
{
    std::u32string text;
    if (index >= 0 && index < static_cast<int>(m_lines.size()))
    {
        // Code points of the line's glyphs. Characters that produced no glyph, such as newlines
        // and unknown characters, are absent.
        for (const TGlyph_& glyph : m_lines[static_cast<std::size_t>(index)]->glyphs)
        {
            text.push_back(glyph.c);
        }
    }
    return text;
}

void CAFreeTypeFont::resetStyle()
{
    m_lineSpacing = 0;
    m_bBold = false;
    m_bItalics = false;
    m_bUnderLine = false;
    m_bWordWrap = true;
}

void CAFreeTypeFont::shortenText(const std::string& text)
{
    layoutText(text);
    // The text fits the area as it is, so nothing is shortened.
    if (m_inHeight >= m_textHeight)
    {
        return;
    }

    std::u32string collected;
    // Only whole lines are kept: a height of 50 with a line height of 23 keeps 2.
    const int fitting = m_lineHeight > 0 ? m_inHeight / m_lineHeight : 0;
    for (int i = 0; i < fitting && i < static_cast<int>(m_lines.size()); ++i)
    {
        for (const TGlyph_& glyph : m_lines[static_cast<std::size_t>(i)]->glyphs)
        {
            collected.push_back(glyph.c);
        }
        // Kept lines are joined by newlines, so each stays a line of its own when laid out again.
        collected.push_back(U'\n');
    }
    if (collected.empty())
    {
        // Not even one line fits: draw what there is from the top.
        m_vAlignment = CAVerticalTextAlignmentTop;
        return;
    }
    // Drops one code point at a time, the trailing newline first, and appends "..." until the
    // relayout fits. Each pass lays the whole shortened text out again.
    while (!collected.empty())
    {
        collected.pop_back();
        std::string shortened;
        convertUTF32ToUTF8String(collected, shortened);
        if (!collected.empty())
        {
            shortened += "...";
        }
        layoutText(shortened);
        if (m_inHeight >= m_textHeight)
        {
            break;
        }
    }
}

void CAFreeTypeFont::layoutText(const std::string& text)
{
    destroyAllLines();
    m_textHeight = 0;
    m_maxLineWidth = 0;

    const int h = getFontHeight();
    // The gap between lines is the asked spacing plus a quarter of the font height; m_lineHeight
    // is the step from one baseline to the next.
    m_layoutSpacing = m_lineSpacing + h / 4;
    m_lineHeight = h + m_layoutSpacing;

    if (text.empty())
    {
        return;
    }
    std::string::size_type start = 0;
    while (true)
    {
        const std::string::size_type end = text.find('\n', start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);

        // The check runs before each newline-separated piece, so text past the limit is never laid
        // out.
        if (layoutIsFull())
        {
            break;
        }
        newLine();
        if (!piece.empty())
        {
            if (m_bWordWrap)
            {
                std::string run;
                for (char c : piece)
                {
                    // Each space is a word of its own, so a line can break before or after it;
                    // runs of spaces are kept.
                    if (c == ' ')
                    {
                        if (!run.empty())
                        {
                            addWord(run);
                            run.clear();
                        }
                        addWord(" ");
                    }
                    else
                    {
                        run.push_back(c);
                    }
                }
                if (!run.empty())
                {
                    addWord(run);
                }
            }
            else
            {
                // Without word wrap the whole piece is one word, which addWord still hands to
                // breakWord when it is wider than the line.
                addWord(piece);
            }
        }
        endLine();

        if (end == std::string::npos)
        {
            break;
        }
        // Marks the lines ended by a newline, which adds an extra character to the line infos.
        m_lines.back()->includeRet = true;
        start = end + 1;
    }
}

bool CAFreeTypeFont::layoutIsFull() const
{
    if (m_layoutLimit <= 0)
    {
        return false;
    }
    // Lines laid out times the step, against the limit: 5 lines of 23 make 115, past a limit of
    // 100.
    const long long step = std::max(m_lineHeight, 1);
    if (static_cast<long long>(m_lines.size()) * step <= m_layoutLimit)
    {
        return false;
    }
    // Past the area the lines only decide that the text is shortened, and
    // shortening lays the kept lines out again. Only a text drawn as laid
    // out (no line fits) with no width asked for takes its image width from
    // every line, up to the largest texture side.
    if (m_inWidth > 0 || (m_inHeight > 0 && m_inHeight / step > 0))
    {
        return true;
    }
    return m_maxTextureSide > 0 && m_maxLineWidth >= m_maxTextureSide;
}

void CAFreeTypeFont::newLine()
{
    // The line belongs to m_currentLine until endLine moves it into m_lines; destroyAllLines frees
    // it in either place.
    m_currentLine = new FTLineInfo();
    m_currentLine->bbox.xMin = 0;
    m_currentLine->bbox.xMax = 0;
    m_currentLine->bbox.yMin = 0;
    m_currentLine->bbox.yMax = 0;
    m_currentLine->width = 0;
    m_currentLine->pen.x = 0;
    m_currentLine->pen.y = 0;
    m_currentLine->includeRet = false;
}

void CAFreeTypeFont::endLine()
{
    if (m_currentLine == nullptr)
    {
        return;
    }
    m_lines.push_back(m_currentLine);
    m_maxLineWidth =
        std::max(m_maxLineWidth, toPixels(m_currentLine->bbox.xMax - m_currentLine->bbox.xMin));
    // The height grows by one line step per line, so it includes the spacing after the last line.
    m_textHeight = toPixels(static_cast<long long>(m_textHeight) + m_lineHeight);
    m_currentLine = nullptr;
}

void CAFreeTypeFont::addWord(const std::string& text)
{
    // Once the layout is full, any further words are dropped.
    if (m_currentLine == nullptr || layoutIsFull())
    {
        return;
    }
    const std::string word = text.empty() ? std::string(" ") : text;
    // Without a width the limit is 16777215 pixels, so lines practically never wrap.
    const int limit = m_inWidth != 0 ? m_inWidth : kUnboundedWidth;

    std::vector<TGlyph_> glyphs;
    // Glyphs continue from where the line's pen stopped, so their positions are relative to the
    // start of the line.
    FT_Vector pen = m_currentLine->pen;
    loadGlyphs(word, glyphs, pen);
    if (glyphs.empty())
    {
        // Invalid UTF-8 or nothing drawable: the word adds nothing.
        return;
    }
    FT_BBox box;
    computeWordBox(glyphs, box);

    if (m_currentLine->width > 0)
    {
        // A word that would end past the limit goes to a fresh line and is loaded again from pen
        // 0. The images from the first attempt are released first. The retry cannot recurse again,
        // because the new line has width 0.
        if (box.xMax > limit)
        {
            releaseGlyphs(glyphs);
            endLine();
            newLine();
            addWord(word);
            return;
        }
        m_currentLine->glyphs.insert(m_currentLine->glyphs.end(), glyphs.begin(), glyphs.end());
        m_currentLine->bbox.xMax = box.xMax;
        m_currentLine->bbox.yMax = std::max(m_currentLine->bbox.yMax, box.yMax);
        m_currentLine->bbox.yMin = std::min(m_currentLine->bbox.yMin, box.yMin);
        m_currentLine->pen = pen;
    }
    else
    {
        // The first word of a line is wider than the line, so it is split across lines.
        if (box.xMax - box.xMin > limit)
        {
            breakWord(glyphs);
            return;
        }
        m_currentLine->glyphs.insert(m_currentLine->glyphs.end(), glyphs.begin(), glyphs.end());
        m_currentLine->bbox = box;
        m_currentLine->pen = pen;
    }
    m_currentLine->width = toPixels(m_currentLine->bbox.xMax - m_currentLine->bbox.xMin);
}

void CAFreeTypeFont::breakWord(std::vector<TGlyph_>& glyphs)
{
    // Here 65535 counts as no width, as well as 0.
    const int limit = (m_inWidth == 0 || m_inWidth == 65535) ? kUnboundedWidth : m_inWidth;
    const FT_Pos ascender = m_face != nullptr ? (m_face->size->metrics.ascender >> 6) : 0;
    const FT_Pos descender = m_face != nullptr ? (m_face->size->metrics.descender >> 6) : 0;

    // Each line starts at the first glyph it takes: the glyphs are placed by
    // their distance from it as they are taken, so a long word costs one
    // pass however many lines it fills.
    std::size_t first = 0;
    // The x of the first glyph on the current line, subtracted so that each line starts near 0.
    FT_Pos shift = 0;
    while (true)
    {
        FT_BBox lineBox;
        lineBox.xMin = 32000;
        lineBox.xMax = -32000;
        lineBox.yMin = descender;
        lineBox.yMax = ascender;

        std::size_t next = first;
        for (; next < glyphs.size(); ++next)
        {
            TGlyph_ glyph = glyphs[next];
            glyph.pos.x -= shift;
            const FT_BBox box = glyphBox(glyph);
            // A glyph that ends past the limit closes the line, as does a line box already wider
            // than the limit.
            if (box.xMax > limit || lineBox.xMax - lineBox.xMin > limit)
            {
                break;
            }
            lineBox.xMin = std::min(lineBox.xMin, box.xMin);
            lineBox.xMax = std::max(lineBox.xMax, box.xMax);
            lineBox.yMin = std::min(lineBox.yMin, box.yMin);
            lineBox.yMax = std::max(lineBox.yMax, box.yMax);
            m_currentLine->glyphs.push_back(glyph);
        }
        if (next != first)
        {
            m_currentLine->bbox = lineBox;
            m_currentLine->width = toPixels(lineBox.xMax - lineBox.xMin);
            m_currentLine->pen.x = lineBox.xMax;
            m_currentLine->pen.y = 0;
        }
        bool dropRest = next == first; // not even one character fits the width
        first = next;
        if (!dropRest && first < glyphs.size())
        {
            endLine();
            newLine();
            // The first glyph not taken becomes the next line's origin: a glyph at x = 240 on a
            // 200-wide line is placed at 0 on the next one.
            shift = glyphs[first].pos.x;
            // Line taking stops once the layout is full; the rest of the word is dropped.
            dropRest = layoutIsFull();
        }
        if (dropRest || first >= glyphs.size())
        {
            // The lines own the glyphs taken; what was not taken goes.
            glyphs.erase(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(first));
            releaseGlyphs(glyphs);
            return;
        }
    }
}

int CAFreeTypeFont::loadGlyphs(const std::string& text, std::vector<TGlyph_>& glyphs, FT_Vector& pen,
                               bool withImages)
{
    std::u32string codes;
    // Invalid UTF-8 returns -1 and loads no glyph.
    if (!UTF8ToUTF32String(text, codes))
    {
        return -1;
    }
    // The slant's extra follows the font alone: line spacing (however large
    // or negative) neither widens italic text nor makes its measure differ
    // from its drawing.
    const FT_Pos italicExtra =
        m_bItalics ? static_cast<FT_Pos>(static_cast<unsigned int>(getPlainLineStep() * kItalicSlant)) : 0;
    // Kerning applies only between two consecutive glyphs of this face. A fallback or emoji glyph
    // in between resets the pair.
    const bool useKerning = m_face != nullptr && FT_HAS_KERNING(m_face);

    CATempTypeFont* fallbackFont = CATempTypeFont::getInstance();
    if (fallbackFont != this && m_inFontSize > 0)
    {
        // Fallback glyphs are measured at this font's size.
        fallbackFont->setFontSize(m_inFontSize);
    }
    FT_Face fallback = fallbackFont != this ? fallbackFont->getCurrentFace() : nullptr;

    FT_UInt previous = 0;
    for (char32_t c : codes)
    {
        if (m_wordGlyphCap != 0 && glyphs.size() >= m_wordGlyphCap)
        {
            // More than the area could show: the rest of the word is left out.
            break;
        }
        if (c == U'\n' || c == U'\r')
        {
            // Line breaks are handled by layoutText; a stray CR or LF loads nothing.
            continue;
        }
        FT_Face face = nullptr;
        FT_UInt index = 0;
        // Lookup order is this face, then the fallback face, then the emoji font. A character none
        // of them has is skipped without moving the pen.
        if (m_face != nullptr && (index = FT_Get_Char_Index(m_face, c)) != 0)
        {
            face = m_face;
        }
        else if (fallback != nullptr && (index = FT_Get_Char_Index(fallback, c)) != 0)
        {
            face = fallback;
        }
        else if (CAEmojiFont::getInstance()->hasGlyph(static_cast<unsigned int>(c)))
        {
            // An emoji takes a square of the font size. It has no image yet: drawText fetches it
            // from the emoji font, and it advances exactly m_inFontSize, with no gap.
            TGlyph_ glyph;
            glyph.index = 0;
            glyph.pos = pen;
            glyph.image = nullptr;
            glyph.c = c;
            glyph.isEmoji = true;
            glyph.advance = m_inFontSize;
            glyph.cbox.xMin = 0;
            glyph.cbox.yMin = 0;
            glyph.cbox.xMax = m_inFontSize;
            glyph.cbox.yMax = 0;
            glyphs.push_back(glyph);
            ++m_glyphLoads;
            pen.x += m_inFontSize;
            previous = 0;
            continue;
        }
        else
        {
            continue;
        }

        if (useKerning && previous != 0 && face == m_face)
        {
            FT_Vector delta;
            if (FT_Get_Kerning(m_face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
            {
                // Kerning comes in 26.6 units and is rounded down to whole pixels.
                pen.x += delta.x >> 6;
            }
        }
        TGlyph_ glyph;
        glyph.index = index;
        glyph.pos = pen;
        glyph.image = nullptr;
        glyph.c = c;
        glyph.isEmoji = false;
        glyph.cbox.xMin = glyph.cbox.yMin = glyph.cbox.xMax = glyph.cbox.yMax = 0;

        // Glyphs are loaded as unhinted outlines, ignoring embedded bitmaps. A glyph that fails to
        // load is skipped and does not move the pen.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        {
            continue;
        }
        if (withImages)
        {
            // Emboldening widens the outline; the advance stays as loaded.
            if (m_bBold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            {
                // 64 is one pixel in 26.6 units.
                FT_Outline_Embolden(&face->glyph->outline, 64);
            }
            if (FT_Get_Glyph(face->glyph, &glyph.image) != 0)
            {
                continue;
            }
            if (m_bItalics)
            {
                FT_Glyph_Transform(glyph.image, &m_ItalicMatrix, nullptr);
            }
            // The pixel box after bold and italic, which layout uses for line widths.
            FT_Glyph_Get_CBox(glyph.image, FT_GLYPH_BBOX_PIXELS, &glyph.cbox);
            if (!m_bKeepGlyphImages)
            {
                FT_Done_Glyph(glyph.image);
                glyph.image = nullptr;
            }
        }
        glyph.advance = static_cast<int>(face->glyph->advance.x >> 6);
        // The pen moves by the loaded advance, the italic extra and a fixed 2-pixel gap: advance
        // 10 with italics at a line step of 23 gives 10 + 3 + 2 = 15.
        pen.x += glyph.advance + italicExtra + 2;
        previous = face == m_face ? index : 0;
        glyphs.push_back(glyph);
        ++m_glyphLoads;
    }
    return 0;
}

FT_BBox CAFreeTypeFont::glyphBox(const TGlyph_& glyph) const
{
    // The box of the glyph as loaded (drawing later turns the image into a
    // bitmap, whose box is not quite the same).
    FT_BBox box = glyph.cbox;
    if (box.xMin == box.xMax)
    {
        // A blank (a space) still takes its advance.
        box.xMax += glyph.advance + 2;
    }
    box.xMin += glyph.pos.x;
    box.xMax += glyph.pos.x;
    box.yMin += glyph.pos.y;
    box.yMax += glyph.pos.y;
    return box;
}

void CAFreeTypeFont::computeWordBox(const std::vector<TGlyph_>& glyphs, FT_BBox& box) const
{
    // The x range starts inverted so the first glyph sets it. The y range starts at the font's
    // ascender and descender, so a line is always at least one font tall.
    box.xMin = 32000;
    box.xMax = -32000;
    box.yMax = m_face != nullptr ? (m_face->size->metrics.ascender >> 6) : 0;
    box.yMin = m_face != nullptr ? (m_face->size->metrics.descender >> 6) : 0;
    for (const TGlyph_& glyph : glyphs)
    {
        const FT_BBox g = glyphBox(glyph);
        box.xMin = std::min(box.xMin, g.xMin);
        box.xMax = std::max(box.xMax, g.xMax);
        box.yMin = std::min(box.yMin, g.yMin);
        box.yMax = std::max(box.yMax, g.yMax);
    }
    // With no glyphs the box is empty.
    if (box.xMax < box.xMin)
    {
        box.xMin = box.xMax = box.yMin = box.yMax = 0;
    }
}

void CAFreeTypeFont::releaseGlyphs(std::vector<TGlyph_>& glyphs)
{
    for (TGlyph_& glyph : glyphs)
    {
        if (glyph.image != nullptr)
        {
            FT_Done_Glyph(glyph.image);
            glyph.image = nullptr;
        }
    }
}

void CAFreeTypeFont::destroyAllLines()
{
    for (FTLineInfo* line : m_lines)
    {
        releaseGlyphs(line->glyphs);
        delete line;
    }
    m_lines.clear();
    if (m_currentLine != nullptr)
    {
        releaseGlyphs(m_currentLine->glyphs);
        delete m_currentLine;
        m_currentLine = nullptr;
    }
}

FT_Vector CAFreeTypeFont::getPenForAlignment(FTLineInfo* line, int lineNumber)
{
    const int lineCount = static_cast<int>(m_lines.size());
    const bool knownVertical = m_vAlignment == CAVerticalTextAlignmentTop ||
                               m_vAlignment == CAVerticalTextAlignmentCenter ||
                               m_vAlignment == CAVerticalTextAlignmentBottom;
    // An unknown vertical value falls back to left and top.
    const CATextAlignment horizontal = knownVertical ? m_hAlignment : CATextAlignmentLeft;

    FT_Vector pen;
    switch (horizontal)
    {
    case CATextAlignmentLeft:
        // Shifts the line so its box starts at 0, is centred, or ends at the right edge. Centring
        // a 120-wide line with xMin 0 in a width of 200 gives 40.
        pen.x = -line->bbox.xMin;
        break;
    case CATextAlignmentCenter:
        pen.x = (m_width - line->width) / 2 - line->bbox.xMin;
        break;
    default:
        pen.x = m_width - line->width - line->bbox.xMin;
        break;
    }
    // pen.y is the baseline in image rows, counted downward. Top places line n at its ascender
    // plus n steps. Bottom counts steps up from the last line, whose baseline sits its descender
    // above the bottom. Centre adds half the free height and half the spacing, since m_textHeight
    // includes the spacing after the last line.
    switch (knownVertical ? m_vAlignment : CAVerticalTextAlignmentTop)
    {
    case CAVerticalTextAlignmentBottom:
        pen.y = line->bbox.yMin + m_height - static_cast<FT_Pos>(m_lineHeight) * (lineCount - 1 - lineNumber);
        break;
    case CAVerticalTextAlignmentCenter:
        pen.y = line->bbox.yMax + static_cast<FT_Pos>(lineNumber) * m_lineHeight + (m_height - m_textHeight) / 2 +
                m_layoutSpacing / 2;
        break;
    default:
        pen.y = line->bbox.yMax + static_cast<FT_Pos>(lineNumber) * m_lineHeight;
        break;
    }
    return pen;
}

void CAFreeTypeFont::drawText(FTLineInfo* line, unsigned char* pixels, FT_Vector pen)
{
    // Glyphs are drawn last to first, and drawGlyph overwrites pixels, so where glyphs overlap the
    // earlier glyph wins.
    const bool oldSystemFont = FontLibrary::instance().oldSystemFont;
    for (auto it = line->glyphs.rbegin(); it != line->glyphs.rend(); ++it)
    {
        TGlyph_& glyph = *it;
        if (glyph.isEmoji)
        {
            drawEmoji(glyph.c, pixels, toPixels(pen.x + glyph.pos.x), toPixels(pen.y));
            continue;
        }
        if (glyph.image == nullptr)
        {
            continue;
        }
        // Converts the image in place to a bitmap and destroys the outline, so the glyph's image
        // now holds the bitmap that releaseGlyphs frees.
        if (FT_Glyph_To_Bitmap(&glyph.image, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0)
        {
            continue;
        }
        FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph.image);
        // With the old system font, glyphs up to code 128 move down by a twelfth of the line step:
        // 23 / 12 = 1 pixel.
        const int nudge = (oldSystemFont && glyph.c <= 128) ? getPlainLineStep() / 12 : 0;
        // x comes from the line's pen, the glyph's position and the bitmap's left bearing; y is
        // the baseline minus the bitmap's top bearing.
        drawGlyph(glyph.image, pixels, toPixels(pen.x + glyph.pos.x + bitmap->left),
                  toPixels(pen.y - bitmap->top + nudge));
    }
}

void CAFreeTypeFont::drawGlyph(FT_Glyph image, unsigned char* pixels, int x, int y)
{
    FT_BitmapGlyph glyph = reinterpret_cast<FT_BitmapGlyph>(image);
    const FT_Bitmap& bitmap = glyph->bitmap;
    // Only 8-bit grey coverage is drawn; bitmaps in any other mode are skipped.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr)
    {
        return;
    }
    const int rows = static_cast<int>(bitmap.rows);
    const int cols = static_cast<int>(bitmap.width);
    for (int row = 0; row < rows; ++row)
    {
        const int py = y + row;
        if (py < 0 || py >= m_height)
        {
            continue;
        }
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (int col = 0; col < cols; ++col)
        {
            const unsigned int c = src[col];
            const int px = x + col;
            if (c == 0 || px < 0 || px >= m_width)
            {
                continue;
            }
            unsigned char* out =
                pixels + (static_cast<std::size_t>(py) * static_cast<std::size_t>(m_width) + px) * 4;
            // Writes the colour premultiplied by coverage, with coverage as alpha, replacing what
            // was there: coverage 128 of a 255 channel gives 128.
            out[0] = static_cast<unsigned char>(m_textColor[0] * c / 255);
            out[1] = static_cast<unsigned char>(m_textColor[1] * c / 255);
            out[2] = static_cast<unsigned char>(m_textColor[2] * c / 255);
            out[3] = static_cast<unsigned char>(c);
        }
    }
}

void CAFreeTypeFont::drawEmoji(char32_t code, unsigned char* pixels, int x, int y)
{
    // The size is made even by clearing the low bit: 25 becomes 24.
    const int size = m_inFontSize & ~1;
    if (size <= 0)
    {
        return;
    }
    std::vector<unsigned char> strike;
    int w = 0;
    int h = 0;
    if (!CAEmojiFont::getInstance()->getPixels(static_cast<unsigned int>(code), size, strike, w, h))
    {
        return;
    }
    std::vector<unsigned char> scaled;
    // The strike is scaled by drawing it into a render image; without GL
    // (no texture could be made) it is scaled here by area averaging.
    CAImage* image = CAImage::createWithRawData(strike.data(), CAImagePixelFormat_RGBA8888,
                                                static_cast<unsigned int>(w), static_cast<unsigned int>(h));
    const DExtent target(static_cast<float>(size), static_cast<float>(size));
    CAImage* drawn = image != nullptr ? image->createScaledImage(target) : nullptr;
    if (drawn != nullptr && drawn->getData() != nullptr &&
        drawn->getDataLength() >= static_cast<unsigned long>(size) * static_cast<unsigned long>(size) * 4)
    {
        scaled.assign(drawn->getData(), drawn->getData() + static_cast<std::size_t>(size) * size * 4);
    }
    else
    {
        scaleRGBA(strike, w, h, scaled, size, size);
    }

    // The emoji's bottom sits on the baseline, moved down a twelfth of the line step unless the
    // old system font is in use: a step of 23 gives 1.
    const int e = FontLibrary::instance().oldSystemFont ? 0 : getPlainLineStep() / 12;
    const int top = y + e - size;
    for (int row = 0; row < size; ++row)
    {
        const int py = top + row;
        if (py < 0 || py >= m_height)
        {
            continue;
        }
        for (int col = 0; col < size; ++col)
        {
            const int px = x + col;
            if (px < 0 || px >= m_width)
            {
                continue;
            }
            const unsigned char* src = &scaled[(static_cast<std::size_t>(row) * size + col) * 4];
            unsigned char* out =
                pixels + (static_cast<std::size_t>(py) * static_cast<std::size_t>(m_width) + px) * 4;
            // Pixels are copied over, not blended, so the transparent parts of an emoji clear
            // whatever was below them.
            std::memcpy(out, src, 4);
        }
    }
}

void CAFreeTypeFont::drawUnderline(FTLineInfo* line, unsigned char* pixels, FT_Vector pen)
{
    // The underline is one row high, on the baseline row.
    const int y = toPixels(pen.y);
    if (y < 0 || y >= m_height)
    {
        return;
    }
    const int from = std::max(0, toPixels(pen.x));
    // The underline runs the line's width plus 3 pixels, clipped to the image.
    const int to = std::min(m_width - 1, toPixels(pen.x) + line->width + 3);
    for (int x = from; x <= to; ++x)
    {
        unsigned char* out = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x) * 4;
        out[0] = m_textColor[0];
        out[1] = m_textColor[1];
        out[2] = m_textColor[2];
        out[3] = 255;
    }
}

void CAFreeTypeFont::fillLineInfos(std::vector<_TextViewLineInfo>& lineInfos)
{
    // Character offsets are counted in UTF-8 bytes. Each glyph's entry records its byte length and
    // the width it adds to the line box.
    lineInfos.clear();
    const FT_Pos ascender = m_face != nullptr ? (m_face->size->metrics.ascender >> 6) : 0;
    const FT_Pos descender = m_face != nullptr ? (m_face->size->metrics.descender >> 6) : 0;
    unsigned int count = 0;
    bool previousEndedLine = false;
    for (FTLineInfo* line : m_lines)
    {
        _TextViewLineInfo info;
        if (previousEndedLine)
        {
            // A line that follows a newline starts with a one-byte entry of width 0 for that
            // newline, which also moves the running offset on.
            info.TextAttrVect.push_back(_TextAttribute{1, 0.0f});
            count += 1;
        }
        info.iStartCharLocation = count;
        FT_BBox box;
        box.xMin = 32000;
        box.xMax = -32000;
        box.yMin = descender;
        box.yMax = ascender;
        bool first = true;
        for (const TGlyph_& glyph : line->glyphs)
        {
            const FT_BBox g = glyphBox(glyph);
            const FT_Pos before = box.xMax;
            box.xMin = std::min(box.xMin, g.xMin);
            box.xMax = std::max(box.xMax, g.xMax);
            // The first glyph counts the whole box from its start. Each later glyph counts only
            // how far it pushes the right edge, which is 0 when it lies inside the box.
            const FT_Pos width = first ? box.xMax - box.xMin : box.xMax - before;
            first = false;
            const int length = utf8Length(glyph.c);
            info.TextAttrVect.push_back(_TextAttribute{length, static_cast<float>(width)});
            count += static_cast<unsigned int>(length);
        }
        info.iEndCharLocation = count;
        lineInfos.push_back(info);
        previousEndedLine = line->includeRet;
    }
}

} // namespace CAKit
