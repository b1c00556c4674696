// Benchmarks of the framework's runtime basics. Each area keeps its own
// functions below; baselines sit beside what they measure.

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAScheduler.h"

using namespace CAKit;

// ---------------------------------------------------------------------------
// Object model: reference counting and the autorelease pool.

// Baseline: the bare atomic increment/decrement pair a retain/release costs
// at least.
static void BM_Object_AtomicIncDecBaseline(benchmark::State& state)
{
    std::atomic<unsigned int> count(1);
    for (auto _ : state)
    {
        count.fetch_add(1, std::memory_order_relaxed);
        benchmark::DoNotOptimize(count.fetch_sub(1, std::memory_order_acq_rel));
    }
}
BENCHMARK(BM_Object_AtomicIncDecBaseline);

static void BM_Object_RetainReleasePair(benchmark::State& state)
{
    CAObject* obj = new CAObject();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(obj->retain());
        obj->release();
    }
    obj->release();
}
BENCHMARK(BM_Object_RetainReleasePair);

// Per object: one autorelease and its share of the frame's drain, for frames
// of state.range(0) objects the test keeps alive (so the drain only releases).
static void BM_Object_AutoreleaseAndDrain(benchmark::State& state)
{
    const int perFrame = static_cast<int>(state.range(0));
    std::vector<CAObject*> objects;
    for (int i = 0; i < perFrame; ++i) objects.push_back(new CAObject());
    CAAutoreleasePoolStack* stack = CAAutoreleasePoolStack::getInstance();
    for (auto _ : state)
    {
        for (CAObject* obj : objects)
        {
            obj->retain();
            obj->autorelease();
        }
        stack->pop();
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
    for (CAObject* obj : objects) obj->release();
    CAAutoreleasePoolStack::destroyInstance();
}
BENCHMARK(BM_Object_AutoreleaseAndDrain)->Arg(100)->Arg(1000);

// Baseline for the above: the same retain per object and a plain release
// loop, no pool.
static void BM_Object_RetainThenReleaseBaseline(benchmark::State& state)
{
    const int perFrame = static_cast<int>(state.range(0));
    std::vector<CAObject*> objects;
    for (int i = 0; i < perFrame; ++i) objects.push_back(new CAObject());
    for (auto _ : state)
    {
        for (CAObject* obj : objects) obj->retain();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->release();
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
    for (CAObject* obj : objects) obj->release();
}
BENCHMARK(BM_Object_RetainThenReleaseBaseline)->Arg(100)->Arg(1000);

// ---------------------------------------------------------------------------
// Scheduler.

namespace {

class BenchTarget : public CAObject
{
public:
    void onTick(float dt) { sum += dt; }
    float sum = 0.0f;
};

} // namespace

// One update with state.range(0) forever timers at the minimum interval, so
// every one fires every tick; one target per timer (the most entries to walk).
static void BM_Scheduler_UpdateWithTimers(benchmark::State& state)
{
    const int timers = static_cast<int>(state.range(0));
    CAScheduler::destroyScheduler();
    CAScheduler* scheduler = CAScheduler::getScheduler();
    std::vector<BenchTarget*> targets;
    for (int i = 0; i < timers; ++i)
    {
        BenchTarget* t = new BenchTarget();
        targets.push_back(t);
        scheduler->addTimer(schedule_selector(BenchTarget::onTick), t, 0.0f, kCCRepeatForever, 0.0f, false);
    }
    scheduler->update(1.0f / 60.0f); // initialise
    scheduler->update(1.0f / 60.0f); // past the delay
    for (auto _ : state)
    {
        scheduler->update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * timers);
    for (BenchTarget* t : targets) t->release();
    CAScheduler::destroyScheduler();
}
BENCHMARK(BM_Scheduler_UpdateWithTimers)->Arg(1000);

// Baseline for the above: the same member calls through a plain vector.
static void BM_Scheduler_DirectCallsBaseline(benchmark::State& state)
{
    const int timers = static_cast<int>(state.range(0));
    std::vector<BenchTarget*> targets;
    for (int i = 0; i < timers; ++i) targets.push_back(new BenchTarget());
    SEL_SCHEDULE sel = schedule_selector(BenchTarget::onTick);
    for (auto _ : state)
    {
        for (BenchTarget* t : targets) (t->*sel)(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * timers);
    for (BenchTarget* t : targets) t->release();
}
BENCHMARK(BM_Scheduler_DirectCallsBaseline)->Arg(1000);

// An idle tick: no timers, nothing queued for the main thread.
static void BM_Scheduler_IdleUpdate(benchmark::State& state)
{
    CAScheduler::destroyScheduler();
    CAScheduler* scheduler = CAScheduler::getScheduler();
    for (auto _ : state)
    {
        scheduler->update(1.0f / 60.0f);
    }
    CAScheduler::destroyScheduler();
}
BENCHMARK(BM_Scheduler_IdleUpdate);
