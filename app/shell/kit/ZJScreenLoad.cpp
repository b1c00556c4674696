#include "app/shell/kit/ZJScreenLoad.h"

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

bool ZJScreenLoad::appear(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub, const std::string& url,
                          const CommonHttpParams& params)
{
    takeWithheld(screen);
    schedule(screen, load);
    return showWhileOut(screen, hub, url, params);
}

bool ZJScreenLoad::appear(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub, ZJLoadFreshness& freshness)
{
    freshness.settle(screen);
    return appear(screen, load, hub, freshness.loadUrl(), freshness.loadParams());
}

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

bool ZJScreenLoad::takeWithheld(CAObject* screen)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager != nullptr && manager->takeWithheldReply(screen);
}

bool ZJScreenLoad::showWhileOut(CAObject* screen, ZJProgressHub* hub, const std::string& url,
                                const CommonHttpParams& params)
{
    if (!ZJScreenRequest::isOut(screen, url, params))
    {
        return false;
    }
    if (hub != nullptr)
    {
        hub->show();
    }
    return true;
}
