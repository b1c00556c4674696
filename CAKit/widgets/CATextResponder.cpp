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

bool isListed(CATextResponder* responder)
{
    const std::vector<CATextResponder*>& list = responders();
    return std::find(list.begin(), list.end(), responder) != list.end();
}

} // namespace

CATextResponder::CATextResponder()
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
    // A reset may destroy or make inputs; walk a copy and skip the gone.
    const std::vector<CATextResponder*> snapshot = responders();
    for (CATextResponder* responder : snapshot)
    {
        if (responder != except && isListed(responder))
        {
            responder->resetEditing();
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
