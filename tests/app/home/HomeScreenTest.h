#ifndef ZJ_TESTS_APP_HOME_HOMESCREENTEST_H
#define ZJ_TESTS_APP_HOME_HOMESCREENTEST_H

// The fixture of the home, category and activity tests: the whole app on
// the screen kit against the demo shop, with helpers to reach the two tabs,
// wait for the home load, pull to refresh, draw and read pixels.
//
//   TEST_F(HomeTabTest, Something)
//   {
//       HomeReplies::useRichHome(app.shop());   // before the boot: the
//       ASSERT_TRUE(bootHome());                // home load uses them
//       ZJHomeViewController* tab = home();
//   }

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "tests/support/DemoShop.h"
#include "tests/support/TestKitScreens.h"

class ZJCategoryViewController;
class ZJHomeViewController;
class ZJToastView;

namespace CAKit {
class CAView;
}

namespace HomeTests {

class HomeScreenTest : public ::testing::Test
{
protected:
    // The two tabs (null before the boot).
    ZJHomeViewController* home() const;
    ZJCategoryViewController* category() const;

    // Boots (signed in as "M1"/"T1" on request) and runs until the home
    // load has ended.
    bool bootHome(bool signedIn = false);
    // Runs until the home tab's current load has ended.
    bool waitForHomeLoad();
    // Loads the home page again (as the pull does) and waits for the end.
    bool reloadHome();
    // Drags the home page down past the refresh header and lets go.
    void pullHomeDown();
    // Selects a main tab and lets it settle.
    void selectTab(unsigned int index);
    // Pops every screen above the tabs at once.
    void backToTabs();

    // Every remote picture under root that has an address shows its
    // picture (or maxTicks ran out).
    bool waitForPictures(CAKit::CAView* root, int maxTicks = 600);
    // The whole window drawn afresh.
    CAKit::CACapturedFrame drawn();
    // The pixel at a window point (units) of a frame.
    CAKit::CAColorRGBA8 pixelAt(const CAKit::CACapturedFrame& frame, const CAKit::DPoint& point);
    // The demo shop's colour of a picture path, as drawn.
    static CAKit::CAColorRGBA8 pictureColour(const std::string& path);
    static bool near(const CAKit::CAColorRGBA8& a, const CAKit::CAColorRGBA8& b, int tolerance = 10);

    // Live toasts with this text anywhere in the window.
    int toastsWith(const std::string& text) const;
    // Whether a toast with this text lies in the view's tree.
    bool toastIn(CAKit::CAView* view, const std::string& text) const;

    CAKit::TestKit::ScreenApp app;
};

} // namespace HomeTests

#endif // ZJ_TESTS_APP_HOME_HOMESCREENTEST_H
