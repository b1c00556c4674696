#ifndef CAKIT_BASICS_CALOG_H
#define CAKIT_BASICS_CALOG_H

#include <cstdarg>
#include <cstdio>

namespace CAKit {

// Longest message text a log line carries, in bytes; longer ones are cut.
constexpr int kMaxLogMessageLength = 16384 - 1;

// Prints "CAKit: ", the formatted message (cut to kMaxLogMessageLength
// bytes) and a newline to standard output.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line written to another stream (tests capture it this way).
void logMessageTo(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logMessageV(std::FILE* stream, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));

} // namespace CAKit

#endif // CAKIT_BASICS_CALOG_H
