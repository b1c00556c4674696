/*
 * Turns a control's text tag back into a row index, returning -1 unless the tag is one to nine
 * decimal digits naming a row below count.
 */
#include "app/cart/ZJRowTag.h"

#include "CAKit/basics/CAObject.h"

using namespace CAKit;

int ZJRowTag::rowOf(CAObject* sender, std::size_t count)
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
