/*
 * Builds and runs the tab row of a tab bar controller. initWithItems sizes the bar, centres a
 * content view, and creates one toggle button and one badge per item. It then makes the
 * background, the per-tab looks and the selection line through the image setters or the show
 * methods, and the shared m_cItemSize places both the buttons and the line. A button's
 * TouchUpInside reaches setTouchSelected, which either selects the tab through setSelectedAtIndex
 * and tells the delegate, or, for a forbidden index, restores the button's state and reports the
 * tab that stays selected. Image and colour setters rebuild only the part they affect.
 */
#include "CAKit/widgets/CATabBar.h"

#include <algorithm>
#include <cfloat>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kSelectedTitle = {50, 193, 255, 255};

const float kContentHeight = 98.0f;
const float kStatusBarHeight = 40.0f;
const float kMaxContentWidth = 1024.0f;
const float kIndicatorHeight = 8.0f;
// The badge's centre in its tab, from the tab's right edge and top.
const float kBadgeY = 25.0f;
const int kBadgeZOrder = 10;
const int kIndicatorZOrder = 1;

const char* const kBackgroundImage = "source_material/tabBar_bg.png";
const char* const kSelectedBackgroundImage = "source_material/tabBar_selected_bg.png";
const char* const kSelectedIndicatorImage = "source_material/tabBar_selected_indicator.png";

// What a tab shows while it is pressed or selected.
CAImage* selectedLook(CATabBarItem* item)
{
    // A tab without a selected image shows its normal image when pressed or selected.
    return item->getSelectedImage() != nullptr ? item->getSelectedImage() : item->getImage();
}

void replaceImage(CAImage*& slot, CAImage* image)
{
    // Retain before release, so passing the image already held keeps it alive.
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(slot);
    slot = image;
}

// Takes a view out of its superview and lets the slot's reference go.
void dropView(CAView*& slot)
{
    // Used before each rebuild so the old view is neither left in the tree nor kept by this slot.
    if (slot != nullptr)
    {
        slot->removeFromSuperview();
        slot->release();
        slot = nullptr;
    }
}

} // namespace

CATabBar* CATabBar::create(const CAVector<CATabBarItem*>& items, const DExtent& size, const int& position)
{
    CATabBar* bar = new CATabBar();
    if (bar->initWithItems(items, size, position))
    {
        // On success the bar is autoreleased for the caller; on failure it is released and null is
        // returned.
        bar->autorelease();
        return bar;
    }
    bar->release();
    return nullptr;
}

CATabBar::CATabBar()
    : m_pBackgroundImage(nullptr)
    , m_sBackgroundColor(kWhite)
    , m_pSelectedBackgroundImage(nullptr)
    , m_sSelectedBackgroundColor(kWhite)
    , m_pSelectedIndicatorImage(nullptr)
    , m_sSelectedIndicatorColor(kWhite)
    , m_sTitleColor(kWhite)
    , m_sSelectedTitleColor(kSelectedTitle)
    , m_pDelegate(nullptr)
    , m_cItemSize(DExtentZero)
    , m_nSelectedIndex(-1)
    , m_bShowIndicator(false)
    , m_nPosition(1)
    , m_pSelectedItem(nullptr)
    , m_pBackgroundView(nullptr)
    , m_pContentView(nullptr)
    , m_pSelectedIndicator(nullptr)
{
}

CATabBar::~CATabBar()
{
    // A tab kept alive elsewhere (by a touch in flight) must not call a bar
    // that is gone.
    for (CAButton* button : m_vButtons)
    {
        button->removeAllTargets();
    }
    m_vItems.clear();
    m_vButtons.clear();
    m_vBadgeViews.clear();
    CC_SAFE_RELEASE_NULL(m_pSelectedIndicator);
    CC_SAFE_RELEASE_NULL(m_pContentView);
    CC_SAFE_RELEASE_NULL(m_pBackgroundView);
    CC_SAFE_RELEASE_NULL(m_pBackgroundImage);
    CC_SAFE_RELEASE_NULL(m_pSelectedBackgroundImage);
    CC_SAFE_RELEASE_NULL(m_pSelectedIndicatorImage);
}

bool CATabBar::initWithItems(const CAVector<CATabBarItem*>& items, const DExtent& size, const int& position)
{
    if (!CAView::init())
    {
        return false;
    }
    m_nPosition = position;
    setColor(kClear);
    // An empty vector leaves the current items in place.
    if (!items.empty())
    {
        m_vItems = items;
    }

    // At the top the bar also covers the status bar's strip.
    const float defaultHeight = position == 0 ? kContentHeight + kStatusBarHeight : kContentHeight;
    const float winWidth = CAApplication::getApplication()->getWinSize().width;
    // A zero size means full window width and the default height, and a wider request is clipped
    // to the window: with a 750-wide window, zero size and position 1 the bar is 750 x 98.
    const float width = size.width > FLT_EPSILON ? std::min(size.width, winWidth) : winWidth;
    const float height = size.height > FLT_EPSILON ? size.height : defaultHeight;
    setFrame(DRect(0, 0, width, height));

    const float contentWidth = std::min(width, kMaxContentWidth);
    CC_SAFE_RELEASE_NULL(m_pContentView);
    m_pContentView = CAView::createWithFrameAndColor(
        DRect((width - contentWidth) / 2.0f, defaultHeight - kContentHeight, contentWidth, kContentHeight), kClear);
    m_pContentView->retain();
    addSubview(m_pContentView);

    // A bar without items has no tabs to share the width among.
    const DExtent content = m_pContentView->getBounds().size;
    const unsigned long count = m_vItems.size();
    // With 750 units and 4 items each tab is 187.5 x 98.
    m_cItemSize = DExtent(count > 0 ? content.width / static_cast<float>(count) : 0.0f, content.height);

    // Buttons are built only on the first init with items; a later init keeps the old buttons and
    // their frames.
    if (count > 0 && m_vButtons.empty())
    {
        for (unsigned long i = 0; i < count; ++i)
        {
            CAButton* button = CAButton::createWithFrame(
                DRect(static_cast<float>(i) * m_cItemSize.width, 0, m_cItemSize.width, m_cItemSize.height),
                CAButtonTypeCustom);
            m_pContentView->addSubview(button);
            // The tag is the tab's index, which setTouchSelected reads back.
            button->setTag(static_cast<int>(i));
            button->addTarget(this, control_selector(CATabBar::setTouchSelected), CAControlEventTouchUpInside);
            m_vButtons.pushBack(button);

            CABadgeView* badge = CABadgeView::create();
            // The badge is centred on the tab's right edge, 25 units down.
            badge->setCenterOrigin(DPoint(m_cItemSize.width, kBadgeY));
            button->insertSubview(badge, kBadgeZOrder);
            m_vBadgeViews.pushBack(badge);
        }
    }

    // A missing image is loaded through its setter, which also shows the part; an image already
    // held is only shown.
    if (m_pBackgroundImage == nullptr)
    {
        setBackgroundImage(CAImage::create(kBackgroundImage));
    }
    else
    {
        showBackground();
    }
    if (m_pSelectedBackgroundImage == nullptr)
    {
        setSelectedBackgroundImage(CAImage::create(kSelectedBackgroundImage));
    }
    else
    {
        showItems();
    }
    if (m_pSelectedIndicatorImage == nullptr)
    {
        setSelectedIndicatorImage(CAImage::create(kSelectedIndicatorImage));
    }
    else
    {
        showSelectedIndicatorView();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Looks

CAImage* CATabBar::getBackgroundImage()
{
    return m_pBackgroundImage;
}

void CATabBar::setBackgroundImage(CAImage* image)
{
    replaceImage(m_pBackgroundImage, image);
    // showBackground draws the image when one is held, so after this call the image is shown, and
    // a null image falls back to a plain white view.
    m_sBackgroundColor = kWhite;
    showBackground();
}

const CAColorRGBA8& CATabBar::getBackgroundColor()
{
    return m_sBackgroundColor;
}

void CATabBar::setBackgroundColor(const CAColorRGBA8& color)
{
    m_sBackgroundColor = color;
    // With the image dropped, showBackground draws a plain view of this colour.
    CC_SAFE_RELEASE_NULL(m_pBackgroundImage);
    showBackground();
}

CAImage* CATabBar::getSelectedBackgroundImage()
{
    return m_pSelectedBackgroundImage;
}

void CATabBar::setSelectedBackgroundImage(CAImage* image)
{
    replaceImage(m_pSelectedBackgroundImage, image);
    m_sSelectedBackgroundColor = kWhite;
    showItems();
}

const CAColorRGBA8& CATabBar::getSelectedBackgroundColor()
{
    return m_sSelectedBackgroundColor;
}

void CATabBar::setSelectedBackgroundColor(const CAColorRGBA8& color)
{
    m_sSelectedBackgroundColor = color;
    CC_SAFE_RELEASE_NULL(m_pSelectedBackgroundImage);
    showItems();
}

CAImage* CATabBar::getSelectedIndicatorImage()
{
    return m_pSelectedIndicatorImage;
}

void CATabBar::setSelectedIndicatorImage(CAImage* image)
{
    replaceImage(m_pSelectedIndicatorImage, image);
    m_sSelectedIndicatorColor = kWhite;
    if (image != nullptr)
    {
        showSelectedIndicatorView();
    }
}

const CAColorRGBA8& CATabBar::getSelectedIndicatorColor()
{
    return m_sSelectedIndicatorColor;
}

void CATabBar::setSelectedIndicatorColor(const CAColorRGBA8& color)
{
    m_sSelectedIndicatorColor = color;
    CC_SAFE_RELEASE_NULL(m_pSelectedIndicatorImage);
    showSelectedIndicatorView();
}

const CAColorRGBA8& CATabBar::getTitleColorForNormal()
{
    return m_sTitleColor;
}

void CATabBar::setTitleColorForNormal(const CAColorRGBA8& color)
{
    m_sTitleColor = color;
    // Only buttons that exist now are changed; showItems applies the stored colour when it runs.
    for (CAButton* button : m_vButtons)
    {
        button->setTitleColorForState(CAControlStateNormal, color);
    }
}

const CAColorRGBA8& CATabBar::getTitleColorForSelected()
{
    return m_sSelectedTitleColor;
}

void CATabBar::setTitleColorForSelected(const CAColorRGBA8& color)
{
    m_sSelectedTitleColor = color;
    for (CAButton* button : m_vButtons)
    {
        button->setTitleColorForState(CAControlStateHighlighted, color);
        button->setTitleColorForState(CAControlStateSelected, color);
    }
}

CATabBarDelegate* CATabBar::getDelegate()
{
    return m_pDelegate;
}

void CATabBar::setDelegate(CATabBarDelegate* delegate)
{
    m_pDelegate = delegate;
}

const CAVector<CATabBarItem*>& CATabBar::getItems()
{
    return m_vItems;
}

const DExtent& CATabBar::getItemSize()
{
    return m_cItemSize;
}

int CATabBar::getSelectedIndex()
{
    return m_nSelectedIndex;
}

std::set<int> CATabBar::getForbiddenIndexes()
{
    // Returns a copy, so changing it does not change the bar.
    return m_sForbiddenIndexes;
}

// ---------------------------------------------------------------------------
// Layout

void CATabBar::showBackground()
{
    // The background is rebuilt from scratch on every call.
    dropView(m_pBackgroundView);
    if (m_pBackgroundImage != nullptr)
    {
        m_pBackgroundView = CAScale9ImageView::createWithImage(m_pBackgroundImage);
    }
    else
    {
        m_pBackgroundView = CAView::createWithColor(m_sBackgroundColor);
    }
    m_pBackgroundView->retain();
    // Never a touch target: until the next frame sorts the subviews by z
    // order, it may come up above the tabs for a hit.
    m_pBackgroundView->setTouchEnabled(false);
    // Sized to the bar's bounds at the time of the call.
    m_pBackgroundView->setFrame(getBounds());
    insertSubview(m_pBackgroundView, -1);
}

void CATabBar::showItems()
{
    // Only indexes present in both vectors are styled, and a null item leaves its button as it
    // was.
    const unsigned long count = std::min(m_vButtons.size(), m_vItems.size());
    for (unsigned long i = 0; i < count; ++i)
    {
        CAButton* button = m_vButtons.at(i);
        CATabBarItem* item = m_vItems.at(i);
        if (item == nullptr)
        {
            continue;
        }
        button->setTitleForState(CAControlStateAll, item->getTitle());
        // The colour for all states is set first and then overridden for highlighted and selected;
        // the other order would lose the selected colour.
        button->setTitleColorForState(CAControlStateAll, m_sTitleColor);
        button->setTitleColorForState(CAControlStateHighlighted, m_sSelectedTitleColor);
        button->setTitleColorForState(CAControlStateSelected, m_sSelectedTitleColor);
        button->setImageForState(CAControlStateNormal, item->getImage());
        button->setImageForState(CAControlStateHighlighted, selectedLook(item));
        button->setImageForState(CAControlStateSelected, selectedLook(item));
        // Normal tabs get a clear background, so the bar's background shows through.
        button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(kClear));
        for (CAControlState state : {CAControlStateHighlighted, CAControlStateSelected})
        {
            // Each state gets a newly created view: an image view when an image is held, else one
            // of the colour.
            CAView* look = m_pSelectedBackgroundImage != nullptr
                               ? static_cast<CAView*>(CAScale9ImageView::createWithImage(m_pSelectedBackgroundImage))
                               : CAView::createWithColor(m_sSelectedBackgroundColor);
            button->setBackgroundViewForState(state, look);
        }
        // Toggle mode lets a tap flip the button between normal and selected by itself, which
        // setTouchSelected then corrects or confirms.
        button->setToggleEnabled(true);
        m_vBadgeViews.at(i)->setBadgeText(item->getBadgeValue());
    }
}

void CATabBar::showSelectedIndicatorView()
{
    // Needs the content view made in initWithItems; before that nothing is built.
    if (m_pContentView == nullptr)
    {
        return;
    }
    dropView(m_pSelectedIndicator);
    if (m_pSelectedIndicatorImage != nullptr)
    {
        const DExtent& size = m_pSelectedIndicatorImage->getContentSize();
        CAScale9ImageView* view = CAScale9ImageView::createWithImage(m_pSelectedIndicatorImage);
        // Everything but the middle two columns and rows keeps its size.
        const DPoint half(size.width / 2.0f, size.height / 2.0f);
        // For a 20 x 10 image the insets are (9, 4, 2, 2).
        view->setCapInsets(DRect(half.x - 1.0f, half.y - 1.0f, 2.0f, 2.0f));
        m_pSelectedIndicator = view;
    }
    else
    {
        m_pSelectedIndicator = CAView::createWithColor(m_sSelectedIndicatorColor);
    }
    m_pSelectedIndicator->retain();
    m_pSelectedIndicator->setTouchEnabled(false);
    // Placed from the selected index: with index -1 and 187.5-wide tabs it sits at x -187.5, left
    // of the first tab, and at y 90 in the 98-high content.
    m_pSelectedIndicator->setFrame(DRect(static_cast<float>(m_nSelectedIndex) * m_cItemSize.width,
                                         m_cItemSize.height - kIndicatorHeight, m_cItemSize.width,
                                         kIndicatorHeight));
    m_pContentView->insertSubview(m_pSelectedIndicator, kIndicatorZOrder);
    // Stays hidden until showSelectedIndicator sets the flag.
    m_pSelectedIndicator->setVisible(m_bShowIndicator);
}

// ---------------------------------------------------------------------------
// Selection

void CATabBar::showSelectedIndicator()
{
    m_bShowIndicator = true;
    if (m_pSelectedIndicator != nullptr)
    {
        m_pSelectedIndicator->setVisible(true);
    }
}

void CATabBar::setSelectedAtIndex(int index)
{
    // -1 stands for no selection; any other index must name an item.
    if (index < -1 || index >= static_cast<int>(m_vItems.size()))
    {
        return;
    }
    // The previously selected button is set back to normal first, also when the same index is
    // selected again.
    if (m_nSelectedIndex >= 0 && m_nSelectedIndex < static_cast<int>(m_vButtons.size()))
    {
        m_vButtons.at(static_cast<unsigned long>(m_nSelectedIndex))->setControlStateNormal();
    }
    // The stored index and item stay, so a later forbidden tap still reports them.
    if (index == -1)
    {
        if (m_pSelectedIndicator != nullptr)
        {
            m_pSelectedIndicator->setVisible(false);
        }
        return;
    }
    // Items can outnumber buttons because buttons are built once, so the button is changed only if
    // it exists.
    if (index < static_cast<int>(m_vButtons.size()))
    {
        m_vButtons.at(static_cast<unsigned long>(index))->setControlStateSelected();
    }
    m_nSelectedIndex = index;
    // Kept unretained; replaceItemAtIndex updates it when its tab's item changes.
    m_pSelectedItem = m_vItems.at(static_cast<unsigned long>(index));

    if (m_pSelectedIndicator != nullptr)
    {
        m_pSelectedIndicator->setVisible(m_bShowIndicator);
        // Only x moves, to index times tab width, while y is kept: selecting tab 2 with 187.5-wide
        // tabs slides the line to x 375 over 0.3 s.
        CAViewAnimation::beginAnimations("", nullptr);
        CAViewAnimation::setAnimationDuration(0.3f);
        CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseOut);
        m_pSelectedIndicator->setFrameOrigin(
            DPoint(static_cast<float>(index) * m_cItemSize.width, m_pSelectedIndicator->getFrameOrigin().y));
        CAViewAnimation::commitAnimations();
    }
}

void CATabBar::setTouchSelected(CAControl* control, DPoint point)
{
    (void)point;
    // A null control maps to -1 and is ignored.
    const int index = control != nullptr ? control->getTag() : -1;
    // The tag names a tab of the items the bar has now.
    if (index < 0 || index >= static_cast<int>(m_vItems.size()))
    {
        return;
    }
    // The delegate may take the bar down (a controller that unloads).
    retain();
    if (m_sForbiddenIndexes.count(index) > 0)
    {
        // The tab's button toggled itself; it is not the selected tab.
        if (CAButton* button = dynamic_cast<CAButton*>(control))
        {
            // The toggle flipped the button, so it is set back to what the selection says.
            if (index == m_nSelectedIndex)
            {
                button->setControlStateSelected();
            }
            else
            {
                button->setControlStateNormal();
            }
        }
        if (m_pDelegate != nullptr)
        {
            // With no tab ever selected the item is null and -1 arrives as the largest unsigned
            // int.
            m_pDelegate->tabBarDidTapForbiddenItem(this, m_pSelectedItem, static_cast<unsigned int>(m_nSelectedIndex));
        }
    }
    else
    {
        // Selecting sets the tapped button selected again even if its toggle just turned it off,
        // so a tap on the selected tab keeps it selected.
        setSelectedAtIndex(index);
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->tabBarDidSelectItem(this, m_pSelectedItem, static_cast<unsigned int>(m_nSelectedIndex));
        }
    }
    // Balances the retain above; the bar may be freed here, so nothing may follow.
    release();
}

void CATabBar::replaceItemAtIndex(unsigned int index, CATabBarItem* item)
{
    if (item == nullptr || index >= m_vItems.size())
    {
        return;
    }
    // Checked before the replace, since m_pSelectedItem must follow the new item at that index.
    const bool selected = static_cast<int>(index) == m_nSelectedIndex;
    m_vItems.replace(index, item);
    // The selected item is not retained: it follows its tab.
    if (selected)
    {
        m_pSelectedItem = item;
    }
    if (index < m_vButtons.size())
    {
        CAButton* button = m_vButtons.at(index);
        // Only the parts taken from the item change; the title colours and backgrounds set by
        // showItems stay.
        button->setTitleForState(CAControlStateAll, item->getTitle());
        button->setImageForState(CAControlStateNormal, item->getImage());
        button->setImageForState(CAControlStateHighlighted, selectedLook(item));
        button->setImageForState(CAControlStateSelected, selectedLook(item));
        // The badge shows the new item's value.
        m_vBadgeViews.at(index)->setBadgeText(item->getBadgeValue());
    }
}

} // namespace CAKit
