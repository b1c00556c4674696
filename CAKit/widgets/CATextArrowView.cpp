/*
 * Builds the cursor arrow and runs its short life. show stretches this view over its superview
 * with a transparent colour, puts the arrow image's centre at the point and arms a one-shot hide
 * timer. A touch on or near the arrow starts a drag whose moves go to the input dispatcher as
 * cursor moves; any other touch hides the arrow and is declined. show, hide and the destructor all
 * cancel the pending timer first, so at most one is ever armed.
 */
#include "CAKit/widgets/CATextArrowView.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/widgets/CAIMEDispatcher.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kClear = {255, 255, 255, 0};

} // namespace

CATextArrowView* CATextArrowView::create()
{
    CATextArrowView* view = new CATextArrowView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CATextArrowView::CATextArrowView()
    : m_bMoving(false)
    , m_pArrowView(nullptr)
{
}

CATextArrowView::~CATextArrowView()
{
    // A view freed with the hide timer still armed would otherwise be called back after deletion.
    CAScheduler::unschedule(schedule_selector(CATextArrowView::ccTimerHide), this);
}

bool CATextArrowView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    // A missing image falls back to an empty image view, so m_pArrowView is never null after a
    // successful init.
    m_pArrowView = CAImageView::createWithImage(CAImage::create("source_material/arrow.png"));
    if (m_pArrowView == nullptr)
    {
        m_pArrowView = CAImageView::create();
    }
    m_pArrowView->setFrame(DRect(0.0f, 0.0f, 30.0f, 62.0f));
    m_pArrowView->setAlpha(0.5f);
    m_pArrowView->setVisible(false);
    addSubview(m_pArrowView);
    return true;
}

void CATextArrowView::show(const DPoint& point)
{
    if (CAView* superview = getSuperview())
    {
        // Covering the whole superview lets this view receive touches anywhere, so a tap away from
        // the arrow reaches touchBegan and hides it.
        setFrame(superview->getFrame());
    }
    setColor(kClear);
    setVisible(true);
    m_pArrowView->setVisible(true);
    m_pArrowView->setCenterOrigin(point);
    // Cancelling first makes a repeated show restart the full kShowTime countdown instead of
    // keeping the earlier one.
    CAScheduler::unschedule(schedule_selector(CATextArrowView::ccTimerHide), this);
    // No interval, no repeats and a delay of kShowTime: ccTimerHide runs once, kShowTime seconds
    // from now.
    CAScheduler::schedule(schedule_selector(CATextArrowView::ccTimerHide), this, 0.0f, 0, kShowTime, false);
}

void CATextArrowView::hide()
{
    CAScheduler::unschedule(schedule_selector(CATextArrowView::ccTimerHide), this);
    m_pArrowView->setVisible(false);
    setVisible(false);
}

void CATextArrowView::ccTimerHide(float dt)
{
    (void)dt;
    hide();
}

bool CATextArrowView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    const DPoint point = convertTouchToViewSpace(touch);
    const DRect frame = m_pArrowView->getFrame();
    // The image frame grown by kArrowSlop on every side; an arrow at (10, 20, 30, 62) can be
    // grabbed anywhere in (5, 15, 40, 72).
    const DRect grabbable(frame.origin.x - kArrowSlop, frame.origin.y - kArrowSlop,
                          frame.size.width + 2.0f * kArrowSlop, frame.size.height + 2.0f * kArrowSlop);
    if (m_pArrowView->isVisible() && grabbable.containsPoint(point))
    {
        m_bMoving = true;
        return true;
    }
    // Declining the touch after hiding lets it pass on to the views below.
    hide();
    return false;
}

void CATextArrowView::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (m_bMoving)
    {
        // Sends the touch's own point, not the one converted to this view's space.
        CAIMEDispatcher::sharedDispatcher()->dispatchMoveCursorToPoint(touch->getPoint());
    }
}

void CATextArrowView::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    // Ends the drag without touching the hide timer.
    m_bMoving = false;
}

} // namespace CAKit
