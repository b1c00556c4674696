#ifndef CAKIT_SUPPORT_CONVERTUTFWRAPPER_H
#define CAKIT_SUPPORT_CONVERTUTFWRAPPER_H

// Text conversions between the framework's UTF-8 strings, UTF-32 strings and
// the wide literals the app writes its texts in.

#include <string>

#include "CAKit/support/ConvertUTF.h"

namespace CAKit {

// UTF-8 of a zero-terminated wide string. Only the Basic Multilingual Plane
// comes through: characters above U+FFFF are dropped. Surrogate values are
// written in the three-byte form as they stand.
std::string unicode_to_utf8(const wchar_t* text);

// The worker behind unicode_to_utf8: assigns the result to out and stores
// the number of bytes written in *byteCount (when given). Returns true.
bool _unicode_to_utf8(const wchar_t* text, std::string& out, int* byteCount);

// Converts source into the buffer at result, in units of WideCharWidth bytes
// (1 = a checked UTF-8 copy, 2 = UTF-16, 4 = UTF-32). The buffer needs room
// for source.size() units; it may have any alignment. On success result is
// moved past the output and true is returned. On an illegal or truncated
// sequence errorPosition is set to its start and false is returned.
bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& source, char*& result,
                       const UTF8*& errorPosition);

// UTF-8 to UTF-32, strict. An empty input gives an empty out and true. On
// invalid input returns false and leaves out unchanged. A U+0000 inside the
// text ends the result there.
bool UTF8ToUTF32String(const std::string& utf8, std::u32string& out);

// UTF-32 to UTF-8, strict. An empty input gives an empty out and true.
bool UTF32ToUTF8String(const std::u32string& utf32, std::string& out);

// Replaces out with the UTF-8 form of in, one code point at a time. On the
// first code point that cannot be converted returns false, keeping what was
// written before it.
bool convertUTF32ToUTF8String(const std::u32string& in, std::string& out);

} // namespace CAKit

#endif // CAKIT_SUPPORT_CONVERTUTFWRAPPER_H
