/*
 * Stores a bar entry's title, a retained image and a touch flag that starts true; the destructor
 * releases the image.
 */
#include "CAKit/widgets/CABarItem.h"

#include "CAKit/drawing/CAImage.h"

namespace CAKit {

CABarItem::CABarItem()
    : m_pImage(nullptr)
    , m_bTouchEnabled(true)
{
}

CABarItem::~CABarItem()
{
    CC_SAFE_RELEASE_NULL(m_pImage);
}

const std::string& CABarItem::getTitle()
{
    return m_sTitle;
}

void CABarItem::setTitle(const std::string& title)
{
    m_sTitle = title;
}

CAImage* CABarItem::getImage()
{
    return m_pImage;
}

void CABarItem::setImage(CAImage* image)
{
    // Setting the image it already holds changes nothing; otherwise the new image is retained
    // before the old one is released.
    if (image == m_pImage)
    {
        return;
    }
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pImage);
    m_pImage = image;
}

bool CABarItem::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void CABarItem::setTouchEnabled(bool enabled)
{
    m_bTouchEnabled = enabled;
}

} // namespace CAKit
