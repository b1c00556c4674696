#include "CAKit/widgets/CATextResponder.h"

#include <algorithm>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouchDispatcher.h"

namespace CAKit {

namespace {

// Made once and never freed, for the same reason as the keyboard input
// dispatcher: inputs may go after every static of ours is gone.
std::vector<CATextResponder*>& responders()
{
    static std::vector<CATextResponder*>* s_pResponders = new std::vector<CATextResponder*>();
    return *s_pResponders;
}

unsigned long nextSerial()
{
    static unsigned long s_uLastSerial = 0;
    return ++s_uLastSerial;
}

} // namespace

CATextResponder::CATextResponder()
    : m_uSerial(nextSerial())
{
    responders().push_back(this);
}

CATextResponder::~CATextResponder()
{
    std::vector<CATextResponder*>& list = responders();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
    {
        list.erase(it);
    }
}

const std::vector<CATextResponder*>& CATextResponder::getResponders()
{
    return responders();
}

void CATextResponder::resetOtherResponders(CATextResponder* except)
{
    // A reset may destroy or make inputs; walk a copy and skip the gone. An
    // input is known by its serial: one made meanwhile may sit at the
    // address of one destroyed, and is not reached.
    std::vector<unsigned long> serials;
    for (CATextResponder* responder : responders())
    {
        if (responder != except)
        {
            serials.push_back(responder->m_uSerial);
        }
    }
    for (unsigned long serial : serials)
    {
        const std::vector<CATextResponder*>& list = responders();
        auto it = std::find_if(list.begin(), list.end(),
                               [serial](const CATextResponder* listed) { return listed->m_uSerial == serial; });
        if (it != list.end())
        {
            (*it)->resetEditing();
        }
    }
    if (CAApplication* application = CAApplication::peekApplication())
    {
        if (CATouchDispatcher* dispatcher = application->getTouchDispatcher())
        {
            dispatcher->setFirstResponder(nullptr);
        }
    }
}

} // namespace CAKit
