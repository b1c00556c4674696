#ifndef ZJ_TESTS_SUPPORT_DEMOPICTURE_H
#define ZJ_TESTS_SUPPORT_DEMOPICTURE_H

// The demo shop's generated pictures as PNG bytes: one opaque colour, and
// for the demo's catalogue the name of what the picture stands for drawn on
// it, centred, in the bundle's Chinese font (resources/fonts/Regular.ttf:
// ZJ_BUNDLE_DIR's when that is set, else the source tree's).
//
//   std::string png = DemoPicture::png(640, 350, {230, 90, 60}, {"奶粉节\n满299减50"});
//
// The first line of a label, its title, is drawn large (broken in two when
// that draws it larger), the others smaller below it; every line is fitted
// to the width, the whole block centred, or its middle at the share of the
// height a label asks for. Dark text on a light colour, white on a dark
// one. Without the font the picture is the colour alone. May be called from
// any thread.

#include <cstdint>
#include <string>

class DemoPicture
{
public:
    struct Rgb
    {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
    };

    // What a picture says: its lines ("\n" between them) and where the
    // middle of the text stands, as a share of the height from the top.
    struct Label
    {
        std::string text;
        double middle = 0.5;
    };

    // A width x height picture of one colour with the label on it (none
    // when its text is empty), as PNG; empty when libpng fails.
    static std::string png(int width, int height, Rgb colour, const Label& label);
    static std::string png(int width, int height, Rgb colour);

    // The font file the labels are drawn with.
    static std::string fontPath();
    // Whether that font could be read (the labels are drawn).
    static bool hasFont();
};

#endif
