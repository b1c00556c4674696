#ifndef CAKIT_WIDGETS_CASCROLLVIEW_H
#define CAKIT_WIDGETS_CASCROLLVIEW_H

#include <deque>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAIndicator;
class CAPullToRefreshView;
class CAScrollView;

// What a scroll view tells its delegate. Every operation is empty by
// default; the scroll view does not own its delegate.
//
// Within one drag step the order is scrollViewWillBeginDragging (first step
// only), scrollViewDidMoveByUser, scrollViewDragging, scrollViewDidScroll.
// A lift without a drag step reports scrollViewDidTap, then
// scrollViewDidEndDragging.
class CAScrollViewDelegate
{
public:
    virtual ~CAScrollViewDelegate() {}

    // The content moved: drag and wheel steps, inertia steps but the last,
    // offset-animation steps but the last, setContentOffset without
    // animation.
    virtual void scrollViewDidScroll(CAScrollView* view) { (void)view; }
    // The inertia came to rest, or an animated offset change ended.
    virtual void scrollViewDidStopScrolling(CAScrollView* view) { (void)view; }
    virtual void scrollViewWillBeginDragging(CAScrollView* view) { (void)view; }
    virtual void scrollViewDragging(CAScrollView* view) { (void)view; }
    // One finger lifted or its touch was cancelled.
    virtual void scrollViewDidEndDragging(CAScrollView* view) { (void)view; }
    // A second finger went down.
    virtual void scrollViewDidBeginZooming(CAScrollView* view) { (void)view; }
    virtual void scrollViewHeaderRefreshTriggered(CAScrollView* view) { (void)view; }
    virtual void scrollViewFooterRefreshTriggered(CAScrollView* view) { (void)view; }
    // One finger lifted without having moved the content; the point is in
    // the scroll view's own coordinates.
    virtual void scrollViewDidTap(CAScrollView* view, const DPoint& point)
    {
        (void)view;
        (void)point;
    }
    // A drag or wheel step moved the content, or a release had a speed.
    virtual void scrollViewDidMoveByUser(CAScrollView* view) { (void)view; }
};

// A view of fixed bounds that clips a movable content view. One finger drags
// the content, a release flings it with inertia, the content can be pulled
// past its edges against a resistance and springs back, and two fingers pan
// (and pinch-zoom when the zoom range is not empty). Two thin indicators show
// where the visible part lies; a pull-to-refresh header and footer may sit
// above and below the content.
//
// The content offset is minus the content view's frame origin: offset (x, y)
// puts content point (x, y) at the top-left corner. Only the content view
// ever moves. Every view added to the scroll view goes into the content view,
// except its own three (the content view and the two indicators).
//
// Motion runs on scheduler timers of 1/60 s (the speed sampler while a finger
// is down, the inertia step, update while the content moves, one
// didStopScrolling after setContentOffset) and on CAAnimation for animated
// offset changes.
//
// Subclasses (tables, lists, collections, page views) reach the content view
// as m_pContainer and add their cells to it. They override update and call
// this one first; they override the touch operations and call the base first
// (touchBegan: read getSpeed() before, since a new touch clears it); they may
// replace the physics hooks, clampOffsetX/clampOffsetY, didStopScrolling,
// setShowsScrollIndicators, setMouseScrollMode and setContentSize.
class CAScrollView : public CAView
{
public:
    // Resistance, motion and pull-view constants.
    static constexpr float kPullViewHeight = 128.0f;
    static constexpr float kOffsetAnimationTime = 0.25f;
    static constexpr float kIndicatorInset = 12.0f;
    static constexpr float kIndicatorThickness = 6.0f;

    static CAScrollView* createWithFrame(const DRect& rect);

    CAScrollView();
    virtual ~CAScrollView();

    // CAView / CAResponder, in slot order.
    // Lays out both indicators from the content view's frame.
    virtual void update(float dt) override;
    virtual bool isAtLeftBoundary() override;
    virtual bool isAtRightBoundary() override;
    virtual bool isAtTopBoundary() override;
    virtual bool isAtBottomBoundary() override;
    // Takes one or two touches; a touch arriving while two are held is
    // refused.
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;
    virtual void mouseScrollWheel(CATouch* touch, float offx, float offy, CAEvent* event) override;
    virtual bool init() override;
    virtual void addSubview(CAView* subview) override;
    virtual void insertSubview(CAView* subview, int z) override;
    // Forwarded to the content view.
    virtual CAView* getSubviewByTag(int tag) override;
    virtual const CAVector<CAView*>& getSubviews() override;
    virtual void removeSubview(CAView* subview) override;
    virtual void removeSubviewByTag(int tag) override;
    virtual void removeAllSubviews() override;
    virtual void didEnter() override;
    // Drops the speed; a running offset animation is cut short at its
    // target (the animation holds the view, and its end would reach a
    // delegate that may be gone with its screen).
    virtual void willExit() override;
    // The view's own size: the content size grows to at least it, the
    // content is clamped into the new range and the indicators re-laid.
    virtual void setContentSize(const DExtent& size) override;

    // New virtual operations.
    virtual bool isContentTouchEnabled() { return m_bContentTouchEnabled; }
    virtual void setContentTouchEnabled(bool enabled);
    virtual bool isShowsScrollIndicators() { return m_bShowsScrollIndicators; }
    virtual void setShowsScrollIndicators(bool show);
    virtual bool isShowsHorizontalScrollIndicator() { return m_bShowsHorizontalScrollIndicator; }
    virtual void setShowsHorizontalScrollIndicator(bool show);
    virtual bool isShowsVerticalScrollIndicator() { return m_bShowsVerticalScrollIndicator; }
    virtual void setShowsVerticalScrollIndicator(bool show);
    virtual CAScrollViewDelegate* getScrollViewDelegate() { return m_pScrollViewDelegate; }
    virtual void setScrollViewDelegate(CAScrollViewDelegate* delegate) { m_pScrollViewDelegate = delegate; }
    virtual bool isBounces() { return m_bBounces; }
    // Off also turns both axes off; on leaves them as they are.
    virtual void setBounces(bool bounces);
    virtual bool isBounceHorizontal() { return m_bBounceHorizontal; }
    virtual void setBounceHorizontal(bool bounce) { m_bBounceHorizontal = bounce; }
    virtual bool isBounceVertical() { return m_bBounceVertical; }
    virtual void setBounceVertical(bool bounce) { m_bBounceVertical = bounce; }
    virtual bool isTracking() { return m_bTracking; }
    virtual bool isDecelerating() { return m_bDecelerating; }
    virtual bool isZooming() { return m_bZooming; }
    virtual float getMinimumZoomScale() { return m_fMinimumZoomScale; }
    virtual void setMinimumZoomScale(float scale) { m_fMinimumZoomScale = scale; }
    virtual float getMaximumZoomScale() { return m_fMaximumZoomScale; }
    virtual void setMaximumZoomScale(float scale) { m_fMaximumZoomScale = scale; }
    virtual float getZoomScale() { return m_fZoomScale; }
    virtual const DExtent& getScrollContentSize() { return m_obScrollContentSize; }
    // Never smaller than the view; the same size again changes nothing.
    virtual void setScrollContentSize(const DExtent& size);
    virtual CAPullToRefreshView* getPullHeaderView() { return m_pHeaderRefreshView; }
    // Retained; placed and added to the content view by layoutPullViews.
    virtual void setPullHeaderView(CAPullToRefreshView* view);
    virtual CAPullToRefreshView* getPullFooterView() { return m_pFooterRefreshView; }
    virtual void setPullFooterView(CAPullToRefreshView* view);
    virtual void setMouseScrollMode(bool on);
    // Physics hooks (dt in seconds; lengths in points per frame).
    virtual float speedForFrame(float dt) { return dt * 60.0f; }
    virtual float maxSpeedForFrame(float dt) { return dt * 5400.0f; }
    virtual float maxSpeedLimitForFrame(float dt) { return maxSpeedForFrame(dt) * 1.5f; }
    virtual float decelerationForFrame(float dt) { return dt * 6.0f; }
    virtual float maxOverscroll() { return 120.0f; }
    // Runs once, 1/60 s after an offset change made by setContentOffset.
    virtual void didStopScrolling() {}
    // The allowed content-view origin for a candidate one: narrower content
    // is centred, else the origin stays within [view - content, 0], widened
    // by a refreshing pull view's height on y.
    virtual float clampOffsetX(float x);
    virtual float clampOffsetY(float y);

    // Not virtual.
    // Animated: a linear run of 0.25 s from the current offset; otherwise at
    // once and unclamped.
    void setContentOffset(const DPoint& offset, bool animated);
    DPoint getContentOffset();
    // The white image with this colour on the scroll view itself.
    void setBackgroundColor(const CAColorRGBA8& color);
    void startDeceleration();
    void stopDeceleration();
    // Places the pull views around the content and returns them to their
    // resting state (this ends a refresh). A refresh that ends while the
    // content is still on its way to the refreshing place stops that run
    // where it is and lets the content spring back: the run's end would
    // otherwise find the pull view at its edge and refresh once more.
    void layoutPullViews();
    // The content is pulled past an edge (clamping would move it).
    bool isContentOutOfBounds();

    // The inertia velocity in points per frame (zero at rest).
    const DPoint& getSpeed() const { return m_tSpeed; }
    bool isMouseScrollMode() const { return m_bMouseScrollMode; }
    // An animated offset change is running.
    bool isAnimatingOffset();

protected:
    // Scheduled steps.
    void sampleSpeed(float dt);
    void decelerationStep(float dt);
    void offsetAnimationStep(float step, float elapsed, float total);
    void didStopScrollingOnce(float dt);

    void showIndicators();
    void hideIndicators();
    void layoutIndicatorFrames();
    void updatePullViewStates();
    void triggerPullRefresh();
    void cancelOffsetAnimation();
    // The origin clamped on the axes that may not leave their range: both
    // without bounces, else the axes whose bounce is off.
    DPoint clampForBounces(const DPoint& origin);
    DPoint clampOrigin(const DPoint& origin);
    bool isZoomable();

    bool m_bContentTouchEnabled;
    bool m_bShowsScrollIndicators;
    bool m_bShowsHorizontalScrollIndicator;
    bool m_bShowsVerticalScrollIndicator;
    CAScrollViewDelegate* m_pScrollViewDelegate;
    bool m_bBounces;
    bool m_bBounceHorizontal;
    bool m_bBounceVertical;
    bool m_bTracking;
    bool m_bDecelerating;
    bool m_bZooming;
    float m_fMinimumZoomScale;
    float m_fMaximumZoomScale;
    float m_fZoomScale;
    DExtent m_obScrollContentSize;
    CAPullToRefreshView* m_pHeaderRefreshView;
    CAPullToRefreshView* m_pFooterRefreshView;
    // The content view.
    CAView* m_pContainer;
    CAIndicator* m_pIndicatorHorizontal;
    CAIndicator* m_pIndicatorVertical;
    // The only views that stay direct children.
    CAVector<CAView*> m_vOwnViews;
    float m_fLastPinchDistance;
    DPoint m_tSpeed;
    std::deque<DPoint> m_tSpeedSamples;
    DPoint m_tAnimationTarget;
    DPoint m_tAnimationStart;
    bool m_bMouseScrollMode;
    // The running offset animation carries a pull view that was just
    // triggered to its refreshing place.
    bool m_bSettlingRefresh;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CASCROLLVIEW_H
