// View animation: begin/commit blocks driven frame by frame, and the timed
// callbacks of CAAnimation.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAAnimation.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;

namespace {

// A callback target that logs its calls and its own destruction.
class Listener : public CAObject
{
public:
    explicit Listener(Recorder* rec, const std::string& name = "listener")
        : m_rec(rec)
        , m_name(name)
    {
    }
    // Logs on destruction, so tests can see in the log exactly when a block lets go of its
    // callback target.
    ~Listener() override { m_rec->log("destroyed", m_name); }
    void willStart() { m_rec->log("willStart", m_name); }
    void didStop() { m_rec->log("didStop", m_name); }
    // Removes the blocks named by other. Used as a did-stop callback to stop another block from
    // inside a callback.
    void removeOther() { CAViewAnimation::removeAnimations(other); }
    // Logs whether the block named by other still counts as running at the moment the callback is
    // made.
    void askAnimating() { m_rec->log(CAViewAnimation::isAnimating(other) ? "animating" : "idle", m_name); }
    // Records every timed-callback call so the test can check the step sizes, that the elapsed
    // values rise, and the final total.
    void onStep(float step, float elapsed, float total)
    {
        steps.push_back(step);
        elapsedValues.push_back(elapsed);
        lastTotal = total;
    }

    // Block name used by removeOther and askAnimating.
    std::string other;
    std::vector<float> steps;
    std::vector<float> elapsedValues;
    float lastTotal = 0.0f;

private:
    Recorder* m_rec;
    std::string m_name;
};

class AnimationTest : public ::testing::Test
{
protected:
    // Each test gets a fresh headless app and a 100 by 50 view at the origin. The view is retained
    // here and released in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.start());
        m_view = CAView::createWithFrame(DRect(0, 0, 100, 50));
        m_view->retain();
    }
    void TearDown() override
    {
        // Running blocks and timed callbacks are cleared before the view is released and the app
        // finished, so no test inherits a running animation.
        CAViewAnimation::removeAllAnimations();
        CAAnimation::unscheduleAll();
        CC_SAFE_RELEASE_NULL(m_view);
        m_app.finish();
    }

    // One engine step of dt seconds (as the scheduler would call it).
    void step(float dt) { CAViewAnimation::getInstance()->update(dt); }

    // A block "move" that slides the view to x = 100.
    void beginMove(float duration, float delay = 0.0f)
    {
        CAViewAnimation::beginAnimations("move", nullptr);
        CAViewAnimation::setAnimationDuration(duration);
        CAViewAnimation::setAnimationDelay(delay);
    }

    // Horizontal position of the test view, which is what most tests animate.
    float x() { return m_view->getFrame().origin.x; }

    HeadlessApp m_app;
    CAView* m_view = nullptr;
    Recorder m_rec;
};

TEST(ViewAnimationCurve, KnownValues)
{
    struct Case {
        CAViewAnimationCurve curve;
        float p;
        float expected;
    } cases[] = {
        {CAViewAnimationCurveLinear, 0.3f, 0.3f},
        {CAViewAnimationCurveEaseOut, 0.5f, 0.6830127f},
        {CAViewAnimationCurveEaseIn, 0.5f, 0.3169873f},
        {CAViewAnimationCurveEaseInOut, 0.25f, 0.1584937f},
        {CAViewAnimationCurveEaseInOut, 0.75f, 0.8415063f},
    };
    for (const Case& c : cases)
    {
        // Each curve must give the listed value at the listed progress, within 1e-5.
        EXPECT_NEAR(CAViewAnimation::applyCurve(c.curve, c.p), c.expected, 1e-5f) << "curve " << c.curve;
    }
    // Every curve must map 0 to 0 and 1 to 1, and must never fall over 20 even steps between them.
    for (CAViewAnimationCurve curve : {CAViewAnimationCurveLinear, CAViewAnimationCurveEaseOut,
                                       CAViewAnimationCurveEaseIn, CAViewAnimationCurveEaseInOut})
    {
        EXPECT_NEAR(CAViewAnimation::applyCurve(curve, 0.0f), 0.0f, 1e-6f) << curve;
        EXPECT_NEAR(CAViewAnimation::applyCurve(curve, 1.0f), 1.0f, 1e-6f) << curve;
        float last = 0.0f;
        for (int i = 1; i <= 20; ++i)
        {
            const float k = CAViewAnimation::applyCurve(curve, i / 20.0f);
            EXPECT_GE(k, last) << "curve " << curve << " not monotonic at " << i;
            last = k;
        }
    }
}

TEST_F(AnimationTest, CurveShapesTheMotion)
{
    // Half way through an ease-in block the view has covered less than half
    // of the way, and an ease-out block more.
    struct Case {
        CAViewAnimationCurve curve;
        float expectedX;
    } cases[] = {{CAViewAnimationCurveLinear, 50.0f},
                 {CAViewAnimationCurveEaseIn, 31.69873f},
                 {CAViewAnimationCurveEaseOut, 68.30127f}};
    for (const Case& c : cases)
    {
        // Resets the frame in each pass, because the previous case left the view part way along.
        m_view->setFrame(DRect(0, 0, 100, 50));
        beginMove(1.0f);
        CAViewAnimation::setAnimationCurve(c.curve);
        m_view->setFrameOrigin(DPoint(100, 0));
        CAViewAnimation::commitAnimations();
        step(0.5f);
        EXPECT_NEAR(x(), c.expectedX, 0.01f) << "curve " << c.curve;
        // Removes the half-finished block so the next case starts fresh.
        CAViewAnimation::removeAnimations("move");
    }
}

TEST_F(AnimationTest, SetterInsideBlockRecordsAndOutsideApplies)
{
    beginMove(0.2f);
    m_view->setFrame(DRect(100, 20, 200, 60));
    m_view->setAlpha(0.5f);
    // Inside an open block the setters only record targets. The getters keep the old frame and
    // alpha until the block runs.
    EXPECT_EQ(m_view->getFrame(), DRect(0, 0, 100, 50));
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 1.0f);
    EXPECT_TRUE(CAViewAnimation::areBeginAnimations());
    CAViewAnimation::commitAnimations();
    EXPECT_FALSE(CAViewAnimation::areBeginAnimations());
    EXPECT_TRUE(CAViewAnimation::isAnimating("move"));

    // After the commit the setter applies at once.
    m_view->setScale(2.0f);
    EXPECT_FLOAT_EQ(m_view->getScaleX(), 2.0f);
}

TEST_F(AnimationTest, DurationDelayAndDidStopInTheFinishingUpdate)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrame(DRect(100, 0, 100, 50));
    CAViewAnimation::commitAnimations();

    step(0.1f);
    // After 0.1 s of a 0.2 s linear block, x is half way: 0 + 100 × 0.1 / 0.2 = 50.
    EXPECT_NEAR(x(), 50.0f, 0.01f);
    EXPECT_FALSE(m_rec.contains("listener.didStop"));
    step(0.1f);
    EXPECT_FLOAT_EQ(x(), 100.0f);
    // The did-stop callback comes in the same update that reaches the end. A further step does not
    // call it again.
    EXPECT_EQ(m_rec.count("listener.didStop"), 1);
    EXPECT_FALSE(CAViewAnimation::isAnimating("move"));
    step(0.1f);
    EXPECT_EQ(m_rec.count("listener.didStop"), 1);
    target->release();
}

TEST_F(AnimationTest, ABlockIsNoLongerAnimatingWhenItsDidStopRuns)
{
    // A did-stop callback that starts the next step only when nothing of its
    // kind runs any more must see its own block as finished; its will-start
    // callback sees it running.
    Listener* target = new Listener(&m_rec);
    target->other = "move";
    beginMove(0.1f);
    CAViewAnimation::setAnimationWillStartSelector(target, callfunc_selector(Listener::askAnimating));
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::askAnimating));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    step(0.1f);
    // The log shows the will-start callback seeing the block as running, and the did-stop callback
    // seeing it as finished.
    EXPECT_EQ(m_rec.joined(), "listener.animating,listener.idle");
    target->release();
}

TEST_F(AnimationTest, StartValueIsReadWhenTheBlockStartsAfterItsDelay)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f, 0.1f);
    CAViewAnimation::setAnimationWillStartSelector(target, callfunc_selector(Listener::willStart));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();

    step(0.05f);
    EXPECT_FALSE(m_rec.contains("listener.willStart"));
    // Moved while the block waits: the block starts from here.
    m_view->setFrameOrigin(DPoint(50, 0));
    step(0.1f); // 0.05 s into the block
    EXPECT_EQ(m_rec.count("listener.willStart"), 1);
    // The delay passes 0.05 s into this second step, so 0.05 s of the 0.2 s block has run: 50 +
    // (100 − 50) × 0.25 = 62.5.
    EXPECT_NEAR(x(), 62.5f, 0.01f);
    step(0.15f);
    // A further 0.15 s brings the block to 0.2 s, the end of its run, so x reaches its target and
    // the will-start callback has still come only once.
    EXPECT_FLOAT_EQ(x(), 100.0f);
    EXPECT_EQ(m_rec.count("listener.willStart"), 1);
    target->release();
}

TEST_F(AnimationTest, RepeatWithAutoreverseGoesThereAndBackAndEndsAtTheStart)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.25f);
    CAViewAnimation::setAnimationRepeatCount(2.0f);
    CAViewAnimation::setAnimationRepeatAutoreverses(true);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();

    // Steps of 1/16 s: four per cycle, four cycles.
    std::vector<float> xs;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FALSE(m_rec.contains("listener.didStop")) << "stopped early at step " << i;
        step(0.0625f);
        xs.push_back(x());
    }
    // A repeat count of 2 with autoreverse makes four legs of 0.25 s each (there, back, there,
    // back): 1 s in all, or 16 steps, ending at the start.
    const std::vector<float> expected = {25, 50, 75, 100, 75, 50, 25, 0, 25, 50, 75, 100, 75, 50, 25, 0};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(xs[i], expected[i], 0.01f) << "step " << i;
    }
    // The did-stop callback comes only after the last leg.
    EXPECT_EQ(m_rec.count("listener.didStop"), 1);
    target->release();
}

TEST_F(AnimationTest, RepeatCountsWithoutAutoreverse)
{
    struct Case {
        float repeat;
        int updatesUntilStop; // steps of 0.1 s, duration 0.2 s
    } cases[] = {{0.0f, 1}, {1.0f, 2}, {1.5f, 3}, {2.0f, 4}};
    for (const Case& c : cases)
    {
        m_rec.clear();
        Listener* target = new Listener(&m_rec);
        // Each case starts the view back at 0 and clears the log, so earlier cases cannot satisfy
        // the loop's test.
        m_view->setFrameOrigin(DPoint(0, 0));
        beginMove(0.2f);
        CAViewAnimation::setAnimationRepeatCount(c.repeat);
        CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
        m_view->setFrameOrigin(DPoint(100, 0));
        CAViewAnimation::commitAnimations();
        int updates = 0;
        // The 50-step limit keeps the loop from running forever if the did-stop callback never
        // arrives.
        while (!m_rec.contains("listener.didStop") && updates < 50)
        {
            step(0.1f);
            ++updates;
        }
        EXPECT_EQ(updates, c.updatesUntilStop) << "repeat " << c.repeat;
        target->release();
    }
    // Repeat 0 ends with the value of its only update.
    m_view->setFrameOrigin(DPoint(0, 0));
    beginMove(0.2f);
    CAViewAnimation::setAnimationRepeatCount(0.0f);
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    step(0.05f);
    // The only update covers 0.05 s of a 0.2 s block, so x ends at 100 × 0.25 = 25 and the block
    // is already over.
    EXPECT_NEAR(x(), 25.0f, 0.01f);
    EXPECT_FALSE(CAViewAnimation::isAnimating("move"));
}

TEST_F(AnimationTest, SettingsAreClamped)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.0f, -1.0f); // duration 1/60 s, delay 0
    CAViewAnimation::setAnimationRepeatCount(-3.0f); // 0
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    // The clamped 1/60 s duration lets one 1/60 s step finish the block. The clamped repeat count
    // of 0 means it does not run again.
    step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(x(), 100.0f);
    EXPECT_EQ(m_rec.count("listener.didStop"), 1);
    target->release();

    // Settings without a pending block do nothing (and do not crash).
    CAViewAnimation::setAnimationDuration(3.0f);
    // Setting values when no block is open must be a harmless no-op, including a null did-stop
    // target.
    CAViewAnimation::setAnimationDidStopSelector(nullptr, nullptr);
}

TEST_F(AnimationTest, ForeverRepeatsUntilRemoved)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.1f);
    CAViewAnimation::setAnimationRepeatCount(1048576.0f);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    // The block holds its own reference, so dropping the test's reference must not destroy the
    // listener yet.
    target->release(); // the block keeps it
    // 600 steps of 0.05 s make 30 s, or 300 passes of 0.1 s, far fewer than the repeat count, so
    // the block must still be running.
    for (int i = 0; i < 600; ++i)
    {
        step(0.05f);
    }
    EXPECT_TRUE(CAViewAnimation::isAnimating("move"));
    EXPECT_TRUE(m_rec.empty());
    CAViewAnimation::removeAnimations("move");
    EXPECT_FALSE(CAViewAnimation::isAnimating("move"));
    // Removed without its did-stop; the target it held is let go.
    EXPECT_EQ(m_rec.joined(), "listener.destroyed");
}

TEST_F(AnimationTest, RemovalMidwayKeepsTheValueAndSkipsDidStop)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    step(0.1f);
    CAViewAnimation::removeAnimations("move");
    EXPECT_FALSE(CAViewAnimation::isAnimating("move"));
    step(0.2f);
    // The removal left x at its 0.1 s value of 50, and later steps do not move the view.
    EXPECT_NEAR(x(), 50.0f, 0.01f);
    EXPECT_FALSE(m_rec.contains("listener.didStop"));
    target->release();
}

TEST_F(AnimationTest, CallbackTargetsStayAliveUntilTheBlockHasCalledThem)
{
    // A screen that goes away while its block runs (its last reference
    // dropped) is still a valid target for the did-stop callback, and is
    // freed right after the block has finished with it.
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f);
    CAViewAnimation::setAnimationWillStartSelector(target, callfunc_selector(Listener::willStart));
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    target->release();
    // Nothing is logged on release, because the committed block still holds the target.
    EXPECT_TRUE(m_rec.empty());
    step(0.1f);
    step(0.1f);
    // The order shows the target living through both callbacks and being destroyed only once the
    // block has finished with it.
    EXPECT_EQ(m_rec.joined(), "listener.willStart,listener.didStop,listener.destroyed");
}

TEST_F(AnimationTest, RemovingABlockFromAnotherBlocksCallbackStopsIt)
{
    Listener* a = new Listener(&m_rec, "a");
    Listener* b = new Listener(&m_rec, "b");
    a->other = "b";
    CAViewAnimation::beginAnimations("a", nullptr);
    CAViewAnimation::setAnimationDuration(0.1f);
    // Block a's did-stop callback removes block b. Both blocks last 0.1 s, so both reach their end
    // in the same step.
    CAViewAnimation::setAnimationDidStopSelector(a, callfunc_selector(Listener::removeOther));
    m_view->setAlpha(0.5f);
    CAViewAnimation::commitAnimations();
    CAViewAnimation::beginAnimations("b", nullptr);
    CAViewAnimation::setAnimationDuration(0.1f);
    CAViewAnimation::setAnimationDidStopSelector(b, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    step(0.1f);
    EXPECT_FALSE(CAViewAnimation::isAnimating("b"));
    // Block b is stopped before its own did-stop callback runs, so that callback never comes.
    EXPECT_FALSE(m_rec.contains("b.didStop"));
    a->release();
    b->release();
}

TEST_F(AnimationTest, ViewLeavingTheTreeIsDroppedButTheBlockRunsToItsEnd)
{
    m_app.window()->addSubview(m_view);
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    step(0.1f);
    // The view leaves the window half way through, at x = 50.
    m_view->removeFromSuperview();
    step(0.1f);
    // The dropped view stays at 50, yet the block still runs to its end and makes its did-stop
    // call once.
    EXPECT_NEAR(x(), 50.0f, 0.01f);
    EXPECT_EQ(m_rec.count("listener.didStop"), 1);
    target->release();
}

TEST_F(AnimationTest, RemovingTheOpenBlockLeavesTheFlagUntilCommit)
{
    CAViewAnimation::beginAnimations("open", nullptr);
    // Removing a block that is still open leaves begin mode on. The setter that follows is
    // swallowed, neither recorded nor applied.
    CAViewAnimation::removeAnimations("open");
    EXPECT_TRUE(CAViewAnimation::areBeginAnimations());
    m_view->setFrameOrigin(DPoint(100, 0)); // recorded nowhere
    EXPECT_FLOAT_EQ(x(), 0.0f);
    CAViewAnimation::commitAnimations();
    EXPECT_FALSE(CAViewAnimation::areBeginAnimations());
    EXPECT_FALSE(CAViewAnimation::isAnimating("open"));
    m_view->setFrameOrigin(DPoint(100, 0));
    // Once the open block has been committed, setters apply at once again.
    EXPECT_FLOAT_EQ(x(), 100.0f);
}

TEST_F(AnimationTest, EveryAnimatablePropertyReachesItsTarget)
{
    beginMove(0.2f);
    m_view->setFrame(DRect(10, 20, 200, 80));
    m_view->setScaleY(1.5f);
    m_view->setRotation(30.0f);
    m_view->setSkewX(10.0f);
    m_view->setZPosition(3.0f);
    m_view->setColor(CAColorRGBA8{0, 128, 255, 255});
    m_view->setAlpha(0.25f);
    m_view->setFlipX(true);
    CAViewAnimation::commitAnimations();
    step(0.1f);
    // The flip is not interpolated. At 0.1 s of 0.2 s it is still off, while rotation is at 15
    // (half of 0 to 30) and alpha at 0.625 (half way from 1 to 0.25).
    EXPECT_FALSE(m_view->isFlipX()); // flips apply at the end
    EXPECT_NEAR(m_view->getRotationX(), 15.0f, 0.01f);
    EXPECT_NEAR(m_view->getAlpha(), 0.625f, 0.01f);
    step(0.1f);
    EXPECT_NEAR(m_view->getContentSize().width, 200.0f, 0.01f);
    EXPECT_NEAR(m_view->getContentSize().height, 80.0f, 0.01f);
    EXPECT_FLOAT_EQ(m_view->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(m_view->getRotationX(), 30.0f);
    // setRotation drives both the X and Y rotation, so both land on 30.
    EXPECT_FLOAT_EQ(m_view->getRotationY(), 30.0f);
    EXPECT_FLOAT_EQ(m_view->getSkewX(), 10.0f);
    EXPECT_FLOAT_EQ(m_view->getZPosition(), 3.0f);
    EXPECT_EQ(m_view->getColor().g, 128);
    EXPECT_EQ(m_view->getColor().b, 255);
    EXPECT_FLOAT_EQ(m_view->getAlpha(), 0.25f);
    EXPECT_TRUE(m_view->isFlipX());
    // The frame recorded with its size lands where it was asked, and the
    // view's frame says so.
    EXPECT_NEAR(m_view->getFrame().origin.x, 10.0f, 0.01f);
    EXPECT_NEAR(m_view->getFrame().size.width, 200.0f, 0.01f);
}

TEST_F(AnimationTest, ZOrderMovesThroughTheWholeIntegerRange)
{
    // "Bring to front" values at the ends of the int range animate without
    // overflowing: half way is the true middle, the end is the target.
    struct Case {
        int from;
        int to;
        int half;
    } cases[] = {
        {0, 10, 5},
        {10, -10, 0},
        {0, std::numeric_limits<int>::max(), 1073741823},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0},
    };
    for (const Case& c : cases)
    {
        m_view->setZOrder(c.from);
        beginMove(0.2f);
        m_view->setZOrder(c.to);
        CAViewAnimation::commitAnimations();
        step(0.1f);
        // The 256 tolerance allows for rounding in the midpoint, while the case at 722 requires
        // the end value to be exact.
        EXPECT_NEAR(static_cast<double>(m_view->getZOrder()), static_cast<double>(c.half), 256.0)
            << c.from << " -> " << c.to;
        step(0.1f);
        EXPECT_EQ(m_view->getZOrder(), c.to) << c.from << " -> " << c.to;
        EXPECT_FALSE(CAViewAnimation::isAnimating("move"));
    }
}

TEST_F(AnimationTest, DidStopComesOnTheFrameThatPassesTheDuration)
{
    m_app.window()->addSubview(m_view);
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    target->release();
    // The engine's timer starts on the first tick and first runs on the
    // second (with almost no time), so the block's clock reads 0.2 s after
    // twelve more ticks of 1/60 s: the 14th tick after the commit.
    m_app.tick(8);
    EXPECT_NEAR(x(), 50.0f, 1.0f);
    m_app.tick(5);
    // After 13 ticks only eleven have added time (about 0.183 s), so the block has neither
    // finished nor called back.
    EXPECT_TRUE(m_rec.empty());
    EXPECT_LT(x(), 100.0f);
    m_app.tick(1);
    // The block ends on tick 14, and the target, whose other reference was dropped at 735, is
    // freed right after its did-stop call.
    EXPECT_EQ(m_rec.joined(), "listener.didStop,listener.destroyed");
    EXPECT_FLOAT_EQ(x(), 100.0f);
    m_app.tick(10);
    EXPECT_EQ(m_rec.count("listener.didStop"), 1);
    // Once no block is left, the update selector is no longer scheduled on the scheduler.
    EXPECT_FALSE(CAScheduler::isScheduled(schedule_selector(CAViewAnimation::update), CAViewAnimation::getInstance()));
}

TEST_F(AnimationTest, TimedCallbackHonoursItsDelayAndEndsAtItsTotal)
{
    Listener* target = new Listener(&m_rec);
    CAAnimation::schedule(CAAnimation_selector(Listener::onStep), target, 0.1f, 0.0f, 0.04f);
    // The same callback is scheduled twice. The single callback at tick 6 shows the second call
    // does not double it.
    CAAnimation::schedule(CAAnimation_selector(Listener::onStep), target, 0.1f, 0.0f, 0.04f);
    target->release(); // the animation keeps it while it runs
    EXPECT_TRUE(CAAnimation::isScheduled(CAAnimation_selector(Listener::onStep), target));

    // Tick 1 starts the timer and tick 2 runs it with almost no time; ticks
    // 3 to 5 use up the delay; tick 6 calls back with the part of its 1/60 s
    // that is left.
    m_app.tick(5);
    EXPECT_TRUE(target->steps.empty());
    m_app.tick(1);
    ASSERT_EQ(target->steps.size(), 1u);
    // The first call reports 1/60 − 0.01, about 0.0067 s.
    EXPECT_NEAR(target->steps[0], 1.0f / 60.0f - 0.01f, 1e-4f);
    // The last callback reports elapsed = total; the tick after it removes
    // the animation and lets the target go.
    target->retain();
    ASSERT_TRUE(m_app.runUntil([&] { return !CAAnimation::isScheduled(CAAnimation_selector(Listener::onStep), target); }, 30));
    ASSERT_FALSE(target->elapsedValues.empty());
    EXPECT_FLOAT_EQ(target->elapsedValues.back(), 0.1f);
    EXPECT_FLOAT_EQ(target->lastTotal, 0.1f);
    for (size_t i = 1; i < target->elapsedValues.size(); ++i)
    {
        EXPECT_GT(target->elapsedValues[i], target->elapsedValues[i - 1]);
    }
    EXPECT_FALSE(m_rec.contains("listener.destroyed"));
    // Dropping the test's reference destroys the target, which shows the finished animation had
    // already released it.
    target->release();
    EXPECT_TRUE(m_rec.contains("listener.destroyed"));
}

TEST_F(AnimationTest, TimedCallbackUnscheduleStopsIt)
{
    Listener* target = new Listener(&m_rec);
    CAAnimation::schedule(CAAnimation_selector(Listener::onStep), target, 1.0f);
    m_app.tick(4);
    const size_t calls = target->steps.size();
    EXPECT_GT(calls, 0u);
    CAAnimation::unschedule(CAAnimation_selector(Listener::onStep), target);
    EXPECT_FALSE(CAAnimation::isScheduled(CAAnimation_selector(Listener::onStep), target));
    m_app.tick(4);
    // After unschedule, four more ticks add no calls.
    EXPECT_EQ(target->steps.size(), calls);
    target->release();
}

TEST_F(AnimationTest, PurgingTheApplicationDropsItsBlocks)
{
    Listener* target = new Listener(&m_rec);
    beginMove(0.2f);
    CAViewAnimation::setAnimationDidStopSelector(target, callfunc_selector(Listener::didStop));
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::commitAnimations();
    target->release();
    m_app.tick(3);
    // Finishing the app drops the running block and releases its target without a did-stop call.
    m_app.finish();
    EXPECT_FALSE(CAViewAnimation::isAnimating("move"));
    EXPECT_EQ(m_rec.joined(), "listener.destroyed");
}

TEST_F(AnimationTest, SeveralBegunBlocksCommitOldestFirst)
{
    CAView* other = CAView::createWithFrame(DRect(0, 0, 10, 10));
    other->retain();
    CAViewAnimation::beginAnimations("first", nullptr);
    m_view->setFrameOrigin(DPoint(100, 0));
    CAViewAnimation::beginAnimations("second", nullptr);
    // Settings and records go to the newest block.
    CAViewAnimation::setAnimationDuration(0.4f);
    other->setFrameOrigin(DPoint(40, 0));
    // The first commit starts the oldest block. Second stays pending but already counts as
    // animating.
    CAViewAnimation::commitAnimations(); // moves "first"
    EXPECT_FALSE(CAViewAnimation::areBeginAnimations());
    EXPECT_TRUE(CAViewAnimation::isAnimating("first"));
    EXPECT_TRUE(CAViewAnimation::isAnimating("second")); // still pending
    step(0.1f);
    // First kept the default 0.2 s duration, so 0.1 s gives x = 50. The other view has not moved,
    // because second is not running yet.
    EXPECT_NEAR(x(), 50.0f, 0.01f);                         // default 0.2 s
    EXPECT_FLOAT_EQ(other->getFrame().origin.x, 0.0f);      // not running yet
    CAViewAnimation::commitAnimations(); // moves "second"
    step(0.2f);
    EXPECT_FLOAT_EQ(x(), 100.0f);
    // The second commit starts second. After 0.2 s of its 0.4 s run, the other view is at 40 × 0.5
    // = 20, while first has ended at 100.
    EXPECT_NEAR(other->getFrame().origin.x, 20.0f, 0.01f);  // half of 0.4 s
    other->release();
}

} // namespace
