/*
 * Holds one registration's delegate pointer without owning it; the dispatcher calls
 * setDelegate(nullptr) to mark a registration removed mid-dispatch.
 */
#include "CAKit/drawing/CAKeypadHandler.h"

namespace CAKit {

CAKeypadHandler* CAKeypadHandler::create(CAKeypadDelegate* delegate)
{
    CAKeypadHandler* handler = new CAKeypadHandler();
    handler->setDelegate(delegate);
    handler->autorelease();
    return handler;
}

CAKeypadHandler::CAKeypadHandler()
    : m_pDelegate(nullptr)
{
}

CAKeypadHandler::~CAKeypadHandler()
{
}

void CAKeypadHandler::setDelegate(CAKeypadDelegate* delegate)
{
    m_pDelegate = delegate;
}

} // namespace CAKit
