#ifndef ZJ_TESTS_APP_MINE_MINESCREENTEST_H
#define ZJ_TESTS_APP_MINE_MINESCREENTEST_H

// The fixture of the member centre's tests: the whole app booted headless
// against the demo shop (ScreenApp), with helpers to reach the screens the
// way a shopper does and to wait for what they send.
//
//   TEST_F(MineScreenTest, Something)
//   {
//       ASSERT_TRUE(app.bootSignedIn());
//       ZJMineViewController* mine = openMineTab();
//       ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));
//   }

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/common/ZJRequestType.h"
#include "app/mine/ZJMineViewController.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/ReplyBuildersMine.h"
#include "tests/support/TestKitPlatform.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitScroll.h"

class MineScreenTest : public ::testing::Test
{
protected:
    // Ticks of the 0.3 s load delay, and a few to spare.
    static constexpr int kLoadTicks = 18;

    // Taps "我的" in the tab bar; the mine page once it shows (null when it
    // does not).
    ZJMineViewController* openMineTab();
    // Pushes a screen as its opener would (the stack holds the only
    // reference afterwards) and waits until it shows.
    template <class T>
    T* open(T* screen)
    {
        const bool shown = app.push(screen);
        screen->release();
        EXPECT_TRUE(shown);
        return screen;
    }
    // Pops the top screen without animation and lets the one below appear.
    void popTop();

    // Waits until the shop has seen count requests of a kind, and until
    // their replies are in (nothing of the kind left out).
    bool waitForRequests(ZJRequestType kind, std::size_t count);
    // Waits until no transfer is out and the frame has run.
    void settleReplies(int ticks = 6);

    // The first label under root showing text (the whole window when root is
    // null) and a tap on it.
    CAKit::CALabel* label(const std::string& text, CAKit::CAView* root = nullptr);
    bool tapLabel(const std::string& text, CAKit::CAView* root = nullptr);
    // A tap on the view's centre.
    void tapView(CAKit::CAView* view);

    // The top screen as T once it is there (waiting for an animated push).
    template <class T>
    T* waitForTop(int maxTicks = 60)
    {
        app.runUntil([this] { return app.topScreenAs<T>() != nullptr; }, maxTicks);
        return app.topScreenAs<T>();
    }

    // The value of a form field of the last request of a kind.
    std::string lastField(ZJRequestType kind, const std::string& name);

    // Writes the reference screenshot of what the window shows now.
    void expectScreenshot(const std::string& name);

    CAKit::TestKit::ScreenApp app;
};

#endif // ZJ_TESTS_APP_MINE_MINESCREENTEST_H
