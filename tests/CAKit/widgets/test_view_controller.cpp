// View controller: the load latch and the order of its hooks as its view
// enters and leaves the running tree of the headless application.

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CAKeypadHandler.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAViewController.h"
#include "tests/CAKit/widgets/test_view_controller_support.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;
using CAKit::TestKit::RecordingController;

namespace {

class ViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.start()); }
    void TearDown() override { m_app.finish(); }

    RecordingController* make(const std::string& name = "vc")
    {
        RecordingController* c = RecordingController::create(&m_rec, name);
        return c;
    }
    CAWindow* window() { return m_app.window(); }
    DRect windowBounds() { return window()->getBounds(); }

    HeadlessApp m_app;
    Recorder m_rec;
};

TEST_F(ViewControllerTest, ANewControllerHasItsViewAndDefaults)
{
    RecordingController* c = make();
    ASSERT_NE(c->getView(), nullptr);
    EXPECT_EQ(c->getView()->getFrame(), DRectZero);
    EXPECT_EQ(c->getView()->getColor().r, 255);
    EXPECT_EQ(c->getView()->getColor().a, 255);
    EXPECT_EQ(c->getTitle(), "The Title");
    EXPECT_FALSE(c->isKeypadEnabled());
    c->setKeypadEnabled(true);
    EXPECT_FALSE(c->isKeypadEnabled());
    EXPECT_EQ(c->getNavigationController(), nullptr);
    EXPECT_EQ(c->getTabBarController(), nullptr);
    EXPECT_FALSE(c->touchBegan(nullptr, nullptr));
    // The view's next responder is the controller; the controller's is the
    // view's superview, none yet.
    EXPECT_EQ(c->getView()->nextResponder(), c);
    EXPECT_EQ(c->nextResponder(), nullptr);
    EXPECT_FALSE(c->isViewVisible());
    EXPECT_TRUE(m_rec.empty());
}

TEST_F(ViewControllerTest, AddingToARunningViewLaysOutBeforeLoading)
{
    RecordingController* c = make();
    c->addViewToSuperview(window());
    EXPECT_EQ(m_rec.joined(), "vc.layoutViewInRect,vc.viewDidLoad");
    // The view already had its final frame when the screen built itself.
    EXPECT_EQ(c->frameAtLoad, windowBounds());
    EXPECT_EQ(c->nextResponder(), window());
    EXPECT_TRUE(c->isViewVisible());

    m_rec.clear();
    c->layoutViewInRect(DRect(0, 100, 640, 900));
    EXPECT_EQ(m_rec.joined(), "vc.layoutViewInRect,vc.viewDidLayout");
    EXPECT_EQ(c->getView()->getFrame(), DRect(0, 100, 640, 900));
    c->removeViewFromSuperview();
}

TEST_F(ViewControllerTest, RemovingWhileRunningUnloadsAndEmptiesTheView)
{
    RecordingController* c = make();
    c->retain();
    c->addViewToSuperview(window());
    EXPECT_EQ(c->getView()->getSubviewsCount(), 1u);
    c->removeViewFromSuperview();
    EXPECT_EQ(c->getView()->getSubviewsCount(), 0u);
    c->addViewToSuperview(window());
    EXPECT_EQ(c->getView()->getSubviewsCount(), 1u);
    EXPECT_EQ(m_rec.joined(), "vc.layoutViewInRect,vc.viewDidLoad,vc.viewDidUnload,vc.layoutViewInRect,vc.viewDidLoad");
    c->removeViewFromSuperview();
    c->release();
}

TEST_F(ViewControllerTest, UnloadingTellsEachSubviewOnceThatItLeaves)
{
    // The screen's content leaves the tree with its root view; emptying the
    // view on unload must not tell it a second time.
    class ExitCounter : public CAView
    {
    public:
        void willExit() override
        {
            ++willExits;
            CAView::willExit();
        }
        void onExit() override
        {
            ++onExits;
            CAView::onExit();
        }
        int willExits = 0;
        int onExits = 0;
    };
    RecordingController* c = make();
    c->retain();
    c->addViewToSuperview(window());
    ExitCounter* content = new ExitCounter();
    content->init();
    c->getView()->addSubview(content);
    c->removeViewFromSuperview();
    EXPECT_EQ(content->getSuperview(), nullptr);
    EXPECT_FALSE(content->isRunning());
    EXPECT_EQ(content->willExits, 1);
    EXPECT_EQ(content->onExits, 1);
    content->release();
    c->release();
}

TEST_F(ViewControllerTest, EntryAndExitThroughAnAncestorDoNotLoadOrUnload)
{
    RecordingController* c = make();
    c->retain();
    CAView* container = CAView::createWithFrame(DRect(0, 0, 640, 1136));
    container->retain();
    c->addViewToSuperview(container); // not running: no hook yet
    EXPECT_TRUE(m_rec.empty());
    window()->addSubview(container);
    EXPECT_EQ(m_rec.joined(), "vc.layoutViewInRect,vc.viewDidLoad");

    m_rec.clear();
    container->removeFromSuperview(); // leaves through its ancestor
    window()->addSubview(container);
    EXPECT_EQ(m_rec.joined(), "vc.layoutViewInRect,vc.viewDidLayout");

    // Out of the running tree, removal and a later add: no hook for the
    // removal, a load on the add, with the old content still there.
    m_rec.clear();
    container->removeFromSuperview();
    c->removeViewFromSuperview();
    EXPECT_TRUE(m_rec.empty());
    c->addViewToSuperview(window());
    EXPECT_EQ(m_rec.joined(), "vc.layoutViewInRect,vc.viewDidLoad");
    EXPECT_EQ(c->getView()->getSubviewsCount(), 2u);

    c->removeViewFromSuperview();
    container->release();
    c->release();
}

TEST_F(ViewControllerTest, TimersStopWhileTheViewIsOutOfTheRunningTree)
{
    RecordingController* c = make();
    c->retain();
    CAView* container = CAView::createWithFrame(DRect(0, 0, 640, 1136));
    container->retain();
    c->addViewToSuperview(container);
    window()->addSubview(container);
    CAScheduler::schedule(schedule_selector(RecordingController::onTimer), c, 0.0f);
    m_app.tick(5);
    const int running = c->timerCalls;
    EXPECT_GT(running, 0);

    container->removeFromSuperview();
    m_app.tick(5);
    EXPECT_EQ(c->timerCalls, running);

    window()->addSubview(container);
    m_app.tick(5);
    EXPECT_GT(c->timerCalls, running);

    container->removeFromSuperview();
    container->release();
    c->release();
}

TEST_F(ViewControllerTest, TheWindowsRootControllerFillsItAndIsReleasedWhenReplaced)
{
    RecordingController* root = make("root");
    window()->setRootViewController(root);
    EXPECT_EQ(window()->getRootViewController(), root);
    EXPECT_EQ(root->getView()->getFrame(), windowBounds());
    EXPECT_EQ(m_rec.joined(), "root.layoutViewInRect,root.viewDidLoad");

    m_rec.clear();
    m_app.tick(); // drains the pool: the window holds the only reference
    window()->setRootViewController(nullptr);
    EXPECT_EQ(window()->getRootViewController(), nullptr);
    EXPECT_EQ(m_rec.joined(), "root.viewDidUnload,root.destroyed");
}

TEST_F(ViewControllerTest, SettingTheSameRootControllerAgainKeepsItAlive)
{
    RecordingController* root = make("root");
    window()->setRootViewController(root);
    m_app.tick(); // drains the pool: the window holds the only reference
    m_rec.clear();
    window()->setRootViewController(window()->getRootViewController());
    EXPECT_EQ(window()->getRootViewController(), root);
    EXPECT_EQ(m_rec.joined(), "root.viewDidUnload,root.layoutViewInRect,root.viewDidLoad");
    EXPECT_EQ(root->getView()->getSuperview(), window());
    m_rec.clear();
    window()->setRootViewController(nullptr);
    EXPECT_EQ(m_rec.joined(), "root.viewDidUnload,root.destroyed");
}

TEST_F(ViewControllerTest, TouchesThatTheControllerRefusesPassOnToTheViewsSuperview)
{
    // A container that takes touches, holding the controller's view.
    class Catcher : public CAView
    {
    public:
        explicit Catcher(Recorder* rec)
            : m_rec(rec)
        {
        }
        bool touchBegan(CATouch*, CAEvent*) override
        {
            m_rec->log("touchBegan", "container");
            return true;
        }
        void touchEnded(CATouch*, CAEvent*) override { m_rec->log("touchEnded", "container"); }

    private:
        Recorder* m_rec;
    };
    Catcher* container = new Catcher(&m_rec);
    container->initWithFrame(windowBounds());
    window()->addSubview(container);
    RecordingController* c = make();
    c->addViewToSuperview(container);
    m_rec.clear();

    // The controller lies in the chain between its view and the container,
    // refuses like the plain view below it, and the touch passes on.
    m_app.touchDown(1, DPoint(300, 300));
    EXPECT_EQ(m_app.app()->getTouchDispatcher()->getTouchCount(), 1);
    m_app.touchUp(1, DPoint(300, 300));
    EXPECT_EQ(m_app.app()->getTouchDispatcher()->getTouchCount(), 0);
    EXPECT_EQ(m_rec.joined(), "container.touchBegan,container.touchEnded");
    c->removeViewFromSuperview();
    container->removeFromSuperview();
    container->release();
}

// A screen registers for the back key while it is shown; one that goes
// while still registered (here registered twice) must leave the registry, or
// the next key would call a freed object.
TEST_F(ViewControllerTest, ADestroyedControllerLeavesTheKeypadRegistry)
{
    CAKeypadDispatcher* keypad = m_app.app()->getKeypadDispatcher();
    ASSERT_NE(keypad, nullptr);
    RecordingController* kept = make("kept");
    RecordingController* gone = make("gone");
    kept->retain();
    gone->retain();
    keypad->addDelegate(gone);
    keypad->addDelegate(kept);
    keypad->addDelegate(gone);
    m_app.tick(); // drains the pool: the test holds the only references

    gone->release();
    EXPECT_EQ(m_rec.joined(), "gone.destroyed");
    ASSERT_EQ(keypad->getHandlers().size(), 1u);
    EXPECT_EQ(keypad->getHandlers().at(0)->getDelegate(), static_cast<CAKeypadDelegate*>(kept));

    // The back key to every registration, as a host with such a key hands
    // it out: a freed receiver would be caught here by AddressSanitizer.
    m_rec.clear();
    for (CAKeypadHandler* handler : keypad->getHandlers())
    {
        handler->getDelegate()->keyBackClicked();
    }
    EXPECT_EQ(m_rec.joined(), "kept.keyBackClicked");

    kept->release();
    EXPECT_TRUE(keypad->getHandlers().empty());
}

} // namespace
