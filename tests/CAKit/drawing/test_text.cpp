// Text measurement, layout and rasterising, checked against the metrics of
// the shipped font read straight from FreeType.

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "CAKit/drawing/CAEmojiFont.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CCFileUtils.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace {

// The bundle with the fonts: ZJ_BUNDLE_DIR from the test environment, else
// resources/ of the source tree this file belongs to.
const bool kBundleDirSet = [] {
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/tests/"));
    ::setenv("ZJ_BUNDLE_DIR", (root + "/resources").c_str(), 0);
    return true;
}();

const CAColorRGBA8 kRed = {255, 0, 0, 255};

std::string bundleFile(const char* name)
{
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    return std::string(bundle != nullptr ? bundle : "resources") + "/" + name;
}

// The default font opened on its own, for the expected figures.
class ReferenceFace
{
public:
    explicit ReferenceFace(int size)
        : m_size(size)
    {
        // Read in one piece: the file has megabytes, and every test opens it.
        std::ifstream in(bundleFile("fonts/Regular.ttf"), std::ios::binary | std::ios::ate);
        const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (length > 0)
        {
            m_bytes.resize(static_cast<std::size_t>(length));
            in.seekg(0);
            if (!in.read(m_bytes.data(), length))
            {
                m_bytes.clear();
            }
        }
        if (m_bytes.empty() || FT_Init_FreeType(&m_library) != 0)
        {
            return;
        }
        if (FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(m_bytes.data()),
                               static_cast<FT_Long>(m_bytes.size()), 0, &m_face) != 0)
        {
            m_face = nullptr;
            return;
        }
        FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
        FT_Set_Char_Size(m_face, size << 6, size << 6, 72, 72);
    }
    ~ReferenceFace()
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

    bool ok() const { return m_face != nullptr; }
    int height() const
    {
        return static_cast<int>((m_face->size->metrics.ascender >> 6) - (m_face->size->metrics.descender >> 6));
    }
    int ascender() const { return static_cast<int>(m_face->size->metrics.ascender >> 6); }
    int step(int spacing = 0) const { return height() + height() / 4 + spacing; }
    bool has(char32_t c) const { return FT_Get_Char_Index(m_face, c) != 0; }
    int advance(char32_t c) const
    {
        FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        return static_cast<int>(m_face->glyph->advance.x >> 6);
    }
    int kerning(char32_t a, char32_t b) const
    {
        if (!FT_HAS_KERNING(m_face))
        {
            return 0;
        }
        FT_Vector delta;
        FT_Get_Kerning(m_face, FT_Get_Char_Index(m_face, a), FT_Get_Char_Index(m_face, b), FT_KERNING_DEFAULT,
                       &delta);
        return static_cast<int>(delta.x >> 6);
    }
    // Pen after a run of face characters: advance + 2 each, plus kerning.
    int penAfter(const std::u32string& text) const
    {
        int pen = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (i > 0)
            {
                pen += kerning(text[i - 1], text[i]);
            }
            pen += advance(text[i]) + 2;
        }
        return pen;
    }

private:
    int m_size;
    std::vector<char> m_bytes;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

struct Rendered {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    bool ok = false;

    const unsigned char* at(int x, int y) const
    {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    int inkInRows(int fromRow, int toRow) const
    {
        int count = 0;
        for (int y = std::max(fromRow, 0); y < std::min(toRow, height); ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                count += at(x, y)[3] != 0 ? 1 : 0;
            }
        }
        return count;
    }
    int ink() const { return inkInRows(0, height); }
};

class TextTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 24;

    void SetUp() override
    {
        ASSERT_TRUE(ref.ok()) << "the default font is not in place: " << bundleFile("fonts/Regular.ttf");
    }

    Rendered render(const std::string& text, int width, int height,
                    CATextAlignment h = CATextAlignmentLeft,
                    CAVerticalTextAlignment v = CAVerticalTextAlignmentTop, bool wordWrap = true,
                    int lineSpacing = 0, bool bold = false, bool italics = false, bool underline = false,
                    std::vector<_TextViewLineInfo>* lineInfos = nullptr)
    {
        Rendered r;
        r.ok = font()->renderToBuffer(text, kRed, kSize, width, height, h, v, wordWrap, lineSpacing, bold, italics,
                                      underline, lineInfos, r.pixels, r.width, r.height);
        return r;
    }
    CAFreeTypeFont* font() { return CAFTFontCache::getInstance()->getFont("", kSize); }

    ReferenceFace ref{kSize};
};

TEST_F(TextTest, FontHeightAndLineStepComeFromTheFace)
{
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    EXPECT_EQ(ref.height(), cache->getFontHeight("", kSize));
    // One line: height + height / 4; line spacing adds to every line.
    EXPECT_EQ(ref.step(), cache->getStringHeight("", kSize, "abc", 0, 0, false));
    EXPECT_EQ(ref.step(7), cache->getStringHeight("", kSize, "abc", 0, 7, false));
    EXPECT_EQ(2 * ref.step(), cache->getStringHeight("", kSize, "a\nb", 0, 0, false));
    EXPECT_EQ(2 * ref.step(), cache->getStringHeight("", kSize, "a\n", 0, 0, false));
    EXPECT_EQ(2 * ref.step(3), cache->getStringHeight("", kSize, "a\nb", 0, 3, true));
    EXPECT_EQ(0, cache->getStringHeight("", kSize, "", 0, 0, true));
    // A word of invalid UTF-8 adds no glyph, but its line still counts.
    EXPECT_EQ(ref.step(), cache->getStringHeight("", kSize, "\xC3\x28", 0, 0, true));
    EXPECT_EQ(2 * ref.step(), cache->getStringHeight("", kSize, "ok\n\xFF", 0, 0, true));
}

TEST_F(TextTest, StringWidthTable)
{
    ASSERT_TRUE(ref.has(U'中'));
    ASSERT_FALSE(ref.has(U'\U0001F600'));
    ASSERT_TRUE(CAEmojiFont::getInstance()->hasGlyph(0x1F600)) << "the emoji font is not in place";

    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"\n", 0},
        {"\r\n", 0},
        {"\xC3\x28", 0},          // invalid UTF-8
        {"ab\xED\xA0\x80", 0},    // an encoded surrogate
        {"A", ref.penAfter(U"A")},
        {"AV", ref.penAfter(U"AV")},
        {"a\nb", ref.penAfter(U"ab")}, // line breaks are ignored
        {"中文", ref.penAfter(U"中文")},
        {"\xF0\x9F\x98\x80", kSize},  // only the emoji font has it: it advances by the size
        {"a\xF0\x9F\x98\x80", ref.penAfter(U"a") + kSize},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, CAFTFontCache::getInstance()->getStringWidth("", kSize, c.text)) << c.text;
    }
}

TEST_F(TextTest, BoldAndItalicExtras)
{
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    const std::string text = "Hello中";
    const int plain = cache->getStringWidth("", kSize, text);
    // Emboldening widens the strokes, not the advance.
    EXPECT_EQ(plain, cache->getStringWidth("", kSize, text, true, false));
    const int extra = static_cast<int>(static_cast<unsigned int>(ref.step() * 0.14232108143433456));
    ASSERT_GT(extra, 0);
    EXPECT_EQ(plain + 6 * extra, cache->getStringWidth("", kSize, text, false, true));
    // The measurement does not depend on what was laid out before it.
    cache->getStringHeight("", kSize, "x\ny", 0, 40, true);
    EXPECT_EQ(plain + 6 * extra, cache->getStringWidth("", kSize, text, false, true));

    const Rendered regular = render("HIH", 0, 0);
    const Rendered bold = render("HIH", 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, true);
    ASSERT_TRUE(regular.ok && bold.ok);
    EXPECT_GT(bold.ink(), regular.ink() * 11 / 10);
}

// Line spacing moves lines apart and nothing else: an italic line is as
// wide, and an emoji sits as high on its line, whatever the spacing (huge or
// negative ones too).
TEST_F(TextTest, LineSpacingLeavesItalicWidthAndEmojiPlaceAlone)
{
    auto firstInkRow = [](const Rendered& r) {
        for (int y = 0; y < r.height; ++y)
        {
            if (r.inkInRows(y, y + 1) > 0)
            {
                return y;
            }
        }
        return -1;
    };
    const Rendered italic = render("a b", 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, false, true);
    const Rendered emoji = render("\xF0\x9F\x98\x80", 0, 0);
    ASSERT_TRUE(italic.ok && emoji.ok);
    ASSERT_GE(firstInkRow(emoji), 0);
    for (const int spacing : {40, -8, 1 << 20, INT_MAX})
    {
        SCOPED_TRACE(spacing);
        const Rendered spaced =
            render("a b", 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, spacing, false, true);
        ASSERT_TRUE(spaced.ok);
        EXPECT_EQ(italic.width, spaced.width);
        if (spacing > 0)
        {
            const Rendered spacedEmoji =
                render("\xF0\x9F\x98\x80", 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, spacing);
            ASSERT_TRUE(spacedEmoji.ok);
            EXPECT_EQ(firstInkRow(emoji), firstInkRow(spacedEmoji));
        }
    }
}

TEST_F(TextTest, FontCacheKeepsOneEntryPerNameAndSize)
{
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    const unsigned long before = cache->getEntryCount();
    cache->getFontHeight("", 41);
    cache->getFontHeight("", 41);
    EXPECT_EQ(before + 1, cache->getEntryCount());
    CAFreeTypeFont* first = cache->getFont("", 41);
    cache->getStringWidth("", 42, "x");
    EXPECT_EQ(before + 2, cache->getEntryCount());
    EXPECT_EQ(first, cache->getFont("", 41));
    EXPECT_NE(first, cache->getFont("", 42));
    // Names compare exactly: another spelling is another entry.
    cache->getFontHeight("Regular.ttf", 41);
    EXPECT_EQ(before + 3, cache->getEntryCount());
    // A font file that does not exist falls back to the default font.
    EXPECT_EQ(cache->getFontHeight("", 41), cache->getFontHeight("no-such-font.ttf", 41));
    EXPECT_EQ(before + 4, cache->getEntryCount());
    // Null arguments give no image (and need no GL).
    EXPECT_EQ(nullptr, cache->createImageWithString(nullptr, kRed, "", 24, 0, 0, CATextAlignmentLeft,
                                                    CAVerticalTextAlignmentTop));
    EXPECT_EQ(nullptr, cache->createImageWithString("x", kRed, nullptr, 24, 0, 0, CATextAlignmentLeft,
                                                    CAVerticalTextAlignmentTop));
}

TEST_F(TextTest, WordWrapOnAndOff)
{
    // "hello " fits (the pen after the space is the box end of the space),
    // the "w" does not.
    const int width = CAFTFontCache::getInstance()->getStringWidth("", kSize, "hello ");
    std::vector<_TextViewLineInfo> lines;
    Rendered wrapped =
        render("hello world", width, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, false, false,
               false, &lines);
    ASSERT_TRUE(wrapped.ok);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].iStartCharLocation);
    EXPECT_EQ(6u, lines[0].iEndCharLocation);
    EXPECT_EQ(6u, lines[1].iStartCharLocation);
    EXPECT_EQ(11u, lines[1].iEndCharLocation);
    EXPECT_EQ(2 * ref.step(), wrapped.height);
    EXPECT_EQ(width, wrapped.width);

    // Without word wrap the line is broken by characters: "hello " and the
    // "w" do not fit, so the first line takes "hello " only up to the width.
    Rendered broken =
        render("hello world", width, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, false, 0, false, false,
               false, &lines);
    ASSERT_TRUE(broken.ok);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].iEndCharLocation, lines[1].iStartCharLocation);
    EXPECT_EQ(11u, lines.back().iEndCharLocation);

    // Unbounded: one line either way.
    EXPECT_EQ(ref.step(), CAFTFontCache::getInstance()->getStringHeight("", kSize, "hello world", 0, 0, true));
    EXPECT_EQ(ref.step(), CAFTFontCache::getInstance()->getStringHeight("", kSize, "hello world", 0, 0, false));

    // A single word wider than the width is broken by characters.
    EXPECT_GE(CAFTFontCache::getInstance()->getStringHeight("", kSize, "abcdefghij", width / 2, 0, true),
              2 * ref.step());
    // A width smaller than the first character drops the word: one empty line.
    Rendered dropped = render("WWW", 3, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, false, false,
                              false, &lines);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(lines[0].TextAttrVect.empty());
    EXPECT_EQ(0, dropped.ink());
}

TEST_F(TextTest, LineRecordsCountBytesAndNewlines)
{
    std::vector<_TextViewLineInfo> lines;
    ASSERT_TRUE(render("a中\nb", 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, false, false, false,
                       &lines)
                    .ok);
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(2u, lines[0].TextAttrVect.size());
    EXPECT_EQ(1, lines[0].TextAttrVect[0].charLength);
    EXPECT_EQ(3, lines[0].TextAttrVect[1].charLength);
    EXPECT_GT(lines[0].TextAttrVect[1].charWidth, 0.0f);
    EXPECT_EQ(4u, lines[0].iEndCharLocation);
    // The second line starts with the newline (one byte, no width).
    ASSERT_EQ(2u, lines[1].TextAttrVect.size());
    EXPECT_EQ(1, lines[1].TextAttrVect[0].charLength);
    EXPECT_EQ(0.0f, lines[1].TextAttrVect[0].charWidth);
    EXPECT_EQ(5u, lines[1].iStartCharLocation);
    EXPECT_EQ(6u, lines[1].iEndCharLocation);
}

TEST_F(TextTest, ShorteningEndsWithDots)
{
    // Three lines in the height of two: the first two, the second cut to "...".
    Rendered r = render("first\nsecond\nthird", 300, 2 * ref.step());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(2, font()->getLineCount());
    EXPECT_EQ(U"first", font()->getLineText(0));
    EXPECT_EQ(U"second...", font()->getLineText(1));

    // A long line with word wrap in one line's height.
    r = render("one two three four five six", 2 * ref.penAfter(U"one "), ref.step());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(1, font()->getLineCount());
    const std::u32string line = font()->getLineText(0);
    ASSERT_GE(line.size(), 3u);
    EXPECT_EQ(U"...", line.substr(line.size() - 3));

    // Height 0 sizes the image to the text.
    r = render("first\nsecond\nthird", 0, 0);
    EXPECT_EQ(3 * ref.step(), r.height);
    EXPECT_EQ(3, font()->getLineCount());
}

TEST_F(TextTest, EmptyTextAndEmptyAreaGiveNothing)
{
    EXPECT_FALSE(render("", 100, 100).ok);
    // Only a line break: no width to draw in.
    EXPECT_FALSE(render("\n", 0, 0).ok);
    // Invalid UTF-8 in a fixed area: an image without ink.
    Rendered r = render("\xC3\x28", 40, 40);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(0, r.ink());
}

TEST_F(TextTest, CjkAndEmojiInk)
{
    Rendered cjk = render("中", 0, 0);
    ASSERT_TRUE(cjk.ok);
    EXPECT_EQ(ref.step(), cjk.height);
    EXPECT_GT(cjk.ink(), 20);
    // Ink is premultiplied red.
    bool sawRed = false;
    for (int y = 0; y < cjk.height; ++y)
    {
        for (int x = 0; x < cjk.width; ++x)
        {
            const unsigned char* p = cjk.at(x, y);
            EXPECT_EQ(0, p[1]);
            EXPECT_LE(p[0], p[3]);
            sawRed = sawRed || (p[3] == 255 && p[0] == 255);
        }
    }
    EXPECT_TRUE(sawRed);

    // An emoji is a colour square of the font size (rounded down to even)
    // standing on the baseline.
    Rendered emoji = render("\xF0\x9F\x98\x80", 0, 0);
    ASSERT_TRUE(emoji.ok);
    EXPECT_EQ(kSize, emoji.width);
    int coloured = 0;
    for (int y = 0; y < emoji.height; ++y)
    {
        for (int x = 0; x < emoji.width; ++x)
        {
            const unsigned char* p = emoji.at(x, y);
            coloured += (p[3] > 200 && p[1] > 100 && p[0] > 100 && p[2] < p[0]) ? 1 : 0; // the yellow face
        }
    }
    EXPECT_GT(coloured, kSize * kSize / 4);
    const int baseline = ref.ascender() + ref.step() / 12;
    EXPECT_EQ(0, emoji.inkInRows(baseline, emoji.height));
    EXPECT_EQ(0, emoji.inkInRows(0, baseline - kSize));
}

TEST_F(TextTest, UnderlineRunsThreePixelsPastTheLine)
{
    Rendered r = render("ab", 200, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, false, false, true);
    ASSERT_TRUE(r.ok);
    std::vector<_TextViewLineInfo> lines;
    render("ab", 200, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, true, 0, false, false, false, &lines);
    const int y = ref.ascender();
    int last = -1;
    for (int x = 0; x < r.width; ++x)
    {
        if (r.at(x, y)[3] == 255 && r.at(x, y)[0] == 255)
        {
            last = x;
        }
    }
    // The line box runs from the first glyph's left edge; the underline
    // starts at the pen and ends 3 pixels past the line's width.
    ASSERT_GT(last, 0);
    Rendered plain = render("ab", 200, 0);
    int lastInk = 0;
    for (int x = 0; x < plain.width; ++x)
    {
        for (int yy = 0; yy < plain.height; ++yy)
        {
            if (plain.at(x, yy)[3] != 0)
            {
                lastInk = x;
            }
        }
    }
    EXPECT_GT(last, lastInk);
    EXPECT_LE(last, lastInk + 6);
    for (int x = 0; x <= last; ++x)
    {
        EXPECT_EQ(255, r.at(x, y)[3]) << x;
    }
}

TEST_F(TextTest, AlignmentMovesTheText)
{
    auto firstInkColumn = [](const Rendered& r) {
        for (int x = 0; x < r.width; ++x)
        {
            for (int y = 0; y < r.height; ++y)
            {
                if (r.at(x, y)[3] != 0)
                {
                    return x;
                }
            }
        }
        return -1;
    };
    auto firstInkRow = [](const Rendered& r) {
        for (int y = 0; y < r.height; ++y)
        {
            for (int x = 0; x < r.width; ++x)
            {
                if (r.at(x, y)[3] != 0)
                {
                    return y;
                }
            }
        }
        return -1;
    };
    const int h = 4 * ref.step();
    Rendered left = render("mm", 300, h, CATextAlignmentLeft);
    Rendered center = render("mm", 300, h, CATextAlignmentCenter);
    Rendered right = render("mm", 300, h, CATextAlignmentRight);
    auto lastInkColumn = [](const Rendered& r) {
        int last = -1;
        for (int x = 0; x < r.width; ++x)
        {
            for (int y = 0; y < r.height; ++y)
            {
                last = r.at(x, y)[3] != 0 ? x : last;
            }
        }
        return last;
    };
    // Lines are placed by their ink box.
    const int inkWidth = lastInkColumn(left) - firstInkColumn(left) + 1;
    EXPECT_LE(firstInkColumn(left), 1);
    EXPECT_NEAR(firstInkColumn(center), (300 - inkWidth) / 2, 2);
    EXPECT_GE(lastInkColumn(right), 297);
    EXPECT_LE(lastInkColumn(right), 299);

    Rendered top = render("mm", 300, h, CATextAlignmentLeft, CAVerticalTextAlignmentTop);
    Rendered middle = render("mm", 300, h, CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
    Rendered bottom = render("mm", 300, h, CATextAlignmentLeft, CAVerticalTextAlignmentBottom);
    // Bottom puts the descender on the last row; Center splits the spare
    // height and half the line spacing above the text.
    EXPECT_EQ(firstInkRow(bottom) - firstInkRow(top), h - ref.height());
    EXPECT_EQ(firstInkRow(middle) - firstInkRow(top), (h - ref.step()) / 2 + ref.height() / 4 / 2);
    EXPECT_GT(firstInkRow(bottom), firstInkRow(middle));
}

// A text taller or wider than the largest texture side keeps its top or
// left part at that side, and says it was cut.
TEST_F(TextTest, TextPastTheTextureLimitIsCutToIt)
{
    const int maxSide = CAImage::getMaxTextureSize();
    ASSERT_GT(maxSide, 0);
    std::string tall;
    for (int i = maxSide / ref.step() + 20; i > 0; --i)
    {
        tall += "x\n";
    }
    // One line, no width asked: the image takes the line's width.
    std::string wide;
    for (int i = maxSide / ref.penAfter(U"中") + 20; i > 0; --i)
    {
        wide += "中";
    }
    struct Case {
        const char* name;
        const std::string& text;
        int width;
        int expectedWidth;
        int expectedHeight;
    };
    const Case cases[] = {
        {"tall", tall, 16, 16, maxSide},
        {"wide", wide, 0, maxSide, ref.step()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rendered r = render(c.text, c.width, 0);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(font()->wasLastImageCut());
        EXPECT_EQ(c.expectedWidth, r.width);
        EXPECT_EQ(c.expectedHeight, r.height);
        EXPECT_EQ(std::size_t(r.width) * std::size_t(r.height) * 4, r.pixels.size());
        EXPECT_GT(r.ink(), 0);

        r = render("x", c.width, 0);
        EXPECT_FALSE(font()->wasLastImageCut());
    }
}

// Reply texts of any length are shown in labels: drawing one into two
// lines costs what the two lines show, and looks the same whatever follows.
TEST_F(TextTest, LongTextDrawsWithWorkBoundedByTheArea)
{
    struct Case {
        const char* unit;
        bool wordWrap;
    };
    const Case cases[] = {
        {"中", false},  // one unbroken run, broken by characters
        {"ab ", true},  // many short words
        {"x\n", true}, // many lines
        {"\xF0\x9F\x98\x80", false},
    };
    const int height = 2 * ref.step();
    for (const Case& c : cases)
    {
        std::string shorter;
        for (int i = 0; i < 3000; ++i)
        {
            shorter += c.unit;
        }
        std::string longer;
        for (int i = 0; i < 30; ++i)
        {
            longer += shorter;
        }
        const Rendered a = render(shorter, 300, height, CATextAlignmentLeft, CAVerticalTextAlignmentTop, c.wordWrap);
        const unsigned long loadsShorter = font()->getGlyphLoadCount();
        const Rendered b = render(longer, 300, height, CATextAlignmentLeft, CAVerticalTextAlignmentTop, c.wordWrap);
        const unsigned long loadsLonger = font()->getGlyphLoadCount();
        ASSERT_TRUE(a.ok && b.ok) << c.unit;
        EXPECT_GT(b.ink(), 0) << c.unit;
        EXPECT_TRUE(a.pixels == b.pixels) << c.unit;
        EXPECT_EQ(loadsShorter, loadsLonger) << c.unit;
        // The last line shown says that there is more.
        const std::u32string last = font()->getLineText(font()->getLineCount() - 1);
        ASSERT_GE(last.size(), 3u) << c.unit;
        EXPECT_EQ(U"...", last.substr(last.size() - 3)) << c.unit;
    }
}

// Sizes, spacings and areas out of any sensible range draw or refuse
// cleanly: no overflow, no image past the largest texture side.
TEST_F(TextTest, AbsurdSizesAndSpacingsAreSafe)
{
    const int maxSide = CAImage::getMaxTextureSize();
    const int fontSizes[] = {0, -5, 1, 90};
    const int widths[] = {0, -10, 300};
    const int heights[] = {0, -10, 100};
    const int spacings[] = {0, -1000, INT_MAX / 2, INT_MIN / 2, INT_MAX};
    const char* texts[] = {"a b\nc", "\xF0\x9F\x98\x80\n\n\n", "\xFF"};
    int round = 0;
    for (int fontSize : fontSizes)
    {
        CAFreeTypeFont* f = CAFTFontCache::getInstance()->getFont("", fontSize);
        for (int width : widths)
        {
            for (int height : heights)
            {
                for (int spacing : spacings)
                {
                    for (const char* text : texts)
                    {
                        // Every alignment in turn, and one value past them.
                        const int align = round++ % 4;
                        std::vector<unsigned char> pixels;
                        int w = -1;
                        int h = -1;
                        const bool ok = f->renderToBuffer(
                            text, kRed, fontSize, width, height, static_cast<CATextAlignment>(align),
                            static_cast<CAVerticalTextAlignment>(align), true, spacing, false, true, true, nullptr,
                            pixels, w, h);
                        if (ok)
                        {
                            EXPECT_GT(w, 0);
                            EXPECT_GT(h, 0);
                            EXPECT_LE(w, maxSide);
                            EXPECT_LE(h, maxSide);
                            EXPECT_EQ(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, pixels.size());
                        }
                        CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, width, spacing, true);
                    }
                }
            }
        }
    }
}

// A word far wider than the width fills line after line with the same
// number of characters, and measuring it agrees.
TEST_F(TextTest, LongWordBreaksEvenlyOverManyLines)
{
    std::string word;
    const int count = 2000;
    for (int i = 0; i < count; ++i)
    {
        word += "中";
    }
    const int width = 5 * ref.penAfter(U"中") + 3;
    std::vector<_TextViewLineInfo> lines;
    ASSERT_TRUE(render(word, width, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, false, 0, false, false, false,
                       &lines)
                    .ok);
    ASSERT_GT(lines.size(), 2u);
    const std::size_t perLine = lines[0].TextAttrVect.size();
    ASSERT_GT(perLine, 0u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    {
        EXPECT_EQ(perLine, lines[i].TextAttrVect.size()) << "line " << i;
        EXPECT_EQ(lines[i].iEndCharLocation, lines[i + 1].iStartCharLocation);
    }
    EXPECT_EQ(static_cast<unsigned int>(3 * count), lines.back().iEndCharLocation);
    const int expectedLines = static_cast<int>((count + perLine - 1) / perLine);
    EXPECT_EQ(static_cast<int>(lines.size()), expectedLines);
    EXPECT_EQ(expectedLines * ref.step(),
              CAFTFontCache::getInstance()->getStringHeight("", kSize, word, width, 0, false));
}

// Making the image itself needs GL.
TEST_F(TextTest, CreateImageWithStringMakesPremultipliedRGBA)
{
    if (TestKit::surface() == nullptr)
    {
        ZJ_SKIP_MISSING_TOOL("no GL");
    }
    CAImage* image = CAFTFontCache::getInstance()->createImageWithString(
        "中文 ok", kRed, "", kSize, 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(CAImagePixelFormat_RGBA8888, image->getPixelFormat());
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(static_cast<unsigned int>(ref.step()), image->getPixelsHigh());
    EXPECT_NE(0u, image->getTextureName());
    EXPECT_EQ(nullptr, CAFTFontCache::getInstance()->createImageWithString(
                           "", kRed, "", kSize, 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop));
}

} // namespace

namespace {

// The emoji strike, scaled through GL, keeps its orientation and colours:
// compare the halves of the drawn square with those of the strike itself.
TEST_F(TextTest, EmojiThroughGLKeepsTheStrikeUpright)
{
    if (TestKit::surface() == nullptr)
    {
        ZJ_SKIP_MISSING_TOOL("no GL");
    }
    std::vector<unsigned char> strike;
    int sw = 0;
    int sh = 0;
    ASSERT_TRUE(CAEmojiFont::getInstance()->getPixels(0x1F600, kSize, strike, sw, sh));
    Rendered drawn = render("\xF0\x9F\x98\x80", 0, 0);
    ASSERT_TRUE(drawn.ok);
    const int top = ref.ascender() + ref.step() / 12 - kSize;

    // Mean of each channel over a band of rows (fractions of the height).
    auto strikeMean = [&](double from, double to, int channel) {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(from * sh); y < static_cast<int>(to * sh); ++y)
        {
            for (int x = 0; x < sw; ++x)
            {
                sum += strike[(static_cast<std::size_t>(y) * sw + x) * 4 + channel];
                ++n;
            }
        }
        return sum / n;
    };
    auto drawnMean = [&](double from, double to, int channel) {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(from * kSize); y < static_cast<int>(to * kSize); ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                sum += drawn.at(x, top + y)[channel];
                ++n;
            }
        }
        return sum / n;
    };
    for (int channel = 0; channel < 4; ++channel)
    {
        for (double band = 0.0; band < 1.0; band += 0.25)
        {
            EXPECT_NEAR(strikeMean(band, band + 0.25, channel), drawnMean(band, band + 0.25, channel), 24.0)
                << "channel " << channel << " band " << band;
        }
    }
}

} // namespace

namespace {

// A bundle without fonts: the default font comes from the system font list.
TEST_F(TextTest, WithoutBundleFontsTheSystemFontServes)
{
    if (!std::ifstream("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
    {
        ZJ_SKIP_MISSING_TOOL("fonts-wqy-microhei is not installed");
    }
    const std::string saved = std::getenv("ZJ_BUNDLE_DIR");
    const std::string empty = TestKit::tempPath("bundle-without-fonts");
    ASSERT_TRUE(CCFileUtils::createDirectory(empty.c_str()));
    ::setenv("ZJ_BUNDLE_DIR", empty.c_str(), 1);
    CCFileUtils::destroyInstance();
    CAFreeTypeFont::purgeFontBuffers();
    {
        CAFreeTypeFont font;
        EXPECT_TRUE(font.initWithFont("", kSize));
        EXPECT_EQ(ref.height(), font.getFontHeight());
        EXPECT_EQ(ref.penAfter(U"中a"), font.getStringWidth("中a"));
        // An unknown name takes the same way down.
        CAFreeTypeFont other;
        EXPECT_TRUE(other.initWithFont("missing.ttf", kSize));
        EXPECT_EQ(ref.height(), other.getFontHeight());
    }
    ::setenv("ZJ_BUNDLE_DIR", saved.c_str(), 1);
    CCFileUtils::destroyInstance();
    CAFreeTypeFont::purgeFontBuffers();
    // Fonts opened before the purge keep working.
    EXPECT_EQ(ref.penAfter(U"ok"), CAFTFontCache::getInstance()->getStringWidth("", kSize, "ok"));
}

} // namespace
