// What the GL view hands on besides touches and text: the back and menu keys
// to the application's keypad dispatcher, and the window's life to the
// application delegate in the order a phone tells it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDelegate.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/platform/linux/CAPlatformApplicationDelegate.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;

namespace {

class KeyLog : public CAKeypadDelegate
{
public:
    void keyBackClicked() override { keys.push_back("back"); }
    void keyMenuClicked() override { keys.push_back("menu"); }
    std::vector<std::string> keys;
};

class LifeLog : public CAPlatformApplicationDelegate
{
public:
    void applicationWillResignActive() override { add("resign"); }
    void applicationDidEnterBackground() override { add("background"); }
    void applicationWillEnterForeground() override { add("foreground"); }
    void applicationDidBecomeActive() override { add("active"); }
    std::vector<std::string> calls;
    // Taken off the view by its first call.
    bool leaveAtOnce = false;

private:
    void add(const char* call)
    {
        calls.push_back(call);
        if (leaveAtOnce)
        {
            CCEGLView::sharedEGLView()->setApplicationDelegate(nullptr);
        }
    }
};

} // namespace

TEST(GLViewKeys, BackAndMenuGoToTheKeypadDispatcher)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    // No application: nothing to hand them to, and nothing happens.
    ASSERT_EQ(CAApplication::peekApplication(), nullptr);
    view->platformBackKey();
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);

    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start());
    KeyLog log;
    app.app()->getKeypadDispatcher()->addDelegate(&log);
    view->platformBackKey();
    view->platformMenuKey();
    view->platformBackKey();
    EXPECT_EQ(log.keys, (std::vector<std::string>{"back", "menu", "back"}));
    app.app()->getKeypadDispatcher()->removeDelegate(&log);
}

TEST(GLViewKeys, TheWindowsLifeReachesTheApplicationDelegateInThePhonesOrder)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    LifeLog life;
    view->setApplicationDelegate(&life);
    view->platformWindowHidden();
    view->platformWindowShown();
    EXPECT_EQ(life.calls, (std::vector<std::string>{"resign", "background", "foreground", "active"}));

    // A delegate that goes in its first call hears nothing more.
    life.calls.clear();
    life.leaveAtOnce = true;
    view->platformWindowHidden();
    EXPECT_EQ(life.calls, (std::vector<std::string>{"resign"}));
    EXPECT_EQ(view->getApplicationDelegate(), nullptr);
    view->setApplicationDelegate(nullptr);
}
