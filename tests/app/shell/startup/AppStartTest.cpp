// The app's start-up as zjmall runs it: AppDelegate and AppController on the
// headless host, the root window with its folders, stored member and search
// history, the four tabs, the window's life (minimise, restore) and the
// whole run of the host ending with status 0.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CATabBar.h"
#include "app/cart/ZJShoppingCartViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/common/ZJSearchHistory.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/mine/ZJMineViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"
#include "app/shell/startup/RootViewController.h"
#include "app/shell/startup/RootWindow.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitEnv.h"
#include "tests/support/TestKitPlatform.h"
#include "tests/support/TestKitScreens.h"
#include "tests/app/shell/ScriptedAppDelegate.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const CAColorRGBA8 kBlack{0, 0, 0, 255};
const CAColorRGBA8 kWhite{255, 255, 255, 255};
const CAColorRGBA8 kSelectedTitle{255, 86, 83, 255};

bool isPrivateFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
}

// Pixels in the rectangle (frame pixels) within tolerance of colour.
int countNear(const CACapturedFrame& frame, const DRect& r, const CAColorRGBA8& colour, int tolerance = 24)
{
    int n = 0;
    for (int y = static_cast<int>(r.origin.y); y < static_cast<int>(r.origin.y + r.size.height); ++y)
    {
        for (int x = static_cast<int>(r.origin.x); x < static_cast<int>(r.origin.x + r.size.width); ++x)
        {
            const CAColorRGBA8 p = frame.pixelAt(x, y);
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance)
            {
                ++n;
            }
        }
    }
    return n;
}

// Rows in which the window's last pixel column differs from the one beside
// it (by more than tolerance in a channel).
int rowsWhereTheLastColumnDiffers(const CACapturedFrame& frame, int tolerance = 8)
{
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
    {
        const CAColorRGBA8 last = frame.pixelAt(frame.width - 1, y);
        const CAColorRGBA8 beside = frame.pixelAt(frame.width - 2, y);
        n += std::abs(last.r - beside.r) > tolerance || std::abs(last.g - beside.g) > tolerance ||
                     std::abs(last.b - beside.b) > tolerance
                 ? 1
                 : 0;
    }
    return n;
}

class AppStart : public ::testing::Test
{
protected:
    ScreenApp app;
};

} // namespace

TEST_F(AppStart, MakesItsFoldersAndDatabaseOnAFreshDevice)
{
    ASSERT_TRUE(app.boot());
    const std::string root = app.writableFolder();
    for (const char* folder : {"", "image/", "datacache/"})
    {
        EXPECT_TRUE(isPrivateFolder(root + folder)) << "'" << folder << "'";
    }
    // The member store made its database and table while loading nobody.
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "datacache/plvo.db"));
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_searchHistoryWords.empty());
}

TEST_F(AppStart, LoadsTheStoredMemberAndSearchHistoryWithTheTabs)
{
    ASSERT_TRUE(app.bootSignedIn());
    EXPECT_EQ(g_memberData.memberId, "M1");
    EXPECT_EQ(g_memberData.token, "T1");
    EXPECT_EQ(g_memberData.uname, "13800000000");

    // History written by the app, read back at the next start before the
    // tabs are built: the member and the words are there when the window
    // is first drawn.
    g_searchHistoryWords = {"奶粉", "纸尿裤"};
    saveSearchHistory();
    ASSERT_TRUE(app.restart());
    EXPECT_EQ(g_searchHistoryWords, (std::vector<std::string>{"奶粉", "纸尿裤"}));
    EXPECT_EQ(g_memberData.memberId, "M1");
    ZJMainTabBar* tabs = app.tabBar();
    ASSERT_NE(tabs, nullptr);
    EXPECT_NE(dynamic_cast<ZJHomeViewController*>(tabs->getViewControllerAtIndex(0)), nullptr);
}

TEST_F(AppStart, LaunchSetsUpSharingTheWindowHostAndTheStartScreen)
{
    ASSERT_TRUE(app.boot());
    // The sharing set-up ran in the launch hook: the front exists with the
    // two WeChat platforms.
    EXPECT_EQ(SocialShareManager::getInstance(nullptr)->getSharePlatformList(), (std::vector<int>{1, 2}));
    // Headless: the clients' stand-ins are not in a window host.
    EXPECT_FALSE(ZJPlatformHost::isWindowHost());

    // The one window is the application's root, registered for the keys,
    // with the tabs at the bottom of a navigation controller whose bar is
    // hidden.
    RootWindow* window = dynamic_cast<RootWindow*>(app.app()->getRootWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(app.app()->getKeypadDispatcher()->countHandlersOf(window), 1);
    ASSERT_NE(app.navigation(), nullptr);
    EXPECT_TRUE(app.navigation()->isNavigationBarHidden());
    EXPECT_EQ(app.stackSize(), 1u);
    ZJMainTabBar* tabs = app.tabBar();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getTabBarPosition(), 1);
    EXPECT_FALSE(tabs->isPageScrollEnabled());
    EXPECT_EQ(tabs->getSelectedIndex(), 0);
    ASSERT_NE(dynamic_cast<ZJHomeViewController*>(tabs->getViewControllerAtIndex(0)), nullptr);
    EXPECT_NE(dynamic_cast<ZJCategoryViewController*>(tabs->getViewControllerAtIndex(1)), nullptr);
    EXPECT_NE(dynamic_cast<ZJShoppingCartViewController*>(tabs->getViewControllerAtIndex(2)), nullptr);
    EXPECT_NE(dynamic_cast<ZJMineViewController*>(tabs->getViewControllerAtIndex(3)), nullptr);
    const char* titles[] = {"首页", "分类", "购物车", "我的"};
    for (int i = 0; i < 4; ++i)
    {
        CATabBarItem* item = tabs->getViewControllerAtIndex(i)->getTabBarItem();
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->getTitle(), titles[i]);
        EXPECT_NE(item->getImage(), nullptr) << titles[i];
        EXPECT_NE(item->getSelectedImage(), nullptr) << titles[i];
    }

    // The portrait-only window.
    RootViewController* root = app.controller()->getViewController();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->shouldAutorotateToInterfaceOrientation(RootViewController::kOrientationPortrait));
    EXPECT_FALSE(root->shouldAutorotateToInterfaceOrientation(RootViewController::kOrientationLandscapeLeft));
    EXPECT_FALSE(root->shouldAutorotate());
    EXPECT_EQ(root->supportedInterfaceOrientations(), RootViewController::kOrientationMaskPortrait);
}

TEST_F(AppStart, MinimisingPausesAndStopsDrawingRestoringBringsBothBack)
{
    ASSERT_TRUE(app.boot());
    CCDisplayLinkDirector* director = dynamic_cast<CCDisplayLinkDirector*>(app.app());
    ASSERT_NE(director, nullptr);
    const double interval = director->getAnimationInterval();

    app.minimise();
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(director->isStopped());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    // Nothing is drawn while minimised: the redraw counter stays.
    app.app()->requestRedraw();
    app.tick(3);
    EXPECT_EQ(director->getRedrawCounter(), 30);

    app.restore();
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(director->isStopped());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), interval);
    app.tick(2);
    EXPECT_LT(director->getRedrawCounter(), 30);
}

TEST_F(AppStart, TheTabBarIsBlackWithTheSelectedTitleInRed)
{
    ASSERT_TRUE(app.boot());
    ZJMainTabBar* tabs = app.tabBar();
    ASSERT_NE(tabs, nullptr);
    const std::string home = unicode_to_utf8(L"首页");
    const std::string mine = unicode_to_utf8(L"我的");
    CALabel* homeTitle = findViewByLabelText(app.window(), home);
    CALabel* mineTitle = findViewByLabelText(app.window(), mine);
    ASSERT_NE(homeTitle, nullptr);
    ASSERT_NE(mineTitle, nullptr);

    auto titleRect = [&](CALabel* label) {
        const DRect r = rectInWindow(label);
        return DRect(app.toPixelX(r.origin.x), app.toPixelY(r.origin.y), r.size.width, r.size.height);
    };
    CACapturedFrame frame;
    app.app()->requestRedraw();
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    // The bar fills the bottom 98 units, black between the tabs.
    EXPECT_TRUE(colorInRect(frame, 0, 1136 - 98 + 4, 8, 90, kBlack));
    EXPECT_TRUE(colorInRect(frame, 632, 1136 - 98 + 4, 8, 90, kBlack));
    EXPECT_TRUE(colorNear(frame, 320, 500, kWhite));
    EXPECT_GT(countNear(frame, titleRect(homeTitle), kSelectedTitle), 5);
    EXPECT_EQ(countNear(frame, titleRect(homeTitle), kWhite), 0);
    EXPECT_GT(countNear(frame, titleRect(mineTitle), kWhite), 5);
    EXPECT_EQ(countNear(frame, titleRect(mineTitle), kSelectedTitle), 0);

    // Tapping "我的" selects tab 3 and turns its title red.
    tap(app, mineTitle);
    app.settle(20);
    EXPECT_EQ(tabs->getSelectedIndex(), 3);
    EXPECT_TRUE(isVisibleInWindow(tabs->getViewControllerAtIndex(3)->getView()));
    app.app()->requestRedraw();
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    EXPECT_GT(countNear(frame, titleRect(mineTitle), kSelectedTitle), 5);
    EXPECT_GT(countNear(frame, titleRect(homeTitle), kWhite), 5);
    EXPECT_EQ(countNear(frame, titleRect(homeTitle), kSelectedTitle), 0);
}

TEST_F(AppStart, TheTabBarMatchesItsReferenceScreenshot)
{
    ASSERT_TRUE(app.boot());
    ScreenCompare bar;
    bar.region = DRect(0, 1136 - 98, 640, 98);
    app.expectScreen("main_tab_bar", bar);
}

TEST_F(AppStart, TheStartScreenReachesTheLastColumnAndAPushedScreensViewsCoverExactlyTheirFrames)
{
    ASSERT_TRUE(app.boot());
    CACapturedFrame frame;
    app.app()->requestRedraw();
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    // Nothing on the start screen ends at the window's right edge: its last
    // column shows what the one beside it shows, the tab bar black.
    EXPECT_EQ(rowsWhereTheLastColumnDiffers(frame), 0);
    EXPECT_TRUE(colorNear(frame, 639, 1100, kBlack, 8, 0));

    // Views on a screen pushed over the tabs (a navigation controller in the
    // window, each clipping to its bounds), one pixel a unit.
    CAViewController* screen = new CAViewController();
    ASSERT_TRUE(app.push(screen));
    screen->release();
    struct Case {
        DRect frame;
        CAColorRGBA8 color;
    };
    const Case cases[] = {
        {DRect(100, 200, 50, 50), CAColorRGBA8{255, 0, 0, 255}},
        {DRect(300, 1000, 40, 40), CAColorRGBA8{0, 255, 0, 255}},
        {DRect(0, 400, 640, 1), CAColorRGBA8{0, 0, 255, 255}},
        {DRect(600, 1096, 40, 40), CAColorRGBA8{255, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        screen->getView()->addSubview(CAView::createWithFrameAndColor(c.frame, c.color));
    }
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    for (const Case& c : cases)
    {
        EXPECT_TRUE(coversExactly(frame, c.frame, app.pixelsPerUnit(), c.color));
    }
}

TEST_F(AppStart, SwipingAcrossThePagesDoesNotChangeTheTab)
{
    ASSERT_TRUE(app.boot());
    ZJMainTabBar* tabs = app.tabBar();
    ASSERT_NE(tabs, nullptr);
    CAView* home = tabs->getViewControllerAtIndex(0)->getView();
    const DRect before = rectInWindow(home);
    for (const std::vector<DPoint>& path : {std::vector<DPoint>{DPoint(560, 500), DPoint(60, 520)},
                                            std::vector<DPoint>{DPoint(60, 500), DPoint(600, 500)}})
    {
        drag(app, path, 12);
        app.settle(30);
        EXPECT_EQ(tabs->getSelectedIndex(), 0);
        EXPECT_EQ(rectInWindow(home).origin.x, before.origin.x);
        EXPECT_TRUE(isVisibleInWindow(home));
    }
}

// ---------------------------------------------------------------------------
// The host's whole run: AppController::run as main calls it.

namespace {

CAHostOptions headlessOptions(std::uint64_t ticks)
{
    CAHostOptions options;
    options.headless = true;
    options.virtualClock = true;
    options.maxTicks = ticks;
    return options;
}

class ZjmallRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zj-hostrun-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_folder = pattern + "/";
        m_env.set("ZJ_WRITABLE_DIR", m_folder.c_str());
        resetPlatformLayers();
    }
    void TearDown() override
    {
        SocialShareManager::destroyInstance();
        resetPlatformLayers();
        g_memberData = ZJMemberData();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ScopedEnv m_env;
    std::string m_folder;
};

} // namespace

TEST_F(ZjmallRun, BackTwiceOnTheStartScreenEndsTheRunWithStatusZero)
{
    ScriptedAppDelegate delegate;
    AppController controller(headlessOptions(600));
    int endedAt = -1;
    delegate.onFrame = [&](int frame) {
        if (frame == 10 || frame == 40)
        {
            CCEGLView::sharedEGLView()->platformBackKey();
        }
        endedAt = frame;
    };
    EXPECT_EQ(controller.run(), 0);
    EXPECT_TRUE(delegate.launched);
    // The second press came 0.5 s after the first, within the hint's second:
    // the run ended on the next frame, long before the tick limit.
    EXPECT_GE(endedAt, 40);
    EXPECT_LT(endedAt, 45);
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    EXPECT_FALSE(CCEGLView::sharedEGLView()->isOpenGLReady());
    EXPECT_EQ(CCEGLView::sharedEGLView()->getApplicationDelegate(), nullptr);
}

// Each run opens a GL context of its own and ends it: nothing the first run
// made for its context (the white image every plain view draws, programs,
// textures) may reach the second.
TEST_F(ZjmallRun, ASecondRunInTheSameProcessDrawsTheStartScreenAgain)
{
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        ScriptedAppDelegate delegate;
        CAHostOptions options = headlessOptions(30);
        options.capturePath = TestKit::tempPath("run" + std::to_string(run) + ".png");
        AppController controller(options);
        EXPECT_EQ(controller.run(), 0);
        CACapturedFrame frame;
        ASSERT_TRUE(frame.readPNG(options.capturePath));
        EXPECT_TRUE(colorInRect(frame, 0, 1042, 20, 90, kBlack));
        EXPECT_TRUE(colorInRect(frame, 100, 140, 400, 170, kWhite));
    }
}

TEST_F(ZjmallRun, HeadlessCaptureShowsTheStartScreen)
{
    ScriptedAppDelegate delegate;
    CAHostOptions options = headlessOptions(30);
    options.capturePath = TestKit::tempPath("start.png");
    AppController controller(options);
    EXPECT_EQ(controller.run(), 0);
    CACapturedFrame frame;
    ASSERT_TRUE(frame.readPNG(options.capturePath));
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 1136);
    EXPECT_TRUE(colorInRect(frame, 0, 1042, 20, 90, kBlack));
    EXPECT_TRUE(colorNear(frame, 639, 1100, kBlack, 8, 0)) << "the tab bar reaches the capture's last column";
    // The home tab: without a shop, its empty carousel under the clear top bar.
    EXPECT_TRUE(colorInRect(frame, 100, 140, 400, 170, kWhite));
    EXPECT_GT(countNear(frame, DRect(0, 1038, 160, 98), kSelectedTitle), 50);
}
