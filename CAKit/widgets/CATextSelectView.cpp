#include "CAKit/widgets/CATextSelectView.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextToolBarView.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kSelection = {60, 120, 240, 127};
const CAColorRGBA8 kClear = {255, 255, 255, 0};

CAWindow* rootWindow()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getRootWindow() : nullptr;
}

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
    m_pTextViewMask = CAView::createWithColor(kSelection);
    m_pTextViewMask->setVisible(false);
    addSubview(m_pTextViewMask);
    m_pCursorStart = handle("source_material/text_pos_l.png");
    addSubview(m_pCursorStart);
    m_pCursorEnd = handle("source_material/text_pos_r.png");
    addSubview(m_pCursorEnd);
    return true;
}

void CATextSelectView::show(const DRect& rect, CAView* owner, bool showStart, bool showEnd)
{
    CAWindow* window = rootWindow();
    if (getSuperview() != nullptr || window == nullptr)
    {
        return;
    }
    const DExtent size = CAApplication::getApplication()->getWinSize();
    setFrame(DRect(0.0f, 0.0f, size.width, size.height));
    setColor(kClear);
    setTextTag(kTextTag);
    const float bottom = rect.origin.y + rect.size.height;
    if (showStart)
    {
        m_pCursorStart->setFrame(DRect(rect.origin.x - 40.0f, bottom, 40.0f, 64.0f));
        m_pCursorStart->setVisible(true);
    }
    if (showEnd)
    {
        m_pCursorEnd->setFrame(DRect(rect.origin.x + rect.size.width, bottom, 40.0f, 64.0f));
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
    retain();
    resignFirstResponder();
    if (CAView* owner = m_pOwner)
    {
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
    m_iSelectTouch = 0;
    if (m_pCursorStart->isVisible() && grown(m_pCursorStart->getFrame(), kHandleSlop).containsPoint(point))
    {
        m_iSelectTouch = 1;
    }
    else if (m_pCursorEnd->isVisible() && grown(m_pCursorEnd->getFrame(), kHandleSlop).containsPoint(point))
    {
        m_iSelectTouch = 2;
    }
    else if (m_pTextViewMask->getFrame().containsPoint(point))
    {
        CATextToolBarView* menu = CATextToolBarView::create();
        menu->addButton(unicode_to_utf8(L"剪切"), this, callfunc_selector(CATextSelectView::ccCutToClipboard));
        menu->addButton(unicode_to_utf8(L"复制"), this, callfunc_selector(CATextSelectView::ccCopyToClipboard));
        menu->addButton(unicode_to_utf8(L"粘贴"), this, callfunc_selector(CATextSelectView::ccPasteFromClipboard));
        // Its entries act on this overlay, which may have left the window
        // by the time one is chosen.
        menu->holdTarget(this);
        menu->show(nullptr);
    }
    else
    {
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
    if (m_iSelectTouch == 1 || m_iSelectTouch == 2)
    {
        CAIMEDispatcher::sharedDispatcher()->dispatchMoveSelectionHandle(m_iSelectTouch == 1, touch->getPoint());
    }
}

void CATextSelectView::ccCutToClipboard()
{
    close();
    CAIMEDispatcher::sharedDispatcher()->dispatchCutToClipboard();
}

void CATextSelectView::ccCopyToClipboard()
{
    close();
    CAIMEDispatcher::sharedDispatcher()->dispatchCopyToClipboard();
}

void CATextSelectView::ccPasteFromClipboard()
{
    close();
    CAIMEDispatcher::sharedDispatcher()->dispatchPasteFromClipboard();
}

} // namespace CAKit
