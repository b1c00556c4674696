/*
 * Keeps the process's one tick waiter in a plain static pointer, which is set and read without
 * locking.
 */
#include "CAKit/platform/linux/CATickWaiter.h"

namespace CAKit {

namespace {

CATickWaiter* s_current = nullptr;

} // namespace

CATickWaiter* CATickWaiter::current()
{
    return s_current;
}

void CATickWaiter::setCurrent(CATickWaiter* waiter)
{
    s_current = waiter;
}

} // namespace CAKit
