/*
 * Turns CAScrollView into a pager. setViews lays the page views end to end along one axis, each
 * one view-length long with m_iSpacing between them, and sizes the scroll content to fit. On
 * release, a drag moves to the previous, next or same page, chosen by the sign of the release
 * speed or by how far the offset has passed half a page. setCurrentPage clamps the index and
 * scrolls there. The delegate hears of a changed page and of a tap; through m_bListener it also
 * hears when the scroll started by a listened setCurrentPage ends.
 */
#include "CAKit/widgets/CAPageView.h"

#include <algorithm>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/widgets/CAIndicator.h"

using namespace CAKit;

CAPageView* CAPageView::createWithFrame(const DRect& rect, const int& orientation)
{
    CAPageView* view = new CAPageView(orientation);
    if (view->initWithFrame(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAPageView::CAPageView(const int& orientation)
    : m_iOrientation(orientation)
    , m_pPageViewDelegate(nullptr)
    , m_iCurrentPage(0)
    , m_iSpacing(kDefaultSpacing)
    , m_iSlideDirection(SlideNone)
    , m_bListener(false)
{
}

CAPageView::~CAPageView()
{
    m_vPages.clear();
}

// Scrolling along the other axis, bouncing and the indicators are switched off, so only the paging
// axis moves.
bool CAPageView::init()
{
    if (!CAScrollView::init())
    {
        return false;
    }
    setShowsScrollIndicators(false);
    if (m_iOrientation == Horizontal)
    {
        setVerticalScrollEnabled(false);
    }
    else
    {
        setHorizontalScrollEnabled(false);
    }
    setBounces(false);
    return true;
}

void CAPageView::setShowsScrollIndicators(bool show)
{
    m_bShowsScrollIndicators = show;
    // Only the indicator along the paging axis may show; either one may be null.
    if (m_pIndicatorHorizontal)
    {
        m_pIndicatorHorizontal->setVisible(show && m_iOrientation == Horizontal);
    }
    if (m_pIndicatorVertical)
    {
        m_pIndicatorVertical->setVisible(show && m_iOrientation == Vertical);
    }
}

// One page is as long as the view itself along the paging axis.
float CAPageView::pageLength()
{
    const DExtent& size = getContentSize();
    return m_iOrientation == Horizontal ? size.width : size.height;
}

// ---------------------------------------------------------------------------
// Pages

void CAPageView::setViews(const CAVector<CAView*>& views)
{
    setViews(CADeque<CAView*>(views));
}

void CAPageView::setViews(const CADeque<CAView*>& views)
{
    // Held first: the list may be the current pages themselves (setSpacing)
    // or share views with them, which must survive the removal below.
    CADeque<CAView*> pages(views);
    if (!m_vPages.empty())
    {
        m_pContainer->removeAllSubviews();
        m_vPages.clear();
    }
    m_vPages = pages;

    const DExtent& size = getContentSize();
    const float n = static_cast<float>(m_vPages.size());
    // Content length is n pages plus n - 1 gaps: 3 pages 300 wide with spacing 10 give 920, and an
    // empty list gives 0; the other axis keeps its current content size.
    const float gaps = m_vPages.empty() ? 0.0f : static_cast<float>(m_iSpacing) * (n - 1.0f);
    const DExtent& current = getScrollContentSize();
    if (m_iOrientation == Horizontal)
    {
        setScrollContentSize(DExtent(n * size.width + gaps, current.height));
    }
    else
    {
        setScrollContentSize(DExtent(current.width, n * size.height + gaps));
    }

    for (unsigned long i = 0; i < m_vPages.size(); ++i)
    {
        CAView* page = m_vPages.at(i);
        m_pContainer->addSubview(page);
        const float step = static_cast<float>(i);
        if (m_iOrientation == Horizontal)
        {
            // Page i starts at i times (length + spacing): 0, 310 and 620 in that example.
            // scrollToCurrentPage uses the same formula, so the current page exactly fills the
            // view.
            page->setFrame(DRect(step * (size.width + m_iSpacing), 0.0f, size.width, size.height));
        }
        else
        {
            page->setFrame(DRect(0.0f, step * (size.height + m_iSpacing), size.width, size.height));
        }
    }
}

CAView* CAPageView::getPageViewAtIndex(int index)
{
    // Any index out of range, negative ones included, gives null.
    if (index < 0 || static_cast<unsigned long>(index) >= m_vPages.size())
    {
        return nullptr;
    }
    return m_vPages.at(static_cast<unsigned long>(index));
}

unsigned int CAPageView::getPageCount()
{
    return static_cast<unsigned int>(m_vPages.size());
}

void CAPageView::setSpacing(int spacing)
{
    m_iSpacing = spacing;
    if (!m_vPages.empty())
    {
        // Lays the same pages out again with the new gaps, then snaps the offset to the current
        // page with no animation and no delegate calls.
        setViews(m_vPages);
        setCurrentPage(m_iCurrentPage, false, false);
    }
}

// ---------------------------------------------------------------------------
// Paging

void CAPageView::setCurrentPage(int page, bool animated, bool listener)
{
    if (m_vPages.empty())
    {
        return;
    }
    // Keeps this view alive across the delegate call, which may release it.
    CAKeepAlive hold(this);
    // Stored even when the page does not change, so that didStopScrolling reports the end of this
    // scroll whenever listener is true.
    m_bListener = listener;
    const int last = static_cast<int>(m_vPages.size()) - 1;
    // Clamped into the pages: with 5 pages, 9 becomes 4 and -2 becomes 0.
    page = std::max(std::min(page, last), 0);
    const bool changed = page != m_iCurrentPage;
    m_iCurrentPage = page;
    // The delegate hears of a change only when the index actually changed and the caller asked for
    // it, and it hears before the scroll begins.
    if (m_pPageViewDelegate && changed && listener)
    {
        m_pPageViewDelegate->pageViewDidChangePage(this);
    }
    scrollToCurrentPage(animated);
}

void CAPageView::scrollToCurrentPage(bool animated)
{
    const float distance = static_cast<float>(m_iCurrentPage) * (pageLength() + static_cast<float>(m_iSpacing));
    if (m_iOrientation == Horizontal)
    {
        setContentOffset(DPoint(distance, 0.0f), animated);
    }
    else
    {
        setContentOffset(DPoint(0.0f, distance), animated);
    }
}

bool CAPageView::touchBegan(CATouch* touch, CAEvent* event)
{
    return CAScrollView::touchBegan(touch, event);
}

void CAPageView::touchMoved(CATouch* touch, CAEvent* event)
{
    // With no pages a drag does nothing.
    if (m_vPages.empty())
    {
        return;
    }
    CAScrollView::touchMoved(touch, event);
}

void CAPageView::touchEnded(CATouch* touch, CAEvent* event)
{
    // Touches this view is not tracking, null included, are ignored.
    if (touch == nullptr || !m_vTouches.contains(touch))
    {
        return;
    }
    CAKeepAlive hold(this);
    // The first of two fingers to lift ends the pinch only; the page is
    // chosen when the last one lifts.
    const bool pinching = m_vTouches.size() >= 2;
    CAScrollView::touchEnded(touch, event);
    if (pinching)
    {
        return;
    }

    const DPoint speed = getSpeed();
    // The release always ends in the animated move to a page, never in
    // free inertia.
    stopDeceleration();
    const float v = m_iOrientation == Horizontal ? speed.x : speed.y;
    // A positive speed along the axis moves back to the previous page and a negative one to the
    // next; zero falls through to the distance test below.
    m_iSlideDirection = v > 0.0f ? SlideBack : (v < 0.0f ? SlideForward : SlideNone);

    int target = m_iCurrentPage;
    if (m_iSlideDirection == SlideBack)
    {
        target = m_iCurrentPage - 1;
    }
    else if (m_iSlideDirection == SlideForward)
    {
        target = m_iCurrentPage + 1;
    }
    else
    {
        const float length = pageLength();
        const DPoint offset = getContentOffset();
        const float along = m_iOrientation == Horizontal ? offset.x : offset.y;
        // Distance of the offset from the start of the current page: with length 300 and spacing
        // 10, page 1 starts at 310, so an offset of 480 gives 170, more than half of 300, and the
        // target becomes page 2.
        const float d = along - static_cast<float>(m_iCurrentPage) * (length + static_cast<float>(m_iSpacing));
        if (d > length * 0.5f)
        {
            target = m_iCurrentPage + 1;
        }
        else if (d < -length * 0.5f)
        {
            target = m_iCurrentPage - 1;
        }
    }

    // A touch that never moved is a tap: the delegate gets the current page and the point in view
    // space, and the view snaps back to that page without changing it.
    if (!touch->isDelta())
    {
        if (m_pPageViewDelegate)
        {
            m_pPageViewDelegate->pageViewDidTapPage(this, m_iCurrentPage, convertToViewSpace(touch->getPoint()));
        }
        scrollToCurrentPage(true);
        return;
    }
    const int last = static_cast<int>(m_vPages.size()) - 1;
    // Clamped again, since the target may lie one past either end; listener is true, so the
    // delegate hears of the change and of the finish.
    setCurrentPage(std::max(std::min(target, last), 0), true, true);
}

void CAPageView::didStopScrolling()
{
    // Runs only after a listened setCurrentPage and only once no finger is down. The flag is
    // cleared before the call, so each paging reports its finish once, even if the delegate sets
    // another page.
    if (m_pPageViewDelegate && m_bListener && m_vTouches.empty())
    {
        CAKeepAlive hold(this);
        m_bListener = false;
        m_pPageViewDelegate->pageViewDidFinishPaging(this);
    }
}
