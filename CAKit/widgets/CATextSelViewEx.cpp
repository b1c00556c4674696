#include "CAKit/widgets/CATextSelViewEx.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextToolBarView.h"
#include "CAKit/widgets/CATextView.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kSelection = {60, 120, 240, 127};
const CAColorRGBA8 kClear = {255, 255, 255, 0};

DRect grown(const DRect& rect, float by)
{
    return DRect(rect.origin.x - by, rect.origin.y - by, rect.size.width + 2.0f * by, rect.size.height + 2.0f * by);
}

CAImageView* handle(const char* image)
{
    CAImageView* view = CAImageView::createWithImage(CAImage::create(image));
    if (view == nullptr)
    {
        view = CAImageView::create();
    }
    view->setVisible(false);
    return view;
}

} // namespace

CATextSelViewEx* CATextSelViewEx::create()
{
    CATextSelViewEx* view = new CATextSelViewEx();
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
    m_pCursorStart = handle("source_material/text_pos_l.png");
    insertSubview(m_pCursorStart, 65535);
    m_pCursorEnd = handle("source_material/text_pos_r.png");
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
    if (CAView* superview = getSuperview())
    {
        setFrame(superview->getFrame());
    }
    setColor(kClear);
    removeHighlights();
    for (const DRect& rect : lineRects)
    {
        CAView* highlight = CAView::createWithFrameAndColor(rect, kSelection);
        addSubview(highlight);
        m_vHighlights.push_back(highlight);
    }
    setVisible(true);
    m_pOwner = owner;
}

void CATextSelViewEx::show(CAView* owner, const std::vector<DRect>& lineRects, float startOffset)
{
    placeHighlights(owner, lineRects);
    if (lineRects.empty())
    {
        m_pCursorStart->setVisible(false);
        m_pCursorEnd->setVisible(false);
        return;
    }
    const DRect& first = lineRects.front();
    const DRect& last = lineRects.back();
    m_pCursorStart->setFrame(DRect(first.origin.x - 40.0f, first.origin.y + startOffset, 40.0f, 64.0f));
    m_pCursorEnd->setFrame(DRect(last.origin.x + last.size.width, last.origin.y + last.size.height, 40.0f, 64.0f));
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
    m_iSelectTouch = 0;
    if (m_pCursorStart->isVisible() && grown(m_pCursorStart->getFrame(), kHandleSlop).containsPoint(point))
    {
        m_iSelectTouch = 1;
        return true;
    }
    if (m_pCursorEnd->isVisible() && grown(m_pCursorEnd->getFrame(), kHandleSlop).containsPoint(point))
    {
        m_iSelectTouch = 2;
        return true;
    }
    if (m_pOwner != nullptr && isPointInSelection(point))
    {
        if (CATextView* textView = dynamic_cast<CATextView*>(m_pOwner))
        {
            CATextToolBarView* menu = CATextToolBarView::create();
            menu->addButton(unicode_to_utf8(L"剪切"), textView, callfunc_selector(CATextView::ccCutToClipboard));
            menu->addButton(unicode_to_utf8(L"复制"), textView, callfunc_selector(CATextView::ccCopyToClipboard));
            menu->addButton(unicode_to_utf8(L"粘贴"), textView, callfunc_selector(CATextView::ccPasteFromClipboard));
            menu->show(textView);
        }
        // The touch is not taken: it goes on to the text view.
        return false;
    }
    return true;
}

void CATextSelViewEx::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (m_iSelectTouch == 1 || m_iSelectTouch == 2)
    {
        CAIMEDispatcher::sharedDispatcher()->dispatchMoveSelectionHandle(m_iSelectTouch == 1, touch->getPoint());
    }
}

void CATextSelViewEx::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    if (m_iSelectTouch != 1 && m_iSelectTouch != 2)
    {
        hide();
    }
}

} // namespace CAKit
