/*
 * Keeps the list of keyboard receivers and the one that is current, and turns the keyboard
 * bridge's calls into receiver callbacks. The bridge entry points funnel into the dispatch
 * methods, which do nothing while no receiver is current. Attach, detach, height and hide copy the
 * current pointer and its serial into locals before calling out. Afterwards they check the serial
 * against the list or the current slot, because a callback may detach or destroy the receiver.
 * Serials come from a counter bumped once per listing, so a new receiver at a reused address does
 * not match an old serial.
 */
#include "CAKit/widgets/CAIMEDispatcher.h"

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
    , m_uCurrentSerial(0)
    , m_uLastSerial(0)
{
    // Installing here lets the keyboard bridge reach the dispatcher from its first use, before any
    // attach.
    installOnGLView();
}

CAIMEDispatcher::~CAIMEDispatcher()
{
}

void CAIMEDispatcher::installOnGLView()
{
    // With no live GL view nothing is installed; the next successful attach tries again.
    if (CCEGLView* view = CCEGLView::liveEGLView())
    {
        view->setKeyboardDelegate(this);
    }
}

unsigned long CAIMEDispatcher::serialOf(CAIMEDelegate* receiver) const
{
    // The first listing pre-increments the counter from 0, so serials start at 1 and 0 is free to
    // mean not listed.
    if (receiver == nullptr)
    {
        return 0;
    }
    for (const Listed& listed : m_receivers)
    {
        if (listed.receiver == receiver)
        {
            return listed.serial;
        }
    }
    return 0;
}

bool CAIMEDispatcher::isStillListed(unsigned long serial) const
{
    // 0 is the marker for no current receiver and never belongs to a listed one.
    if (serial == 0)
    {
        return false;
    }
    for (const Listed& listed : m_receivers)
    {
        if (listed.serial == serial)
        {
            return true;
        }
    }
    return false;
}

bool CAIMEDispatcher::isStillCurrent(unsigned long serial) const
{
    // Serials are compared, not pointers, so a receiver made at a destroyed one's address never
    // counts as current.
    return serial != 0 && m_uCurrentSerial == serial;
}

bool CAIMEDispatcher::isListed(CAIMEDelegate* delegate) const
{
    return serialOf(delegate) != 0;
}

void CAIMEDispatcher::addDelegate(CAIMEDelegate* delegate)
{
    // Duplicates are ignored, so each receiver has exactly one entry and one serial.
    if (delegate == nullptr || isListed(delegate))
    {
        return;
    }
    // New entries go to the front; after three listings the next receiver gets serial 4.
    m_receivers.insert(m_receivers.begin(), Listed{delegate, ++m_uLastSerial});
}

void CAIMEDispatcher::removeDelegate(CAIMEDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    for (std::vector<Listed>::iterator it = m_receivers.begin(); it != m_receivers.end(); ++it)
    {
        if (it->receiver != delegate)
        {
            continue;
        }
        // The destructor of CAIMEDelegate calls here, so nothing is called on the receiver; the
        // fields are cleared.
        if (m_uCurrentSerial == it->serial)
        {
            m_pCurrent = nullptr;
            m_uCurrentSerial = 0;
        }
        // erase invalidates it, so the loop must end here; with no duplicates there is nothing
        // more to find.
        m_receivers.erase(it);
        return;
    }
}

void CAIMEDispatcher::detachCurrent()
{
    CAIMEDelegate* receiver = m_pCurrent;
    const unsigned long serial = m_uCurrentSerial;
    if (receiver == nullptr)
    {
        return;
    }
    // Called while the receiver is still current, so it hears its height drop to 0 while it is
    // still attached.
    receiver->keyboardHeightChanged(0);
    // Cleared only if the callback left the same receiver current; one it attached meanwhile must
    // stay.
    if (isStillCurrent(serial))
    {
        m_pCurrent = nullptr;
        m_uCurrentSerial = 0;
    }
    // A receiver destroyed by its own callback has left the list.
    if (isStillListed(serial))
    {
        receiver->didDetachWithIME();
    }
}

bool CAIMEDispatcher::attachDelegateWithIME(CAIMEDelegate* delegate)
{
    // Null and unlisted receivers give serial 0 and are refused before any call is made on them.
    const unsigned long serial = serialOf(delegate);
    if (serial == 0)
    {
        return false;
    }
    // Asked first, also when it is current already.
    if (!delegate->canAttachWithIME() || !isStillListed(serial))
    {
        return false;
    }
    // Detaching the old receiver runs its callbacks, even when it is this same receiver, and they
    // may destroy this one; hence the re-check.
    if (m_pCurrent != nullptr)
    {
        detachCurrent();
        if (!isStillListed(serial))
        {
            return false;
        }
    }
    // Set before didAttachWithIME, so the receiver is already current while it hears it.
    m_pCurrent = delegate;
    m_uCurrentSerial = serial;
    // Retries the install, so a GL view made after the dispatcher also reports to it.
    installOnGLView();
    delegate->didAttachWithIME();
    return true;
}

bool CAIMEDispatcher::detachDelegateWithIME(CAIMEDelegate* delegate)
{
    // Only the current receiver may detach; any other gets false with no call made.
    if (delegate == nullptr || delegate != m_pCurrent)
    {
        return false;
    }
    const unsigned long serial = m_uCurrentSerial;
    // canDetachWithIME may itself detach or destroy the receiver; the serial check catches both.
    if (!delegate->canDetachWithIME() || !isStillCurrent(serial))
    {
        return false;
    }
    detachCurrent();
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
    // Copied before the calls so the receiver can be told apart from one listed later at its
    // address.
    CAIMEDelegate* receiver = m_pCurrent;
    const unsigned long serial = m_uCurrentSerial;
    if (receiver == nullptr)
    {
        return;
    }
    // didAttachWithIME is repeated on every height report, without a new attach, so receivers must
    // accept it more than once.
    receiver->didAttachWithIME();
    // Only listing is checked: a receiver that detached itself in didAttachWithIME but still lives
    // still hears the height.
    if (isStillListed(serial))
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
    const unsigned long serial = m_uCurrentSerial;
    if (receiver == nullptr)
    {
        return;
    }
    // keyboardWillHide comes first; the receiver may detach or destroy itself inside it.
    receiver->keyboardWillHide(info);
    // The keyboard going away takes the receiver's keyboard state with it,
    // but the receiver stays current.
    if (!isStillCurrent(serial) || !receiver->canDetachWithIME() || !isStillCurrent(serial))
    {
        return; // it went while answering
    }
    // Current is left unchanged here, unlike detachCurrent.
    receiver->keyboardHeightChanged(0);
    if (isStillListed(serial))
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

// The bridge entry points forward unchanged; the null and length checks live in the dispatch
// methods.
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
    // A local, passed by non-const reference, so a receiver may change it but the changes end with
    // this call.
    CAIMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = duration;
    // There is no default case, so any other kind is dropped.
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
