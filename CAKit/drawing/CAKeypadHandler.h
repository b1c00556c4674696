#ifndef CAKIT_DRAWING_CAKEYPADHANDLER_H
#define CAKIT_DRAWING_CAKEYPADHANDLER_H

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAKeypadDelegate;

// One registration of the keypad dispatcher: the delegate, not owned.
class CAKeypadHandler : public CAObject
{
public:
    // A new autoreleased handler for delegate.
    static CAKeypadHandler* create(CAKeypadDelegate* delegate);

    CAKeypadHandler();
    virtual ~CAKeypadHandler();

    virtual void setDelegate(CAKeypadDelegate* delegate);
    CAKeypadDelegate* getDelegate() const { return m_pDelegate; }

private:
    CAKeypadDelegate* m_pDelegate;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAKEYPADHANDLER_H
