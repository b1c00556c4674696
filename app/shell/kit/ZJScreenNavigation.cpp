#include "app/shell/kit/ZJScreenNavigation.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

CANavigationController* ZJScreenNavigation::rootNavigation()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

void ZJScreenNavigation::pushScreen(CAViewController* screen, bool animated)
{
    if (screen == nullptr)
    {
        return;
    }
    if (CANavigationController* navigation = rootNavigation())
    {
        navigation->pushViewController(screen, animated);
    }
    screen->release();
}

bool ZJScreenNavigation::isTopScreen(CAViewController* screen)
{
    CANavigationController* navigation = rootNavigation();
    return screen != nullptr && navigation != nullptr && navigation->getTopViewController() == screen;
}

bool ZJScreenNavigation::popIfTop(CAViewController* screen)
{
    if (!isTopScreen(screen))
    {
        return false;
    }
    rootNavigation()->popViewControllerAnimated(false);
    return true;
}

ZJNavigationBar* ZJScreenNavigation::addBackBar(CAView* parent, const std::string& title)
{
    return ZJNavigationBar::addBackBar(parent, title, rootNavigation());
}
