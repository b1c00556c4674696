// Scheduler and timers, driven tick by tick with explicit update(dt) calls.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/basics/CAScheduler.h"

using namespace CAKit;

namespace {

struct Firing
{
    int tick;
    std::string what;
    float dt;
};

// A target whose selectors log every firing, and can be told to do things
// to the scheduler while they fire.
class Target : public CAObject
{
public:
    Target(std::vector<Firing>* log, const int* tick, std::string name)
        : m_log(log), m_tick(tick), m_name(std::move(name)) {}

    void onA(float dt) { record("a", dt); if (whileA) whileA(); }
    void onB(float dt) { record("b", dt); if (whileB) whileB(); }
    void onC(float dt) { record("c", dt); }

    std::function<void()> whileA;
    std::function<void()> whileB;

private:
    void record(const char* sel, float dt) { m_log->push_back({*m_tick, m_name + sel, dt}); }

    std::vector<Firing>* m_log;
    const int* m_tick;
    std::string m_name;
};

const SEL_SCHEDULE A = schedule_selector(Target::onA);
const SEL_SCHEDULE B = schedule_selector(Target::onB);
const SEL_SCHEDULE C = schedule_selector(Target::onC);

class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override { CAScheduler::destroyScheduler(); }
    void TearDown() override
    {
        for (Target* t : targets) t->release();
        CAScheduler::destroyScheduler();
        CAAutoreleasePoolStack::destroyInstance();
    }

    Target* make(const std::string& name)
    {
        Target* t = new Target(&log, &tick, name);
        targets.push_back(t);
        return t;
    }

    // Runs `n` ticks of dt seconds; ticks are numbered from 1.
    void run(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
        {
            ++tick;
            CAScheduler::getScheduler()->update(dt);
        }
    }

    std::vector<int> ticksOf(const std::string& what) const
    {
        std::vector<int> ticks;
        for (const Firing& f : log)
            if (f.what == what) ticks.push_back(f.tick);
        return ticks;
    }

    std::vector<std::string> order() const
    {
        std::vector<std::string> names;
        for (const Firing& f : log) names.push_back(f.what);
        return names;
    }

    std::vector<Firing> log;
    int tick = 0;
    std::vector<Target*> targets;
};

// The firing ticks of one timer. Tick 1 is the tick after scheduling and only
// initialises the timer; the delay (at least 1/60 s) runs from tick 2. The
// tick lengths are chosen away from the comparison edges.
TEST_F(SchedulerTest, FiringTicks)
{
    const unsigned kForever = kCCRepeatForever;
    struct Row
    {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        int ticks;
        std::vector<int> fires;
        bool scheduledAfter;
    };
    const Row rows[] = {
        {"once, no interval, no delay", 0.0f, 0, 0.0f, 1.0f / 60.0f, 6, {2}, false},
        {"once, short ticks wait for 1/60 s", 0.0f, 0, 0.0f, 0.01f, 6, {3}, false},
        {"forever at 0.5 s: delay phase, then every 0.5 s", 0.5f, kForever, 0.0f, 0.125f, 14, {2, 6, 10, 14}, true},
        {"forever at the minimum interval fires every short tick", 0.0f, kForever, 0.0f, 0.01f, 6, {3, 4, 5, 6}, true},
        {"repeat 2 after delay 1: three firings then gone", 0.5f, 2, 1.0f, 0.25f, 14, {5, 7, 9}, false},
        {"repeat 1 after delay 0.3 (a screen's first load)", 0.0f, 1, 0.3f, 0.125f, 8, {4, 5}, false},
        // the delay phase leaves 0.108 s over, so the first interval is short
        {"repeat 3 at 0.2 s", 0.2f, 3, 0.0f, 0.125f, 12, {2, 3, 5, 7}, false},
        {"all bits set is not the forever value but never runs out", 0.0f, 4294967295u, 0.0f, 0.125f, 5, {2, 3, 4, 5}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.clear();
        tick = 0;
        Target* t = make("t");
        CAScheduler::schedule(A, t, row.interval, row.repeat, row.delay, false);
        EXPECT_TRUE(CAScheduler::isScheduled(A, t));
        run(row.ticks, row.dt);
        EXPECT_EQ(ticksOf("ta"), row.fires);
        EXPECT_EQ(CAScheduler::isScheduled(A, t), row.scheduledAfter);
        CAScheduler::unscheduleAllForTarget(t);
    }
}

TEST_F(SchedulerTest, ScheduleForeverMatchesScheduleWithForeverRepeat)
{
    Target* t = make("t");
    CAScheduler::scheduleForever(A, t, 0.5f);
    run(14, 0.125f);
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2, 6, 10, 14}));
}

TEST_F(SchedulerTest, HandedValueIsCappedAtFiftyMilliseconds)
{
    Target* t = make("t");
    CAScheduler::scheduleForever(A, t, 0.1f);
    run(4, 0.3f); // each due tick fires once
    ASSERT_EQ(ticksOf("ta"), std::vector<int>({2, 3, 4}));
    for (const Firing& f : log) EXPECT_FLOAT_EQ(f.dt, 0.05f);

    // Short ticks pass through: the delay's remainder, then remainder + tick,
    // then one tick each.
    log.clear();
    tick = 0;
    Target* u = make("u");
    CAScheduler::scheduleForever(A, u, 0.0f);
    run(4, 0.02f);
    ASSERT_EQ(ticksOf("ua"), std::vector<int>({2, 3, 4}));
    EXPECT_NEAR(log[0].dt, 0.02f - 1.0f / 60.0f, 1e-6);
    EXPECT_NEAR(log[1].dt, 0.04f - 1.0f / 60.0f, 1e-6);
    EXPECT_FLOAT_EQ(log[2].dt, 0.02f);
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval)
{
    Target* t = make("t");
    // Known by its id: a timer made anew may take a freed one's address.
    const unsigned int first = CAScheduler::getScheduler()->addTimer(A, t, 1.0f, 0, 0.0f, false)->getObjectId();
    run(1, 0.125f);
    CATimer* second = CAScheduler::getScheduler()->addTimer(A, t, 0.0f, 5, 2.0f, false);
    EXPECT_EQ(second->getObjectId(), first);
    EXPECT_FLOAT_EQ(second->getInterval(), 1.0f / 60.0f);
    EXPECT_EQ(second->getRepeat(), 0u);
    EXPECT_FLOAT_EQ(second->getDelay(), 1.0f / 60.0f);
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 1u);
}

TEST_F(SchedulerTest, TargetsFireInTheOrderTheyGotTheirFirstTimer)
{
    Target* x = make("x");
    Target* y = make("y");
    CAScheduler::scheduleForever(A, y, 0.0f);
    CAScheduler::scheduleForever(A, x, 0.0f);
    CAScheduler::scheduleForever(B, y, 0.0f);
    run(2, 0.125f);
    EXPECT_EQ(order(), std::vector<std::string>({"ya", "yb", "xa"}));
}

TEST_F(SchedulerTest, RemovalWhileFiring)
{
    Target* t = make("t");
    Target* other = make("o");
    CAScheduler::scheduleForever(A, t, 0.0f);
    CAScheduler::scheduleForever(B, t, 0.0f);
    CAScheduler::scheduleForever(C, t, 0.0f);
    CAScheduler::scheduleForever(A, other, 0.0f);

    // a removes itself and b; c still fires in the same tick, and so does the
    // other target.
    t->whileA = [t]() {
        CAScheduler::unschedule(A, t);
        CAScheduler::unschedule(B, t);
    };
    run(2, 0.125f);
    EXPECT_EQ(order(), std::vector<std::string>({"ta", "tc", "oa"}));
    EXPECT_FALSE(CAScheduler::isScheduled(A, t));
    EXPECT_TRUE(CAScheduler::isScheduled(C, t));

    // The first timer removes every timer of its own target and of the next
    // one: neither fires again, and the entries go.
    log.clear();
    CAScheduler::scheduleForever(A, t, 0.0f);
    run(1, 0.125f); // initialise the new timer
    log.clear();
    t->whileA = [t, other]() {
        CAScheduler::unscheduleAllForTarget(t);
        CAScheduler::unscheduleAllForTarget(other);
    };
    run(2, 0.125f);
    EXPECT_EQ(order(), std::vector<std::string>({"tc", "ta"}));
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
}

TEST_F(SchedulerTest, SelectorDestroysItsOwnTargetAndAnother)
{
    Target* t = new Target(&log, &tick, "t");
    Target* u = new Target(&log, &tick, "u");
    CAScheduler::scheduleForever(A, t, 0.0f);
    CAScheduler::scheduleForever(B, t, 0.0f);
    CAScheduler::scheduleForever(A, u, 0.0f);
    t->whileA = [t, u]() {
        u->release(); // destructor removes u's timers
        t->release(); // and t's own, while t's timer runs
    };
    run(3, 0.125f);
    EXPECT_EQ(order(), std::vector<std::string>({"ta"}));
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
}

TEST_F(SchedulerTest, UnscheduleEverythingWhileFiring)
{
    Target* t = make("t");
    Target* u = make("u");
    CAScheduler::scheduleForever(A, t, 0.0f);
    CAScheduler::scheduleForever(B, t, 0.0f);
    CAScheduler::scheduleForever(A, u, 0.0f);
    t->whileA = []() { CAScheduler::unscheduleEverything(); };
    run(3, 0.125f);
    EXPECT_EQ(order(), std::vector<std::string>({"ta"}));
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
}

TEST_F(SchedulerTest, ReschedulingItselfWhileFiringKeepsTheNewTimer)
{
    Target* t = make("t");
    CAScheduler::schedule(A, t, 0.0f, 0, 0.0f, false);
    int rearmed = 0;
    t->whileA = [t, &rearmed]() {
        CAScheduler::unschedule(A, t);
        if (rearmed++ == 0) CAScheduler::schedule(A, t, 0.0f, 0, 0.0f, false);
    };
    // The used-up old timer must not take the new one with it; the new one is
    // reached in the same pass, which only initialises it.
    run(6, 0.125f);
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2, 3}));
    EXPECT_FALSE(CAScheduler::isScheduled(A, t));
}

TEST_F(SchedulerTest, TimerAddedDuringUpdateIsOnlyInitialisedThatTick)
{
    Target* t = make("t");
    Target* late = make("l");
    CAScheduler::scheduleForever(A, t, 0.0f);
    t->whileA = [t, late]() {
        CAScheduler::scheduleForever(A, late, 0.0f);
        CAScheduler::scheduleForever(B, t, 0.0f);
        t->whileA = nullptr;
    };
    run(4, 0.125f);
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(ticksOf("tb"), std::vector<int>({3, 4}));
    EXPECT_EQ(ticksOf("la"), std::vector<int>({3, 4}));
}

TEST_F(SchedulerTest, PausedTargetKeepsItsElapsedTime)
{
    Target* t = make("t");
    CAScheduler::schedule(A, t, 0.5f, kCCRepeatForever, 0.0f, false);
    // paused is taken only when the entry is made
    CAScheduler::schedule(B, t, 0.5f, kCCRepeatForever, 0.0f, true);
    EXPECT_FALSE(CAScheduler::getScheduler()->isTargetPaused(t));

    run(4, 0.125f); // fires at 2; 0.358 s elapsed by tick 4
    CAScheduler::getScheduler()->pauseTarget(t);
    run(10, 0.125f);
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2}));
    CAScheduler::getScheduler()->resumeTarget(t);
    run(2, 0.125f); // 0.483, then 0.608: fires on the second
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2, 16}));

    // A target without timers: nothing to pause, and a later entry takes its
    // own paused argument.
    Target* u = make("u");
    CAScheduler::getScheduler()->pauseTarget(u);
    CAScheduler::scheduleForever(A, u, 0.0f, false);
    run(2, 0.125f);
    EXPECT_EQ(ticksOf("ua").size(), 1u);
}

TEST_F(SchedulerTest, DestroyedTargetLosesItsTimers)
{
    Target* t = new Target(&log, &tick, "t");
    CAScheduler::scheduleForever(A, t, 0.0f);
    CAScheduler::schedule(B, t, 1.0f, 3, 0.5f, false);
    run(2, 0.125f);
    t->release();
    EXPECT_FALSE(CAScheduler::isScheduled(A, t));
    EXPECT_FALSE(CAScheduler::isScheduled(B, t));
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
    log.clear();
    run(2, 0.125f);
    EXPECT_TRUE(log.empty());
}

// Objects outlive schedulers and schedulers die during their own update:
// destructors and used-up timers must cope.
TEST_F(SchedulerTest, SchedulerDestroyedBeforeTargetsOrWhileRunning)
{
    Target* t = new Target(&log, &tick, "t");
    CAScheduler::scheduleForever(A, t, 0.0f);
    CAScheduler::destroyScheduler();
    t->release(); // no scheduler: nothing to remove, nothing created

    Target* u = make("u");
    Target* v = make("v");
    CAScheduler::schedule(A, u, 0.0f, 0, 0.0f, false); // used up as it fires
    CAScheduler::scheduleForever(A, v, 0.0f);
    u->whileA = []() {
        CAScheduler::destroyScheduler();
        CAScheduler::getScheduler(); // a fresh one, made mid-update
    };
    run(3, 0.125f);
    EXPECT_EQ(order(), std::vector<std::string>({"ua"}));
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
}

// A function handed to the main thread runs inside update(): when it
// destroys the scheduler (or ticks it again), the update in progress must
// neither touch freed memory nor tick twice.
TEST_F(SchedulerTest, HandedOverFunctionDestroysOrTicksTheScheduler)
{
    Target* t = make("t");
    CAScheduler::scheduleForever(A, t, 0.0f);
    run(2, 0.125f);
    ASSERT_EQ(ticksOf("ta"), std::vector<int>({2}));

    CAScheduler::performInMainThread([]() { CAScheduler::getScheduler()->update(0.125f); });
    run(1, 0.125f);
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2, 3})); // once, not twice

    CAScheduler::performInMainThread([]() { CAScheduler::destroyScheduler(); });
    run(1, 0.125f);
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({2, 3}));
    EXPECT_FALSE(CAScheduler::isScheduled(A, t));
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
}

TEST_F(SchedulerTest, NullTargetsAndSelectorsAreIgnored)
{
    Target* t = make("t");
    CAScheduler::unschedule(A, nullptr);
    CAScheduler::unschedule(nullptr, t);
    CAScheduler::unscheduleAllForTarget(nullptr);
    EXPECT_FALSE(CAScheduler::isScheduled(A, nullptr));
    EXPECT_EQ(CAScheduler::getScheduler()->addTimer(A, nullptr, 0, 0, 0, false), nullptr);
    EXPECT_EQ(CAScheduler::getScheduler()->getTargetCount(), 0u);
}

// Worker threads hand work to the main thread: everything arrives, in order
// per thread, at the start of the next update (before the timers).
TEST_F(SchedulerTest, PerformInMainThreadFromSeveralThreads)
{
    const int threads = 4, each = 500;
    std::vector<std::pair<int, int>> got; // touched only on this thread
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w)
    {
        workers.emplace_back([w, &got]() {
            for (int i = 0; i < each; ++i)
            {
                CAScheduler::performInMainThread([w, i, &got]() { got.emplace_back(w, i); });
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_TRUE(got.empty()); // nothing runs before an update

    Target* t = make("t");
    CAScheduler::scheduleForever(A, t, 0.0f);
    run(1, 0.125f); // initialise
    bool timerSawAll = false;
    t->whileA = [&]() { timerSawAll = got.size() == static_cast<size_t>(threads * each); };
    run(1, 0.125f);
    EXPECT_TRUE(timerSawAll);

    ASSERT_EQ(got.size(), static_cast<size_t>(threads * each));
    std::vector<int> next(threads, 0);
    for (auto& p : got)
    {
        EXPECT_EQ(p.second, next[p.first]) << "thread " << p.first << " out of order";
        next[p.first] = p.second + 1;
    }

    // Queued while the queue runs: waits for the following update.
    int second = 0;
    CAScheduler::performInMainThread([&second]() {
        CAScheduler::performInMainThread([&second]() { ++second; });
    });
    run(1, 0.125f);
    EXPECT_EQ(second, 0);
    run(1, 0.125f);
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, ResumeFromAWorkerIsHandedToTheMainThread)
{
    Target* t = make("t");
    CAScheduler::scheduleForever(A, t, 0.0f, true);
    run(2, 0.125f);
    std::thread worker([t]() { CAScheduler::getScheduler()->resumeTarget(t); });
    worker.join();
    EXPECT_TRUE(CAScheduler::getScheduler()->isTargetPaused(t)); // not yet
    run(2, 0.125f); // resumed at the start of the first: initialised, then fires
    EXPECT_EQ(ticksOf("ta"), std::vector<int>({4}));
}

} // namespace
