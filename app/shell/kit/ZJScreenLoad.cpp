#include "app/shell/kit/ZJScreenLoad.h"

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

void ZJScreenLoad::schedule(CAObject* screen, SEL_SCHEDULE load)
{
    CAScheduler::schedule(load, screen, 0.0f, 1, kDelay, false);
}

void ZJScreenLoad::cancel(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub)
{
    CAScheduler::unschedule(load, screen);
    if (hub != nullptr)
    {
        hub->hide();
    }
}
