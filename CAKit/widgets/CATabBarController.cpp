/*
 * Shows one child view controller at a time on the pages of a horizontal page view, with a tab bar
 * at the top or bottom for choosing between them. initWithViewControllers only stores the list;
 * viewDidLoad builds the bar, the page view and one empty page per child, then shows the selected
 * child, and viewDidUnload takes all of that down again. Tab taps, finished page swipes and direct
 * calls all go through selectViewControllerAtIndex, which syncs the page view and the bar and then
 * lets updateSelectedViewController hide the previous child and load or show the new one. Showing
 * or hiding the bar moves m_fProgress from 0 to 1 and calls update at each step to lay out the bar
 * and the pages again. A second, view-less animation under m_sBarId ends the touch suspension
 * through m_bBarHoldsTouches.
 */
#include "CAKit/widgets/CATabBarController.h"

#include <algorithm>
#include <cstdio>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CAAnimation.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAViewAnimation.h"

namespace CAKit {

namespace {

// Step interval for the bar's progress animation: one step per 1/60 s, so about 15 steps over
// kBarAnimationTime.
const float kFrame = 1.0f / 60.0f;
// Touches stay suspended a little longer than the bar moves.
const float kBarTouchPause = 0.3f;

} // namespace

// m_iLastSelectedIndex starts at -1, so the first selection has no earlier child to hide.
// m_fProgress starts at 1, which puts the bar at the rest position for m_bTabBarHidden. m_sBarId
// is built from this object's id so that its view animation can be found and removed by name.
CATabBarController::CATabBarController()
    : m_bPageScrollEnabled(false)
    , m_bTabBarHidden(false)
    , m_iTabBarPosition(1)
    , m_pTabBarBackgroundImage(nullptr)
    , m_sTabBarBackgroundColor(CAColorRGBA8{255, 255, 255, 255})
    , m_pTabBarSelectedBackgroundImage(nullptr)
    , m_sTabBarSelectedBackgroundColor(CAColorRGBA8{255, 255, 255, 255})
    , m_pTabBarSelectedIndicatorImage(nullptr)
    , m_sTabBarSelectedIndicatorColor(CAColorRGBA8{255, 255, 255, 255})
    , m_sTabBarTitleColorForNormal(CAColorRGBA8{255, 255, 255, 255})
    , m_sTabBarTitleColorForSelected(CAColorRGBA8{50, 193, 255, 255})
    , m_fProgress(1.0f)
    , m_bShowTabBarSelectedIndicator(false)
    , m_iSelectedIndex(0)
    , m_iLastSelectedIndex(-1)
    , m_pPageView(nullptr)
    , m_pTabBar(nullptr)
    , m_sBarId(getObjectIdText() + ".tab_bar")
    , m_bBarAnimating(false)
    , m_bBarHoldsTouches(false)
{
    m_pView->setColor(CAColorRGBA8{255, 255, 255, 0});
    m_pView->setDisplayOutsideBounds(false);
    // Each image setter also resets its matching colour to white, and viewDidLoad prefers an image
    // over a colour, so these images win unless a colour setter later drops them.
    setTabBarBackgroundImage(CAImage::create("source_material/tabBar_bg.png"));
    setTabBarSelectedBackgroundImage(CAImage::create("source_material/tabBar_selected_bg.png"));
    setTabBarSelectedIndicatorImage(CAImage::create("source_material/tabBar_selected_indicator.png"));
}

CATabBarController::~CATabBarController()
{
    // Removes the pending view animation first, so its stop selector is not left aimed at this
    // object, and then ends any touch suspension still recorded in m_bBarHoldsTouches.
    CAViewAnimation::removeAnimations(m_sBarId);
    resumeTouches(m_bBarHoldsTouches);
    if (m_pTabBar)
    {
        m_pTabBar->setDelegate(nullptr);
    }
    if (m_pPageView)
    {
        m_pPageView->setPageViewDelegate(nullptr);
        m_pPageView->setScrollViewDelegate(nullptr);
    }
    // Only children that still point back to this controller are cleared; a child that now names
    // another tab controller keeps that pointer.
    for (CAViewController* c : m_vViewControllers)
    {
        if (c->getTabBarController() == this)
        {
            c->setTabBarController(nullptr);
        }
    }
    m_vViewControllers.clear();
    CC_SAFE_RELEASE_NULL(m_pTabBarBackgroundImage);
    CC_SAFE_RELEASE_NULL(m_pTabBarSelectedBackgroundImage);
    CC_SAFE_RELEASE_NULL(m_pTabBarSelectedIndicatorImage);
}

bool CATabBarController::initWithViewControllers(const CAVector<CAViewController*>& viewControllers, int position)
{
    // The bar and the pages are built from the list when the view loads.
    if (m_pTabBar != nullptr || viewControllers.contains(nullptr))
    {
        return false;
    }
    // Any position other than 0 lays out as a bottom bar, in shownBarOrigin, hiddenBarOrigin,
    // update and viewDidLoad alike.
    m_vViewControllers = viewControllers;
    m_iTabBarPosition = position;
    return true;
}

CAViewController* CATabBarController::getViewControllerAtIndex(unsigned int index) const
{
    // A negative index cast to unsigned is huge and gets null here, which is how callers handle a
    // selected index of -1.
    return index < m_vViewControllers.size() ? m_vViewControllers.at(index) : nullptr;
}

// ---------------------------------------------------------------------------
// Properties

void CATabBarController::setScrollEnabled(bool enabled)
{
    // Stored so that viewDidLoad can apply it to a page view that does not exist yet.
    m_bPageScrollEnabled = enabled;
    if (m_pPageView)
    {
        m_pPageView->setScrollEnabled(enabled);
    }
}

bool CATabBarController::isPageScrollEnabled()
{
    return m_bPageScrollEnabled;
}

bool CATabBarController::isTabBarHidden()
{
    return m_bTabBarHidden;
}

const int& CATabBarController::getTabBarPosition()
{
    return m_iTabBarPosition;
}

int CATabBarController::getSelectedIndex()
{
    return m_iSelectedIndex;
}

CAImage* CATabBarController::getTabBarBackgroundImage()
{
    return m_pTabBarBackgroundImage;
}

void CATabBarController::setTabBarBackgroundImage(CAImage* image)
{
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pTabBarBackgroundImage);
    m_pTabBarBackgroundImage = image;
    // Example: after setTabBarBackgroundColor(red) and then this setter, the colour is white again
    // and the bar shows the image.
    m_sTabBarBackgroundColor = CAColorRGBA8{255, 255, 255, 255};
    if (m_pTabBar)
    {
        m_pTabBar->setBackgroundImage(image);
    }
}

const CAColorRGBA8& CATabBarController::getTabBarBackgroundColor()
{
    return m_sTabBarBackgroundColor;
}

void CATabBarController::setTabBarBackgroundColor(const CAColorRGBA8& color)
{
    m_sTabBarBackgroundColor = color;
    // With the image released, viewDidLoad falls back to this colour.
    CC_SAFE_RELEASE_NULL(m_pTabBarBackgroundImage);
    if (m_pTabBar)
    {
        m_pTabBar->setBackgroundColor(color);
    }
}

CAImage* CATabBarController::getTabBarSelectedBackgroundImage()
{
    return m_pTabBarSelectedBackgroundImage;
}

void CATabBarController::setTabBarSelectedBackgroundImage(CAImage* image)
{
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pTabBarSelectedBackgroundImage);
    m_pTabBarSelectedBackgroundImage = image;
    m_sTabBarSelectedBackgroundColor = CAColorRGBA8{255, 255, 255, 255};
    if (m_pTabBar)
    {
        m_pTabBar->setSelectedBackgroundImage(image);
    }
}

const CAColorRGBA8& CATabBarController::getTabBarSelectedBackgroundColor()
{
    return m_sTabBarSelectedBackgroundColor;
}

void CATabBarController::setTabBarSelectedBackgroundColor(const CAColorRGBA8& color)
{
    m_sTabBarSelectedBackgroundColor = color;
    // Same pairing as for the background: the colour is used only while no selected background
    // image is held.
    CC_SAFE_RELEASE_NULL(m_pTabBarSelectedBackgroundImage);
    if (m_pTabBar)
    {
        m_pTabBar->setSelectedBackgroundColor(color);
    }
}

CAImage* CATabBarController::getTabBarSelectedIndicatorImage()
{
    return m_pTabBarSelectedIndicatorImage;
}

void CATabBarController::setTabBarSelectedIndicatorImage(CAImage* image)
{
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pTabBarSelectedIndicatorImage);
    m_pTabBarSelectedIndicatorImage = image;
    m_sTabBarSelectedIndicatorColor = CAColorRGBA8{255, 255, 255, 255};
    if (m_pTabBar)
    {
        m_pTabBar->setSelectedIndicatorImage(image);
    }
}

const CAColorRGBA8& CATabBarController::getTabBarSelectedIndicatorColor()
{
    return m_sTabBarSelectedIndicatorColor;
}

void CATabBarController::setTabBarSelectedIndicatorColor(const CAColorRGBA8& color)
{
    m_sTabBarSelectedIndicatorColor = color;
    // The indicator is drawn from the colour from now on, until an indicator image is set again.
    CC_SAFE_RELEASE_NULL(m_pTabBarSelectedIndicatorImage);
    if (m_pTabBar)
    {
        m_pTabBar->setSelectedIndicatorColor(color);
    }
}

const CAColorRGBA8& CATabBarController::getTabBarTitleColorForNormal()
{
    return m_sTabBarTitleColorForNormal;
}

void CATabBarController::setTabBarTitleColorForNormal(const CAColorRGBA8& color)
{
    m_sTabBarTitleColorForNormal = color;
    if (m_pTabBar)
    {
        m_pTabBar->setTitleColorForNormal(color);
    }
}

const CAColorRGBA8& CATabBarController::getTabBarTitleColorForSelected()
{
    return m_sTabBarTitleColorForSelected;
}

void CATabBarController::setTabBarTitleColorForSelected(const CAColorRGBA8& color)
{
    m_sTabBarTitleColorForSelected = color;
    if (m_pTabBar)
    {
        m_pTabBar->setTitleColorForSelected(color);
    }
}

void CATabBarController::refreshTabItem(CAViewController* viewController)
{
    if (m_pTabBar == nullptr)
    {
        return;
    }
    unsigned int index = 0;
    // The search compares with isEqual. If nothing matches, it stops at index == size.
    while (index < m_vViewControllers.size() && !m_vViewControllers.at(index)->isEqual(viewController))
    {
        ++index;
    }
    // Not found: past the items, which the bar ignores.
    m_pTabBar->replaceItemAtIndex(index, viewController->getTabBarItem());
}

// ---------------------------------------------------------------------------
// Layout

DPoint CATabBarController::shownBarOrigin()
{
    // The bar sits at the top at y 0, or at the bottom at H - h; e.g. H 800 and h 100 give 700.
    // Before the bar exists, h counts as 0.
    const float H = m_pView->getBounds().size.height;
    const float h = m_pTabBar ? m_pTabBar->getFrame().size.height : 0.0f;
    return DPoint(0.0f, m_iTabBarPosition == 0 ? 0.0f : H - h);
}

DPoint CATabBarController::hiddenBarOrigin()
{
    const float H = m_pView->getBounds().size.height;
    const float h = m_pTabBar ? m_pTabBar->getFrame().size.height : 0.0f;
    // Off-screen just above the top (-h) or just below the bottom (H); e.g. H 800 and h 100 give
    // -100 or 800.
    return DPoint(0.0f, m_iTabBarPosition == 0 ? -h : H);
}

// m_fProgress 0 is the opposite position and 1 is the target one for m_bTabBarHidden. For a bottom
// bar with H 800 and h 100 at progress 0.4, hiding gives 700 + 100 * 0.4 = 740 and showing gives
// 800 - 100 * 0.4 = 760.
DPoint CATabBarController::currentBarOrigin()
{
    const DPoint shown = shownBarOrigin();
    const DPoint hidden = hiddenBarOrigin();
    if (m_bTabBarHidden)
    {
        return DPoint(0.0f, shown.y + (hidden.y - shown.y) * m_fProgress);
    }
    return DPoint(0.0f, hidden.y - (hidden.y - shown.y) * m_fProgress);
}

// Lays out the bar at currentBarOrigin and fits the page view to the space the bar leaves. Example
// for a top bar with h 100 that is hiding at progress 0.4: the origin is -40, and the pages start
// at 60 with height H - 60. For a bottom bar, the page height equals the bar's y.
void CATabBarController::update(float dt)
{
    (void)dt;
    if (m_pTabBar == nullptr || m_pPageView == nullptr)
    {
        return;
    }
    CAKeepAlive hold(this);
    DRect rect = m_pView->getFrame();
    rect.origin = DPointZero;
    const DPoint origin = currentBarOrigin();
    if (m_iTabBarPosition != 0)
    {
        rect.size.height = origin.y;
    }
    else
    {
        const float y = origin.y + m_pTabBar->getFrame().size.height;
        rect.origin.y = y;
        rect.size.height -= y;
    }
    // A view shorter than the bar can give a negative height; e.g. H 50 and h 100 at the bottom
    // give -50, which is clamped to 0.
    rect.size.height = std::max(rect.size.height, 0.0f);
    m_pTabBar->setFrameOrigin(origin);
    m_pPageView->setFrame(rect);
    // Each page keeps its own origin and takes the page view's new size.
    for (unsigned int i = 0; i < m_pPageView->getPageCount(); ++i)
    {
        CAView* page = m_pPageView->getPageViewAtIndex(static_cast<int>(i));
        page->setFrame(DRect(page->getFrameOrigin(), rect.size));
    }
    // The loaded children (their views are on the pages) take the new size.
    const DRect pageBounds = m_pPageView->getBounds();
    // The loop runs over a copy, so a child changing m_vViewControllers during layout does not
    // disturb it.
    CAVector<CAViewController*> children(m_vViewControllers);
    for (CAViewController* child : children)
    {
        // Only children whose view is already on a page are laid out; the others pick up the size
        // when they are first added.
        if (child->getView()->getSuperview() != nullptr)
        {
            child->layoutViewInRect(pageBounds);
        }
    }
}

// ---------------------------------------------------------------------------
// Loading

void CATabBarController::viewDidLoad()
{
    CAKeepAlive hold(this);
    const DRect bounds = m_pView->getBounds();

    CAVector<CATabBarItem*> items;
    for (unsigned int i = 0; i < m_vViewControllers.size(); ++i)
    {
        CAViewController* child = m_vViewControllers.at(i);
        if (child->getTabBarItem() == nullptr)
        {
            // 24 bytes hold "item" plus the digits of any unsigned value and the terminator. The
            // item's tag is the child's position.
            char title[24];
            std::snprintf(title, sizeof(title), "item%u", i);
            CATabBarItem* item = CATabBarItem::create(title, nullptr, nullptr);
            item->setTag(static_cast<int>(i));
            child->setTabBarItem(item);
        }
        items.pushBack(child->getTabBarItem());
        // Every child points back here; the destructor and viewDidUnload's teardown depend on this
        // link.
        child->setTabBarController(this);
    }

    // The bar is created with a zero height, and everything below reads its real height from its
    // frame afterwards.
    m_pTabBar = CATabBar::create(items, DExtent(bounds.size.width, 0.0f), m_iTabBarPosition);
    m_pView->addSubview(m_pTabBar);
    m_pTabBar->setDelegate(this);

    DRect pageRect = bounds;
    DPoint barOrigin;
    // A bar hidden at load is placed off-screen at once, and the pages keep the full bounds.
    if (m_bTabBarHidden)
    {
        barOrigin = hiddenBarOrigin();
    }
    else
    {
        barOrigin = shownBarOrigin();
        const float h = m_pTabBar->getFrame().size.height;
        // With H 800 and h 100, a bottom bar leaves pages 0 to 700; a top bar moves the pages to y
        // 100 with height 700.
        pageRect.size.height -= h;
        if (m_iTabBarPosition == 0)
        {
            pageRect.origin.y = h;
        }
    }

    m_pPageView = CAPageView::createWithFrame(pageRect, CAPageView::Horizontal);
    m_pPageView->setBackgroundColor(CAColorRGBA8{255, 255, 255, 0});
    m_pPageView->setPageViewDelegate(this);
    m_pPageView->setScrollViewDelegate(this);
    m_pPageView->setScrollEnabled(m_bPageScrollEnabled);
    m_pPageView->setDisplayOutsideBounds(true);
    m_pView->addSubview(m_pPageView);

    // The pages are empty holders: a child's view is added to its page only when it is selected or
    // dragged next to.
    CAVector<CAView*> pages;
    for (unsigned int i = 0; i < m_vViewControllers.size(); ++i)
    {
        pages.pushBack(CAView::create());
    }
    m_pPageView->setViews(pages);

    // The same rule as the setters: an image held wins, and otherwise the stored colour is used.
    if (m_pTabBarBackgroundImage)
    {
        m_pTabBar->setBackgroundImage(m_pTabBarBackgroundImage);
    }
    else
    {
        m_pTabBar->setBackgroundColor(m_sTabBarBackgroundColor);
    }
    if (m_pTabBarSelectedBackgroundImage)
    {
        m_pTabBar->setSelectedBackgroundImage(m_pTabBarSelectedBackgroundImage);
    }
    else
    {
        m_pTabBar->setSelectedBackgroundColor(m_sTabBarSelectedBackgroundColor);
    }
    if (m_pTabBarSelectedIndicatorImage)
    {
        m_pTabBar->setSelectedIndicatorImage(m_pTabBarSelectedIndicatorImage);
    }
    else
    {
        m_pTabBar->setSelectedIndicatorColor(m_sTabBarSelectedIndicatorColor);
    }
    m_pTabBar->setTitleColorForNormal(m_sTabBarTitleColorForNormal);
    m_pTabBar->setTitleColorForSelected(m_sTabBarTitleColorForSelected);
    if (m_bShowTabBarSelectedIndicator)
    {
        m_pTabBar->showSelectedIndicator();
    }

    m_pTabBar->setFrameOrigin(barOrigin);
    // m_iLastSelectedIndex is -1 here (from the constructor or viewDidUnload), so only the new
    // child's appearing runs.
    m_pTabBar->setSelectedAtIndex(m_iSelectedIndex);
    updateSelectedViewController();
}

void CATabBarController::viewDidUnload()
{
    CAKeepAlive hold(this);
    // Finishes any bar movement and ends touch suspension while the bar and pages still exist for
    // update to lay out.
    endBarAnimation();
    if (m_pTabBar)
    {
        m_pTabBar->setDelegate(nullptr);
    }
    if (m_pPageView)
    {
        m_pPageView->setPageViewDelegate(nullptr);
        m_pPageView->setScrollViewDelegate(nullptr);
    }
    // Bar and pages go with the view's subviews: nothing may reach them now.
    m_pTabBar = nullptr;
    m_pPageView = nullptr;
    CAVector<CAViewController*> children(m_vViewControllers);
    for (CAViewController* child : children)
    {
        unloadChild(child);
    }
    // The child shown before is no longer loaded: nobody to tell it left.
    m_iLastSelectedIndex = -1;
    m_pView->removeAllSubviews();
}

void CATabBarController::viewDidAppear()
{
    // Forwarded only to the selected child; the other loaded children are already hidden.
    if (CAViewController* child = getViewControllerAtIndex(static_cast<unsigned int>(m_iSelectedIndex)))
    {
        child->viewDidAppear();
    }
}

void CATabBarController::viewDidDisappear()
{
    if (CAViewController* child = getViewControllerAtIndex(static_cast<unsigned int>(m_iSelectedIndex)))
    {
        child->viewDidDisappear();
    }
}

void CATabBarController::viewDidLayout()
{
    // A layout pass uses the current m_fProgress, so a bar in motion keeps its interpolated place.
    update(0.0f);
}

// ---------------------------------------------------------------------------
// Selection

void CATabBarController::updateSelectedViewController()
{
    // Before load there are no pages to show a child on; the index is applied later by
    // viewDidLoad.
    if (m_pPageView == nullptr)
    {
        return;
    }
    CAKeepAlive hold(this);
    CAViewController* last = m_iLastSelectedIndex >= 0
                                 ? getViewControllerAtIndex(static_cast<unsigned int>(m_iLastSelectedIndex))
                                 : nullptr;
    // The previous child stays loaded: its view is only hidden and told viewDidDisappear.
    if (last)
    {
        last->getView()->setVisible(false);
        last->viewDidDisappear();
    }
    if (m_iSelectedIndex < 0)
    {
        return;
    }
    CAViewController* selected = getViewControllerAtIndex(static_cast<unsigned int>(m_iSelectedIndex));
    CAView* page = m_pPageView->getPageViewAtIndex(m_iSelectedIndex);
    if (selected == nullptr || page == nullptr)
    {
        return;
    }
    CAKeepAlive holdSelected(selected);
    // The first selection of a child adds its view to the page with the same index.
    if (selected->getView()->getSuperview() == nullptr)
    {
        selected->addViewToSuperview(page);
    }
    selected->getView()->setVisible(true);
    selected->viewDidAppear();
}

bool CATabBarController::selectViewControllerAtIndex(unsigned int index)
{
    // Re-selecting the current index is rejected, so a child is never told it disappeared and
    // reappeared for no change.
    if (index >= m_vViewControllers.size() || static_cast<int>(index) == m_iSelectedIndex)
    {
        return false;
    }
    CAKeepAlive hold(this);
    if (m_pPageView)
    {
        m_pPageView->setCurrentPage(static_cast<int>(index), false, false);
    }
    // Skipped when the bar already shows this index, as after a tap on that tab.
    if (m_pTabBar && m_pTabBar->getSelectedIndex() != static_cast<int>(index))
    {
        m_pTabBar->setSelectedAtIndex(static_cast<int>(index));
    }
    // Before the view loads (or after it unloaded) no child is shown that
    // would have to be told it is gone.
    m_iLastSelectedIndex = m_pPageView ? m_iSelectedIndex : -1;
    m_iSelectedIndex = static_cast<int>(index);
    updateSelectedViewController();
    return true;
}

void CATabBarController::tabBarDidSelectItem(CATabBar* tabBar, CATabBarItem* item, unsigned int index)
{
    (void)tabBar;
    (void)item;
    if (static_cast<int>(index) != m_iSelectedIndex)
    {
        selectViewControllerAtIndex(index);
    }
}

void CATabBarController::pageViewDidFinishPaging(CAPageView* pageView)
{
    if (pageView != m_pPageView || m_pPageView == nullptr)
    {
        return;
    }
    CAKeepAlive hold(this);
    const int current = m_pPageView->getCurrentPage();
    const int count = static_cast<int>(m_vViewControllers.size());
    // The window is the selected child and its neighbours, clamped to the list. Example: with the
    // selected index at 0 and 3 children, i runs over 0 and 1. Every child in the window except
    // the page the swipe ended on is hidden again, undoing scrollViewWillBeginDragging.
    for (int i = std::max(m_iSelectedIndex - 1, 0); i < std::min(m_iSelectedIndex + 2, count); ++i)
    {
        if (i != current)
        {
            m_vViewControllers.at(static_cast<unsigned int>(i))->getView()->setVisible(false);
        }
    }
    // A negative current page selects nothing.
    if (m_iSelectedIndex != current && current >= 0)
    {
        selectViewControllerAtIndex(static_cast<unsigned int>(current));
    }
}

void CATabBarController::scrollViewWillBeginDragging(CAScrollView* view)
{
    if (view != m_pPageView || m_pPageView == nullptr)
    {
        return;
    }
    CAKeepAlive hold(this);
    const int count = static_cast<int>(m_vViewControllers.size());
    // Same window as pageViewDidFinishPaging: e.g. with the selected index at 2 of 3, children 1
    // and 2 are loaded onto their pages if needed and made visible for the drag.
    for (int i = std::max(m_iSelectedIndex - 1, 0); i < std::min(m_iSelectedIndex + 2, count); ++i)
    {
        CAViewController* child = m_vViewControllers.at(static_cast<unsigned int>(i));
        if (child->getView()->getSuperview() == nullptr && m_pPageView)
        {
            child->addViewToSuperview(m_pPageView->getPageViewAtIndex(i));
        }
        child->getView()->setVisible(true);
    }
}

// ---------------------------------------------------------------------------
// The bar shown and hidden

void CATabBarController::setTabBarHidden(bool hidden, bool animated)
{
    // A call with the state already set does nothing and does not restart an animation.
    if (hidden == m_bTabBarHidden)
    {
        return;
    }
    CAKeepAlive hold(this);
    // A move still running jumps to its end first, so the new move starts from a settled bar.
    endBarAnimation();
    m_bTabBarHidden = hidden;
    // With no superview, only the flag changes; since m_fProgress is then 1, the next layout puts
    // the bar straight at its new rest position.
    if (m_pView->getSuperview() == nullptr)
    {
        return;
    }
    if (animated)
    {
        // Restarting at 0 puts currentBarOrigin at the opposite end, so the bar moves from where
        // it was.
        m_fProgress = 0.0f;
        m_bBarAnimating = true;
        suspendTouches(m_bBarHoldsTouches);
        CAAnimation::schedule(CAAnimation_selector(CATabBarController::barProgressStep), this, kBarAnimationTime,
                              kFrame, 0.0f);
        // This view animation changes no view; it only times the resume of touches through
        // barAnimationFinished after kBarTouchPause.
        CAViewAnimation::beginAnimations(m_sBarId, nullptr);
        CAViewAnimation::setAnimationDuration(kBarTouchPause);
        CAViewAnimation::setAnimationDidStopSelector(this,
                                                     callfunc_selector(CATabBarController::barAnimationFinished));
        CAViewAnimation::commitAnimations();
        return;
    }
    // Without animation, the bar is placed at its target at once.
    m_fProgress = 1.0f;
    if (m_pTabBar)
    {
        m_pTabBar->setFrameOrigin(currentBarOrigin());
    }
    update(0.0f);
}

void CATabBarController::barProgressStep(float step, float elapsed, float total)
{
    (void)step;
    // Example: elapsed 0.1 of total 0.25 gives 0.4; a total of 0 jumps straight to 1.
    m_fProgress = total > 0.0f ? std::min(elapsed / total, 1.0f) : 1.0f;
    if (m_pView->getSuperview())
    {
        update(0.0f);
    }
}

void CATabBarController::barAnimationFinished()
{
    m_bBarAnimating = false;
    resumeTouches(m_bBarHoldsTouches);
}

void CATabBarController::endBarAnimation()
{
    const SEL_CAAnimation step = CAAnimation_selector(CATabBarController::barProgressStep);
    // Checked before unscheduling, because only a move that was still running needs to be snapped
    // to its end.
    const bool moving = CAAnimation::isScheduled(step, this);
    CAAnimation::unschedule(step, this);
    CAViewAnimation::removeAnimations(m_sBarId);
    m_bBarAnimating = false;
    if (moving)
    {
        m_fProgress = 1.0f;
        update(0.0f);
    }
    // Called whether or not anything was moving; the flag passed in decides whether a suspension
    // is still held.
    resumeTouches(m_bBarHoldsTouches);
}

} // namespace CAKit
