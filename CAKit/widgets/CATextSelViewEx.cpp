/*
 * Keeps the text view's selection overlay. placeHighlights takes the superview's frame, drops the
 * old highlights and adds one tinted view per line rectangle; show then places the two handles
 * from the first and last rectangle, showHighlights hides them, and hide empties and hides
 * everything. A touch within kHandleSlop of a handle is grabbed and dragged through
 * CATextEditing::dragHandle. A touch on a highlight opens the clipboard menu when the owner is a
 * CATextView and passes on. Any other touch is taken and hides the overlay when it ends.
 * m_iSelectTouch carries the grab from touchBegan to touchMoved and touchEnded.
 */
#include "CAKit/widgets/CATextSelViewEx.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/widgets/CATextEditing.h"
#include "CAKit/widgets/CATextToolBarView.h"
#include "CAKit/widgets/CATextView.h"

namespace CAKit {

namespace {

// White at zero alpha, so only the highlights tint the text.
const CAColorRGBA8 kClear = {255, 255, 255, 0};

} // namespace

CATextSelViewEx* CATextSelViewEx::create()
{
    CATextSelViewEx* view = new CATextSelViewEx();
    // On failure the view is released and null is returned; on success it is autoreleased.
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CATextSelViewEx::CATextSelViewEx()
    : m_pCursorStart(nullptr)
    , m_pCursorEnd(nullptr)
    , m_pOwner(nullptr)
    , m_iSelectTouch(0)
{
}

CATextSelViewEx::~CATextSelViewEx()
{
    m_vHighlights.clear();
}

bool CATextSelViewEx::init()
{
    if (!CAControl::init())
    {
        return false;
    }
    // The handles are made once here and reused; show and hide only move them and toggle their
    // visibility.
    m_pCursorStart = CATextEditing::makeHandle(true);
    insertSubview(m_pCursorStart, 65535);
    m_pCursorEnd = CATextEditing::makeHandle(false);
    insertSubview(m_pCursorEnd, 65535);
    return true;
}

void CATextSelViewEx::removeHighlights()
{
    for (CAView* highlight : m_vHighlights)
    {
        highlight->removeFromSuperview();
    }
    m_vHighlights.clear();
}

void CATextSelViewEx::placeHighlights(CAView* owner, const std::vector<DRect>& lineRects)
{
    // Taking the superview's frame lets the line rectangles, which include the content offset in
    // y, be used as they are.
    if (CAView* superview = getSuperview())
    {
        setFrame(superview->getFrame());
    }
    setColor(kClear);
    // Old highlights go first, so a repeated show replaces the selection instead of stacking it.
    removeHighlights();
    for (const DRect& rect : lineRects)
    {
        CAView* highlight = CAView::createWithFrameAndColor(rect, CATextEditing::kSelectionColor);
        addSubview(highlight);
        m_vHighlights.push_back(highlight);
    }
    setVisible(true);
    // touchBegan reads the owner to decide whether a highlight tap opens the menu.
    m_pOwner = owner;
}

void CATextSelViewEx::show(CAView* owner, const std::vector<DRect>& lineRects, float startOffset)
{
    placeHighlights(owner, lineRects);
    // An empty selection keeps the overlay visible but with no handles, and hasSelection then
    // reports false.
    if (lineRects.empty())
    {
        m_pCursorStart->setVisible(false);
        m_pCursorEnd->setVisible(false);
        return;
    }
    const DRect& first = lineRects.front();
    const DRect& last = lineRects.back();
    // For example, a first rectangle at (10, 40) with startOffset 20 anchors the start handle at
    // (10, 60). A last rectangle (10, 80, 50, 20) puts the end handle at its bottom right, (60,
    // 100).
    m_pCursorStart->setFrame(CATextEditing::startHandleFrame(first.origin.x, first.origin.y + startOffset));
    m_pCursorEnd->setFrame(
        CATextEditing::endHandleFrame(last.origin.x + last.size.width, last.origin.y + last.size.height));
    m_pCursorStart->setVisible(true);
    m_pCursorEnd->setVisible(true);
}

void CATextSelViewEx::showHighlights(CAView* owner, const std::vector<DRect>& lineRects)
{
    placeHighlights(owner, lineRects);
    m_pCursorStart->setVisible(false);
    m_pCursorEnd->setVisible(false);
}

void CATextSelViewEx::hide()
{
    removeHighlights();
    m_pCursorStart->setVisible(false);
    m_pCursorEnd->setVisible(false);
    setVisible(false);
}

bool CATextSelViewEx::isPointInSelection(const DPoint& point) const
{
    for (CAView* highlight : m_vHighlights)
    {
        if (highlight->getFrame().containsPoint(point))
        {
            return true;
        }
    }
    return false;
}

bool CATextSelViewEx::isTouchInSelection(CATouch* touch)
{
    return isPointInSelection(convertTouchToViewSpace(touch));
}

bool CATextSelViewEx::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    const DPoint point = convertTouchToViewSpace(touch);
    // A nonzero result means a handle lies under the point within the slop; touchMoved then drags
    // it.
    m_iSelectTouch = CATextEditing::handleUnderPoint(m_pCursorStart, m_pCursorEnd, point, kHandleSlop);
    if (m_iSelectTouch != 0)
    {
        return true;
    }
    if (m_pOwner != nullptr && isPointInSelection(point))
    {
        // Only a CATextView owner gets the menu, but the touch passes on in either case.
        if (CATextView* textView = dynamic_cast<CATextView*>(m_pOwner))
        {
            CATextEditing::makeClipboardMenu(textView, callfunc_selector(CATextView::ccCutToClipboard),
                                             callfunc_selector(CATextView::ccCopyToClipboard),
                                             callfunc_selector(CATextView::ccPasteFromClipboard))
                ->show(textView);
        }
        // The touch is not taken: it goes on to the text view.
        return false;
    }
    // Taking the touch makes touchEnded run, and that hides the overlay.
    return true;
}

void CATextSelViewEx::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    CATextEditing::dragHandle(m_iSelectTouch, touch);
}

void CATextSelViewEx::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    // Hides on release unless the touch grabbed a handle.
    if (m_iSelectTouch != 1 && m_iSelectTouch != 2)
    {
        hide();
    }
}

} // namespace CAKit
