#include "app/shell/kit/ZJTextMetrics.h"

#include "CAKit/drawing/CAFTFontCache.h"

using namespace CAKit;

float ZJTextMetrics::width(const std::string& text, int fontSize)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", fontSize, text, false, false) + 1);
}

float ZJTextMetrics::height(const std::string& text, int fontSize, float wrapWidth)
{
    const int wrap = static_cast<int>(wrapWidth);
    return static_cast<float>(CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, wrap, 0, true) + 1);
}
