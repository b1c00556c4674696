#include "app/shell/startup/ZJMainTabBar.h"

#include <string>

#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarItem.h"
#include "app/cart/ZJShoppingCartViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/common/ZJSearchHistory.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/mine/ZJMineViewController.h"
#include "app/shell/startup/RootWindow.h"

using namespace CAKit;

namespace {

const int kTabCount = 4;

const std::string g_tabTitles[kTabCount] = {
    unicode_to_utf8(L"首页"),
    unicode_to_utf8(L"分类"),
    unicode_to_utf8(L"购物车"),
    unicode_to_utf8(L"我的"),
};

const char* const g_tabNormalImages[kTabCount] = {
    "zj/tab_home_normal.png",
    "zj/tab_category_normal.png",
    "zj/tab_shopcart_normal.png",
    "zj/tab_mine_normal.png",
};

const char* const g_tabSelectedImages[kTabCount] = {
    "zj/tab_home_selected.png",
    "zj/tab_category_selected.png",
    "zj/tab_shopcart_selected.png",
    "zj/tab_mine_selected.png",
};

CAViewController* newTabScreen(int index)
{
    switch (index)
    {
    case 0:
        return new ZJHomeViewController();
    case 1:
        return new ZJCategoryViewController();
    case 2:
        return new ZJShoppingCartViewController();
    default:
        return new ZJMineViewController();
    }
}

} // namespace

ZJMainTabBar::ZJMainTabBar()
{
}

ZJMainTabBar::~ZJMainTabBar()
{
}

void ZJMainTabBar::viewDidLoad()
{
    CATabBarController::viewDidLoad();
}

void ZJMainTabBar::viewDidUnload()
{
    CATabBarController::viewDidUnload();
}

void setupMainWindow(RootWindow* window)
{
    // Failures show later, when files are written there.
    CCFileUtils* files = CCFileUtils::getInstance();
    files->createDirectory(files->getWritablePath().c_str());
    files->createDirectory((files->getWritablePath() + "image/").c_str());
    files->createDirectory((files->getWritablePath() + "datacache/").c_str());

    // Before any screen is made.
    loadSearchHistory();
    loadMemberData();

    CAVector<CAViewController*> screens;
    for (int i = 0; i < kTabCount; ++i)
    {
        CAViewController* screen = newTabScreen(i);
        screen->init();
        screen->setTabBarItem(CATabBarItem::create(g_tabTitles[i], CAImage::create(g_tabNormalImages[i]),
                                                   CAImage::create(g_tabSelectedImages[i])));
        screens.pushBack(screen);
        screen->release();
    }

    ZJMainTabBar* tabs = new ZJMainTabBar();
    tabs->initWithViewControllers(screens, 1);
    tabs->setTabBarSelectedBackgroundColor(CAColorRGBA8{0, 0, 0, 255});
    tabs->setTabBarBackgroundColor(CAColorRGBA8{0, 0, 0, 255});
    tabs->setTabBarTitleColorForNormal(CAColorRGBA8{255, 255, 255, 255});
    tabs->setTabBarTitleColorForSelected(CAColorRGBA8{255, 86, 83, 255});
    tabs->setScrollEnabled(false);

    CANavigationController* navigation = new CANavigationController();
    navigation->initWithRootViewController(tabs);
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);

    navigation->release();
    tabs->release();
}
