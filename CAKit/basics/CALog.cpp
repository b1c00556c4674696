/*
 * Formats a printf-style message into a fixed stack buffer and writes it as one "CAKit: "-prefixed
 * line; logMessage and logMessageTo both funnel into logMessageV.
 */
#include "CAKit/basics/CALog.h"

namespace CAKit {

void logMessageV(std::FILE* stream, const char* format, std::va_list args)
{
    if (stream == nullptr) {
        return;
    }
    // Zero-filled, so a null format prints an empty message.
    char buffer[kMaxLogMessageLength + 2] = {};
    if (format != nullptr) {
        // With size kMaxLogMessageLength + 1, at most kMaxLogMessageLength bytes plus the
        // terminator are written; longer text is cut.
        std::vsnprintf(buffer, kMaxLogMessageLength + 1, format, args);
    }

    // One line per call, even with several threads logging.
    flockfile(stream);
    std::fputs("CAKit: ", stream);
    std::fputs(buffer, stream);
    std::fputc('\n', stream);
    funlockfile(stream);
}

void logMessageTo(std::FILE* stream, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    logMessageV(stream, format, args);
    va_end(args);
}

void logMessage(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    logMessageV(stdout, format, args);
    va_end(args);
}

} // namespace CAKit
