/*
 * Parses the host's command-line switches into a working copy and applies them only when every
 * argument is valid. On the first bad argument it fills the error text and leaves the options
 * unchanged. Number parsing insists on a whole, in-range value with nothing trailing. The class
 * also converts the point size to pixels and picks the largest of three fixed scales that fits a
 * given pixel area.
 */
#include "CAKit/platform/linux/CAHostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace CAKit {

namespace {

// On a match, rest receives the text after the prefix; otherwise rest is left untouched.
bool startsWith(const std::string& text, const char* prefix, std::string* rest)
{
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0)
    {
        return false;
    }
    *rest = text.substr(p.size());
    return true;
}

// A whole decimal number in [low, high]; nothing else in the text.
bool parseInteger(const std::string& text, long long low, long long high, long long* out)
{
    // strtoll would accept a sign or leading space, so these are refused first; without this, "+5"
    // would pass.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ')
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // errno catches overflow, and the end check refuses trailing text, so "12px" fails.
    if (errno != 0 || end == nullptr || *end != '\0' || value < low || value > high)
    {
        return false;
    }
    *out = value;
    return true;
}

bool parseReal(const std::string& text, double low, double high, double* out)
{
    if (text.empty() || text[0] == ' ')
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The finiteness check refuses "inf" and "nan", which strtod accepts; a sign is allowed here
    // and is left to the range check.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value) || value < low || value > high)
    {
        return false;
    }
    *out = value;
    return true;
}

} // namespace

// To the nearest pixel: a scale such as 1.3 is a hair below its value in
// single precision, and 320 points of it must still make 416 pixels.
int CAHostOptions::pixelWidth() const
{
    return static_cast<int>(std::lround(widthPoints * scale));
}

int CAHostOptions::pixelHeight() const
{
    return static_cast<int>(std::lround(heightPoints * scale));
}

bool CAHostOptions::parseArguments(int argc, const char* const argv[], std::string* error)
{
    // Every change goes to a copy, so a failing argument leaves *this exactly as it was.
    CAHostOptions next = *this;
    bool realTime = false;
    bool modeSet = false;
    for (int i = 1; i < argc; ++i)
    {
        // Null entries in argv are skipped rather than treated as errors.
        if (argv[i] == nullptr)
        {
            continue;
        }
        const std::string arg(argv[i]);
        std::string value;
        if (arg == "--headless")
        {
            next.headless = true;
            modeSet = true;
        }
        else if (arg == "--window")
        {
            next.headless = false;
            modeSet = true;
        }
        else if (arg == "--rgb565")
        {
            next.colorFormat = GL_RGB565;
        }
        else if (arg == "--real-time")
        {
            realTime = true;
        }
        else if (startsWith(arg, "--size=", &value))
        {
            // Splits at the first 'x': "320x480" gives 320 and 480, while "320x480x2" fails
            // because "480x2" has trailing text.
            const std::size_t x = value.find('x');
            long long w = 0;
            long long h = 0;
            if (x == std::string::npos || !parseInteger(value.substr(0, x), 1, 4096, &w) ||
                !parseInteger(value.substr(x + 1), 1, 4096, &h))
            {
                if (error != nullptr)
                {
                    *error = "--size wants WxH in points, each 1 to 4096: " + value;
                }
                return false;
            }
            next.widthPoints = static_cast<float>(w);
            next.heightPoints = static_cast<float>(h);
        }
        else if (startsWith(arg, "--scale=", &value))
        {
            double s = 0.0;
            if (!parseReal(value, 0.5, 4.0, &s))
            {
                if (error != nullptr)
                {
                    *error = "--scale wants a number from 0.5 to 4: " + value;
                }
                return false;
            }
            next.scale = static_cast<float>(s);
            // Records that the scale came from the command line, not from a default.
            next.scaleGiven = true;
        }
        else if (startsWith(arg, "--ticks=", &value))
        {
            long long n = 0;
            if (!parseInteger(value, 1, 1000000000LL, &n))
            {
                if (error != nullptr)
                {
                    *error = "--ticks wants a whole number from 1: " + value;
                }
                return false;
            }
            next.maxTicks = static_cast<std::uint64_t>(n);
        }
        else if (startsWith(arg, "--keyboard-height=", &value))
        {
            double h = 0.0;
            if (!parseReal(value, 0.0, 4096.0, &h))
            {
                if (error != nullptr)
                {
                    *error = "--keyboard-height wants points from 0 to 4096: " + value;
                }
                return false;
            }
            next.keyboardHeight = static_cast<float>(h);
        }
        else if (startsWith(arg, "--capture=", &value))
        {
            if (value.empty())
            {
                if (error != nullptr)
                {
                    *error = "--capture wants a file path";
                }
                return false;
            }
            next.capturePath = value;
        }
        else
        {
            // Any other text, including a bare positional argument, ends parsing with an error.
            if (error != nullptr)
            {
                *error = "unknown option: " + arg;
            }
            return false;
        }
    }
    // Only a headless run goes on the virtual clock; a window always waits
    // for its ticks in real time (on the virtual clock it would spin).
    if (modeSet || realTime)
    {
        // For example, --headless gives true and --headless --real-time gives false. With neither
        // a mode nor --real-time, virtualClock keeps its previous value.
        next.virtualClock = next.headless && !realTime;
    }
    *this = next;
    return true;
}

float CAHostOptions::largestFittingScale(float widthPoints, float heightPoints, int width, int height)
{
    // Scales are tried from largest to smallest. For example, 320x480 points in 800x600 pixels: 2
    // gives 960 rows and 1.5 gives 720, both over 600, so 1 is chosen. If even 1 does not fit, 1
    // is still returned.
    for (float scale : {2.0f, 1.5f, 1.0f})
    {
        if (widthPoints * scale <= static_cast<float>(width) && heightPoints * scale <= static_cast<float>(height))
        {
            return scale;
        }
    }
    return 1.0f;
}

} // namespace CAKit
