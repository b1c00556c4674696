#ifndef ZJ_TESTS_SUPPORT_TESTKITSCREENS_H
#define ZJ_TESTS_SUPPORT_TESTKITSCREENS_H

// The screen kit: the whole app, as zjmall starts it, headless on the
// virtual clock against a loopback demo shop, for the tests of the screens.
// Link zj_screenkit (it brings app_screens, the demo shop and the shell's
// probes).
//
//   using namespace CAKit::TestKit;
//   ScreenApp app;                         // its own DemoShop (demo routes)
//   ScreenApp demo(DemoShop::Replies::Catalogue);   // the demo's shop instead
//   ASSERT_TRUE(app.boot());               // AppDelegate through AppController
//                                          // at 640 x 1136 units, scale 2, a
//                                          // fresh writable folder, the shop
//                                          // as ZJ_SERVER_BASE; returns once the
//                                          // tabs are shown (home selected)
//   ASSERT_TRUE(app.bootSignedIn());       // the same with member "M1", token
//                                          // "T1" stored before the start
//   ASSERT_TRUE(app.restart());            // ends the app, boots again on the
//                                          // same folder (the shop and its log
//                                          // stay)
//   app.finish();                          // ends it (the destructor does too)
//
//   app.shop().on(ZJRequestLogin, TestServer::Reply::json("..."));
//   app.runUntil([&] { return ...; });     // ticks; while transfers are out
//                                          // (not parked on held replies) and
//                                          // nothing is ready, it waits in real
//                                          // time first; false after maxTicks
//                                          // (600); a transfer still out after
//                                          // 300 s of real waiting fails the
//                                          // test (a hang, never a slow machine)
//   app.settle(30);                        // 30 ticks, waiting the same way
//   app.requestsIdle()                     // no data request waiting or out
//   app.limitTransfers(1);                 // the app's transfer limit, in
//                                          // seconds, for the requests sent
//                                          // from now (0: the kit's own, far
//                                          // beyond any test); with a held
//                                          // reply and shop().waitForGivenUp,
//                                          // the client giving up in time
//   app.waitForHeld(1);                    // ticks until the shop holds a
//                                          // request back: the request manager
//                                          // sends waiting requests only from
//                                          // the main thread, so a test never
//                                          // blocks it waiting at the shop
//   app.requestLog()                       // what the shop saw since the boot,
//                                          // oldest first, each with the virtual
//                                          // time of the frame that sent it
//                                          // (.atMicros, as app.nowMicros()) and
//                                          // the request (.request.field("page"))
//   app.requestsOf(ZJRequestHomeList)      // the same for one request kind
//   app.cameBefore(ZJRequestShoppingCart, ZJRequestChangeCheckProduct)
//                                          // the last of the one reached the
//                                          // shop before the last of the other
//
//   tap(app, view); drag(app, path, 10);   // TestKitViews.h, on the window
//   app.typeText("奶粉");                   // TestKitApp.h
//   findViewByLabelText(app.window(), "确定")
//
//   app.navigation()                       // the root navigation controller
//   app.stackSize(), app.topScreen()       // its stack
//   app.topScreenAs<ZJLoginViewController>()   // the top screen as T, or null
//   app.countScreens<ZJLoginViewController>()  // screens of class T on the stack
//   app.tabBar()                           // the ZJMainTabBar (index 0)
//   app.modal()                            // the window's modal controller
//   app.push(screen)                       // pushes (no animation, the stack
//                                          // retains it), ticks until it shows
//   app.pressBack(); app.pressMenu();      // the keys as Escape and Menu give
//                                          // them, then one tick
//   app.minimise(); app.restore();         // the window's life, as SDL reports it
//   app.hasEnded()                         // the application was purged (the
//                                          // back key's second press)
//
//   toastText(), currentToast(), waitForToast(app, "网络请求超时!")
//                                          // TestKitShell.h
//
//   storedMember(app)                      // row 1 of the member database as
//                                          // the app left it (.present, .uid,
//                                          // .uname, .utoken)
//
//   app.expectScreen("home_tab");          // the frame (drawn afresh) against
//                                          // tests/screenshots/home_tab.png
//   app.expectScreen("tab_bar", {DRect(0, 1038, 640, 98)});   // a region
//
// Reference screenshots: expectScreen fails when a channel of a pixel is
// off by more than the tolerance (8 by default) in more than maxBadPixels
// pixels (0). On a failure, and when the reference is missing, it writes
// <name>.actual.png and <name>.diff.png (mismatches red over the dimmed
// frame) into the build's Testing/screenshots/ and names them. With
// ZJ_UPDATE_SCREENSHOTS=1 it writes the references instead and passes.
//
// A screen that took a load's answer and left it unsettled (the screen
// kit's ZJLoadFreshness logs and settles it) fails the test when the app
// ends.
//
// Between boots the kit resets the shell's process-wide state: the request
// manager (and the changes of records it had out), the picture caches and their URL registry, the platform layers
// (bridge delegates, clients, sharing front, headless host), the member
// record, the search history and hot words. The bundle is the source tree's
// resources/ unless ZJ_BUNDLE_DIR names one. It restores ZJ_WRITABLE_DIR,
// ZJ_SERVER_BASE and ZJ_BUNDLE_DIR when it goes and removes the folders it
// made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/common/ZJRequestType.h"
#include "tests/support/DemoShop.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitEnv.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

class AppController;
class AppDelegate;
class ZJMainTabBar;

namespace CAKit {
namespace TestKit {

// What the shop saw, with the virtual time at which the app sent it.
struct LoggedRequest {
    std::int64_t atMicros = 0;  // the virtual clock (nowMicros) of the frame
    TestServer::Request request;
};

struct BootOptions {
    // A member stored in the database before the start.
    bool signedIn = false;
    std::string memberId = "M1";
    std::string token = "T1";
    std::string accountName = "13800000000";
    // Boot on the folder of the last boot instead of a fresh one.
    bool keepFolder = false;
};

struct ScreenCompare {
    // Window units; empty: the whole frame.
    DRect region = DRect(0, 0, 0, 0);
    int tolerance = 8;
    int maxBadPixels = 0;
};

class ScreenApp : public HeadlessApp
{
public:
    ScreenApp();
    explicit ScreenApp(DemoShop::Replies replies);
    virtual ~ScreenApp();

    bool boot(const BootOptions& options = BootOptions());
    bool bootSignedIn();
    bool restart();
    // Ends the app; the shell's state is reset.
    void finish();

    DemoShop& shop() { return *m_pShop; }
    // The writable folder of the current (or last) boot, ending with "/".
    const std::string& writableFolder() const { return m_sWritable; }
    AppController* controller() const { return m_pController; }

    virtual void tick(int n = 1) override;
    virtual bool runUntil(const std::function<bool()>& pred, int maxTicks = 600) override;
    void settle(int ticks);
    // Ticks (as runUntil) until the shop holds at least count requests back.
    bool waitForHeld(std::size_t count, int maxTicks = 600);
    // Nothing of the app's data requests is waiting or on its way.
    bool requestsIdle() const;
    // The transfer limit of the app's data requests sent from now on, in
    // seconds; 0 puts the kit's own back.
    void limitTransfers(int seconds);

    std::vector<LoggedRequest> requestLog();
    std::vector<LoggedRequest> requestsOf(ZJRequestType kind);
    // Whether the last request of kind first reached the shop before the
    // last of kind then (both seen). Requests sent within one frame share
    // its time: the shop's order tells them apart.
    bool cameBefore(ZJRequestType first, ZJRequestType then);

    CANavigationController* navigation() const;
    unsigned int stackSize() const;
    CAViewController* topScreen() const;
    template <class T>
    T* topScreenAs() const
    {
        return dynamic_cast<T*>(topScreen());
    }
    template <class T>
    int countScreens() const
    {
        int n = 0;
        if (CANavigationController* nav = navigation())
        {
            for (unsigned int i = 0; i < nav->getViewControllerCount(); ++i)
            {
                n += dynamic_cast<T*>(nav->getViewControllerAtIndex(static_cast<int>(i))) != nullptr ? 1 : 0;
            }
        }
        return n;
    }
    ZJMainTabBar* tabBar() const;
    CAViewController* modal() const;
    // True once the screen is on top and its view shows.
    bool push(CAViewController* screen);
    // Covers the top screen of the root navigation with a blank one for
    // ticksCovered ticks and goes back to it (no animation), then runs
    // ticksAfter ticks: one more appearance of the screen, its load timed
    // by the virtual clock.
    void coverAndShowAgain(int ticksCovered = 2, int ticksAfter = 1);

    void pressBack();
    void pressMenu();
    void minimise();
    void restore();
    bool hasEnded() const;

    ::testing::AssertionResult compareScreen(const std::string& name, const ScreenCompare& compare = ScreenCompare());
    void expectScreen(const std::string& name, const ScreenCompare& compare = ScreenCompare());

protected:
    virtual bool startHost(const AppOptions& options) override;
    virtual void finishHost() override;

private:
    void resetShell();
    void noteRequests();
    // Waits in real time while transfers are out (not parked on held replies)
    // and no reply is ready; false, with a failure, after kRealWaitLimit.
    bool waitForTransfers();
    // Transfers sent by the request manager and not yet answered.
    static long outstandingTransfers();

    std::unique_ptr<DemoShop> m_pShop;
    AppDelegate* m_pDelegate;
    AppController* m_pController;
    std::string m_sWritable;
    std::vector<std::string> m_vFolders;
    std::size_t m_uSeenRequests;
    std::vector<LoggedRequest> m_vLog;
    // The kit's count of load answers left unsettled, as the app started.
    unsigned long m_uUnsettledAnswers;
    // Gives the environment back when the kit goes.
    std::unique_ptr<ScopedEnv> m_pEnv;
};

// The member row the app stored: row 1 of the table "userinfo" in
// datacache/plvo.db under the writable folder of the current (or last)
// boot, read without changing it. present is false when there is no such
// file, table or row.
struct StoredMember {
    bool present = false;
    std::string uid;
    std::string uname;
    std::string utoken;
};
StoredMember storedMember(const ScreenApp& app);

// The screenshot comparison on its own: frame against the PNG at
// referencePath (written there when ZJ_UPDATE_SCREENSHOTS=1); on a mismatch
// <name>.actual.png and <name>.diff.png go to outputFolder.
::testing::AssertionResult compareWithReference(const CACapturedFrame& frame, const std::string& name,
                                                const std::string& referencePath, const std::string& outputFolder,
                                                int tolerance = 8, int maxBadPixels = 0);
// Where references live (tests/screenshots/, or ZJ_SCREENSHOT_DIR) and where
// failures are written (the build's Testing/screenshots/).
std::string screenshotReferenceFolder();
std::string screenshotOutputFolder();

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITSCREENS_H
