#ifndef CAKIT_SUPPORT_CAPERCENTCODING_H
#define CAKIT_SUPPORT_CAPERCENTCODING_H

#include <string>

namespace CAKit {

// Reading the percent escapes of URLs ("%41" for "A"), for the framework's
// web view and the app's URL handling alike. Any thread.
class CAPercentCoding
{
public:
    // The value of one hexadecimal digit (either case); -1 for any other
    // character.
    static int hexValue(char c);

    // Every "%" followed by two hexadecimal digits becomes the byte they
    // give; anything else, a "%" without two digits after it included, is
    // kept as it stands.
    static std::string percentDecode(const std::string& text);

private:
    CAPercentCoding() = delete;
};

} // namespace CAKit

#endif // CAKIT_SUPPORT_CAPERCENTCODING_H
