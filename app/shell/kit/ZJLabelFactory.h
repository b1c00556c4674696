#pragma once

#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CALabel.h"

// The labels the screens and their cells are drawn with: a font size, a
// colour and the two alignments, set in one call. Autoreleased, not yet
// added anywhere. Main thread only.
class ZJLabelFactory
{
public:
    // A label at frame showing text (none when empty).
    static CAKit::CALabel* make(const CAKit::DRect& frame, int fontSize, const CAKit::CAColorRGBA8& colour,
                                CAKit::CATextAlignment alignment, CAKit::CAVerticalTextAlignment verticalAlignment,
                                const std::string& text = "");
    // A label of a table cell, found again by its tag when the cell is
    // filled (which frames it): centred vertically, no frame yet.
    static CAKit::CALabel* makeTagged(int tag, int fontSize, const CAKit::CAColorRGBA8& colour,
                                      CAKit::CATextAlignment alignment);

private:
    ZJLabelFactory() = delete;
};
