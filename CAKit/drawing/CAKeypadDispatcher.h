#ifndef CAKIT_DRAWING_CAKEYPADDISPATCHER_H
#define CAKIT_DRAWING_CAKEYPADDISPATCHER_H

#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAKeypadHandler.h"

namespace CAKit {

class CAKeypadDelegate;

// The two keys a host may deliver.
enum CAKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

// The registrations of the objects that want the back and menu keys, one
// handler per registration, in registration order. The application object
// owns the one dispatcher; the window host hands it the back key (Escape,
// AC Back) and the menu key.
//
// A key goes to every registered delegate in registration order. What the
// delegates change while it is on its way waits until it has been handed to
// all of them: a delegate added meanwhile hears the next key, not this one.
// A delegate removed meanwhile (a screen freed by another delegate's back
// key, say) is never called again: its handler forgets it at once and goes
// once the dispatch is over.
class CAKeypadDispatcher : public CAObject
{
public:
    CAKeypadDispatcher();
    virtual ~CAKeypadDispatcher();

    // Null: nothing. While a key is being dispatched the change is deferred
    // (see above).
    void addDelegate(CAKeypadDelegate* delegate);
    void removeDelegate(CAKeypadDelegate* delegate);

    // Hands the key to the delegates (keyBackClicked or keyMenuClicked);
    // false for any other type. A delegate may dispatch again from inside.
    bool dispatchKeypadMSG(CAKeypadMSGType type);
    bool isDispatching() const { return m_iDispatching > 0; }

    // Appends a new handler for delegate (a delegate added twice has two).
    void addDelegateNow(CAKeypadDelegate* delegate);
    // Removes the first handler of delegate, in registration order.
    void removeDelegateNow(CAKeypadDelegate* delegate);

    // The handlers, in registration order.
    const CAVector<CAKeypadHandler*>& getHandlers() const { return m_vDelegates; }
    // Number of registrations of delegate: its handlers, and during a
    // dispatch its additions still waiting. Removing it that many times
    // takes it off for good.
    int countHandlersOf(CAKeypadDelegate* delegate) const;

private:
    // After the outermost dispatch: the waiting additions, then the
    // handlers whose delegates were removed.
    void applyDeferredChanges();

    CAVector<CAKeypadHandler*> m_vDelegates;
    int m_iDispatching;
    bool m_bToAdd;
    bool m_bToRemove;
    std::vector<CAKeypadDelegate*> m_vHandlersToAdd;
    std::vector<CAKeypadDelegate*> m_vHandlersToRemove;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAKEYPADDISPATCHER_H
