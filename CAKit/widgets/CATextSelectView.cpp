/*
 * Shows and removes the text field's full-window selection overlay. show sizes the overlay to the
 * window, places the highlight and the handles asked for, drops any other tagged overlay from the
 * root window, adds itself and takes first responder. close undoes this and hands first responder
 * back to the owner; closeFor drops an owner's overlay without that hand-back. A touch on a handle
 * is grabbed and dragged, a touch on the highlight opens a clipboard menu, and any other touch
 * closes the overlay. Each menu action closes the overlay before the keyboard input dispatcher
 * cuts, copies or pastes.
 */
#include "CAKit/widgets/CATextSelectView.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextEditing.h"
#include "CAKit/widgets/CATextToolBarView.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kClear = {255, 255, 255, 0};

CAWindow* rootWindow()
{
    CAApplication* app = CAApplication::peekApplication();
    // Null when no application exists yet.
    return app ? app->getRootWindow() : nullptr;
}

} // namespace

CATextSelectView* CATextSelectView::create()
{
    CATextSelectView* view = new CATextSelectView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CATextSelectView::CATextSelectView()
    : m_pCursorStart(nullptr)
    , m_pCursorEnd(nullptr)
    , m_pTextViewMask(nullptr)
    , m_pOwner(nullptr)
    , m_iSelectTouch(0)
{
}

CATextSelectView::~CATextSelectView()
{
}

bool CATextSelectView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    m_pTextViewMask = CAView::createWithColor(CATextEditing::kSelectionColor);
    m_pTextViewMask->setVisible(false);
    addSubview(m_pTextViewMask);
    m_pCursorStart = CATextEditing::makeHandle(true);
    addSubview(m_pCursorStart);
    m_pCursorEnd = CATextEditing::makeHandle(false);
    addSubview(m_pCursorEnd);
    return true;
}

void CATextSelectView::show(const DRect& rect, CAView* owner, bool showStart, bool showEnd)
{
    CAWindow* window = rootWindow();
    // A second show while the overlay is in a window does nothing until close removes it.
    if (getSuperview() != nullptr || window == nullptr)
    {
        return;
    }
    const DExtent size = CAApplication::getApplication()->getWinSize();
    // Covering the whole window lets a touch anywhere outside the highlight reach this view and
    // close it.
    setFrame(DRect(0.0f, 0.0f, size.width, size.height));
    setColor(kClear);
    setTextTag(kTextTag);
    // Both handles hang from the bottom edge: a rect (30, 100, 80, 24) puts the start handle at
    // (30, 124) and the end handle at (110, 124). A handle not asked for is left as it was.
    const float bottom = rect.origin.y + rect.size.height;
    if (showStart)
    {
        m_pCursorStart->setFrame(CATextEditing::startHandleFrame(rect.origin.x, bottom));
        m_pCursorStart->setVisible(true);
    }
    if (showEnd)
    {
        m_pCursorEnd->setFrame(CATextEditing::endHandleFrame(rect.origin.x + rect.size.width, bottom));
        m_pCursorEnd->setVisible(true);
    }
    m_pTextViewMask->setFrame(rect);
    m_pTextViewMask->setVisible(true);

    // At most one overlay: an earlier one goes without further ado.
    CAVector<CAView*> subviews(window->getSubviews());
    for (CAView* view : subviews)
    {
        if (view != this && view->getTextTag() == kTextTag)
        {
            view->removeFromSuperview();
        }
    }
    window->addSubview(this);
    becomeFirstResponder();
    m_pOwner = owner;
}

void CATextSelectView::close()
{
    // The retain keeps the overlay alive while it leaves the window, whose reference may be the
    // last one.
    retain();
    resignFirstResponder();
    if (CAView* owner = m_pOwner)
    {
        // The owner is cleared before it takes first responder, so a second close does not hand it
        // back again.
        m_pOwner = nullptr;
        owner->becomeFirstResponder();
    }
    removeFromSuperview();
    if (CAApplication* app = CAApplication::peekApplication())
    {
        app->requestRedraw();
    }
    release();
}

CATextSelectView* CATextSelectView::getShowing()
{
    CAWindow* window = rootWindow();
    // Null when the tagged subview is missing or is not an overlay.
    return window ? dynamic_cast<CATextSelectView*>(window->getSubviewByTextTag(kTextTag)) : nullptr;
}

void CATextSelectView::hide()
{
    if (CATextSelectView* overlay = getShowing())
    {
        overlay->close();
    }
}

void CATextSelectView::closeFor(CAView* owner)
{
    CAWindow* window = rootWindow();
    if (window == nullptr || owner == nullptr)
    {
        return;
    }
    CAVector<CAView*> subviews(window->getSubviews());
    for (CAView* view : subviews)
    {
        CATextSelectView* overlay = dynamic_cast<CATextSelectView*>(view);
        if (overlay == nullptr || overlay->m_pOwner != owner)
        {
            continue;
        }
        // The owner is cleared first so that nothing later hands first responder to a view that is
        // going; the retain spans the removal.
        overlay->retain();
        overlay->m_pOwner = nullptr;
        CATextToolBarView::closeMenusOf(overlay);
        overlay->resignFirstResponder();
        overlay->removeFromSuperview();
        overlay->release();
    }
}

bool CATextSelectView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    const DPoint point = convertTouchToViewSpace(touch);
    m_iSelectTouch = CATextEditing::handleUnderPoint(m_pCursorStart, m_pCursorEnd, point, kHandleSlop);
    if (m_iSelectTouch != 0)
    {
        // A handle is grabbed: touchMoved drags it.
        return true;
    }
    if (m_pTextViewMask->getFrame().containsPoint(point))
    {
        CATextToolBarView* menu =
            CATextEditing::makeClipboardMenu(this, callfunc_selector(CATextSelectView::ccCutToClipboard),
                                             callfunc_selector(CATextSelectView::ccCopyToClipboard),
                                             callfunc_selector(CATextSelectView::ccPasteFromClipboard));
        // Its entries act on this overlay, which may have left the window
        // by the time one is chosen.
        menu->holdTarget(this);
        menu->show(nullptr);
    }
    else
    {
        // The retain keeps the overlay alive through close. If resigning is refused, the overlay
        // takes first responder again and stays open.
        retain();
        if (resignFirstResponder())
        {
            close();
        }
        else
        {
            becomeFirstResponder();
        }
        release();
    }
    return true;
}

void CATextSelectView::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    CATextEditing::dragHandle(m_iSelectTouch, touch);
}

void CATextSelectView::ccCutToClipboard()
{
    // Closing first hands first responder back to the field before the dispatcher sends the cut.
    close();
    CAIMEDispatcher::sharedDispatcher()->dispatchCutToClipboard();
}

void CATextSelectView::ccCopyToClipboard()
{
    // The same order as cut: the overlay closes, then the dispatcher copies.
    close();
    CAIMEDispatcher::sharedDispatcher()->dispatchCopyToClipboard();
}

void CATextSelectView::ccPasteFromClipboard()
{
    // The same order: the overlay closes, then the dispatcher pastes.
    close();
    CAIMEDispatcher::sharedDispatcher()->dispatchPasteFromClipboard();
}

} // namespace CAKit
