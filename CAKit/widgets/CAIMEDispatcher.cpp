#include "CAKit/widgets/CAIMEDispatcher.h"

#include <algorithm>

#include "CAKit/platform/linux/CCEGLView.h"

namespace CAKit {

CAIMEDispatcher* CAIMEDispatcher::sharedDispatcher()
{
    // Made once and never freed: text inputs may be destroyed by other
    // static objects' teardown at exit, after any static of ours is gone.
    static CAIMEDispatcher* s_pDispatcher = new CAIMEDispatcher();
    return s_pDispatcher;
}

CAIMEDispatcher::CAIMEDispatcher()
    : m_pCurrent(nullptr)
{
    installOnGLView();
}

CAIMEDispatcher::~CAIMEDispatcher()
{
}

void CAIMEDispatcher::installOnGLView()
{
    if (CCEGLView* view = CCEGLView::liveEGLView())
    {
        view->setKeyboardDelegate(this);
    }
}

bool CAIMEDispatcher::isListed(CAIMEDelegate* delegate) const
{
    return delegate != nullptr && std::find(m_receivers.begin(), m_receivers.end(), delegate) != m_receivers.end();
}

void CAIMEDispatcher::addDelegate(CAIMEDelegate* delegate)
{
    if (delegate == nullptr || isListed(delegate))
    {
        return;
    }
    m_receivers.insert(m_receivers.begin(), delegate);
}

void CAIMEDispatcher::removeDelegate(CAIMEDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    auto it = std::find(m_receivers.begin(), m_receivers.end(), delegate);
    if (it == m_receivers.end())
    {
        return;
    }
    m_receivers.erase(it);
    if (m_pCurrent == delegate)
    {
        m_pCurrent = nullptr;
    }
}

void CAIMEDispatcher::detachCurrent(CAIMEDelegate* receiver)
{
    receiver->keyboardHeightChanged(0);
    if (m_pCurrent == receiver)
    {
        m_pCurrent = nullptr;
    }
    // A receiver destroyed by its own callback has left the list.
    if (isListed(receiver))
    {
        receiver->didDetachWithIME();
    }
}

bool CAIMEDispatcher::attachDelegateWithIME(CAIMEDelegate* delegate)
{
    if (!isListed(delegate))
    {
        return false;
    }
    // Asked first, also when it is current already.
    if (!delegate->canAttachWithIME() || !isListed(delegate))
    {
        return false;
    }
    if (m_pCurrent != nullptr)
    {
        detachCurrent(m_pCurrent);
        if (!isListed(delegate))
        {
            return false;
        }
    }
    m_pCurrent = delegate;
    installOnGLView();
    delegate->didAttachWithIME();
    return true;
}

bool CAIMEDispatcher::detachDelegateWithIME(CAIMEDelegate* delegate)
{
    if (delegate == nullptr || delegate != m_pCurrent)
    {
        return false;
    }
    if (!delegate->canDetachWithIME() || delegate != m_pCurrent)
    {
        return false;
    }
    detachCurrent(delegate);
    return true;
}

void CAIMEDispatcher::dispatchInsertText(const char* text, int len)
{
    if (m_pCurrent == nullptr || text == nullptr || len <= 0)
    {
        return;
    }
    m_pCurrent->insertText(text, len);
}

void CAIMEDispatcher::dispatchSetMarkedText(const char* text, int len)
{
    if (m_pCurrent == nullptr || text == nullptr)
    {
        return;
    }
    m_pCurrent->setMarkedText(text, len);
}

void CAIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->deleteBackward();
    }
}

void CAIMEDispatcher::dispatchKeyboardHeight(int height)
{
    CAIMEDelegate* receiver = m_pCurrent;
    if (receiver == nullptr)
    {
        return;
    }
    receiver->didAttachWithIME();
    if (isListed(receiver))
    {
        receiver->keyboardHeightChanged(height);
    }
}

void CAIMEDispatcher::dispatchMoveSelectionHandle(bool start, const DPoint& point)
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->moveSelectionHandle(start, point);
    }
}

void CAIMEDispatcher::dispatchMoveCursorToPoint(const DPoint& point)
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->moveCursorToPoint(point);
    }
}

void CAIMEDispatcher::dispatchCopyToClipboard()
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->copyToClipboard();
    }
}

void CAIMEDispatcher::dispatchCutToClipboard()
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->cutToClipboard();
    }
}

void CAIMEDispatcher::dispatchPasteFromClipboard()
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->pasteFromClipboard();
    }
}

void CAIMEDispatcher::dispatchKeyboardWillShow(CAIMEKeyboardNotificationInfo& info)
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->keyboardWillShow(info);
    }
}

void CAIMEDispatcher::dispatchKeyboardDidShow(CAIMEKeyboardNotificationInfo& info)
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->keyboardDidShow(info);
    }
}

void CAIMEDispatcher::dispatchKeyboardWillHide(CAIMEKeyboardNotificationInfo& info)
{
    CAIMEDelegate* receiver = m_pCurrent;
    if (receiver == nullptr)
    {
        return;
    }
    receiver->keyboardWillHide(info);
    // The keyboard going away takes the receiver's keyboard state with it,
    // but the receiver stays current.
    if (m_pCurrent != receiver || !receiver->canDetachWithIME())
    {
        return;
    }
    if (m_pCurrent != receiver)
    {
        return; // it went while answering
    }
    receiver->keyboardHeightChanged(0);
    if (isListed(receiver))
    {
        receiver->didDetachWithIME();
    }
}

void CAIMEDispatcher::dispatchKeyboardDidHide(CAIMEKeyboardNotificationInfo& info)
{
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->keyboardDidHide(info);
    }
}

void CAIMEDispatcher::keyboardInsertText(const char* text, int len)
{
    dispatchInsertText(text, len);
}

void CAIMEDispatcher::keyboardSetMarkedText(const char* text, int len)
{
    dispatchSetMarkedText(text, len);
}

void CAIMEDispatcher::keyboardDeleteBackward()
{
    dispatchDeleteBackward();
}

void CAIMEDispatcher::keyboardWillShowHeight(int heightPixels)
{
    dispatchKeyboardHeight(heightPixels);
}

void CAIMEDispatcher::keyboardNotice(CAKeyboardNotice kind, const DRect& begin, const DRect& end, float duration)
{
    CAIMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = duration;
    switch (kind)
    {
    case CAKeyboardNotice::WillShow:
        dispatchKeyboardWillShow(info);
        break;
    case CAKeyboardNotice::DidShow:
        dispatchKeyboardDidShow(info);
        break;
    case CAKeyboardNotice::WillHide:
        dispatchKeyboardWillHide(info);
        break;
    case CAKeyboardNotice::DidHide:
        dispatchKeyboardDidHide(info);
        break;
    }
}

} // namespace CAKit
