#pragma once

#include <string>

// How much room a text takes in the default font, as the screens lay their
// labels out: whole units, plus one so that the last glyph's edge is never
// clipped. Main thread only (the font cache's).
class ZJTextMetrics
{
public:
    // The width of text on one line at fontSize.
    static float width(const std::string& text, int fontSize);
    // The height of text wrapped to wrapWidth at fontSize (line spacing 0,
    // word wrap on); wrapWidth is taken in whole units.
    static float height(const std::string& text, int fontSize, float wrapWidth);

private:
    ZJTextMetrics() = delete;
};
