#include "tests/app/home/HomeScreenTest.h"

#include <cstdlib>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace HomeTests {

ZJHomeViewController* HomeScreenTest::home() const
{
    ZJMainTabBar* tabs = app.tabBar();
    return tabs != nullptr ? dynamic_cast<ZJHomeViewController*>(tabs->getViewControllerAtIndex(0)) : nullptr;
}

ZJCategoryViewController* HomeScreenTest::category() const
{
    ZJMainTabBar* tabs = app.tabBar();
    return tabs != nullptr ? dynamic_cast<ZJCategoryViewController*>(tabs->getViewControllerAtIndex(1)) : nullptr;
}

bool HomeScreenTest::bootHome(bool signedIn)
{
    if (!(signedIn ? app.bootSignedIn() : app.boot()))
    {
        return false;
    }
    return waitForHomeLoad();
}

bool HomeScreenTest::waitForHomeLoad()
{
    return app.runUntil([this] { return home() != nullptr && home()->isLoadEnded(); });
}

bool HomeScreenTest::reloadHome()
{
    if (home() == nullptr)
    {
        return false;
    }
    home()->loadHomeData();
    return waitForHomeLoad();
}

void HomeScreenTest::pullHomeDown()
{
    drag(app, {DPoint(320, 560), DPoint(320, 1030)}, 24);
}

void HomeScreenTest::selectTab(unsigned int index)
{
    if (ZJMainTabBar* tabs = app.tabBar())
    {
        tabs->selectViewControllerAtIndex(index);
    }
    app.settle(3);
}

void HomeScreenTest::backToTabs()
{
    if (CANavigationController* navigation = app.navigation())
    {
        navigation->popToRootViewControllerAnimated(false);
    }
    app.settle(3);
}

bool HomeScreenTest::waitForPictures(CAView* root, int maxTicks)
{
    return app.runUntil(
        [root] {
            for (CommonUrlImageView* picture : findAllViewsByClass<CommonUrlImageView>(root))
            {
                if (!picture->getUrl().empty() && picture->getPlaceholder() != nullptr &&
                    picture->getPlaceholder()->isVisible())
                {
                    return false;
                }
            }
            return true;
        },
        maxTicks);
}

CACapturedFrame HomeScreenTest::drawn()
{
    CACapturedFrame frame;
    if (CAApplication* application = app.app())
    {
        application->requestRedraw();
        app.tick();
        EXPECT_TRUE(app.capture(frame));
    }
    return frame;
}

CAColorRGBA8 HomeScreenTest::pixelAt(const CACapturedFrame& frame, const DPoint& point)
{
    return frame.pixelAt(app.toPixelX(point.x), app.toPixelY(point.y));
}

CAColorRGBA8 HomeScreenTest::pictureColour(const std::string& path)
{
    const DemoShop::Colour c = DemoShop::pictureColour(path);
    return CAColorRGBA8{c.r, c.g, c.b, 255};
}

bool HomeScreenTest::near(const CAColorRGBA8& a, const CAColorRGBA8& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int HomeScreenTest::toastsWith(const std::string& text) const
{
    int n = 0;
    for (ZJToastView* toast : toastsIn())
    {
        n += toast->getText() == text ? 1 : 0;
    }
    return n;
}

bool HomeScreenTest::toastIn(CAView* view, const std::string& text) const
{
    for (ZJToastView* toast : toastsIn(view))
    {
        if (toast->getText() == text)
        {
            return true;
        }
    }
    return false;
}

} // namespace HomeTests
