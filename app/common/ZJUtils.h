#pragma once

#include <string>
#include <vector>

// Small text, number and input-check helpers shared by the screens. None of
// them keeps state or reports errors: input that does not fit gives a
// neutral result.

// Milliseconds since 1970-01-01 00:00 UTC, in decimal.
std::string getCurrentTimeMillis();

// Today's local date as year-month-day, e.g. "2019-03-07".
std::string getCurrentDate();

// The value with "%d".
std::string intToString(int value);

// The value with 0 ("%.0f"), 1 ("%.1f") or, for any other count, 2 ("%.2f")
// decimals; ties round as printf rounds them.
std::string floatToString(int decimals, float value);

// The height that keeps the design's aspect ratio at the given width:
// width * designHeight / designWidth.
float scaleHeightToWidth(float designWidth, float designHeight, float width);

// atoi's reading (leading blanks, a sign, the digits up to the first other
// character, 0 without digits), held within int instead of overflowing.
int leadingInt(const std::string& text);

// Cuts the text at every occurrence of the separator and reads each piece as
// its leading decimal integer (0 when it has none; clamped to the int range).
// A separator at the very end adds no piece; an empty text gives no numbers.
// An empty separator leaves the whole text as one piece.
std::vector<int> splitToIntVector(std::string text, std::string separator);

// An optional 0, 86 or 17951 prefix, then a mainland mobile number.
bool isMobileNumber(std::string text);

// 6 to 16 ASCII letters or digits.
bool isValidPassword(std::string text);

// Only ASCII digits (the empty text included).
bool isDigitString(std::string text);
