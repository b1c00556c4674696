// zjmall in a real window (an Xvfb of the test's own): the host's keys and
// window events as SDL delivers them reach the app: Escape and AC Back are
// the back key (a held key presses once), Menu the menu key, minimising and
// restoring pause and stop the app and bring it back in the phone's order,
// and the back key's second press ends the run with status 0.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDelegate.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/startup/AppController.h"
#include "tests/app/shell/ScriptedAppDelegate.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitEnv.h"
#include "tests/support/TestKitPlatform.h"
#include "tests/support/TestKitXvfb.h"

using namespace CAKit;

namespace {

using TestKit::pushKey;
using TestKit::pushWindowEvent;

class KeyLog : public CAKeypadDelegate
{
public:
    void keyBackClicked() override { keys.push_back("back"); }
    void keyMenuClicked() override { keys.push_back("menu"); }
    std::vector<std::string> keys;
};

// The controller with its life calls logged, with the application's state
// after each.
class LoggingController : public AppController
{
public:
    using AppController::AppController;
    void applicationWillResignActive() override
    {
        AppController::applicationWillResignActive();
        log("resign");
    }
    void applicationDidEnterBackground() override
    {
        AppController::applicationDidEnterBackground();
        log("background");
    }
    void applicationWillEnterForeground() override
    {
        AppController::applicationWillEnterForeground();
        log("foreground");
    }
    void applicationDidBecomeActive() override
    {
        AppController::applicationDidBecomeActive();
        log("active");
    }
    std::vector<std::string> calls;

private:
    void log(const char* call)
    {
        CCDisplayLinkDirector* app = dynamic_cast<CCDisplayLinkDirector*>(CAApplication::peekApplication());
        std::string state = app == nullptr ? "none" : std::string(app->isPaused() ? "paused" : "running") +
                                                           (app->isStopped() ? " stopped" : "");
        calls.push_back(std::string(call) + ":" + state);
    }
};

class ZjmallWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string reason;
        TestKit::keepXLibrariesLoaded();
        if (!xvfb.start(&reason))
        {
            ZJ_SKIP_MISSING_TOOL("zjmall's window not tested: no X server could be started (" << reason << ")");
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "zj-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_folder = pattern + "/";
        m_env.set("ZJ_WRITABLE_DIR", m_folder.c_str());
        m_savedDevice = getDeviceConfiguration();
        TestKit::resetPlatformLayers();
    }
    void TearDown() override
    {
        SocialShareManager::destroyInstance();
        TestKit::resetPlatformLayers();
        g_memberData = ZJMemberData();
        setDeviceConfiguration(m_savedDevice);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    TestKit::XvfbServer xvfb;
    TestKit::ScopedEnv m_env;
    std::string m_folder;
    CADeviceConfiguration m_savedDevice;
};

} // namespace

TEST_F(ZjmallWindow, KeysAndWindowEventsReachTheAppAndTheSecondBackEndsTheRun)
{
    ScriptedAppDelegate delegate;
    CAHostOptions options;
    options.headless = false;
    options.scale = 1.0f;  // 320 x 568 pixels, 640 x 1136 units
    options.maxTicks = 600;
    // The window's frames on the virtual clock: ten frames are a sixth of a
    // second of the app's time however slowly a busy machine runs them.
    options.virtualClock = true;
    LoggingController controller(options);
    KeyLog keys;
    bool windowHost = false;
    bool runningAfterRestore = false;
    int endedAt = -1;
    delegate.onFrame = [&](int frame) {
        endedAt = frame;
        switch (frame)
        {
        case 1:
            windowHost = ZJPlatformHost::isWindowHost();
            CAApplication::getApplication()->getKeypadDispatcher()->addDelegate(&keys);
            pushKey(SDLK_MENU);
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            break;
        case 5:
        {
            CCDisplayLinkDirector* app = dynamic_cast<CCDisplayLinkDirector*>(CAApplication::peekApplication());
            runningAfterRestore = app != nullptr && !app->isPaused() && !app->isStopped();
            pushKey(SDLK_ESCAPE);
            // Held down: the repeats are no second press.
            pushKey(SDLK_ESCAPE, true);
            pushKey(SDLK_ESCAPE, true);
            break;
        }
        case 15:
            // Ten frames on: within the hint's second.
            pushKey(SDLK_AC_BACK);
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(controller.run(), 0);
    EXPECT_TRUE(windowHost);
    EXPECT_TRUE(runningAfterRestore);
    // The second press came ten frames after the first: the run ended at
    // the next frame, long before the tick limit.
    EXPECT_GE(endedAt, 15);
    EXPECT_LT(endedAt, 20);
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"menu", "back", "back"}));
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"resign:paused", "background:paused stopped",
                                                           "foreground:paused", "active:running"}));
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    EXPECT_FALSE(CCEGLView::sharedEGLView()->isOpenGLReady());
}
