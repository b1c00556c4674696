#ifndef CAKIT_DRAWING_CAKEYPADDISPATCHER_H
#define CAKIT_DRAWING_CAKEYPADDISPATCHER_H

#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAKeypadHandler.h"

namespace CAKit {

class CAKeypadDelegate;

// The registrations of the objects that want the back and menu keys, one
// handler per registration, in registration order. The application object
// owns the one dispatcher. This host has no such keys, so the dispatcher only
// keeps the registry: additions and removals take effect at once.
class CAKeypadDispatcher : public CAObject
{
public:
    CAKeypadDispatcher();
    virtual ~CAKeypadDispatcher();

    // Null: nothing. While a key is being dispatched the change is deferred.
    void addDelegate(CAKeypadDelegate* delegate);
    void removeDelegate(CAKeypadDelegate* delegate);

    // Appends a new handler for delegate (a delegate added twice has two).
    void addDelegateNow(CAKeypadDelegate* delegate);
    // Removes the first handler of delegate, in registration order.
    void removeDelegateNow(CAKeypadDelegate* delegate);

    // The handlers, in registration order.
    const CAVector<CAKeypadHandler*>& getHandlers() const { return m_vDelegates; }
    // Number of handlers registered for delegate.
    int countHandlersOf(CAKeypadDelegate* delegate) const;

private:
    CAVector<CAKeypadHandler*> m_vDelegates;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    std::vector<CAKeypadDelegate*> m_vHandlersToAdd;
    std::vector<CAKeypadDelegate*> m_vHandlersToRemove;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAKEYPADDISPATCHER_H
