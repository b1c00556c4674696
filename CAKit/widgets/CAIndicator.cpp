/*
 * Draws one scroll indicator and, in mouse mode, lets its bar be dragged to scroll. The scroll
 * view passes layoutBar its size and the content frame; layoutBar sets the bar's length from the
 * visible fraction and its centre from the content's middle. touchBegan starts a drag only on the
 * bar. touchMoved moves the bar along the track and turns its place into a content offset;
 * touchEnded and touchCancelled end the drag. layoutBar stays still while dragging, so the two
 * never fight over the bar. Pointer moves grey the bar while the pointer is over it.
 */
#include "CAKit/widgets/CAIndicator.h"

#include <algorithm>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/widgets/CAScrollView.h"

namespace CAKit {

namespace {

// Loaded once per indicator in init as the nine-slice bar image.
const char* const kBarImage = "source_material/indicator.png";

} // namespace

CAIndicator* CAIndicator::create(int type, CAScrollView* scrollView)
{
    CAIndicator* indicator = new CAIndicator(type, scrollView);
    if (indicator->init())
    {
        indicator->autorelease();
        return indicator;
    }
    // A failed init drops the only reference and the caller gets null.
    indicator->release();
    return nullptr;
}

CAIndicator::CAIndicator(int type, CAScrollView* scrollView)
    : m_pScrollView(scrollView)
    , m_pBar(nullptr)
    , m_nType(type)
    , m_bMouseMode(false)
    , m_bDragging(false)
{
    // The constructor gives no next responder; setMouseMode later sets this to the opposite of the
    // mode.
    setHasNextResponder(false);
}

CAIndicator::~CAIndicator()
{
    CC_SAFE_RELEASE_NULL(m_pBar);
}

bool CAIndicator::init()
{
    if (!CAView::init())
    {
        return false;
    }
    // White with alpha 0 makes the track itself invisible, so only the bar shows.
    setColor(makeColorRGBA8(255, 255, 255, 0));
    m_pBar = CAScale9ImageView::createWithImage(CAImage::create(kBarImage));
    // The retain is balanced by CC_SAFE_RELEASE_NULL in the destructor; a null bar leaves every
    // bar method doing nothing.
    CC_SAFE_RETAIN(m_pBar);
    if (m_pBar)
    {
        addSubview(m_pBar);
    }
    // Outside mouse mode the strip must not catch touches meant for the
    // content below it.
    setTouchEnabled(false);
    setAlpha(0.0f);
    return true;
}

void CAIndicator::didEnter()
{
    CAView::didEnter();
}

void CAIndicator::willExit()
{
    CAView::willExit();
    // Leaving the scene hides the indicator, so it is not seen on re-entry until the scroll view
    // shows it again.
    setAlpha(0.0f);
}

void CAIndicator::layoutBar(const DExtent& viewSize, const DRect& content)
{
    // While dragging, touchMoved owns the bar's place.
    if (m_pBar == nullptr || !isVisible() || m_bDragging)
    {
        return;
    }
    const bool vertical = m_nType == Vertical;
    const float view = vertical ? viewSize.height : viewSize.width;
    const float length = vertical ? content.size.height : content.size.width;
    const float origin = vertical ? content.origin.y : content.origin.x;
    const float track = vertical ? getContentSize().height : getContentSize().width;
    const float thickness = vertical ? getContentSize().width : getContentSize().height;
    // Guards the divisions by view and length below; a zero track would give a zero-length bar.
    if (view <= 0.0f || length <= 0.0f || track <= 0.0f)
    {
        m_pBar->setVisible(false);
        return;
    }
    // The content fraction at the view's middle, and the visible fraction.
    const float middle = (view * 0.5f - origin) / length;
    // Content shorter than the view is capped at 1, which makes the bar fill the track.
    const float visible = std::min(view / length, 1.0f);
    const float half = visible * 0.5f;
    float bar = visible * track;
    // The bar shrinks while the content is pulled past an end.
    if (middle < half)
    {
        // Example: with origin +100 in the example above, middle is 0.1 and the bar becomes 160 ×
        // 0.1/0.2 = 80.
        bar *= middle / half;
    }
    if (1.0f - middle < half)
    {
        bar *= (1.0f - middle) / half;
    }
    // The bar is never shorter than the track is thick, so a squeezed bar is at least square.
    bar = std::max(bar, thickness);
    float centre = middle * track;
    // The clamps keep the bar's ends inside the track; in the pulled example the centre 40 stays
    // at 80/2 = 40.
    centre = std::max(centre, bar * 0.5f);
    centre = std::min(centre, track - bar * 0.5f);

    m_pBar->setVisible(true);
    if (vertical)
    {
        // The rect passed to setCenter carries the centre point in its origin and the size in its
        // size; touchMoved reads it back that way.
        m_pBar->setCenter(DRect(thickness * 0.5f, centre, thickness, bar));
    }
    else
    {
        m_pBar->setCenter(DRect(centre, thickness * 0.5f, bar, thickness));
    }
}

void CAIndicator::setMouseMode(bool on)
{
    // Mouse mode switches touch, sliding, the responder chain and pointer tracking together;
    // turning it off leaves alpha as it is.
    m_bMouseMode = on;
    setTouchEnabled(on);
    setTouchSliding(on);
    setHasNextResponder(!on);
    setMouseMovedEnabled(on);
    if (on)
    {
        setAlpha(1.0f);
    }
}

bool CAIndicator::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Reset first so a refused touch never leaves a drag from an earlier touch.
    m_bDragging = false;
    if (!m_bMouseMode || m_pBar == nullptr || touch == nullptr || !m_pBar->isVisible())
    {
        return false;
    }
    // A touch in the track but off the bar is not claimed and goes on to the views below.
    m_bDragging = m_pBar->getFrame().containsPoint(convertTouchToViewSpace(touch));
    return m_bDragging;
}

void CAIndicator::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (!m_bDragging || touch == nullptr || m_pScrollView == nullptr)
    {
        return;
    }
    const bool vertical = m_nType == Vertical;
    // The step between the touch's last two points in the indicator's own space; only the axis
    // component is used.
    const DPoint move = convertToViewSpace(touch->getPoint()) - convertToViewSpace(touch->getPreviousPoint());
    const DRect frame = m_pBar->getFrame();
    const float track = vertical ? getContentSize().height : getContentSize().width;
    const float bar = vertical ? frame.size.height : frame.size.width;
    const DRect centreRect = m_pBar->getCenter();
    float centre = (vertical ? centreRect.origin.y : centreRect.origin.x) + (vertical ? move.y : move.x);
    // Clamped like layoutBar's centre, so the bar's ends stay inside the track.
    centre = std::max(centre, bar * 0.5f);
    centre = std::min(centre, track - bar * 0.5f);
    if (vertical)
    {
        m_pBar->setCenterOrigin(DPoint(centreRect.origin.x, centre));
    }
    else
    {
        m_pBar->setCenterOrigin(DPoint(centre, centreRect.origin.y));
    }

    // A bar as long as its track has nowhere to go: the content stays.
    const float room = track - bar;
    if (room <= 0.0f)
    {
        return;
    }
    // Example: track 400, bar 160, centre 200 gives room 240 and fraction (200-80)/240 = 0.5;
    // content 1000 and view 400 then give offset 300.
    const float fraction = (centre - bar * 0.5f) / room;
    const DExtent content = m_pScrollView->getScrollContentSize();
    const DExtent view = m_pScrollView->getContentSize();
    DPoint offset = m_pScrollView->getContentOffset();
    if (vertical)
    {
        offset.y = fraction * (content.height - view.height);
    }
    else
    {
        offset.x = fraction * (content.width - view.width);
    }
    // Only the indicator's axis of the offset changes; the other keeps its current value.
    m_pScrollView->setContentOffset(offset, false);
}

void CAIndicator::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    m_bDragging = false;
}

void CAIndicator::touchCancelled(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    m_bDragging = false;
}

void CAIndicator::mouseMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (m_pBar == nullptr || touch == nullptr)
    {
        return;
    }
    const bool over = m_pBar->getFrame().containsPoint(convertTouchToViewSpace(touch));
    // Grey while the pointer is over the bar, white elsewhere.
    m_pBar->setColor(over ? makeColorRGBA8(166, 166, 166, 255) : makeColorRGBA8(255, 255, 255, 255));
}

void CAIndicator::mouseMovedOutside(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    if (m_pBar)
    {
        // Leaving the indicator always restores white.
        m_pBar->setColor(makeColorRGBA8(255, 255, 255, 255));
    }
}

} // namespace CAKit
