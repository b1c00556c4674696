#include "app/shell/kit/ZJLabelFactory.h"

using namespace CAKit;

CALabel* ZJLabelFactory::make(const DRect& frame, int fontSize, const CAColorRGBA8& colour, CATextAlignment alignment,
                              CAVerticalTextAlignment verticalAlignment, const std::string& text)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(colour);
    label->setTextAlignment(alignment);
    label->setVerticalTextAlignment(verticalAlignment);
    if (!text.empty())
    {
        label->setText(text);
    }
    return label;
}

CALabel* ZJLabelFactory::makeTagged(int tag, int fontSize, const CAColorRGBA8& colour, CATextAlignment alignment)
{
    CALabel* label = make(DRect(0, 0, 0, 0), fontSize, colour, alignment, CAVerticalTextAlignmentCenter);
    label->setTag(tag);
    return label;
}
