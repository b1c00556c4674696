/*
 * Builds and lays out a navigation bar view. initWithSize sizes the bar and makes the content view
 * that holds the title and the two button rows, and a background view lies beneath it over the
 * whole bar. The bar's item decides what the content shows. showTitle and showButtons throw away
 * what they made last time and build it again, so setItem, the colour setters and didEnter can
 * call them any number of times. The background is made from a bundled image when none was set.
 * Back buttons target the bar itself and pass presses to the delegate, so every place that drops
 * buttons first unhooks those targets.
 */
#include "CAKit/widgets/CANavigationBar.h"

#include <algorithm>
#include <cfloat>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CABarButtonItem.h"
#include "CAKit/widgets/CANavigationBarItem.h"

namespace CAKit {

namespace {

// White with zero alpha: the bar and its content holder draw nothing of their own.
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
// The back arrow while pressed.
const CAColorRGBA8 kBackHighlighted = {255, 255, 200, 255};
// An image of a bar button item without a pressed image of its own.
const CAColorRGBA8 kImageHighlighted = {127, 127, 127, 255};

// The status bar's strip at the top, and the content below it.
const float kStatusBarHeight = 40.0f;
const float kContentHeight = 88.0f;
// Height of a bar created with zero height: the status strip plus the content, 40 + 88.
const float kDefaultHeight = 128.0f;
// Width of a row entry that is not a CABarButtonItem, such as the back button.
const float kButtonWidth = 80.0f;
// Centre of the first button from its edge of the bar (80 x 0.7).
const float kFirstButtonX = 56.0f;
const int kTitleFontSize = 32;

const char* const kBackgroundImage = "source_material/navigation_bg.png";
const char* const kBackImage = "source_material/btn_left_white.png";

// Builds a rect whose origin is read as its centre, for the createWithCenter and setCenter calls
// below.
DRect centred(float cx, float cy, float width, float height)
{
    DRect rect(cx, cy, width, height);
    rect.setIsCenter(true);
    return rect;
}

// True only for a non-null image with positive width and height, so an image of zero size falls
// through to the text title.
bool hasArea(CAImage* image)
{
    if (image == nullptr)
    {
        return false;
    }
    const DExtent& size = image->getContentSize();
    return size.width > 0.0f && size.height > 0.0f;
}

// The title colour of a pressed button: each colour channel halved.
CAColorRGBA8 halved(const CAColorRGBA8& c)
{
    // Example: (200, 100, 51) becomes (100, 50, 25); alpha is always made opaque.
    return CAColorRGBA8{static_cast<unsigned char>(c.r / 2), static_cast<unsigned char>(c.g / 2),
                        static_cast<unsigned char>(c.b / 2), 255};
}

} // namespace

// When initWithSize fails, the bar is released and null is returned.
CANavigationBar* CANavigationBar::create(const DExtent& size)
{
    CANavigationBar* bar = new CANavigationBar();
    if (bar->initWithSize(size))
    {
        bar->autorelease();
        return bar;
    }
    bar->release();
    return nullptr;
}

CANavigationBar::CANavigationBar()
    : m_pBackgroundView(nullptr)
    , m_cTitleColor(kWhite)
    , m_cButtonColor(kWhite)
    , m_pDelegate(nullptr)
    , m_pItem(nullptr)
    , m_pContentView(nullptr)
    , m_pTitle(nullptr)
{
}

CANavigationBar::~CANavigationBar()
{
    // The back buttons call this bar; one kept alive elsewhere (by a touch
    // in flight) must not call it once it is gone.
    for (CAButton* button : m_vLeftButtons)
    {
        // Buttons whose touch-up target is some other object keep their targets.
        if (button->getTarget(CAControlEventTouchUpInside) == this)
        {
            button->removeAllTargets();
        }
    }
    m_vLeftButtons.clear();
    m_vRightButtons.clear();
    CC_SAFE_RELEASE_NULL(m_pTitle);
    CC_SAFE_RELEASE_NULL(m_pContentView);
    CC_SAFE_RELEASE_NULL(m_pBackgroundView);
    CC_SAFE_RELEASE_NULL(m_pItem);
}

bool CANavigationBar::initWithSize(const DExtent& size)
{
    if (!CAView::init())
    {
        return false;
    }
    // The bar's own colour is clear, so only the background view paints it.
    setColor(kClear);

    const float winWidth = CAApplication::getApplication()->getWinSize().width;
    // A width of zero, or one at least as wide as the window, falls back to the window width. With
    // a 720-wide window, (0, 0) gives 720 x 128, and a request for 800 also gives 720.
    const float width = (size.width > FLT_EPSILON && size.width < winWidth) ? size.width : winWidth;
    // Heights are not capped, so a bar taller than 128 leaves space below the content view.
    const float height = size.height > FLT_EPSILON ? size.height : kDefaultHeight;
    setFrame(DRect(0, 0, width, height));

    // Title and buttons live in the 88 units below the status bar's strip,
    // whatever the bar's height. The holder itself draws nothing, so the
    // background shows through.
    m_pContentView = CAView::createWithFrameAndColor(DRect(0, kStatusBarHeight, width, kContentHeight), kClear);
    // Retained so the member stays valid, matched by the release in the destructor.
    m_pContentView->retain();
    addSubview(m_pContentView);
    return true;
}

void CANavigationBar::didEnter()
{
    CAView::didEnter();
    // A background that was never set, or that was set while the bar was not running, is made or
    // laid out now.
    if (m_pBackgroundView == nullptr || m_pBackgroundView->getSuperview() == nullptr)
    {
        showBackground();
    }
    // Without an item nothing more is shown; setItem lays out on its own.
    if (m_pItem != nullptr)
    {
        showTitle();
        showLeftButton();
        showRightButton();
    }
}

void CANavigationBar::setBackgroundView(CAView* view)
{
    if (view == nullptr)
    {
        return;
    }
    // The new view is retained before the old one is released, so passing the current background
    // again does not free it midway.
    view->setTouchEnabled(false);
    view->retain();
    if (m_pBackgroundView != nullptr)
    {
        // The old background is only detached when it is still this bar's subview.
        if (m_pBackgroundView->getSuperview() == this)
        {
            removeSubview(m_pBackgroundView);
        }
        m_pBackgroundView->release();
    }
    m_pBackgroundView = view;
    // Off the tree, layout waits for didEnter, which finds the view has no superview.
    if (isRunning())
    {
        showBackground();
    }
}

CAView* CANavigationBar::getBackgroundView()
{
    return m_pBackgroundView;
}

void CANavigationBar::setTitleColor(const CAColorRGBA8& color)
{
    m_cTitleColor = color;
    // Rebuilds the title with the new colour; when the bar is not running, didEnter applies it
    // later.
    if (isRunning() && m_pItem != nullptr)
    {
        showTitle();
    }
}

const CAColorRGBA8& CANavigationBar::getTitleColor()
{
    return m_cTitleColor;
}

void CANavigationBar::setButtonColor(const CAColorRGBA8& color)
{
    m_cButtonColor = color;
    // Both rows are rebuilt because title colours are set only when a button is made.
    if (isRunning() && m_pItem != nullptr)
    {
        showLeftButton();
        showRightButton();
    }
}

const CAColorRGBA8& CANavigationBar::getButtonColor()
{
    return m_cButtonColor;
}

CANavigationBarDelegate* CANavigationBar::getDelegate()
{
    return m_pDelegate;
}

void CANavigationBar::setDelegate(CANavigationBarDelegate* delegate)
{
    m_pDelegate = delegate;
}

void CANavigationBar::setItem(CANavigationBarItem* item)
{
    if (item == nullptr)
    {
        // A null item is replaced by a fresh autoreleased one, which the retain below keeps.
        item = CANavigationBarItem::create("The Title");
    }
    // Retain comes before release, so setting the same item again keeps it alive.
    item->retain();
    CC_SAFE_RELEASE(m_pItem);
    m_pItem = item;
    // Unlike the colour setters, this lays out even when the bar is not running.
    showTitle();
    showLeftButton();
    showRightButton();
}

CANavigationBarItem* CANavigationBar::getItem()
{
    return m_pItem;
}

// ---------------------------------------------------------------------------
// Layout

void CANavigationBar::showBackground()
{
    if (m_pBackgroundView == nullptr)
    {
        // Made once from the bundled image and retained; later calls only lay it out again.
        m_pBackgroundView = CAScale9ImageView::createWithImage(CAImage::create(kBackgroundImage));
        m_pBackgroundView->retain();
    }
    // Never a touch target: until the next frame sorts the subviews by z
    // order, it may come up above the content view for a hit.
    m_pBackgroundView->setTouchEnabled(false);
    // Matches the bar's current bounds on each call, so a resized bar gets a resized background
    // the next time this runs.
    m_pBackgroundView->setFrame(getBounds());
    if (m_pBackgroundView->getSuperview() != this)
    {
        // Z order -1 places it beneath the content view.
        insertSubview(m_pBackgroundView, -1);
    }
}

void CANavigationBar::showTitle()
{
    if (m_pContentView == nullptr || m_pItem == nullptr)
    {
        return;
    }
    // Geometry comes from the content view, not the bar. With content 88 high and a bar 640 wide,
    // titleWidth = 640 - 352 = 288, and the title rect is centred at (320, 44).
    const DExtent content = m_pContentView->getBounds().size;
    const float cw = content.width;
    const float ch = content.height;
    // The middle of the bar between the button rows; a bar narrower than
    // four content heights has no room for a title at all.
    const float titleWidth = std::max(cw - 4.0f * ch, 0.0f);
    DRect rect = centred(cw / 2.0f, ch / 2.0f, titleWidth, ch);

    // The title from the previous layout is detached and released, so each call leaves one title.
    if (m_pTitle != nullptr)
    {
        if (m_pTitle->getSuperview() == m_pContentView)
        {
            m_pContentView->removeSubview(m_pTitle);
        }
        CC_SAFE_RELEASE_NULL(m_pTitle);
    }

    CAView* title = nullptr;
    CAImage* image = m_pItem->getTitleViewImage();
    if (CAView* view = m_pItem->getTitleView())
    {
        // Example: a title view framed 200 x 100 has ratio 2, so with ch = 88 it becomes about
        // 58.7 high and 117.3 wide, centred. That width is not bounded by titleWidth.
        rect.size.height = ch * 0.6666667f;
        // A view keeps its own proportions; one without an area of its own
        // takes the whole middle.
        const DExtent size = view->getFrame().size;
        if (size.width > 0.0f && size.height > 0.0f)
        {
            const float ratio = size.width / size.height;
            if (ratio >= FLT_EPSILON)
            {
                rect.size.width = ratio * rect.size.height;
            }
        }
        view->setCenter(rect);
        title = view;
    }
    else if (hasArea(image))
    {
        const DExtent& size = image->getContentSize();
        // Example: a 300 x 120 image with ch = 88 gets height min(120, 66) = 66 and width min(165,
        // 288) = 165. A very wide image has its width cut to titleWidth while its height stays the
        // same.
        const float height = std::min(size.height, 0.75f * ch);
        const float width = std::min(height * size.width / size.height, titleWidth);
        CAImageView* imageView = CAImageView::createWithImage(image);
        imageView->setCenter(centred(cw / 2.0f, ch / 2.0f, width, height));
        title = imageView;
    }
    else
    {
        // The text fallback fills the full middle rect and uses the title colour current at layout
        // time.
        CALabel* label = CALabel::createWithCenter(rect);
        label->setTextAlignment(CATextAlignmentCenter);
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        label->setNumberOfLine(1);
        label->setColor(m_cTitleColor);
        label->setFontSize(kTitleFontSize);
        label->setText(m_pItem->getTitle());
        title = label;
    }
    // Retained as m_pTitle so the next layout can remove and release it.
    m_pContentView->addSubview(title);
    title->retain();
    m_pTitle = title;
}

void CANavigationBar::showLeftButton()
{
    if (m_pContentView == nullptr || m_pItem == nullptr)
    {
        return;
    }
    // The left row starts at x = 56 and steps rightwards; entries that are not a CABarButtonItem
    // become back buttons.
    showButtons(m_pItem->getLeftButtonItems(), m_vLeftButtons, kFirstButtonX, 1.0f, true);
}

void CANavigationBar::showRightButton()
{
    if (m_pContentView == nullptr || m_pItem == nullptr)
    {
        return;
    }
    // The right row mirrors the left: with cw = 640 the first centre is 584, and each further
    // button moves left by its own width.
    const float cw = m_pContentView->getBounds().size.width;
    showButtons(m_pItem->getRightButtonItems(), m_vRightButtons, cw - kFirstButtonX, -1.0f, false);
}

void CANavigationBar::showButtons(const CAVector<CAObject*>& entries, CAVector<CAButton*>& buttons, float startX,
                                  float step, bool left)
{
    // Old buttons are unhooked from the bar before they are removed, since a touch may still hold
    // one; targets set from items stay as they are.
    for (CAButton* button : buttons)
    {
        if (button->getTarget(CAControlEventTouchUpInside) == this)
        {
            button->removeAllTargets();
        }
        button->removeFromSuperview();
    }
    buttons.clear();

    // Buttons are 0.8 of the content height, 70.4 for 88, and centred vertically.
    const float ch = m_pContentView->getBounds().size.height;
    const float height = 0.8f * ch;
    // Each further button sits its own width further along the row.
    float x = startX;
    // The list may be changed by a target while buttons are made; walk a
    // copy.
    const CAVector<CAObject*> list(entries);
    for (unsigned long i = 0; i < list.size(); ++i)
    {
        CAObject* entry = list.at(i);
        CABarButtonItem* item = dynamic_cast<CABarButtonItem*>(entry);
        // A bar button item gives its own width; any other entry uses 80.
        const float width = item != nullptr ? static_cast<float>(item->getItemWidth()) : kButtonWidth;
        if (i > 0)
        {
            // The first button sits on startX, and each later one moves by its own width. Example:
            // widths 80 then 100 on the left give centres 56 and 156.
            x += step * width;
        }
        CAButton* button = CAButton::createWithCenter(centred(x, ch / 2.0f, width, height), CAButtonTypeCustom);
        m_pContentView->addSubview(button);

        if (item == nullptr)
        {
            // On the right, an entry that is not an item stays a blank button with no image and no
            // action.
            if (left)
            {
                button->setImageForState(CAControlStateNormal, CAImage::create(kBackImage));
                button->setImageColorForState(CAControlStateHighlighted, kBackHighlighted);
                button->addTarget(this, control_selector(CANavigationBar::goBack), CAControlEventTouchUpInside);
            }
        }
        else
        {
            if (CAImage* image = item->getImage())
            {
                button->setImageForState(CAControlStateNormal, image);
                if (CAImage* highlighted = item->getHighlightedImage())
                {
                    button->setImageForState(CAControlStateHighlighted, highlighted);
                }
                else
                {
                    // Without a pressed image of its own, the normal image is tinted grey while
                    // pressed.
                    button->setImageColorForState(CAControlStateHighlighted, kImageHighlighted);
                }
            }
            else
            {
                // Text buttons take the bar's button colour; while pressed, the same title shows
                // in the halved colour.
                button->setTitleForState(CAControlStateNormal, item->getTitle());
                button->setTitleColorForState(CAControlStateNormal, m_cButtonColor);
                button->setTitleForState(CAControlStateHighlighted, item->getTitle());
                button->setTitleColorForState(CAControlStateHighlighted, halved(m_cButtonColor));
            }
            // A target without a selector, or a selector without a target, leaves the button
            // without an action.
            if (item->getTarget() != nullptr && item->getSelector() != nullptr)
            {
                button->addTarget(item->getTarget(), item->getSelector(), CAControlEventTouchUpInside);
            }
        }
        // Buttons are kept in entry order, and this vector is what the row getters return.
        buttons.pushBack(button);
    }
}

void CANavigationBar::goBack(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Without a delegate, a press does nothing.
    if (m_pDelegate != nullptr)
    {
        // The delegate may pop the controller whose bar this is.
        retain();
        m_pDelegate->navigationBarBackClicked(this, true);
        release();
    }
}

} // namespace CAKit
