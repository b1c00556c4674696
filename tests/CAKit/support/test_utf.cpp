/*
 * Exercises the UTF conversion wrappers: a lenient wide-literal encoder that drops code points
 * above U+FFFF, strict UTF-8 to UTF-32 and UTF-32 to UTF-8 converters checked against legal and
 * illegal sequences, and a width-selecting UTF-8 converter whose output pointer and error position
 * are compared across widths 1, 2 and 4. A round trip over every scalar value closes the file. The
 * hex helper renders bytes so that a failed comparison shows them exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CAKit/support/ConvertUTFWrapper.h"

using namespace CAKit;

namespace {

// Renders bytes as upper-case hex pairs separated by spaces: the two bytes C3 A9 give the text "C3
// A9", and empty input gives an empty string.
std::string hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Iterating as unsigned char keeps b in 0..255, so b >> 4 and b & 15 both index the 16 digits.
    for (unsigned char b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

} // namespace

TEST(UnicodeToUtf8, WideLiterals)
{
    struct Case {
        const wchar_t* text;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"A", "A"},
        {L"\x7f", "\x7f"},
        {L"\x80", "\xC2\x80"},
        {L"\u00e9", "\xC3\xA9"},
        {L"\x7ff", "\xDF\xBF"},
        {L"\x800", "\xE0\xA0\x80"},
        {L"\u4e2d", "\xE4\xB8\xAD"},
        {L"\xffff", "\xEF\xBF\xBF"},
        {L"\xd800", "\xED\xA0\x80"}, // surrogates pass through in three bytes
        {L"\U0001F600", ""},         // above the BMP: dropped
        {L"A\U0001F600B", "AB"},
        {L"\x110000Z", "Z"},
        {L"\u53d6\u6d88", "\xE5\x8F\x96\xE6\xB6\x88"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(unicode_to_utf8(c.text)), hex(c.utf8));
        // Both out-parameters start with junk so the checks prove the call overwrites them rather
        // than appending or leaving them.
        std::string out = "stale";
        int count = -1;
        // The flag is true even where code points are dropped, and count is the byte length of the
        // output.
        EXPECT_TRUE(_unicode_to_utf8(c.text, out, &count));
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(count, static_cast<int>(c.utf8.size()));
    }
    // A null pointer yields an empty string rather than a failure.
    EXPECT_EQ(unicode_to_utf8(nullptr), "");
}

TEST(Utf8ToUtf32, LegalityTable)
{
    struct Case {
        const char* what;
        std::string utf8;
        bool ok;
        std::u32string utf32;
    };
    const Case cases[] = {
        {"empty", "", true, U""},
        {"ascii", "Az", true, U"Az"},
        {"two bytes", "\xC3\xA9", true, U"\u00e9"},
        {"three bytes", "\xE4\xB8\xAD", true, U"\u4e2d"},
        {"four bytes", "\xF0\x9F\x98\x80", true, U"\U0001F600"},
        {"lowest three-byte", "\xE0\xA0\x80", true, U"\u0800"},
        {"last before surrogates", "\xED\x9F\xBF", true, U"\ud7ff"},
        {"first after surrogates", "\xEE\x80\x80", true, U"\ue000"},
        {"lowest four-byte", "\xF0\x90\x80\x80", true, U"\U00010000"},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
        {"embedded zero ends the text", std::string("a\0b", 3), true, U"a"},
        {"bad trail byte", "\xC3\x28", false, U""},
        {"lone trail byte", "\x80", false, U""},
        {"overlong lead C0", "\xC0\x80", false, U""},
        {"overlong lead C1", "\xC1\xBF", false, U""},
        {"overlong three-byte", "\xE0\x9F\xBF", false, U""},
        {"encoded high surrogate", "\xED\xA0\x80", false, U""},
        {"encoded low surrogate", "\xED\xBF\xBF", false, U""},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, U""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, U""},
        {"lead F5", "\xF5\x80\x80\x80", false, U""},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, U""},
        {"byte FF", "\xFF", false, U""},
        {"truncated two-byte", "ab\xC3", false, U""},
        {"truncated three-byte", "\xE4\xB8", false, U""},
        {"bad third byte", "\xE4\xB8\x41", false, U""},
        {"good then bad", "\xE4\xB8\xAD\xC3\x28", false, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u32string out = U"keep";
        EXPECT_EQ(UTF8ToUTF32String(c.utf8, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.utf32 : U"keep"); // unchanged on failure
    }
}

TEST(Utf8ToWide, Utf16AndErrorPositions)
{
    struct Case {
        const char* what;
        std::string utf8;
        bool ok;
        std::vector<UTF16> units; // when ok
        std::size_t errorOffset;  // when not ok
    };
    const Case cases[] = {
        {"ascii", "Ab", true, {0x41, 0x62}, 0},
        {"bmp", "\xE4\xB8\xAD\xEF\xBF\xBF", true, {0x4E2D, 0xFFFF}, 0},
        {"surrogate pair", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}, 0},
        {"highest pair", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}, 0},
        {"lowest pair", "\xF0\x90\x80\x80", true, {0xD800, 0xDC00}, 0},
        {"encoded surrogate", "xy\xED\xA0\x80", false, {}, 2},
        {"truncated", "abc\xF0\x9F\x98", false, {}, 3},
        {"above range", "\xC3\xA9\xF4\x90\x80\x80", false, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One unit per source byte, deliberately misaligned.
        std::vector<char> storage(2 * c.utf8.size() + 1, '\x55');
        // One byte into the buffer puts UTF-16 units on an odd address; two bytes per source byte
        // suffice, since no UTF-8 sequence yields more than one UTF-16 unit per byte.
        char* const start = storage.data() + 1;
        char* result = start;
        const UTF8* errorPosition = nullptr;
        // Width 2 asks for UTF-16; on success result moves past the written bytes, on failure it
        // stays at start and errorPosition marks the first byte of the bad sequence, e.g. offset 2
        // after "xy", or after the two bytes of C3 A9.
        const bool ok = ConvertUTF8toWide(2, c.utf8, result, errorPosition);
        ASSERT_EQ(ok, c.ok);
        if (ok) {
            // Two bytes per unit, so the surrogate pair case advances result by 4.
            ASSERT_EQ(result - start, static_cast<std::ptrdiff_t>(2 * c.units.size()));
            std::vector<UTF16> units(c.units.size());
            // Copied out with memcpy because reading the units in place would be a misaligned
            // access.
            std::memcpy(units.data(), start, 2 * units.size());
            EXPECT_EQ(units, c.units);
        } else {
            EXPECT_EQ(result, start);
            EXPECT_EQ(errorPosition, reinterpret_cast<const UTF8*>(c.utf8.data()) + c.errorOffset);
        }

        // UTF-32 and the checked copy accept and reject the same input.
        std::vector<char> wide(4 * c.utf8.size() + 3);
        char* wideResult = wide.data() + 3;
        const UTF8* wideError = nullptr;
        EXPECT_EQ(ConvertUTF8toWide(4, c.utf8, wideResult, wideError), c.ok);
        std::vector<char> copy(c.utf8.size() + 1);
        char* copyResult = copy.data();
        const UTF8* copyError = nullptr;
        EXPECT_EQ(ConvertUTF8toWide(1, c.utf8, copyResult, copyError), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(copy.data(), copyResult), c.utf8);
        } else {
            // All three widths must stop at the same source byte.
            EXPECT_EQ(wideError, errorPosition);
            EXPECT_EQ(copyError, errorPosition);
        }
    }
}

TEST(Utf32ToUtf8, LegalityTable)
{
    struct Case {
        const char* what;
        std::u32string utf32;
        bool ok;
        std::string utf8; // what is there afterwards
    };
    // In the last case the literal is split so the hex escape ends before c; on failure the output
    // keeps what was converted before the bad code point, here "ab".
    const Case cases[] = {
        {"empty", U"", true, ""},
        {"one-byte edge", U"\x7f", true, "\x7F"},
        {"two-byte edges", U"\x80\x7ff", true, "\xC2\x80\xDF\xBF"},
        {"three-byte edges", U"\x800\xffff", true, "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"four bytes", U"\U0001F600", true, "\xF0\x9F\x98\x80"},
        {"four-byte edges", U"\U00010000\U0010FFFF", true, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"high surrogate", U"\xd800", false, ""},
        {"low surrogate", U"\xdfff", false, ""},
        {"above range", U"\x110000", false, ""},
        {"keeps what came before", U"ab\xdc00" U"c", false, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_EQ(UTF32ToUTF8String(c.utf32, out), c.ok);
        EXPECT_EQ(hex(out), hex(c.utf8));
    }
    // A non-empty output is replaced, not appended to.
    std::string out = "old";
    EXPECT_TRUE(convertUTF32ToUTF8String(U"\u4e2d", out));
    EXPECT_EQ(out, "\xE4\xB8\xAD");
    out = "old";
    EXPECT_TRUE(UTF32ToUTF8String(U"", out));
    EXPECT_EQ(out, "");
}

TEST(UtfRoundTrip, EveryScalarValue)
{
    std::u32string all;
    // Starts at 1 because a zero ends the text for the UTF-8 reader; skipping D800 to DFFF leaves
    // 1114111 - 2048 = 1112063 scalar values.
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            all.push_back(c);
        }
    }
    std::string utf8;
    ASSERT_TRUE(UTF32ToUTF8String(all, utf8));
    std::u32string back;
    ASSERT_TRUE(UTF8ToUTF32String(utf8, back));
    // Comparing with == inside EXPECT_TRUE avoids printing million-character strings on failure.
    EXPECT_TRUE(back == all);

    // Wide literals of the Basic Multilingual Plane agree with the strict path.
    std::wstring bmp;
    std::u32string bmp32;
    // Again from 1 so c_str() below is not cut short by a zero; 65535 - 2048 = 63487 characters.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            bmp.push_back(static_cast<wchar_t>(c));
            bmp32.push_back(c);
        }
    }
    std::string strict;
    ASSERT_TRUE(UTF32ToUTF8String(bmp32, strict));
    // The lenient encoder must produce exactly the strict encoder's bytes on this range.
    EXPECT_TRUE(unicode_to_utf8(bmp.c_str()) == strict);
}
