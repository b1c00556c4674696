#include "app/shell/kit/ZJScrollHold.h"

#include "CAKit/widgets/CAScrollView.h"

using namespace CAKit;

void ZJScrollHold::holdAtTop(CAScrollView* view, bool stopMotion)
{
    if (view == nullptr)
    {
        return;
    }
    const DPoint offset = view->getContentOffset();
    if (offset.y >= 0.0f)
    {
        return;
    }
    view->setContentOffset(DPoint(offset.x, 0.0f), false);
    if (stopMotion && view->isDecelerating())
    {
        view->stopDeceleration();
    }
}
