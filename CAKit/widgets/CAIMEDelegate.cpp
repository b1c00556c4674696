/*
 * Ties each receiver's lifetime to the shared dispatcher's list. Attach and detach requests go
 * through the dispatcher, which decides and makes the callbacks.
 */
#include "CAKit/widgets/CAIMEDelegate.h"

#include "CAKit/widgets/CAIMEDispatcher.h"

namespace CAKit {

CAIMEDelegate::CAIMEDelegate()
{
    CAIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

CAIMEDelegate::~CAIMEDelegate()
{
    CAIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool CAIMEDelegate::attachWithIME()
{
    return CAIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CAIMEDelegate::detachWithIME()
{
    return CAIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

} // namespace CAKit
