#ifndef CAKIT_WIDGETS_CAPAGEVIEW_H
#define CAKIT_WIDGETS_CAPAGEVIEW_H

#include "CAKit/basics/CADeque.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/widgets/CAScrollView.h"

// The page view and its delegate are declared at global scope, unlike the
// rest of the framework; callers name the framework types they use with the
// CAKit prefix.

class CAPageView;

// What a page view tells its delegate. Every operation is empty by default;
// the page view does not own its delegate.
class CAPageViewDelegate
{
public:
    virtual ~CAPageViewDelegate() {}

    // setCurrentPage with listener changed the current page (a release that
    // moved to a neighbour does so too).
    virtual void pageViewDidChangePage(CAPageView* pageView) { (void)pageView; }
    // The motion that followed a reported paging came to rest.
    virtual void pageViewDidFinishPaging(CAPageView* pageView) { (void)pageView; }
    // Kept for subclasses of older delegates: the page view never sends it.
    virtual void pageViewDidSlide(CAPageView* pageView, int direction, float& offset)
    {
        (void)pageView;
        (void)direction;
        (void)offset;
    }
    // A tap; the point is in the page view's own coordinates.
    virtual void pageViewDidTapPage(CAPageView* pageView, int page, const CAKit::DPoint& point)
    {
        (void)pageView;
        (void)page;
        (void)point;
    }
};

// A row (orientation 0) or column (orientation 1) of equal pages, one shown
// at a time. Page i lies i × (page length + spacing) along the orientation
// in the content view; the page length is the view's width or height.
//
// A release moves to the neighbour in the direction of the fling, or, with
// no fling, to the nearest page (a drag past half a page moves on); a touch
// that never travelled 32 units is a tap, reported with the current page,
// and the content returns to it. Bounces are off, so a drag stops at the
// first and last pages.
//
//   CAPageView* pages = CAPageView::createWithFrame(rect, CAPageView::Horizontal);
//   pages->setViews(views);                    // retains the views
//   pages->setPageViewDelegate(this);
//   pages->setCurrentPage(2, true, true);      // pageViewDidChangePage now,
//                                              // pageViewDidFinishPaging at rest
class CAPageView : public CAKit::CAScrollView
{
public:
    enum Orientation { Horizontal = 0, Vertical = 1 };

    // Slide directions of the last release.
    enum SlideDirection { SlideBack = 0, SlideForward = 1, SlideNone = 2 };

    static constexpr int kDefaultSpacing = 40;

    static CAPageView* createWithFrame(const CAKit::DRect& rect, const int& orientation);

    explicit CAPageView(const int& orientation);
    virtual ~CAPageView();

    // CAScrollView, in slot order.
    virtual bool touchBegan(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    // Moves nothing while there are no pages.
    virtual void touchMoved(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    virtual void touchEnded(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    virtual bool init() override;
    // Only the indicator along the orientation is ever shown.
    virtual void setShowsScrollIndicators(bool show) override;
    virtual void didStopScrolling() override;

    // New virtual operations.
    virtual int getOrientation() { return m_iOrientation; }
    virtual CAPageViewDelegate* getPageViewDelegate() { return m_pPageViewDelegate; }
    virtual void setPageViewDelegate(CAPageViewDelegate* delegate) { m_pPageViewDelegate = delegate; }
    virtual int getCurrentPage() { return m_iCurrentPage; }
    virtual int getSpacing() { return m_iSpacing; }
    // Lays the pages out again with the new gap and returns to the current
    // page without animation or report.
    virtual void setSpacing(int spacing);

    // Replace the pages. The new list is held before the old pages are let
    // go, so it may share views with the current pages (or be them).
    void setViews(const CAKit::CAVector<CAKit::CAView*>& views);
    void setViews(const CAKit::CADeque<CAKit::CAView*>& views);
    // Null when the index is out of range.
    CAKit::CAView* getPageViewAtIndex(int index);
    unsigned int getPageCount();
    // Nothing without pages. The page is limited to the pages there are;
    // with listener the delegate hears of a change at once and of the end
    // of the motion when it comes to rest.
    void setCurrentPage(int page, bool animated, bool listener);
    // The content offset becomes the current page's.
    void scrollToCurrentPage(bool animated);

    // Direction of the last release (SlideDirection).
    int getSlideDirection() const { return m_iSlideDirection; }

protected:
    // The length of one page along the orientation.
    float pageLength();

    int m_iOrientation;
    CAPageViewDelegate* m_pPageViewDelegate;
    int m_iCurrentPage;
    int m_iSpacing;
    int m_iSlideDirection;
    CAKit::CADeque<CAKit::CAView*> m_vPages;
    bool m_bListener;
};

#endif // CAKIT_WIDGETS_CAPAGEVIEW_H
