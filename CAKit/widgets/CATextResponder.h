#ifndef CAKIT_WIDGETS_CATEXTRESPONDER_H
#define CAKIT_WIDGETS_CATEXTRESPONDER_H

#include <vector>

namespace CAKit {

// The editing side every text input shares: a text input inherits it beside
// its view base and is listed, from construction to destruction, in one
// process-wide list, through which an input that starts editing stops every
// other one (resetOtherResponders).
//
// The list is never torn down: text inputs destroyed late in the process's
// exit still find it. Main thread only.
class CATextResponder
{
public:
    virtual ~CATextResponder();

    // Stops editing: the input lets the keyboard go and hides its cursor
    // and selection.
    virtual void resetEditing() = 0;

    // resetEditing on every listed input but except, in list order (one
    // destroyed meanwhile is skipped, one made meanwhile is not reached);
    // then the touch dispatcher has no first responder.
    static void resetOtherResponders(CATextResponder* except);

    // The listed inputs, oldest first.
    static const std::vector<CATextResponder*>& getResponders();

protected:
    CATextResponder();

private:
    CATextResponder(const CATextResponder&) = delete;
    CATextResponder& operator=(const CATextResponder&) = delete;

    // Never given twice: a walk that calls out knows an input by it, since a
    // new input may take the address of one destroyed meanwhile.
    const unsigned long m_uSerial;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTRESPONDER_H
