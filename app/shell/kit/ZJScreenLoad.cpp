#include "app/shell/kit/ZJScreenLoad.h"

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

bool ZJScreenLoad::appear(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub, const CommonHttpRequestInfo& request)
{
    takeWithheld(screen);
    schedule(screen, load);
    return showWhileOut(screen, hub, request);
}

bool ZJScreenLoad::appear(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub, const std::string& url,
                          const CommonHttpParams& params)
{
    return appear(screen, load, hub, ZJScreenRequest::post(url, params));
}

bool ZJScreenLoad::appear(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub, const ZJLoadFreshness& freshness)
{
    const bool out = appear(screen, load, hub, freshness.loadRequest());
    if (hub != nullptr && freshness.isBusy())
    {
        hub->show();
    }
    return out;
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

void ZJScreenLoad::cancel(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub, ZJLoadFreshness& freshness)
{
    cancel(screen, load, hub);
    freshness.screenLeft();
}

bool ZJScreenLoad::takeWithheld(CAObject* screen)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager != nullptr && manager->takeWithheldReply(screen);
}

bool ZJScreenLoad::showWhileOut(CAObject* screen, ZJProgressHub* hub, const std::string& url,
                                const CommonHttpParams& params)
{
    return showWhileOut(screen, hub, ZJScreenRequest::post(url, params));
}

bool ZJScreenLoad::showWhileOut(CAObject* screen, ZJProgressHub* hub, const CommonHttpRequestInfo& request)
{
    if (!ZJScreenRequest::isOut(screen, request))
    {
        return false;
    }
    if (hub != nullptr)
    {
        hub->show();
    }
    return true;
}
