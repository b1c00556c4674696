/*
 * Decodes and encodes single UTF-8 sequences and checks whole buffers. decodeUTF8 takes the
 * sequence length from the lead byte and checks that enough bytes remain. It applies the narrower
 * second-byte range for the leads that need one, checks the remaining trail bytes, then assembles
 * the value, moving the cursor only on success. isLegalUTF8String calls decodeUTF8 in a loop and
 * reports where it stopped.
 */
#include "CAKit/support/ConvertUTF.h"

namespace CAKit {

unsigned utf8SequenceLength(UTF8 lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2) {
        return 0; // a trail byte, or the lead of an overlong two-byte form
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    // Leads from 0xF5 upward would start values beyond U+10FFFF.
    if (lead < 0xF5) {
        return 4;
    }
    return 0;
}

namespace {

bool isTrailByte(UTF8 byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// The second byte after some lead bytes has a narrower range: this rules out
// overlong three- and four-byte forms, encoded surrogates and values above
// U+10FFFF.
bool isLegalSecondByte(UTF8 lead, UTF8 second)
{
    // For example, E0 80 80 would be an overlong U+0000 and ED A0 80 would encode U+D800, so both
    // fail here.
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return isTrailByte(second);
    }
}

} // namespace

ConversionResult decodeUTF8(const UTF8*& cursor, const UTF8* end, UTF32& codePoint)
{
    if (cursor >= end) {
        return sourceExhausted;
    }
    const UTF8* p = cursor;
    const unsigned length = utf8SequenceLength(p[0]);
    if (length == 0) {
        return sourceIllegal;
    }
    // A sequence cut off by end is reported as sourceExhausted rather than sourceIllegal.
    if (static_cast<std::size_t>(end - p) < length) {
        return sourceExhausted;
    }
    if (length >= 2 && !isLegalSecondByte(p[0], p[1])) {
        return sourceIllegal;
    }
    for (unsigned i = 2; i < length; ++i) {
        if (!isTrailByte(p[i])) {
            return sourceIllegal;
        }
    }

    UTF32 value;
    switch (length) {
    case 1:
        value = p[0];
        break;
    case 2:
        value = (UTF32(p[0] & 0x1F) << 6) | UTF32(p[1] & 0x3F);
        break;
    case 3:
        // For example, E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
        value = (UTF32(p[0] & 0x0F) << 12) | (UTF32(p[1] & 0x3F) << 6) | UTF32(p[2] & 0x3F);
        break;
    default:
        value = (UTF32(p[0] & 0x07) << 18) | (UTF32(p[1] & 0x3F) << 12) | (UTF32(p[2] & 0x3F) << 6)
              | UTF32(p[3] & 0x3F);
        break;
    }
    // The byte checks above already exclude these; kept as the last word.
    if (value > kMaxLegalCodePoint || isSurrogate(value)) {
        return sourceIllegal;
    }
    codePoint = value;
    // The cursor moves only on success, so after a failure it still points at the offending lead
    // byte.
    cursor = p + length;
    return conversionOK;
}

// out needs room for four bytes; for example, U+00E9 becomes C3 A9, and length is 0 on failure.
ConversionResult encodeUTF8(UTF32 codePoint, UTF8* out, unsigned& length)
{
    if (isSurrogate(codePoint) || codePoint > kMaxLegalCodePoint) {
        length = 0;
        return sourceIllegal;
    }
    if (codePoint < 0x80) {
        out[0] = UTF8(codePoint);
        length = 1;
    } else if (codePoint < 0x800) {
        out[0] = UTF8(0xC0 | (codePoint >> 6));
        out[1] = UTF8(0x80 | (codePoint & 0x3F));
        length = 2;
    } else if (codePoint < 0x10000) {
        out[0] = UTF8(0xE0 | (codePoint >> 12));
        out[1] = UTF8(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = UTF8(0x80 | (codePoint & 0x3F));
        length = 3;
    } else {
        out[0] = UTF8(0xF0 | (codePoint >> 18));
        out[1] = UTF8(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = UTF8(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = UTF8(0x80 | (codePoint & 0x3F));
        length = 4;
    }
    return conversionOK;
}

bool isLegalUTF8String(const UTF8* source, const UTF8* end, const UTF8*& errorPosition)
{
    const UTF8* cursor = source;
    while (cursor < end) {
        UTF32 ignored;
        if (decodeUTF8(cursor, end, ignored) != conversionOK) {
            // decodeUTF8 left cursor at the start of the bad or truncated sequence; errorPosition
            // is untouched when the whole buffer is legal.
            errorPosition = cursor;
            return false;
        }
    }
    return true;
}

} // namespace CAKit
