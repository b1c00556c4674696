/*
 * Converts text between wide strings, UTF-8, and UTF-16 or UTF-32 buffers on top of the strict
 * single-character primitives. Wide-to-UTF-8 encodes each wchar_t by hand into at most three
 * bytes. UTF-8-to-wide decodes one code point at a time with decodeUTF8 and stores each unit by
 * memcpy, splitting code points above U+FFFF into surrogate pairs for 2-byte units.
 * UTF8ToUTF32String runs ConvertUTF8toWide with 4-byte units into a zero-filled scratch vector,
 * and UTF32ToUTF8String encodes each code point with encodeUTF8. No state is kept between calls.
 */
#include "CAKit/support/ConvertUTFWrapper.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace CAKit {

bool _unicode_to_utf8(const wchar_t* text, std::string& out, int* byteCount)
{
    // A null text counts as an empty string, so out becomes empty and the byte count 0.
    std::size_t n = 0;
    if (text != nullptr) {
        while (text[n] != 0) {
            ++n;
        }
    }

    // Three bytes per character is enough: nothing above U+FFFF is written.
    std::string buffer(3 * n + 1, '\0');
    std::size_t written = 0;
    // Example: U+00E9 becomes 0xC3 0xA9 (0xC0 | 0xE9 >> 6, then 0x80 | 0xE9 & 0x3F), and U+20AC
    // takes the three-byte branch as 0xE2 0x82 0xAC.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        if (c <= 0x7F) {
            buffer[written++] = char(c);
        } else if (c <= 0x7FF) {
            buffer[written++] = char(0xC0 | (c >> 6));
            buffer[written++] = char(0x80 | (c & 0x3F));
        } else if (c <= 0xFFFF) {
            buffer[written++] = char(0xE0 | (c >> 12));
            buffer[written++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[written++] = char(0x80 | (c & 0x3F));
        }
        // Anything above the Basic Multilingual Plane is dropped.
    }
    // Trims the spare room so the string's length equals the bytes actually written.
    buffer.resize(written);
    out = std::move(buffer);
    if (byteCount != nullptr) {
        *byteCount = static_cast<int>(written);
    }
    return true;
}

std::string unicode_to_utf8(const wchar_t* text)
{
    std::string result;
    // The worker always returns true, so its result carries nothing to check.
    _unicode_to_utf8(text, result, nullptr);
    return result;
}

namespace {

template <typename Unit>
void storeUnit(char*& out, Unit unit)
{
    // Copying bytes rather than storing through a typed pointer lets out have any alignment. The
    // unit lands in host byte order.
    std::memcpy(out, &unit, sizeof(unit));
    out += sizeof(unit);
}

} // namespace

bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& source, char*& result,
                       const UTF8*& errorPosition)
{
    assert((WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4)
           && "WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4");

    const UTF8* begin = reinterpret_cast<const UTF8*>(source.data());
    const UTF8* end = begin + source.size();

    if (WideCharWidth == 1) {
        // Width 1 only validates and then copies the bytes unchanged. On failure nothing is
        // written and result stays where it was.
        if (!isLegalUTF8String(begin, end, errorPosition)) {
            return false;
        }
        if (!source.empty()) {
            std::memcpy(result, source.data(), source.size());
        }
        result += source.size();
        return true;
    }
    // With assertions compiled out, any other width returns false without touching result or
    // errorPosition.
    if (WideCharWidth != 2 && WideCharWidth != 4) {
        return false;
    }

    // Every unit written comes from at least one source byte (a surrogate
    // pair from four), so a target of one unit per byte cannot run out.
    char* out = result;
    const UTF8* cursor = begin;
    while (cursor < end) {
        UTF32 codePoint = 0;
        // decodeUTF8 leaves cursor at the start of the failing sequence, which is what
        // errorPosition reports. Units already written stay in the buffer, but result is not
        // moved.
        if (decodeUTF8(cursor, end, codePoint) != conversionOK) {
            errorPosition = cursor;
            return false;
        }
        if (WideCharWidth == 4) {
            storeUnit(out, codePoint);
        } else if (codePoint <= 0xFFFF) {
            storeUnit(out, UTF16(codePoint));
        } else {
            // Example: U+1F600 gives v = 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low
            // unit of 0xDC00 + 0x200 = 0xDE00.
            const UTF32 v = codePoint - 0x10000;
            storeUnit(out, UTF16(0xD800 + (v >> 10)));
            storeUnit(out, UTF16(0xDC00 + (v & 0x3FF)));
        }
    }
    result = out;
    return true;
}

bool UTF8ToUTF32String(const std::string& utf8, std::u32string& out)
{
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    // One unit per source byte, plus one. The zero fill leaves a terminating zero after the last
    // unit written, which the assign below relies on.
    std::vector<char32_t> buffer(utf8.size() + 1, U'\0');
    char* result = reinterpret_cast<char*>(buffer.data());
    const UTF8* errorPosition = nullptr;
    // On failure this returns before out is touched.
    if (!ConvertUTF8toWide(4, utf8, result, errorPosition)) {
        return false;
    }
    // Up to the first zero unit, as a zero-terminated text.
    out.assign(buffer.data());
    return true;
}

bool convertUTF32ToUTF8String(const std::u32string& in, std::string& out)
{
    // out is cleared up front, so on failure it holds the bytes of the code points before the bad
    // one. Example: U+0041 followed by U+D800 returns false with out == "A".
    out.clear();
    for (char32_t c : in) {
        UTF8 scratch[4];
        unsigned length = 0;
        if (encodeUTF8(static_cast<UTF32>(c), scratch, length) != conversionOK) {
            return false;
        }
        out.append(reinterpret_cast<const char*>(scratch), length);
    }
    return true;
}

bool UTF32ToUTF8String(const std::u32string& utf32, std::string& out)
{
    if (utf32.empty()) {
        out.clear();
        return true;
    }
    return convertUTF32ToUTF8String(utf32, out);
}

} // namespace CAKit
