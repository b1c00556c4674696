#ifndef CAKIT_DRAWING_CAKEYPADDELEGATE_H
#define CAKIT_DRAWING_CAKEYPADDELEGATE_H

namespace CAKit {

// Wants the device's back and menu keys. A class takes part by inheriting
// this as a further base and overriding the two operations. The keypad
// dispatcher never owns or deletes a delegate.
class CAKeypadDelegate
{
public:
    // The back key; does nothing here.
    virtual void keyBackClicked() {}
    // The menu key; does nothing here.
    virtual void keyMenuClicked() {}

protected:
    ~CAKeypadDelegate() = default;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAKEYPADDELEGATE_H
