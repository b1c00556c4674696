// The loading hub on the headless host: where it sits in its parent, its
// two states, and an idle screen with a hidden hub that costs no GL call.

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;

namespace {

const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kRed = {220, 30, 30, 255};

// A screen that makes its hub in its view set-up, as every screen does.
bool isRed(const CAColorRGBA8& p)
{
    return std::abs(p.r - kRed.r) <= 8 && std::abs(p.g - kRed.g) <= 8 && std::abs(p.b - kRed.b) <= 8;
}

class HubScreen : public CAViewController
{
public:
    void viewDidLoad() override
    {
        getView()->setColor(kWhite);
        hub = ZJProgressHub::create(getView());
    }
    void viewDidUnload() override { hub = nullptr; }

    ZJProgressHub* hub = nullptr;
};

class ProgressHubTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        if (screen != nullptr)
        {
            app.window()->setRootViewController(nullptr);
            screen->release();
        }
        app.finish();
    }

    // The screen as the window's root, loaded.
    HubScreen* showScreen()
    {
        screen = new HubScreen();
        screen->init();
        app.window()->setRootViewController(screen);
        app.tick();
        return screen;
    }

    // Ticks until nothing is left to redraw; false when the redraw counter
    // still runs after limit ticks.
    bool settle(int limit = 200)
    {
        return app.runUntil([this] { return app.app()->getRedrawCounter() <= 0; }, limit);
    }

    HeadlessApp app;
    HubScreen* screen = nullptr;
};

TEST_F(ProgressHubTest, CoversTheParentBelowItsTopBandHiddenAndAboveItsSubviews)
{
    const DRect parents[] = {DRect(0, 0, 640, 1136), DRect(0, 40, 640, 1008), DRect(20, 30, 300, 400)};
    for (const DRect& frame : parents)
    {
        SCOPED_TRACE(testing::Message() << frame.size.width << " x " << frame.size.height);
        CAView* parent = CAView::createWithFrame(frame);
        app.window()->addSubview(parent);
        ZJProgressHub* hub = ZJProgressHub::create(parent);
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->getSuperview(), parent);
        EXPECT_EQ(hub->getFrame(), DRect(0, 88, frame.size.width, frame.size.height - 88));
        EXPECT_EQ(hub->getZOrder(), 0xffff);
        EXPECT_FALSE(hub->isVisible());
        EXPECT_EQ(hub->getColor().a, 0);

        // The 80 x 80 card in the middle of the hub, the 50 x 50 icon on it.
        CAActivityIndicatorView* spinner = hub->getIndicator();
        ASSERT_NE(spinner, nullptr);
        const float w = frame.size.width;
        const float h = frame.size.height - 88;
        EXPECT_EQ(spinner->getFrame(), DRect(w / 2 - 40, h / 2 - 40, 80, 80));
        CAView* icon = spinner->getActivityIndicatorView();
        CAView* card = spinner->getActivityBackView();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(card, nullptr);
        EXPECT_NE(dynamic_cast<CAImageView*>(icon), nullptr);
        EXPECT_NE(dynamic_cast<CAScale9ImageView*>(card), nullptr);
        EXPECT_EQ(icon->getFrame().size, DExtent(50, 50));
        EXPECT_EQ(card->getFrame().size, DExtent(80, 80));
        EXPECT_EQ(TestKit::centerInWindow(icon), TestKit::centerInWindow(card));
        EXPECT_EQ(TestKit::centerInWindow(card), DPoint(frame.origin.x + w / 2, frame.origin.y + 88 + h / 2));

        // A view added later with an ordinary z order stays below the hub.
        CAView* later = CAView::createWithFrame(DRect(0, 0, 10, 10));
        parent->insertSubview(later, 100);
        parent->sortAllSubviews();
        EXPECT_EQ(parent->getSubviews().back(), hub);
        parent->removeFromSuperview();
    }
    EXPECT_EQ(ZJProgressHub::create(nullptr), nullptr);
}

TEST_F(ProgressHubTest, ShowAndHideDriveTheSpinner)
{
    HubScreen* s = showScreen();
    ZJProgressHub* hub = s->hub;
    ASSERT_NE(hub, nullptr);
    CAActivityIndicatorView* spinner = hub->getIndicator();

    // Hide without a show: it stays hidden and the spinner ends.
    hub->hide();
    app.tick(2);
    EXPECT_FALSE(hub->isVisible());
    EXPECT_FALSE(spinner->isAnimating());

    hub->show();
    EXPECT_TRUE(hub->isVisible());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(TestKit::isVisibleInWindow(spinner));
    app.tick(20);
    const float turned = spinner->getActivityIndicatorView()->getRotation();
    EXPECT_NE(turned, 0.0f) << "a shown hub turns its icon";

    // A second show restarts the turn and keeps it up.
    hub->show();
    EXPECT_EQ(spinner->getElapsedTime(), 0.0f);
    app.tick(5);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(TestKit::isVisibleInWindow(spinner));

    hub->hide();
    EXPECT_FALSE(hub->isVisible());
    app.tick(2);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(TestKit::isVisibleInWindow(spinner));
}

TEST_F(ProgressHubTest, IdleScreenWithAHiddenHubMakesNoGLCall)
{
    // Entering the window starts the spinner turning inside the hidden hub.
    HubScreen* s = showScreen();
    ASSERT_NE(s->hub, nullptr);
    EXPECT_TRUE(s->hub->getIndicator()->isAnimating());
    ASSERT_TRUE(settle());

    std::uint64_t before = glCallCount();
    app.tick(120);
    EXPECT_EQ(glCallCount() - before, 0u) << "an idle screen drew while its hub was hidden";
    EXPECT_EQ(app.app()->getRedrawCounter(), 0);

    // Shown, it draws every frame it turns.
    s->hub->show();
    before = glCallCount();
    app.tick(60);
    EXPECT_GT(glCallCount() - before, 0u);
    EXPECT_GT(app.app()->getRedrawCounter(), 0);

    // Hidden again, the screen goes quiet once the last change is drawn.
    s->hub->hide();
    ASSERT_TRUE(settle());
    before = glCallCount();
    app.tick(120);
    EXPECT_EQ(glCallCount() - before, 0u);
}

TEST_F(ProgressHubTest, HubDrawsItsCardOverTheScreen)
{
    ASSERT_NE(CAImage::create("zj/hub_bg.png"), nullptr);
    ASSERT_NE(CAImage::create("zj/loading_icon.png"), nullptr);
    HubScreen* s = showScreen();
    // Something red under the card, added after the hub.
    CAView* under = CAView::createWithFrameAndColor(DRect(280, 572, 80, 80), kRed);
    s->getView()->insertSubview(under, 100);
    s->hub->show();
    app.tick(3);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    // The card lies over the red view: the pixel inside its edge is no
    // longer pure red.
    const int x = app.toPixelX(320);
    const int y = app.toPixelY(582);
    EXPECT_FALSE(isRed(frame.pixelAt(x, y))) << "the hub is not drawn above the screen";

    s->hub->hide();
    app.tick(3);
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(isRed(frame.pixelAt(x, y))) << "the hidden hub still shows";
}

// A screen that goes while its hub turns takes the hub and its spinner with
// it: both are freed and leave no timer behind.
TEST_F(ProgressHubTest, ScreenMayGoWhileItsHubTurns)
{
    const unsigned long targetsBefore = CAScheduler::getScheduler()->getTargetCount();
    HubScreen* s = showScreen();
    s->hub->show();
    app.tick(10);
    CAActivityIndicatorView* spinner = s->hub->getIndicator();
    ASSERT_TRUE(spinner->isAnimating());
    // Each one frees the object it is given to when that object is freed.
    CAObject* hubWitness = new CAObject();
    CAObject* spinnerWitness = new CAObject();
    s->hub->setUserObject(hubWitness);
    spinner->setUserObject(spinnerWitness);
    EXPECT_EQ(hubWitness->retainCount(), 2u);

    app.window()->setRootViewController(nullptr);
    s->release();
    screen = nullptr;
    app.tick(10);
    EXPECT_EQ(hubWitness->retainCount(), 1u) << "the hub outlives its screen";
    EXPECT_EQ(spinnerWitness->retainCount(), 1u) << "the spinner outlives its screen";
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), targetsBefore) << "a timer is left";
    hubWitness->release();
    spinnerWitness->release();
}

} // namespace
