/*
 * Scrolls and optionally zooms content held in one container view that moves by its frame origin;
 * the content offset is that origin negated. One finger drags the container with resistance past
 * its edges while a scheduled sampler records the latest moves. On release their average becomes
 * the speed that decelerationStep spends frame by frame, with a spring back into range. Two
 * fingers pinch-zoom around their midpoint. Indicators follow the motion through a scheduled
 * update and fade when it stops. Header and footer pull views sit just outside the content, arm
 * during a drag and trigger on release. An animated offset run then holds the content at the
 * refreshing place until layoutPullViews ends the refresh.
 */
#include "CAKit/widgets/CAScrollView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAAnimation.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/widgets/CAIndicator.h"
#include "CAKit/widgets/CAPullToRefreshView.h"

namespace CAKit {

namespace {

// Interval of the schedulers, and the fixed dt passed to update when it is called directly.
const float kFrame = 1.0f / 60.0f;
// Finger movements this short count as no movement in the speed samples.
const float kSampleDeadZone = 5.0f;
// Samples the speed sampler keeps.
const unsigned long kMaxSpeedSamples = 3;
// Below this step length the inertia comes to rest.
const float kRestStep = 0.25f;
// Speeds above this decay in proportion, below it by a fixed amount.
const float kProportionalDecay = 16.0f;
// Subtracted per step from speeds at or below kProportionalDecay.
const float kLinearDecay = 0.5f;
// Scale change per point of pinch distance change, relative to the current scale.
const float kPinchFactor = 0.002f;
// A pull past an edge by half the view's length or more no longer moves the content.
const float kResistanceLimit = 0.5f;
// Seconds before the indicators start to fade, and the length of the fade.
const float kIndicatorFadeDelay = 0.2f;
const float kIndicatorFadeTime = 0.3f;

float lengthOf(const DPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

DPoint withLength(const DPoint& p, float length)
{
    const float l = lengthOf(p);
    // A zero vector is returned unchanged, which avoids dividing by zero.
    if (l <= 0.0f)
    {
        return p;
    }
    return DPoint(p.x * length / l, p.y * length / l);
}

// One axis of the drag resistance: a step shrinks as the content is pulled
// further past its edge and stops at half the view's length. A view without
// length on the axis does not move on it.
float resisted(float step, float excess, float length)
{
    if (excess < FLT_EPSILON)
    {
        return step;
    }
    if (length <= 0.0f)
    {
        return 0.0f;
    }
    // The step shrinks in both directions, back into range too. Example: a 10-point step with the
    // content 100 points out in a 400-point view has ratio 0.25 and moves 10*(0.5-0.25) = 2.5
    // points; at 200 points out it moves 0.
    const float ratio = excess / length;
    return ratio > kResistanceLimit ? 0.0f : step * (kResistanceLimit - ratio);
}

float decayed(float v, float deceleration)
{
    const float a = std::fabs(v);
    // Example with deceleration 0.1: speed 20 becomes 18, speed 10 becomes 9.5 and speed 0.3
    // becomes 0. The sign is kept.
    if (a > kProportionalDecay)
    {
        return v * (1.0f - deceleration);
    }
    if (a > FLT_EPSILON)
    {
        const float m = std::max(a - kLinearDecay, 0.0f);
        return v < 0.0f ? -m : m;
    }
    return v;
}

CATouchDispatcher* touchDispatcher()
{
    // Null while no application exists; callers treat that as no dispatcher.
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getTouchDispatcher() : nullptr;
}

} // namespace

CAScrollView* CAScrollView::createWithFrame(const DRect& rect)
{
    CAScrollView* view = new CAScrollView();
    if (view->initWithFrame(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// The zoom scales start equal, so the view does not zoom until the minimum and maximum differ.
CAScrollView::CAScrollView()
    : m_bContentTouchEnabled(true)
    , m_bShowsScrollIndicators(true)
    , m_bShowsHorizontalScrollIndicator(true)
    , m_bShowsVerticalScrollIndicator(true)
    , m_pScrollViewDelegate(nullptr)
    , m_bBounces(true)
    , m_bBounceHorizontal(true)
    , m_bBounceVertical(true)
    , m_bTracking(false)
    , m_bDecelerating(false)
    , m_bZooming(false)
    , m_fMinimumZoomScale(1.0f)
    , m_fMaximumZoomScale(1.0f)
    , m_fZoomScale(1.0f)
    , m_pHeaderRefreshView(nullptr)
    , m_pFooterRefreshView(nullptr)
    , m_pContainer(nullptr)
    , m_pIndicatorHorizontal(nullptr)
    , m_pIndicatorVertical(nullptr)
    , m_fLastPinchDistance(0.0f)
    , m_bMouseScrollMode(false)
    , m_bSettlingRefresh(false)
{
    setTouchSliding(true);
    setHandOverAtBoundary(true);
    setHasNextResponder(false);
}

CAScrollView::~CAScrollView()
{
    // A pending fade holds its indicator; the indicators go with the view.
    if (m_pIndicatorHorizontal && m_pIndicatorVertical)
    {
        CAViewAnimation::removeAnimations(m_pIndicatorHorizontal->getObjectIdText());
        CAViewAnimation::removeAnimations(m_pIndicatorVertical->getObjectIdText());
    }
    // The pull views were retained by their setters.
    CC_SAFE_RELEASE_NULL(m_pHeaderRefreshView);
    CC_SAFE_RELEASE_NULL(m_pFooterRefreshView);
    m_vOwnViews.clear();
}

bool CAScrollView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    setDisplayOutsideBounds(false);

    // The content view is see-through: the scroll view's own colour is the
    // background behind the content.
    m_pContainer = CAView::createWithFrame(DRect(DPointZero, getContentSize()));
    // Fully transparent, so the scroll view's own colour is what shows behind the content.
    m_pContainer->setColor(makeColorRGBA8(255, 255, 255, 0));
    // The container is listed as an own view before addSubview. Otherwise the overridden
    // insertSubview, which already sees m_pContainer, would try to put it into itself. The
    // indicators follow the same order.
    m_vOwnViews.pushBack(m_pContainer);
    addSubview(m_pContainer);

    m_pIndicatorHorizontal = CAIndicator::create(CAIndicator::Horizontal, this);
    m_vOwnViews.pushBack(m_pIndicatorHorizontal);
    addSubview(m_pIndicatorHorizontal);
    m_pIndicatorVertical = CAIndicator::create(CAIndicator::Vertical, this);
    m_vOwnViews.pushBack(m_pIndicatorVertical);
    addSubview(m_pIndicatorVertical);
    // Puts both indicators along the bottom and right edges for the current size.
    layoutIndicatorFrames();
    return true;
}

// ---------------------------------------------------------------------------
// Subviews: everything but the own views goes to the content view.

void CAScrollView::addSubview(CAView* subview)
{
    if (subview == nullptr)
    {
        return;
    }
    // Uses the subview's own z order, so it lands in the container like any added view.
    insertSubview(subview, subview->getZOrder());
}

void CAScrollView::insertSubview(CAView* subview, int z)
{
    if (subview == nullptr)
    {
        return;
    }
    // Before the container exists, and for the own views, the subview goes into the scroll view
    // itself; anything else goes into the container.
    if (m_pContainer == nullptr || m_vOwnViews.contains(subview))
    {
        CAView::insertSubview(subview, z);
        return;
    }
    m_pContainer->insertSubview(subview, z);
}

CAView* CAScrollView::getSubviewByTag(int tag)
{
    // Lookups and the subview list are the container's, so the own views are not seen through
    // them.
    return m_pContainer ? m_pContainer->getSubviewByTag(tag) : CAView::getSubviewByTag(tag);
}

const CAVector<CAView*>& CAScrollView::getSubviews()
{
    return m_pContainer ? m_pContainer->getSubviews() : CAView::getSubviews();
}

void CAScrollView::removeSubview(CAView* subview)
{
    if (m_pContainer)
    {
        m_pContainer->removeSubview(subview);
    }
}

void CAScrollView::removeSubviewByTag(int tag)
{
    if (m_pContainer)
    {
        m_pContainer->removeSubviewByTag(tag);
    }
}

// This also takes out pull views that layoutPullViews put into the container; they count as not
// placed until it adds them again.
void CAScrollView::removeAllSubviews()
{
    if (m_pContainer)
    {
        m_pContainer->removeAllSubviews();
    }
}

// ---------------------------------------------------------------------------
// Lifecycle and size

void CAScrollView::didEnter()
{
    CAView::didEnter();
}

void CAScrollView::willExit()
{
    // Speed samples and speed are dropped. An offset run in progress is cancelled and the
    // container jumps to its target, so the requested offset is kept.
    CAView::willExit();
    m_tSpeedSamples.clear();
    m_tSpeed = DPointZero;
    if (isAnimatingOffset())
    {
        cancelOffsetAnimation();
        if (m_pContainer)
        {
            m_pContainer->setFrameOrigin(m_tAnimationTarget);
        }
    }
}

void CAScrollView::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    // Inside an animation block the size is only recorded; the block sets
    // it later through this same operation.
    if (m_pContainer == nullptr || (CAViewAnimation::areAnimationsEnabled() && CAViewAnimation::areBeginAnimations()))
    {
        return;
    }
    // The scroll content never becomes smaller than the view. Example: content 300x200 in a view
    // resized to 320x480 becomes 320x480.
    const DExtent& own = getContentSize();
    setScrollContentSize(DExtent(std::max(m_obScrollContentSize.width, own.width),
                                 std::max(m_obScrollContentSize.height, own.height)));
    // Shrinking content can leave the old origin out of range, so it is clamped at once.
    m_pContainer->setFrameOrigin(clampOrigin(m_pContainer->getFrameOrigin()));
    layoutIndicatorFrames();
    // update places the indicator bars for the new sizes now instead of on the next frame.
    update(0.0f);
}

void CAScrollView::setScrollContentSize(const DExtent& size)
{
    // An equal size returns here and leaves the container and the inertia alone.
    if (size.equals(m_obScrollContentSize))
    {
        return;
    }
    const DExtent& own = getContentSize();
    // Each axis is at least the view's own size; the container keeps its origin and takes the new
    // size.
    m_obScrollContentSize = DExtent(std::max(size.width, own.width), std::max(size.height, own.height));
    if (m_pContainer == nullptr)
    {
        return;
    }
    m_pContainer->setFrame(DRect(m_pContainer->getFrameOrigin(), m_obScrollContentSize));
    // The inertia step settles the content inside the new range.
    if (!CAScheduler::isScheduled(schedule_selector(CAScrollView::decelerationStep), this))
    {
        // Scheduled only when it is not already running, so a running inertia is left as it is.
        CAScheduler::schedule(schedule_selector(CAScrollView::decelerationStep), this, kFrame);
        m_bDecelerating = true;
    }
}

void CAScrollView::update(float dt)
{
    (void)dt;
    if (m_pContainer == nullptr)
    {
        return;
    }
    const DExtent& own = getContentSize();
    const DRect& content = m_pContainer->getFrame();
    m_pIndicatorHorizontal->layoutBar(own, content);
    m_pIndicatorVertical->layoutBar(own, content);
}

// ---------------------------------------------------------------------------
// Properties

void CAScrollView::setContentTouchEnabled(bool enabled)
{
    m_bContentTouchEnabled = enabled;
    if (m_pContainer)
    {
        m_pContainer->setTouchEnabled(enabled);
    }
}

void CAScrollView::setShowsScrollIndicators(bool show)
{
    m_bShowsScrollIndicators = show;
    // Each axis shows only when both the overall switch and its own switch are on.
    m_pIndicatorHorizontal->setVisible(show && m_bShowsHorizontalScrollIndicator);
    m_pIndicatorVertical->setVisible(show && m_bShowsVerticalScrollIndicator);
}

void CAScrollView::setShowsHorizontalScrollIndicator(bool show)
{
    m_bShowsHorizontalScrollIndicator = show;
    m_pIndicatorHorizontal->setVisible(show);
}

void CAScrollView::setShowsVerticalScrollIndicator(bool show)
{
    m_bShowsVerticalScrollIndicator = show;
    m_pIndicatorVertical->setVisible(show);
}

void CAScrollView::setBounces(bool bounces)
{
    m_bBounces = bounces;
    // Turning bounces off also clears both axis switches, and turning it back on does not restore
    // them.
    if (!bounces)
    {
        m_bBounceHorizontal = false;
        m_bBounceVertical = false;
    }
}

void CAScrollView::setPullHeaderView(CAPullToRefreshView* view)
{
    if (view == m_pHeaderRefreshView)
    {
        return;
    }
    // The view is only stored here; layoutPullViews frames it and adds it to the container. The
    // old view is taken out of its superview.
    CC_SAFE_RETAIN(view);
    if (m_pHeaderRefreshView)
    {
        m_pHeaderRefreshView->removeFromSuperview();
        m_pHeaderRefreshView->release();
    }
    m_pHeaderRefreshView = view;
}

void CAScrollView::setPullFooterView(CAPullToRefreshView* view)
{
    if (view == m_pFooterRefreshView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    if (m_pFooterRefreshView)
    {
        m_pFooterRefreshView->removeFromSuperview();
        m_pFooterRefreshView->release();
    }
    m_pFooterRefreshView = view;
}

void CAScrollView::setMouseScrollMode(bool on)
{
    // In mouse mode only the wheel scrolls: sliding is off, and touchMoved and sampleSpeed ignore
    // fingers. hideIndicators returns early in this mode, so the indicators do not fade.
    m_bMouseScrollMode = on;
    setMouseScrollWheelEnabled(on);
    setTouchSliding(!on);
    m_pIndicatorHorizontal->setMouseMode(on);
    m_pIndicatorVertical->setMouseMode(on);
}

void CAScrollView::setBackgroundColor(const CAColorRGBA8& color)
{
    // The colour is applied over the white image, so it shows as the view's background.
    setImage(CAImage::getWhiteImage());
    setColor(color);
}

// ---------------------------------------------------------------------------
// Clamping and boundaries

float CAScrollView::clampOffsetX(float x)
{
    const float w = getContentSize().width;
    const float c = m_pContainer ? m_pContainer->getFrame().size.width : 0.0f;
    // The origin ranges from 0 (left edges aligned) to w - c (right edges aligned), and content
    // narrower than the view is centred instead. Example: a 320-wide view holds 800-wide content
    // at x in [-480, 0], and 200-wide content always at x 60.
    if (w > c)
    {
        return w * 0.5f - c * 0.5f;
    }
    return std::max(std::min(x, 0.0f), w - c);
}

float CAScrollView::clampOffsetY(float y)
{
    const float h = getContentSize().height;
    const float c = m_pContainer ? m_pContainer->getFrame().size.height : 0.0f;
    if (h > c)
    {
        return h * 0.5f - c * 0.5f;
    }
    float upper = 0.0f;
    float lower = h - c;
    // A refreshing header raises the upper limit to kPullViewHeight so the header strip stays in
    // view. A refreshing footer lowers the lower limit by the same amount.
    if (m_pHeaderRefreshView && m_pHeaderRefreshView->isRefreshing())
    {
        upper = kPullViewHeight;
    }
    if (m_pFooterRefreshView && m_pFooterRefreshView->isRefreshing())
    {
        lower -= kPullViewHeight;
    }
    return std::max(std::min(y, upper), lower);
}

DPoint CAScrollView::clampOrigin(const DPoint& origin)
{
    return DPoint(clampOffsetX(origin.x), clampOffsetY(origin.y));
}

DPoint CAScrollView::clampForBounces(const DPoint& origin)
{
    // Only the axes that may not bounce are clamped; a bouncing axis is left free for the
    // resistance and the spring.
    DPoint result = origin;
    if (!m_bBounces || !m_bBounceHorizontal)
    {
        result.x = clampOffsetX(origin.x);
    }
    if (!m_bBounces || !m_bBounceVertical)
    {
        result.y = clampOffsetY(origin.y);
    }
    return result;
}

bool CAScrollView::isContentOutOfBounds()
{
    if (m_pContainer == nullptr)
    {
        return false;
    }
    const DPoint origin = m_pContainer->getFrameOrigin();
    // This compares against the clamped origin, so the extra room of a refreshing pull view counts
    // as in bounds.
    return std::fabs(clampOffsetX(origin.x) - origin.x) > FLT_EPSILON ||
           std::fabs(clampOffsetY(origin.y) - origin.y) > FLT_EPSILON;
}

bool CAScrollView::isZoomable()
{
    return m_fMinimumZoomScale < m_fMaximumZoomScale;
}

// While two fingers pinch a zoomable view, no edge is a boundary: the drag
// stays with the scroll view.
static bool pinchHoldsBoundaries(float minimum, float maximum)
{
    CATouchDispatcher* dispatcher = touchDispatcher();
    // A missing dispatcher counts as no pinch.
    return maximum - minimum >= FLT_EPSILON && dispatcher != nullptr && dispatcher->getTouchCount() > 1;
}

bool CAScrollView::isAtLeftBoundary()
{
    if (pinchHoldsBoundaries(m_fMinimumZoomScale, m_fMaximumZoomScale))
    {
        return false;
    }
    // True while the content's left edge is at or right of the view's, so no more content lies to
    // the left. The other three tests work the same way on their edges.
    return m_pContainer->getFrame().getMinX() >= 0.0f;
}

bool CAScrollView::isAtRightBoundary()
{
    if (pinchHoldsBoundaries(m_fMinimumZoomScale, m_fMaximumZoomScale))
    {
        return false;
    }
    return m_pContainer->getFrame().getMaxX() <= getContentSize().width;
}

bool CAScrollView::isAtTopBoundary()
{
    if (pinchHoldsBoundaries(m_fMinimumZoomScale, m_fMaximumZoomScale))
    {
        return false;
    }
    return m_pContainer->getFrame().getMinY() >= 0.0f;
}

bool CAScrollView::isAtBottomBoundary()
{
    if (pinchHoldsBoundaries(m_fMinimumZoomScale, m_fMaximumZoomScale))
    {
        return false;
    }
    return m_pContainer->getFrame().getMaxY() <= getContentSize().height;
}

// ---------------------------------------------------------------------------
// Touches

bool CAScrollView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (touch == nullptr)
    {
        return false;
    }
    // Two fingers at most: a touch arriving while two others are held is
    // refused (the dispatcher may have listed it already).
    unsigned long others = 0;
    for (CATouch* held : m_vTouches)
    {
        if (held != touch)
        {
            ++others;
        }
    }
    if (others >= 2)
    {
        return false;
    }
    // A touch already listed is not added twice.
    if (!m_vTouches.contains(touch))
    {
        addTouch(touch);
    }
    CAKeepAlive keep(this);

    // Second finger: a pinch starts. The start distance is measured in scroll view space. The
    // container's anchor moves to the fingers' midpoint in container space, so scaling happens
    // around that point. Sampling stops, so a pinch leaves no fling.
    if (m_vTouches.size() >= 2)
    {
        CATouch* a = m_vTouches.at(0);
        CATouch* b = m_vTouches.at(1);
        m_fLastPinchDistance = pointDistance(convertToViewSpace(a->getPoint()), convertToViewSpace(b->getPoint()));
        const DPoint ca = m_pContainer->convertToViewSpace(a->getPoint());
        const DPoint cb = m_pContainer->convertToViewSpace(b->getPoint());
        m_pContainer->setAnchorPointInPoints(DPoint((ca.x + cb.x) * 0.5f, (ca.y + cb.y) * 0.5f));
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidBeginZooming(this);
        }
        m_bZooming = true;
        m_tSpeedSamples.clear();
        CAScheduler::unschedule(schedule_selector(CAScrollView::sampleSpeed), this);
    }
    else
    {
        // First finger: any offset run or inertia stops where it is, the anchor returns to the
        // centre, and sampling runs every frame (interval 0).
        cancelOffsetAnimation();
        stopDeceleration();
        m_pContainer->setAnchorPoint(DPoint(0.5f, 0.5f));
        CAScheduler::schedule(schedule_selector(CAScrollView::sampleSpeed), this, 0.0f);
    }
    return true;
}

void CAScrollView::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Only listed touches move the content, and mouse mode ignores fingers.
    if (m_bMouseScrollMode || touch == nullptr || !m_vTouches.contains(touch))
    {
        return;
    }
    CAKeepAlive keep(this);

    DPoint move;
    // A pinch that changes the scale moves the content as much as a drag.
    bool zoomed = false;
    if (m_vTouches.size() >= 2)
    {
        const DPoint a = convertToViewSpace(m_vTouches.at(0)->getPoint());
        const DPoint b = convertToViewSpace(m_vTouches.at(1)->getPoint());
        if (isZoomable())
        {
            const float distance = pointDistance(a, b);
            const float scale = m_pContainer->getScaleX();
            // Example: at scale 1 with the fingers 100 points further apart than last time, the
            // scale becomes 1 + 100*0.002*1 = 1.2, then it is clamped to the zoom range.
            float next = scale + (distance - m_fLastPinchDistance) * kPinchFactor * scale;
            next = std::min(next, m_fMaximumZoomScale);
            next = std::max(next, m_fMinimumZoomScale);
            // Compared after clamping, so a pinch held at a scale limit does not count as a zoom.
            zoomed = next != scale;
            m_fZoomScale = next;
            m_pContainer->setScale(next);
            m_fLastPinchDistance = distance;
        }
        // Measured after the scale change, so that the anchored content
        // point stays exactly under the fingers' midpoint.
        const DPoint origin = m_pContainer->getFrameOrigin();
        const DPoint anchor = m_pContainer->getAnchorPointInPoints();
        move = DPoint((a.x + b.x) * 0.5f - (origin.x + anchor.x * m_fZoomScale),
                      (a.y + b.y) * 0.5f - (origin.y + anchor.y * m_fZoomScale));
    }
    else
    {
        move = convertToViewSpace(touch->getPoint()) - convertToViewSpace(touch->getPreviousPoint());
        // Samples are recorded here as well as in sampleSpeed. This list is not trimmed here; the
        // next sampleSpeed run cuts it back to kMaxSpeedSamples.
        m_tSpeedSamples.push_back(lengthOf(move) <= kSampleDeadZone ? DPointZero : move);
    }

    const DPoint origin = m_pContainer->getFrameOrigin();
    // Resistance depends on how far the current origin is already outside its range on each axis,
    // against the view's length on that axis.
    if (m_bBounces)
    {
        const DExtent& own = getContentSize();
        move.x = resisted(move.x, std::fabs(origin.x - clampOffsetX(origin.x)), own.width);
        move.y = resisted(move.y, std::fabs(origin.y - clampOffsetY(origin.y)), own.height);
    }
    const DPoint next = clampForBounces(origin + move);
    // The drag callbacks fire only on a real move or zoom. The first one also sets tracking and
    // sends will-begin-dragging once per drag.
    if (zoomed || !next.equals(origin))
    {
        m_pContainer->setFrameOrigin(next);
        showIndicators();
        if (!m_bTracking)
        {
            if (m_pScrollViewDelegate)
            {
                m_pScrollViewDelegate->scrollViewWillBeginDragging(this);
            }
            m_bTracking = true;
        }
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidMoveByUser(this);
        }
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDragging(this);
        }
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidScroll(this);
        }
    }
    // Pull view states follow the offset on every move event.
    updatePullViewStates();
}

void CAScrollView::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (touch == nullptr || !m_vTouches.contains(touch))
    {
        return;
    }
    // With two fingers down, ending a touch only ends the zoom; no fling, tap or refresh follows.
    if (m_vTouches.size() >= 2)
    {
        m_bZooming = false;
        return;
    }
    CAKeepAlive keep(this);

    CAScheduler::unschedule(schedule_selector(CAScrollView::sampleSpeed), this);
    DPoint sum;
    for (const DPoint& sample : m_tSpeedSamples)
    {
        sum.x += sample.x;
        sum.y += sample.y;
    }
    // The fling speed is the average of the kept samples, dead-zone zeros included. Example:
    // samples (0,12), (0,18) and (0,0) give (0,10) per step.
    const float count = static_cast<float>(m_tSpeedSamples.size());
    m_tSpeed = count > 0.0f ? DPoint(sum.x / count, sum.y / count) : DPointZero;
    m_tSpeedSamples.clear();

    if (!m_tSpeed.equals(DPointZero) && m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidMoveByUser(this);
    }
    // This runs even at zero speed, so a spring back or the stop report still comes from its
    // steps.
    startDeceleration();
    // No drag move happened during this touch, so it counts as a tap at its end point.
    if (!m_bTracking && m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidTap(this, convertToViewSpace(touch->getPoint()));
    }
    if (m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidEndDragging(this);
    }
    m_bTracking = false;
    // Runs after tracking ends. A pull view left in release starts its refresh, and that stops the
    // inertia just started.
    triggerPullRefresh();
}

void CAScrollView::touchCancelled(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (touch == nullptr || !m_vTouches.contains(touch))
    {
        return;
    }
    CAKeepAlive keep(this);
    // No fling, tap or refresh follows a cancel: the inertia stops where the content is and the
    // indicators fade.
    if (m_vTouches.size() >= 2)
    {
        m_bZooming = false;
    }
    else
    {
        // The finger is gone: nothing is left to sample.
        CAScheduler::unschedule(schedule_selector(CAScrollView::sampleSpeed), this);
        m_tSpeedSamples.clear();
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidEndDragging(this);
        }
        m_bTracking = false;
    }
    stopDeceleration();
    hideIndicators();
}

void CAScrollView::mouseScrollWheel(CATouch* touch, float offx, float offy, CAEvent* event)
{
    (void)touch;
    (void)event;
    CAKeepAlive keep(this);
    const DPoint origin = m_pContainer->getFrameOrigin();
    // Wheel units move 10 points each and are clamped hard, so the wheel never overscrolls or
    // springs.
    m_pContainer->setFrameOrigin(clampOrigin(DPoint(origin.x + offx * 10.0f, origin.y + offy * 10.0f)));
    showIndicators();
    if (m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidMoveByUser(this);
    }
    if (m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidScroll(this);
    }
}

void CAScrollView::sampleSpeed(float dt)
{
    (void)dt;
    // In mouse scroll mode a finger scrolls nothing, so it flings nothing.
    if (m_vTouches.empty() || !isScrollEnabled() || m_bMouseScrollMode)
    {
        return;
    }
    // Only the first touch is sampled. Keeping the newest kMaxSpeedSamples makes the fling reflect
    // the last few frames.
    CATouch* touch = m_vTouches.at(0);
    const DPoint move = convertToViewSpace(touch->getPoint()) - convertToViewSpace(touch->getPreviousPoint());
    m_tSpeedSamples.push_back(lengthOf(move) <= kSampleDeadZone ? DPointZero : move);
    while (m_tSpeedSamples.size() > kMaxSpeedSamples)
    {
        m_tSpeedSamples.pop_front();
    }
}

// ---------------------------------------------------------------------------
// Inertia

void CAScrollView::startDeceleration()
{
    cancelOffsetAnimation();
    // Unscheduling first lets this replace running schedules, so both restart from now.
    CAScheduler::unschedule(schedule_selector(CAScrollView::decelerationStep), this);
    CAScheduler::unschedule(schedule_selector(CAScrollView::update), this);
    CAScheduler::schedule(schedule_selector(CAScrollView::decelerationStep), this, kFrame);
    CAScheduler::schedule(schedule_selector(CAScrollView::update), this, kFrame);
    m_bDecelerating = true;
    if (m_bContentTouchEnabled && m_pContainer)
    {
        // A touch during the motion reaches the scroll view, not the content.
        // Content at rest inside its range (a tap's end, a reload) has no
        // motion to stop: the next step only reports the stop, and a touch
        // before it still reaches the content.
        const bool moving = lengthOf(m_tSpeed) >= kRestStep || isContentOutOfBounds();
        m_pContainer->setTouchEnabled(!moving);
    }
}

void CAScrollView::stopDeceleration()
{
    // Only the inertia schedule stops; update keeps running until hideIndicators unschedules it.
    CAScheduler::unschedule(schedule_selector(CAScrollView::decelerationStep), this);
    m_tSpeed = DPointZero;
    m_bDecelerating = false;
    if (m_bContentTouchEnabled && m_pContainer)
    {
        m_pContainer->setTouchEnabled(true);
    }
}

void CAScrollView::decelerationStep(float dt)
{
    CAKeepAlive keep(this);
    // dt is held between 0.01 and 1/30 s, so a long frame gap cannot make one huge step.
    dt = std::max(std::min(dt, 1.0f / 30.0f), 0.01f);

    const float limit = maxSpeedLimitForFrame(dt);
    // The speed itself is capped first, and the step taken from it is capped again.
    if (lengthOf(m_tSpeed) > limit)
    {
        m_tSpeed = withLength(m_tSpeed, limit);
    }
    const float maxStep = maxSpeedForFrame(dt);
    DPoint step = m_tSpeed;
    if (lengthOf(step) > maxStep)
    {
        step = withLength(step, maxStep);
    }

    const DPoint origin = m_pContainer->getFrameOrigin();
    if (m_bBounces)
    {
        // Spring back towards the allowed range, faster the further out.
        const DPoint allowed = clampOrigin(origin);
        const DExtent& own = getContentSize();
        DPoint back;
        if (std::fabs(allowed.x - origin.x) > FLT_EPSILON && own.width > 0.0f)
        {
            // Example: 40 points past the top of a 400-point view with a largest step of 30 gives
            // a spring step of -40/400*30 = -3 points.
            back.x = (allowed.x - origin.x) / own.width * maxStep;
        }
        if (std::fabs(allowed.y - origin.y) > FLT_EPSILON && own.height > 0.0f)
        {
            back.y = (allowed.y - origin.y) / own.height * maxStep;
        }
        // The spring takes over only when the fling step is smaller. The speed is then dropped, so
        // the fling cannot push the content out again.
        if (lengthOf(step) < lengthOf(back))
        {
            step = back;
            m_tSpeed = DPointZero;
        }
    }

    // At rest the content snaps into range, the indicators fade, the inertia stops and the
    // delegate hears of the stop. A tap's end reaches this branch on the first step, because both
    // speed and spring are zero.
    if (lengthOf(step) < kRestStep)
    {
        m_tSpeed = DPointZero;
        m_pContainer->setFrameOrigin(clampOrigin(origin));
        update(dt);
        hideIndicators();
        stopDeceleration();
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidStopScrolling(this);
        }
        return;
    }

    DPoint next = origin + step;
    const DPoint allowed = clampOrigin(next);
    // A step that lands more than maxOverscroll outside the range still moves, but all speed is
    // lost, so the spring brings the content back from there.
    if (std::fabs(allowed.x - next.x) > maxOverscroll() || std::fabs(allowed.y - next.y) > maxOverscroll())
    {
        m_tSpeed = DPointZero;
    }
    next = clampForBounces(next);
    if (!next.equals(origin))
    {
        showIndicators();
        m_pContainer->setFrameOrigin(next);
    }
    else
    {
        // A step fully blocked by clamping ends the fling.
        m_tSpeed = DPointZero;
    }

    // The speed decays after the move, so the first step uses the full release speed.
    const float deceleration = decelerationForFrame(dt);
    m_tSpeed.x = decayed(m_tSpeed.x, deceleration);
    m_tSpeed.y = decayed(m_tSpeed.y, deceleration);

    if (m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidScroll(this);
    }
}

// ---------------------------------------------------------------------------
// Offset

DPoint CAScrollView::getContentOffset()
{
    if (m_pContainer == nullptr)
    {
        return DPointZero;
    }
    const DPoint& origin = m_pContainer->getFrameOrigin();
    // Example: content scrolled 100 points up has origin y -100 and offset y 100.
    return DPoint(-origin.x, -origin.y);
}

void CAScrollView::setContentOffset(const DPoint& offset, bool animated)
{
    if (m_pContainer == nullptr)
    {
        return;
    }
    CAKeepAlive keep(this);
    if (!animated)
    {
        // The immediate path does no clamping. didStopScrollingOnce reports the stop from the
        // scheduler and unschedules itself.
        m_pContainer->setFrameOrigin(DPoint(-offset.x, -offset.y));
        update(kFrame);
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidScroll(this);
        }
        CAScheduler::schedule(schedule_selector(CAScrollView::didStopScrollingOnce), this, 0.0f, 0, kFrame);
        return;
    }
    m_tSpeed = DPointZero;
    // The run interpolates from the current origin to the target over kOffsetAnimationTime.
    m_tAnimationTarget = DPoint(-offset.x, -offset.y);
    m_tAnimationStart = m_pContainer->getFrameOrigin();
    // A new run replaces one in progress and takes its full time from here.
    cancelOffsetAnimation();
    CAAnimation::schedule(CAAnimation_selector(CAScrollView::offsetAnimationStep), this, kOffsetAnimationTime, kFrame,
                          0.0f);
}

bool CAScrollView::isAnimatingOffset()
{
    return CAAnimation::isScheduled(CAAnimation_selector(CAScrollView::offsetAnimationStep), this);
}

void CAScrollView::cancelOffsetAnimation()
{
    CAAnimation::unschedule(CAAnimation_selector(CAScrollView::offsetAnimationStep), this);
    // The settling flag describes only a running run, so every cancel clears it.
    m_bSettlingRefresh = false;
}

void CAScrollView::offsetAnimationStep(float step, float elapsed, float total)
{
    (void)step;
    CAKeepAlive keep(this);
    if (elapsed < total && total > 0.0f)
    {
        // Linear interpolation. Example: start 0 and target -120 give -60 at half the time.
        const float t = elapsed / total;
        m_pContainer->setFrameOrigin(
            DPoint(m_tAnimationStart.x + (m_tAnimationTarget.x - m_tAnimationStart.x) * t,
                   m_tAnimationStart.y + (m_tAnimationTarget.y - m_tAnimationStart.y) * t));
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewDidScroll(this);
        }
        // Pull view states follow each frame of the run.
        updatePullViewStates();
        return;
    }
    // The run is over: it is no longer reported as running from here on.
    cancelOffsetAnimation();
    m_pContainer->setFrameOrigin(m_tAnimationTarget);
    update(kFrame);
    if (m_pScrollViewDelegate)
    {
        m_pScrollViewDelegate->scrollViewDidStopScrolling(this);
    }
    CAScheduler::schedule(schedule_selector(CAScrollView::didStopScrollingOnce), this, 0.0f, 0, kFrame);
    hideIndicators();
    updatePullViewStates();
    // An end that leaves a pull view armed starts its refresh. Touches then go back to the
    // content.
    triggerPullRefresh();
    setContentTouchEnabled(true);
}

void CAScrollView::didStopScrollingOnce(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(CAScrollView::didStopScrollingOnce), this);
    CAKeepAlive keep(this);
    didStopScrolling();
}

// ---------------------------------------------------------------------------
// Indicators

void CAScrollView::layoutIndicatorFrames()
{
    // Guards against calls made before init has made the indicators.
    if (m_pIndicatorHorizontal == nullptr || m_pIndicatorVertical == nullptr)
    {
        return;
    }
    const DExtent& own = getContentSize();
    // The horizontal bar runs along the bottom and the vertical bar along the right, both inset by
    // kIndicatorInset. Lengths stay at 0 in a view smaller than two insets.
    m_pIndicatorHorizontal->setFrame(DRect(kIndicatorInset, own.height - kIndicatorInset,
                                           std::max(0.0f, own.width - 2.0f * kIndicatorInset), kIndicatorThickness));
    m_pIndicatorVertical->setFrame(DRect(own.width - kIndicatorInset, kIndicatorInset, kIndicatorThickness,
                                         std::max(0.0f, own.height - 2.0f * kIndicatorInset)));
}

void CAScrollView::showIndicators()
{
    // update runs every frame while the indicators show, laying the bars out as the content moves.
    if (!CAScheduler::isScheduled(schedule_selector(CAScrollView::update), this))
    {
        CAScheduler::schedule(schedule_selector(CAScrollView::update), this, kFrame);
    }
    CAIndicator* indicators[] = {m_pIndicatorHorizontal, m_pIndicatorVertical};
    for (CAIndicator* indicator : indicators)
    {
        // A fade still waiting for its delay (or under way) would pull the
        // indicator back to transparent while the content moves again.
        CAViewAnimation::removeAnimations(indicator->getObjectIdText());
        if (indicator->getAlpha() != 1.0f)
        {
            indicator->setAlpha(1.0f);
        }
    }
    // Lays the bars out at once for the current position.
    update(kFrame);
}

void CAScrollView::hideIndicators()
{
    CAScheduler::unschedule(schedule_selector(CAScrollView::update), this);
    if (m_bMouseScrollMode)
    {
        return;
    }
    CAIndicator* indicators[] = {m_pIndicatorHorizontal, m_pIndicatorVertical};
    for (CAIndicator* indicator : indicators)
    {
        // Only fully shown indicators start a fade, so a fade under way is not restarted.
        if (indicator->getAlpha() < 1.0f)
        {
            continue;
        }
        const std::string& id = indicator->getObjectIdText();
        CAViewAnimation::removeAnimations(id);
        CAViewAnimation::beginAnimations(id, nullptr);
        CAViewAnimation::setAnimationDelay(kIndicatorFadeDelay);
        CAViewAnimation::setAnimationDuration(kIndicatorFadeTime);
        indicator->setAlpha(0.0f);
        CAViewAnimation::commitAnimations();
    }
}

// ---------------------------------------------------------------------------
// Pull views

void CAScrollView::layoutPullViews()
{
    const DExtent size = m_obScrollContentSize;
    CAPullToRefreshView* views[] = {m_pHeaderRefreshView, m_pFooterRefreshView};
    for (CAPullToRefreshView* view : views)
    {
        if (view == nullptr)
        {
            continue;
        }
        // The header sits just above the content and the footer just below it, both as wide as the
        // content. Example: content height 1000 puts the footer's top at y 1000.
        const float y = view == m_pHeaderRefreshView ? -kPullViewHeight : size.height;
        view->setFrame(DRect(0.0f, y, size.width, kPullViewHeight));
        if (view->getSuperview() == nullptr && m_pContainer)
        {
            m_pContainer->addSubview(view);
        }
        if (!view->isLaidOut())
        {
            view->layoutViews();
        }
        // Every call sets both views to none. This ends a running refresh, and a call during a
        // drag disarms them until the next move.
        view->setPullToRefreshState(CAPullToRefreshView::StateNone);
    }
    // The refresh is over before the content reached its refreshing place:
    // the rest of that run would arm the pull view again and its end would
    // trigger a second refresh. The content springs back from here instead.
    if (m_bSettlingRefresh && isAnimatingOffset())
    {
        startDeceleration();
    }
}

// A pull view takes part only once layoutPullViews has placed it in the
// content: before that its frame says nothing about the content's edges.
static bool isPlaced(CAPullToRefreshView* view, CAView* container)
{
    return view != nullptr && container != nullptr && view->getSuperview() == container;
}

void CAScrollView::updatePullViewStates()
{
    const DPoint offset = getContentOffset();
    const float height = getContentSize().height;
    if (isPlaced(m_pHeaderRefreshView, m_pContainer))
    {
        // The header arms once the offset reaches the header's top edge, which means pulling down
        // by its full height. The footer arms once the view's bottom edge reaches the footer's
        // bottom.
        const bool release = offset.y <= m_pHeaderRefreshView->getFrame().getMinY();
        m_pHeaderRefreshView->setPullToRefreshState(release ? CAPullToRefreshView::StateRelease
                                                            : CAPullToRefreshView::StatePull);
    }
    if (isPlaced(m_pFooterRefreshView, m_pContainer))
    {
        const bool release = m_pFooterRefreshView->getFrame().getMaxY() <= offset.y + height;
        m_pFooterRefreshView->setPullToRefreshState(release ? CAPullToRefreshView::StateRelease
                                                            : CAPullToRefreshView::StatePull);
    }
}

void CAScrollView::triggerPullRefresh()
{
    CAKeepAlive keep(this);
    // For an armed view the inertia stops and the content animates to where the strip is fully
    // shown. Refreshing is set, which widens the clamp range, and then the delegate is told.
    // m_bSettlingRefresh is set after setContentOffset, because that call's cancelOffsetAnimation
    // clears it.
    if (isPlaced(m_pHeaderRefreshView, m_pContainer) && m_pHeaderRefreshView->isReadyToRefresh())
    {
        stopDeceleration();
        setContentOffset(DPoint(0.0f, -kPullViewHeight), true);
        m_bSettlingRefresh = true;
        m_pHeaderRefreshView->setPullToRefreshState(CAPullToRefreshView::StateRefreshing);
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewHeaderRefreshTriggered(this);
        }
    }
    if (isPlaced(m_pFooterRefreshView, m_pContainer) && m_pFooterRefreshView->isReadyToRefresh())
    {
        stopDeceleration();
        setContentOffset(
            DPoint(0.0f, m_obScrollContentSize.height - getContentSize().height + kPullViewHeight), true);
        m_bSettlingRefresh = true;
        m_pFooterRefreshView->setPullToRefreshState(CAPullToRefreshView::StateRefreshing);
        if (m_pScrollViewDelegate)
        {
            m_pScrollViewDelegate->scrollViewFooterRefreshTriggered(this);
        }
    }
}

} // namespace CAKit
