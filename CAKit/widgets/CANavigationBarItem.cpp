/*
 * Holds what a navigation bar shows for one controller and keeps the left row's back button entry
 * in step with the back button flag. The entry is a plain CAView, told apart from the caller's
 * buttons only by not being a CABarButtonItem, both here and by the bar. The title view and title
 * image are retained by the item and released when replaced or when the item is destroyed.
 */
#include "CAKit/widgets/CANavigationBarItem.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CABarButtonItem.h"

namespace CAKit {

CANavigationBarItem* CANavigationBarItem::create(const std::string& title)
{
    // No separate init step runs; the title goes through the base class setter, and the item comes
    // back autoreleased.
    CANavigationBarItem* item = new CANavigationBarItem();
    item->setTitle(title);
    item->autorelease();
    return item;
}

// The flag starts true, matching the back entry the constructor body puts in the left row.
CANavigationBarItem::CANavigationBarItem()
    : m_bNavigationBarHidden(false)
    , m_pTitleView(nullptr)
    , m_pTitleViewImage(nullptr)
    , m_bShowBackButton(true)
{
    // The back button's entry: any object that is not a bar button item.
    m_vLeftButtonItems.pushBack(CAView::create());
}

CANavigationBarItem::~CANavigationBarItem()
{
    CC_SAFE_RELEASE_NULL(m_pTitleView);
    CC_SAFE_RELEASE_NULL(m_pTitleViewImage);
    m_vLeftButtonItems.clear();
    m_vRightButtonItems.clear();
}

bool CANavigationBarItem::isNavigationBarHidden()
{
    return m_bNavigationBarHidden;
}

void CANavigationBarItem::setNavigationBarHidden(bool hidden)
{
    m_bNavigationBarHidden = hidden;
}

CAView* CANavigationBarItem::getTitleView()
{
    return m_pTitleView;
}

void CANavigationBarItem::setTitleView(CAView* view)
{
    // Setting the same view again returns at once, leaving its retain count unchanged.
    if (view == m_pTitleView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pTitleView);
    m_pTitleView = view;
}

CAImage* CANavigationBarItem::getTitleViewImage()
{
    return m_pTitleViewImage;
}

void CANavigationBarItem::setTitleViewImage(CAImage* image)
{
    if (image == m_pTitleViewImage)
    {
        return;
    }
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pTitleViewImage);
    m_pTitleViewImage = image;
}

CAVector<CAObject*>& CANavigationBarItem::getLeftButtonItems()
{
    return m_vLeftButtonItems;
}

CAVector<CAObject*>& CANavigationBarItem::getRightButtonItems()
{
    return m_vRightButtonItems;
}

bool CANavigationBarItem::isBackButtonShown()
{
    return m_bShowBackButton;
}

void CANavigationBarItem::setBackButtonShown(bool shown)
{
    // An unchanged flag returns early, so repeated calls with true never stack extra back entries.
    if (shown == m_bShowBackButton)
    {
        return;
    }
    // The flag is stored before the row is touched, so it reads false even when the front entry is
    // the caller's own and stays.
    m_bShowBackButton = shown;
    if (shown)
    {
        // The new back entry goes in front of any caller buttons already in the row.
        m_vLeftButtonItems.insert(0, CAView::create());
        return;
    }
    // A row the caller emptied, or one that starts with a button of the
    // caller's own, has no back button to take away.
    CAObject* front = m_vLeftButtonItems.front();
    if (front != nullptr && dynamic_cast<CABarButtonItem*>(front) == nullptr)
    {
        m_vLeftButtonItems.erase(0ul);
    }
}

} // namespace CAKit
