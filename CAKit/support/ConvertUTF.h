#ifndef CAKIT_SUPPORT_CONVERTUTF_H
#define CAKIT_SUPPORT_CONVERTUTF_H

// Strict single-character primitives for UTF-8, UTF-16 and UTF-32.
//
// Strict means: overlong UTF-8 forms, encoded surrogates (U+D800..U+DFFF)
// and values above U+10FFFF are all rejected, in either direction.

#include <cstddef>
#include <cstdint>

namespace CAKit {

typedef std::uint8_t UTF8;
typedef std::uint16_t UTF16;
typedef std::uint32_t UTF32;

enum ConversionResult {
    conversionOK,    // done
    sourceExhausted, // a sequence runs past the end of the source
    targetExhausted, // no room left in the target
    sourceIllegal    // an illegal sequence or value in the source
};

constexpr UTF32 kMaxLegalCodePoint = 0x10FFFF;

inline bool isSurrogate(UTF32 value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

// Length of the sequence a lead byte starts (1 to 4), or 0 when the byte
// cannot start a legal sequence (0x80..0xC1 and 0xF5..0xFF).
unsigned utf8SequenceLength(UTF8 lead);

// Decodes the sequence at cursor. On success stores the code point and
// moves cursor past the sequence; on failure leaves cursor where it was.
ConversionResult decodeUTF8(const UTF8*& cursor, const UTF8* end, UTF32& codePoint);

// Writes the UTF-8 form of codePoint (1 to 4 bytes) into out, which has
// room for 4 bytes, and stores its length. Surrogates and values above
// U+10FFFF are illegal and write nothing.
ConversionResult encodeUTF8(UTF32 codePoint, UTF8* out, unsigned& length);

// Checks a whole UTF-8 buffer. On failure, errorPosition is the start of the
// first illegal or truncated sequence.
bool isLegalUTF8String(const UTF8* source, const UTF8* end, const UTF8*& errorPosition);

} // namespace CAKit

#endif // CAKIT_SUPPORT_CONVERTUTF_H
