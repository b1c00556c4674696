/*
 * Builds and holds the model of one tab. create returns an autoreleased item with the title and
 * both images set. The item retains its selected image and releases it on destruction, and it
 * stores the badge text exactly as given.
 */
#include "CAKit/widgets/CATabBarItem.h"

#include "CAKit/drawing/CAImage.h"

namespace CAKit {

CATabBarItem* CATabBarItem::create(const std::string& title, CAImage* image, CAImage* selectedImage)
{
    CATabBarItem* item = new CATabBarItem();
    item->setTitle(title);
    item->setImage(image);
    item->setSelectedImage(selectedImage);
    item->autorelease();
    return item;
}

CATabBarItem::CATabBarItem()
    : m_pSelectedImage(nullptr)
{
}

CATabBarItem::~CATabBarItem()
{
    CC_SAFE_RELEASE_NULL(m_pSelectedImage);
}

CAImage* CATabBarItem::getSelectedImage()
{
    return m_pSelectedImage;
}

void CATabBarItem::setSelectedImage(CAImage* image)
{
    // An early return when the image is unchanged avoids the retain and release pair on the same
    // object.
    if (image == m_pSelectedImage)
    {
        return;
    }
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pSelectedImage);
    m_pSelectedImage = image;
}

const std::string& CATabBarItem::getBadgeValue()
{
    return m_sBadgeValue;
}

void CATabBarItem::setBadgeValue(const std::string& value)
{
    m_sBadgeValue = value;
}

} // namespace CAKit
