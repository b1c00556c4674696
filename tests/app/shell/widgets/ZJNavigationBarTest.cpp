// The app's top bar on the headless host: its geometry and title by frames
// and pixels, the back button's pop, and the reference it holds on its
// navigation controller.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;

namespace {

const CAColorRGBA8 kBarColor = {250, 250, 250, 255};
const CAColorRGBA8 kLineColor = {208, 208, 208, 255};
const CAColorRGBA8 kBlue = {30, 60, 200, 255};

bool rgbNear(const CAColorRGBA8& p, const CAColorRGBA8& q, int tolerance = 6)
{
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

int titleWidth(const std::string& title)
{
    return CAFTFontCache::getInstance()->getStringWidth("", 36, title, false, false);
}

ZJNavigationBar* makeBar(bool line)
{
    ZJNavigationBar* bar = new ZJNavigationBar(line);
    bar->init();
    bar->autorelease();
    return bar;
}

// A screen with the bar on top of its view, as the app's screens build it
// (they give it the app's one navigation controller).
class BarScreen : public CAViewController
{
public:
    BarScreen(const std::string& title, bool popOnClick, CANavigationController* navigation)
        : m_title(title)
        , m_popOnClick(popOnClick)
        , m_navigation(navigation)
    {
    }
    void viewDidLoad() override
    {
        bar = new ZJNavigationBar(false);
        bar->init();
        bar->setLeftButtonVisible(true, m_popOnClick);
        bar->setNavigationController(m_navigation);
        bar->setTitle(m_title);
        getView()->addSubview(bar);
        bar->release();
    }
    void viewDidUnload() override { bar = nullptr; }

    ZJNavigationBar* bar = nullptr;

private:
    std::string m_title;
    bool m_popOnClick;
    CANavigationController* m_navigation;
};

// Tells when it is destroyed.
class TrackedNavigation : public CANavigationController
{
public:
    explicit TrackedNavigation(bool* destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~TrackedNavigation() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Counts the taps a screen's own back action gets.
class BackAction : public CAObject
{
public:
    void onBack(CAControl*, DPoint) { ++taps; }
    int taps = 0;
};

class NavigationBarTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.finish(); }

    HeadlessApp app;
};

// ---------------------------------------------------------------------------
// Geometry and look

TEST_F(NavigationBarTest, SpansTheWindowWithTheButtonInItsLowerBand)
{
    for (bool line : {true, false})
    {
        SCOPED_TRACE(line ? "line shown" : "line hidden");
        ZJNavigationBar* bar = makeBar(line);
        EXPECT_EQ(bar->getFrame(), DRect(0, 0, 640, 128));
        EXPECT_EQ(bar->getColor(), kBarColor);
        ASSERT_NE(bar->getBackgroundView(), nullptr);
        EXPECT_EQ(bar->getBackgroundView()->getFrame(), DRect(0, 0, 640, 128));
        ASSERT_NE(bar->getBottomLine(), nullptr);
        EXPECT_EQ(bar->getBottomLine()->getFrame(), DRect(0, 128, 640, 1));
        EXPECT_EQ(bar->getBottomLine()->getColor(), kLineColor);
        EXPECT_EQ(bar->getBottomLine()->isVisible(), line) << "the line exists either way";
        EXPECT_EQ(bar->getBottomLine()->getZOrder(), 0xffffff);

        CAButton* button = bar->getLeftButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getFrame(), DRect(0, 40, 88, 88));
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->getTarget(CAControlEventTouchUpInside), nullptr) << "no action until asked";
        EXPECT_NE(dynamic_cast<CAImageView*>(button->getBackgroundViewForState(CAControlStateNormal)), nullptr);
        EXPECT_NE(dynamic_cast<CAImageView*>(button->getBackgroundViewForState(CAControlStateHighlighted)), nullptr);
        EXPECT_EQ(bar->getTitleLabel(), nullptr);
    }
}

TEST_F(NavigationBarTest, TitleIsCentredInTheButtonBandOnOneLine)
{
    const std::string shortTitle = "我的订单";
    const std::string longTitle = "这是一个非常非常长的标题，远远超过了导航栏中间留给标题的宽度";
    ASSERT_GT(titleWidth(longTitle), 464);

    struct Case {
        const char* name;
        float barWidth;
        std::string title;
        float width; // the label's width
    };
    const Case cases[] = {
        {"short", 640, shortTitle, titleWidth(shortTitle) + 1.0f},
        {"long: 88 points stay free on each side", 640, longTitle, 464},
        {"narrow bar", 320, longTitle, 144},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJNavigationBar* bar = makeBar(false);
        bar->setFrame(DRect(0, 0, c.barWidth, 128));
        bar->setTitle(c.title);
        CALabel* label = bar->getTitleLabel();
        ASSERT_NE(label, nullptr);
        const DRect frame = label->getFrame();
        EXPECT_FLOAT_EQ(frame.size.width, c.width);
        EXPECT_FLOAT_EQ(frame.origin.x + frame.size.width / 2, c.barWidth / 2);
        EXPECT_FLOAT_EQ(frame.origin.y + frame.size.height / 2, 84.0f);
        EXPECT_EQ(label->getText(), c.title);
        EXPECT_EQ(label->getFontSize(), 36);
        EXPECT_EQ(label->getNumberOfLine(), 1u);
        EXPECT_EQ(label->getTextAlignment(), CATextAlignmentCenter);
        EXPECT_EQ(label->getVerticalTextAlignment(), CAVerticalTextAlignmentCenter);
        EXPECT_EQ(label->getColor(), (CAColorRGBA8{37, 37, 37, 255}));
    }

    // A bar narrower than the two button bands asks for no negative width
    // (the label keeps its own least size), still centred.
    ZJNavigationBar* narrow = makeBar(false);
    narrow->setFrame(DRect(0, 0, 150, 128));
    narrow->setTitle(shortTitle);
    const DRect tiny = narrow->getTitleLabel()->getFrame();
    EXPECT_GE(tiny.size.width, 0.0f);
    EXPECT_LE(tiny.size.width, 36.0f);
    EXPECT_FLOAT_EQ(tiny.origin.x + tiny.size.width / 2, 75.0f);

    // A second title moves and re-texts the one label.
    ZJNavigationBar* bar = makeBar(false);
    bar->setTitle(longTitle);
    CALabel* first = bar->getTitleLabel();
    bar->setTitle(shortTitle);
    EXPECT_EQ(bar->getTitleLabel(), first);
    EXPECT_EQ(first->getText(), shortTitle);
    EXPECT_FLOAT_EQ(first->getFrame().size.width, titleWidth(shortTitle) + 1.0f);
    int labels = 0;
    for (CAView* v : bar->getSubviews())
    {
        labels += dynamic_cast<CALabel*>(v) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(labels, 1);
}

TEST_F(NavigationBarTest, NewFrameMovesTheBackgroundAndTheLineOnly)
{
    ZJNavigationBar* bar = makeBar(true);
    bar->setTitle("设置");
    const DRect title = bar->getTitleLabel()->getFrame();
    bar->setFrame(DRect(0, 0, 640, 100));
    EXPECT_EQ(bar->getBackgroundView()->getFrame(), DRect(0, 0, 640, 100));
    EXPECT_EQ(bar->getBottomLine()->getFrame(), DRect(0, 100, 640, 1));
    EXPECT_EQ(bar->getLeftButton()->getFrame(), DRect(0, 40, 88, 88));
    EXPECT_EQ(bar->getTitleLabel()->getFrame(), title);
}

TEST_F(NavigationBarTest, DrawsTheBarTheLineTheTitleAndTheButton)
{
    // A blue screen under two bars: one with its line, one without.
    CAView* screen = CAView::createWithFrameAndColor(DRect(0, 0, 640, 1136), kBlue);
    app.window()->addSubview(screen);
    ZJNavigationBar* withLine = makeBar(true);
    withLine->setTitle("扫描结果");
    screen->addSubview(withLine);
    ZJNavigationBar* without = makeBar(false);
    without->setFrame(DRect(0, 400, 640, 128));
    screen->addSubview(without);
    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));

    EXPECT_TRUE(rgbNear(frame.pixelAt(600, 10), kBarColor)) << "the bar's own colour shows";
    // The one-unit line lies on row 128, along the bar's lower edge, from
    // the first column to the last.
    for (int x : {0, 600, 639})
    {
        EXPECT_TRUE(rgbNear(frame.pixelAt(x, 127), kBarColor)) << x;
        EXPECT_TRUE(rgbNear(frame.pixelAt(x, 128), kLineColor)) << "the line lies along the bar's lower edge at " << x;
        EXPECT_TRUE(rgbNear(frame.pixelAt(x, 129), kBlue)) << x;
    }
    EXPECT_TRUE(rgbNear(frame.pixelAt(600, 527), kBarColor)) << "no line when it is hidden";
    EXPECT_TRUE(rgbNear(frame.pixelAt(600, 528), kBlue));

    // Dark title pixels along the middle of the band.
    int dark = 0;
    for (int x = 200; x < 440; ++x)
    {
        const CAColorRGBA8 p = frame.pixelAt(x, 84);
        if (p.r < 120 && p.g < 120 && p.b < 120)
        {
            ++dark;
        }
    }
    EXPECT_GT(dark, 5) << "no title drawn";

    // The back arrow differs from the plain bar somewhere in its square.
    ASSERT_NE(CAImage::create("zj/navibar_leftbutton_normal.png"), nullptr);
    ASSERT_NE(CAImage::create("zj/navibar_leftbutton_h.png"), nullptr);
    int arrow = 0;
    for (int y = 44; y < 124; ++y)
    {
        for (int x = 4; x < 84; ++x)
        {
            if (!rgbNear(frame.pixelAt(x, y), kBarColor, 20))
            {
                ++arrow;
            }
        }
    }
    EXPECT_GT(arrow, 20) << "no back arrow drawn";
}

// ---------------------------------------------------------------------------
// The back button

TEST_F(NavigationBarTest, LeftButtonVisibilityAndItsAction)
{
    BackAction* own = new BackAction();
    struct Case {
        const char* name;
        bool visible;
        bool popOnClick;
        bool ownTargetFirst;
        bool popsAfter; // the bar is the TouchUpInside target afterwards
    };
    const Case cases[] = {
        {"hidden, no action", false, false, false, false},
        {"shown, no action", true, false, false, false},
        {"shown, pops", true, true, false, true},
        {"a screen's own action stays", true, false, true, false},
        {"popping replaces a screen's own action", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJNavigationBar* bar = makeBar(false);
        if (c.ownTargetFirst)
        {
            bar->getLeftButton()->addTarget(own, control_selector(BackAction::onBack), CAControlEventTouchUpInside);
        }
        bar->setLeftButtonVisible(c.visible, c.popOnClick);
        EXPECT_EQ(bar->getLeftButton()->isVisible(), c.visible);
        CAObject* target = bar->getLeftButton()->getTarget(CAControlEventTouchUpInside);
        if (c.popsAfter)
        {
            EXPECT_EQ(target, bar);
        }
        else if (c.ownTargetFirst)
        {
            EXPECT_EQ(target, own);
        }
        else
        {
            EXPECT_EQ(target, nullptr);
        }
    }
    own->release();
}

TEST_F(NavigationBarTest, BackButtonPopsItsNavigationController)
{
    bool destroyed = false;
    TrackedNavigation* navigation = new TrackedNavigation(&destroyed);
    BarScreen* home = new BarScreen("首页", true, navigation);
    navigation->initWithRootViewController(home);
    home->release();
    navigation->setNavigationBarHidden(true, false);
    app.window()->setRootViewController(navigation);
    app.tick(2);

    BarScreen* detail = new BarScreen("商品详情", true, navigation);
    navigation->pushViewController(detail, false);
    detail->release();
    app.tick(2);
    ASSERT_EQ(navigation->getViewControllerCount(), 2u);
    ASSERT_NE(detail->bar, nullptr);
    ASSERT_NE(home->bar, nullptr);
    EXPECT_EQ(detail->bar->getNavigationController(), navigation);
    EXPECT_EQ(home->bar->getNavigationController(), navigation);

    // The arrow's middle, a few points inside the button.
    TestKit::tapAt(app, DPoint(44, 84));
    app.tick(2);
    EXPECT_EQ(navigation->getViewControllerCount(), 1u);
    EXPECT_EQ(navigation->getTopViewController(), home);

    // On the root screen the tap asks the controller to pop, which keeps its
    // last screen.
    TestKit::tapAt(app, DPoint(44, 84));
    app.tick(2);
    EXPECT_EQ(navigation->getViewControllerCount(), 1u);

    // The screens' bars hold the controller only while they are on screen:
    // when the application ends, the window's reference is the last one.
    navigation->release();
    app.finish();
    EXPECT_TRUE(destroyed) << "the screens' bars keep their navigation controller alive";
}

TEST_F(NavigationBarTest, TapWithoutANavigationControllerDoesNothing)
{
    BackAction* own = new BackAction();
    ZJNavigationBar* plain = makeBar(false);
    plain->setLeftButtonVisible(true, true);
    app.window()->addSubview(plain);
    app.tick();
    TestKit::tapAt(app, DPoint(44, 84));
    EXPECT_EQ(plain->getSuperview(), app.window());

    // With popOnClick false a screen's own action gets the tap.
    plain->getLeftButton()->addTarget(own, control_selector(BackAction::onBack), CAControlEventTouchUpInside);
    plain->setLeftButtonVisible(true, false);
    TestKit::tapAt(app, DPoint(44, 84));
    EXPECT_EQ(own->taps, 1);
    plain->removeFromSuperview();
    own->release();
}

TEST_F(NavigationBarTest, HoldsItsControllerOnlyWhileOnScreen)
{
    bool firstGone = false;
    bool secondGone = false;
    TrackedNavigation* first = new TrackedNavigation(&firstGone);
    TrackedNavigation* second = new TrackedNavigation(&secondGone);
    const unsigned int base = first->retainCount();

    ZJNavigationBar* bar = new ZJNavigationBar(false);
    bar->init();
    bar->setNavigationController(first);
    EXPECT_EQ(first->retainCount(), base) << "off screen the bar holds nothing";
    app.window()->addSubview(bar);
    EXPECT_EQ(first->retainCount(), base + 1);

    // Replaced: the first is released, not destroyed while its owner holds it.
    bar->setNavigationController(second);
    EXPECT_EQ(first->retainCount(), base);
    EXPECT_EQ(second->retainCount(), base + 1);
    EXPECT_FALSE(firstGone);

    bar->removeFromSuperview();
    EXPECT_EQ(second->retainCount(), base);
    app.window()->addSubview(bar);
    EXPECT_EQ(second->retainCount(), base + 1) << "back on screen, held again";

    // The bar's end lets go of it.
    bar->removeFromSuperview();
    bar->release();
    EXPECT_EQ(second->retainCount(), base);
    first->release();
    second->release();
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
}

} // namespace
