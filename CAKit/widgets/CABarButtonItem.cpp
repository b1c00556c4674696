/*
 * Holds what a bar button entry adds to CABarItem's title and image: a retained highlighted image,
 * a width that starts at kDefaultWidth, and an unretained target with its control selector. create
 * fills these in directly, and the bar reads them back through the getters.
 */
#include "CAKit/widgets/CABarButtonItem.h"

#include "CAKit/drawing/CAImage.h"

namespace CAKit {

// Out-of-class definition of the in-class constant, needed whenever it is odr-used, for example
// when bound to a const reference.
const unsigned int CABarButtonItem::kDefaultWidth;

// There is no init step, so this never returns null; the item comes back autoreleased.
CABarButtonItem* CABarButtonItem::create(const std::string& title, CAImage* image, CAImage* highlightedImage)
{
    CABarButtonItem* item = new CABarButtonItem();
    item->setTitle(title);
    item->setImage(image);
    item->setHighlightedImage(highlightedImage);
    item->autorelease();
    return item;
}

CABarButtonItem::CABarButtonItem()
    : m_pHighlightedImage(nullptr)
    , m_uItemWidth(kDefaultWidth)
    , m_pTarget(nullptr)
    , m_selTouch(nullptr)
{
}

CABarButtonItem::~CABarButtonItem()
{
    CC_SAFE_RELEASE_NULL(m_pHighlightedImage);
}

CAImage* CABarButtonItem::getHighlightedImage()
{
    return m_pHighlightedImage;
}

void CABarButtonItem::setHighlightedImage(CAImage* image)
{
    // The same image returns early; otherwise the new one is retained before the old one is
    // released.
    if (image == m_pHighlightedImage)
    {
        return;
    }
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pHighlightedImage);
    m_pHighlightedImage = image;
}

unsigned int CABarButtonItem::getItemWidth()
{
    return m_uItemWidth;
}

void CABarButtonItem::setItemWidth(unsigned int width)
{
    m_uItemWidth = width;
}

CAObject* CABarButtonItem::getTarget()
{
    return m_pTarget;
}

SEL_CAControl CABarButtonItem::getSelector()
{
    return m_selTouch;
}

void CABarButtonItem::setTarget(CAObject* target, SEL_CAControl selector)
{
    // Both values are stored as given; nothing checks that the selector belongs to the target.
    m_pTarget = target;
    m_selTouch = selector;
}

} // namespace CAKit
