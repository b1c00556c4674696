#include "app/shell/kit/ZJScreenStay.h"

#include "CAKit/widgets/CAViewController.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJOnceChange.h"

using namespace CAKit;

bool ZJScreenStay::mustStay(const CAObject* screen)
{
    return screen != nullptr && (ZJLoadFreshness::isChangeWaitingFor(screen) || ZJOnceChange::isOutFor(screen));
}

bool ZJScreenStay::navigationControllerShouldRemove(CANavigationController* navigation,
                                                    CAViewController* viewController, CANavigationRemoval way)
{
    (void)navigation;
    (void)way;
    return !mustStay(viewController);
}
