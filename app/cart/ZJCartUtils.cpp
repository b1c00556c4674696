#include "app/cart/ZJCartUtils.h"

#include <cmath>

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/common/ZJUtils.h"
#include "app/shell/ZJReplyStatus.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

float ZJCartUtils::textWidth(const std::string& text, int fontSize)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", fontSize, text) + 1);
}

float ZJCartUtils::textHeight(const std::string& text, int fontSize, float width)
{
    const int wrap = static_cast<int>(width);
    return static_cast<float>(CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, wrap, 0, true) + 1);
}

std::string ZJCartUtils::money(float amount)
{
    return unicode_to_utf8(L"\u00a5") + floatToString(2, amount);
}

CANavigationController* ZJCartUtils::rootNavigation()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

void ZJCartUtils::toast(CAView* parent, const std::string& text, int position)
{
    ZJToastView::show(parent, text, position, 1.0f);
}

bool ZJCartUtils::checkTransfer(int* status, const char* body, CAView* view)
{
    return ZJReplyStatus::hasBody(status, body, view);
}

int ZJCartUtils::rowOf(CAObject* sender, std::size_t count)
{
    if (sender == nullptr)
    {
        return -1;
    }
    const std::string& tag = sender->getTextTag();
    if (tag.empty() || tag.size() > 9)
    {
        return -1;
    }
    long row = 0;
    for (char c : tag)
    {
        if (c < '0' || c > '9')
        {
            return -1;
        }
        row = row * 10 + (c - '0');
    }
    return static_cast<std::size_t>(row) < count ? static_cast<int>(row) : -1;
}
