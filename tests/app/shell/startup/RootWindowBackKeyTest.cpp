// The root window's back key, pressed as the window host delivers it
// (Escape), in every situation it tells apart: the start screen with its
// exit hint, pushed screens, the order-submitted page, modal popups, and the
// window's alert and quantity popups that make it do nothing.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJSpecViewController.h"
#include "app/home/ZJSearchFilterViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/startup/RootWindow.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/support/TestKitScreens.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const char* const kHint = "再按一次返回键退出";

// What a case set up, for its checks.
struct Scene {
    CAViewController* pushed = nullptr;  // the stack holds it
    unsigned int pushedId = 0;           // what knows it once it may be gone
    CAViewController* modal = nullptr;   // the window holds it
    CAView* popup = nullptr;             // the window holds it
};

CAViewController* pushScreen(ScreenApp& app, CAViewController* screen)
{
    EXPECT_TRUE(app.push(screen));
    screen->release();
    return screen;
}

CAViewController* presentModal(ScreenApp& app, CAViewController* screen)
{
    app.window()->presentModalViewController(screen, false);
    screen->release();
    app.settle(5);
    EXPECT_EQ(app.modal(), screen);
    return screen;
}

CAView* addWindowPopup(ScreenApp& app, const char* textTag)
{
    CAView* popup = CAView::createWithFrame(DRect(0, 0, 640, 1136));
    popup->setColor(CAColorRGBA8{0, 0, 0, 100});
    popup->setTextTag(textTag);
    app.window()->insertSubview(popup, 100);
    app.tick();
    return popup;
}

struct BackCase {
    const char* name;
    std::function<void(ScreenApp&, Scene&)> setup;
    int presses;
    std::function<void(ScreenApp&, Scene&)> check;
};

void PrintTo(const BackCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackKey : public ::testing::TestWithParam<BackCase>
{
protected:
    ScreenApp app;
};

const BackCase kCases[] = {
    {"PushedScreenIsPoppedAtOnce",
     [](ScreenApp& app, Scene& s) { s.pushed = pushScreen(app, new ZJGoodsDetailViewController()); }, 1,
     [](ScreenApp& app, Scene&) {
         EXPECT_EQ(app.stackSize(), 1u);
         EXPECT_NE(app.tabBar(), nullptr);
         EXPECT_TRUE(isVisibleInWindow(app.tabBar()->getView()));
         EXPECT_EQ(currentToast(), nullptr);
     }},
    {"TwoPushedScreensTakeTwoPresses",
     [](ScreenApp& app, Scene& s) {
         pushScreen(app, new ZJGoodsDetailViewController());
         s.pushed = pushScreen(app, new ZJGoodsDetailViewController());
         s.pushedId = s.pushed->getObjectId();
     },
     1,
     [](ScreenApp& app, Scene& s) {
         EXPECT_EQ(app.stackSize(), 2u);
         ASSERT_NE(app.topScreen(), nullptr);
         EXPECT_NE(app.topScreen()->getObjectId(), s.pushedId);
     }},
    {"OrderSubmittedLeadsToAllOrdersOnTheMineTab",
     [](ScreenApp& app, Scene& s) {
         pushScreen(app, new ZJGoodsDetailViewController());
         s.pushed = pushScreen(app, new ZJSubmitOrderSuccessViewController());
     },
     1,
     [](ScreenApp& app, Scene&) {
         ASSERT_EQ(app.stackSize(), 2u);
         ZJMyOrderListViewController* orders = app.topScreenAs<ZJMyOrderListViewController>();
         ASSERT_NE(orders, nullptr);
         EXPECT_EQ(orders->getOrderType(), 0);
         EXPECT_EQ(app.tabBar()->getSelectedIndex(), 3);
         EXPECT_TRUE(isVisibleInWindow(orders->getView()));
     }},
    {"GoodsSpecChooserIsHiddenAndDismissed",
     [](ScreenApp& app, Scene& s) {
         s.pushed = pushScreen(app, new ZJGoodsDetailViewController());
         s.modal = presentModal(app, new ZJSpecViewController());
     },
     1,
     [](ScreenApp& app, Scene& s) {
         EXPECT_EQ(app.modal(), nullptr);
         EXPECT_EQ(app.topScreen(), s.pushed);
         EXPECT_TRUE(isVisibleInWindow(s.pushed->getView()));
     }},
    {"SearchFilterClosesItsOpenPanelFirst",
     [](ScreenApp& app, Scene& s) {
         s.modal = presentModal(app, new ZJSearchFilterViewController());
         static_cast<ZJSearchFilterViewController*>(s.modal)->setConditionViewVisible(true);
     },
     1,
     [](ScreenApp& app, Scene& s) {
         EXPECT_EQ(app.modal(), s.modal);
         EXPECT_FALSE(static_cast<ZJSearchFilterViewController*>(s.modal)->isConditionViewVisible());
         EXPECT_TRUE(s.modal->getView()->isVisible());
         EXPECT_EQ(currentToast(), nullptr);
     }},
    {"SearchFilterWithItsPanelClosedIsDismissed",
     [](ScreenApp& app, Scene& s) {
         s.modal = presentModal(app, new ZJSearchFilterViewController());
         static_cast<ZJSearchFilterViewController*>(s.modal)->setConditionViewVisible(true);
     },
     2,
     [](ScreenApp& app, Scene&) {
         EXPECT_EQ(app.modal(), nullptr);
         EXPECT_EQ(app.stackSize(), 1u);
         EXPECT_EQ(currentToast(), nullptr);
     }},
    {"AnotherModalControllerKeepsTheKey",
     [](ScreenApp& app, Scene& s) {
         s.pushed = pushScreen(app, new ZJGoodsDetailViewController());
         CAViewController* other = new CAViewController();
         other->setTextTag("someothertag");
         s.modal = presentModal(app, other);
     },
     2,
     [](ScreenApp& app, Scene& s) {
         EXPECT_EQ(app.modal(), s.modal);
         EXPECT_EQ(app.stackSize(), 2u);
     }},
    {"AlertPopupOnAPushedScreenKeepsEverything",
     [](ScreenApp& app, Scene& s) {
         s.pushed = pushScreen(app, new ZJGoodsDetailViewController());
         CAAlertView* alert = showConfirmAlert("提示", "是否删除此订单?");
         alert->show();
         app.settle(15);
         EXPECT_EQ(alert->getTextTag(), "alertviewshowtexttag");
         s.popup = alert;
     },
     2,
     [](ScreenApp& app, Scene& s) {
         EXPECT_EQ(app.topScreen(), s.pushed);
         EXPECT_EQ(s.popup->getSuperview(), app.window());
     }},
    {"AlertPopupOnTheStartScreenShowsNoHint",
     [](ScreenApp& app, Scene& s) { s.popup = addWindowPopup(app, "alertviewshowtexttag"); }, 2,
     [](ScreenApp& app, Scene&) {
         EXPECT_FALSE(app.hasEnded());
         EXPECT_EQ(currentToast(), nullptr);
     }},
    {"QuantityBackdropKeepsEverything",
     [](ScreenApp& app, Scene& s) {
         s.pushed = pushScreen(app, new ZJGoodsDetailViewController());
         s.popup = addWindowPopup(app, "changecountviewshowtexttag");
     },
     2,
     [](ScreenApp& app, Scene& s) {
         EXPECT_EQ(app.topScreen(), s.pushed);
         EXPECT_EQ(s.popup->getSuperview(), app.window());
     }},
    {"ABackdropOnAScreenNotTheWindowDoesNotCount",
     [](ScreenApp& app, Scene& s) {
         s.pushed = pushScreen(app, new ZJGoodsDetailViewController());
         CAView* inner = CAView::createWithFrame(DRect(0, 0, 100, 100));
         inner->setTextTag("changecountviewshowtexttag");
         s.pushed->getView()->addSubview(inner);
     },
     1, [](ScreenApp& app, Scene&) { EXPECT_EQ(app.stackSize(), 1u); }},
};

} // namespace

TEST_P(BackKey, Situation)
{
    const BackCase& c = GetParam();
    ASSERT_TRUE(app.boot());
    Scene scene;
    c.setup(app, scene);
    for (int i = 0; i < c.presses; ++i)
    {
        app.pressBack();
        app.settle(2);
    }
    EXPECT_FALSE(app.hasEnded());
    c.check(app, scene);
}

INSTANTIATE_TEST_SUITE_P(RootWindow, BackKey, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

namespace {

struct ExitCase {
    const char* name;
    int ticksBetween;  // between the first press and the second
    bool ends;
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExitHint : public ::testing::TestWithParam<ExitCase>
{
protected:
    ScreenApp app;
};

} // namespace

TEST_P(ExitHint, SecondPress)
{
    const ExitCase& c = GetParam();
    ASSERT_TRUE(app.boot());
    RootWindow* window = dynamic_cast<RootWindow*>(app.window());
    ASSERT_NE(window, nullptr);

    app.pressBack();
    // The hint: near the bottom, for one second, on the start screen.
    ZJToastView* hint = currentToast();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getText(), kHint);
    EXPECT_EQ(hint->getPosition(), 1);
    EXPECT_FALSE(hint->isAddToCartStyle());
    EXPECT_FLOAT_EQ(hint->getSeconds(), 1.0f);
    EXPECT_EQ(hint->getSuperview(), app.navigation()->getView());
    EXPECT_TRUE(window->isExitHintShown());

    app.settle(c.ticksBetween);
    app.pressBack();
    app.tick();
    EXPECT_EQ(app.hasEnded(), c.ends);
    if (c.ends)
    {
        // The window's life after the end wakes nothing up again.
        app.minimise();
        app.restore();
        app.pressBack();
        EXPECT_EQ(app.app(), nullptr);
    }
    else
    {
        // The first hint went with its second; this press showed a new one.
        EXPECT_TRUE(window->isExitHintShown());
        EXPECT_EQ(toastText(), kHint);
        EXPECT_EQ(toastsIn().size(), 1u);
        EXPECT_EQ(app.stackSize(), 1u);
        ASSERT_TRUE(waitForNoToast(app, 70));
        EXPECT_FALSE(window->isExitHintShown());
        EXPECT_EQ(window->getExitHintToast(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(RootWindow, ExitHint,
                         ::testing::Values(ExitCase{"RightAway", 0, true}, ExitCase{"HalfASecondLater", 30, true},
                                           ExitCase{"JustBeforeTheSecondIsUp", 58, true},
                                           ExitCase{"AfterTheHintHasGone", 70, false}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST(RootWindowKeys, TheMenuKeyDoesNothing)
{
    ScreenApp app;
    ASSERT_TRUE(app.boot());
    for (int i = 0; i < 2; ++i)
    {
        app.pressMenu();
    }
    EXPECT_FALSE(app.hasEnded());
    EXPECT_EQ(currentToast(), nullptr);
    EXPECT_EQ(app.stackSize(), 1u);
}
