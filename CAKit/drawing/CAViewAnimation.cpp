/*
 * Keeps one shared engine that turns begin/commit blocks into frame-by-frame view changes.
 * beginAnimations pushes a new block onto a pending deque, the setAnimation calls configure the
 * newest pending block, and the record calls write target values into its per-view models.
 * commitAnimations moves a pending block to the running list and starts a 1/60 s scheduler timer,
 * whose update runs until nothing is left running. During update the running blocks sit in a local
 * copy reached through m_pUpdating, so removals made from callbacks mark them removed instead of
 * editing the list being walked.
 */
#include "CAKit/drawing/CAViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

namespace {

// Made on first use; the removal functions read it directly, so calling them before any block
// exists does not create the engine.
CAViewAnimation* s_pViewAnimation = nullptr;

// Repeat counts from here on mean "for ever".
const float kRepeatForever = 1048576.0f;
// One timer tick, the shortest duration a block may have.
const float kMinimumDuration = 1.0f / 60.0f;
// The negative of the smallest normal float: a block whose delay has not
// run out yet has a clock at or below it.
const float kNotYetStarted = -1.17549435e-38f;

} // namespace

CAViewAnimation* CAViewAnimation::getInstance()
{
    if (s_pViewAnimation == nullptr)
    {
        s_pViewAnimation = new CAViewAnimation();
    }
    return s_pViewAnimation;
}

CAViewAnimation::CAViewAnimation()
    : m_bAnimationsEnabled(true)
    , m_bBeginAnimations(false)
    , m_pUpdating(nullptr)
{
}

CAViewAnimation::~CAViewAnimation() {}

// ---------------------------------------------------------------------------
// Blocks

void CAViewAnimation::beginAnimations(const std::string& animationID, void* context)
{
    CAViewAnimation* engine = getInstance();
    engine->m_bBeginAnimations = true;
    CAViewAnimationModule* module = new CAViewAnimationModule(animationID, context);
    engine->m_vWillModules.pushBack(module);
    // The deque keeps its own reference; this release balances the one taken by new.
    module->release();
}

// Moves one pending block, the oldest, to the running list; the begin flag is cleared even when
// more blocks stay pending.
void CAViewAnimation::commitAnimations()
{
    CAViewAnimation* engine = getInstance();
    engine->m_bBeginAnimations = false;
    if (!engine->m_vWillModules.empty())
    {
        CAViewAnimationModule* module = engine->m_vWillModules.front();
        engine->m_vModules.pushBack(module);
        engine->m_vWillModules.popFront();
    }
    // Checking first keeps a single timer however many blocks are committed.
    if (!engine->m_vModules.empty() && !CAScheduler::isScheduled(schedule_selector(CAViewAnimation::update), engine))
    {
        CAScheduler::scheduleForever(schedule_selector(CAViewAnimation::update), engine, 1.0f / 60.0f);
    }
}

// Declares engine and _module, and returns from the enclosing setter when nothing is pending, so
// settings made outside begin/commit do nothing.
#define CA_NEWEST_PENDING(_module)                                        \
    CAViewAnimation* engine = getInstance();                              \
    if (engine->m_vWillModules.empty())                                   \
    {                                                                     \
        return;                                                           \
    }                                                                     \
    CAViewAnimationModule* _module = engine->m_vWillModules.back();

void CAViewAnimation::setAnimationDuration(float duration)
{
    CA_NEWEST_PENDING(module);
    // Also catches NaN, which would otherwise stop the block from ever ending.
    module->setDuration(duration >= kMinimumDuration ? duration : kMinimumDuration);
}

void CAViewAnimation::setAnimationDelay(float delay)
{
    CA_NEWEST_PENDING(module);
    // Negative delays, and NaN because the comparison fails, become 0.
    module->setDelay(delay > 0.0f ? delay : 0.0f);
}

void CAViewAnimation::setAnimationCurve(const CAViewAnimationCurve& curve)
{
    CA_NEWEST_PENDING(module);
    module->setCurve(curve);
}

void CAViewAnimation::setAnimationRepeatCount(float count)
{
    CA_NEWEST_PENDING(module);
    // A count of 0 (or NaN) ends the block in the first update after it starts, because cycles >=
    // 0 holds at once.
    module->setRepeatCount(count > 0.0f ? count : 0.0f);
}

void CAViewAnimation::setAnimationRepeatAutoreverses(bool autoreverses)
{
    CA_NEWEST_PENDING(module);
    module->setRepeatAutoreverses(autoreverses);
}

void CAViewAnimation::setAnimationWillStartSelector(CAObject* target, SEL_CallFunc callback)
{
    CA_NEWEST_PENDING(module);
    module->setWillStart(target, callback);
}

void CAViewAnimation::setAnimationDidStopSelector(CAObject* target, SEL_CallFunc callback)
{
    CA_NEWEST_PENDING(module);
    module->setDidStop(target, callback);
}

#undef CA_NEWEST_PENDING

bool CAViewAnimation::areAnimationsEnabled()
{
    return getInstance()->m_bAnimationsEnabled;
}

bool CAViewAnimation::areBeginAnimations()
{
    return getInstance()->m_bBeginAnimations;
}

bool CAViewAnimation::isAnimating(const std::string& animationID)
{
    CAViewAnimation* engine = getInstance();
    for (CAViewAnimationModule* module : engine->m_vWillModules)
    {
        if (module->getAnimationID() == animationID)
        {
            return true;
        }
    }
    for (CAViewAnimationModule* module : engine->m_vModules)
    {
        if (module->getAnimationID() == animationID)
        {
            return true;
        }
    }
    // During an update, blocks in its local list count unless marked removed; that excludes a
    // block whose did-stop callback is running.
    if (engine->m_pUpdating)
    {
        for (CAViewAnimationModule* module : *engine->m_pUpdating)
        {
            if (!module->isRemoved() && module->getAnimationID() == animationID)
            {
                return true;
            }
        }
    }
    return false;
}

// Blocks of an update in progress are out of both lists, so only this marking keeps update from
// running them on.
void CAViewAnimation::markRemovedInUpdate(const std::string& animationID)
{
    CAViewAnimation* engine = getInstance();
    if (engine->m_pUpdating == nullptr)
    {
        return;
    }
    for (CAViewAnimationModule* module : *engine->m_pUpdating)
    {
        if (module->getAnimationID() == animationID && !module->isRemoved())
        {
            module->markRemoved();
            // Its callbacks must not run any more; its views are let go now.
            module->setWillStart(nullptr, nullptr);
            module->setDidStop(nullptr, nullptr);
            module->clearModels();
        }
    }
}

// Rebuilds both lists without the id rather than erasing while iterating them.
void CAViewAnimation::removeAnimations(const std::string& animationID)
{
    CAViewAnimation* engine = getInstance();
    CADeque<CAViewAnimationModule*> keptPending;
    for (CAViewAnimationModule* module : engine->m_vWillModules)
    {
        if (module->getAnimationID() != animationID)
        {
            keptPending.pushBack(module);
        }
    }
    CAVector<CAViewAnimationModule*> keptRunning;
    for (CAViewAnimationModule* module : engine->m_vModules)
    {
        if (module->getAnimationID() != animationID)
        {
            keptRunning.pushBack(module);
        }
    }
    engine->m_vWillModules = keptPending;
    engine->m_vModules = keptRunning;
    markRemovedInUpdate(animationID);
}

void CAViewAnimation::removeAnimationsWithView(CAView* view)
{
    if (s_pViewAnimation == nullptr || view == nullptr)
    {
        return;
    }
    CAViewAnimation* engine = s_pViewAnimation;
    // Removing a model releases the view; keep it alive until we are done.
    view->retain();
    for (CAViewAnimationModule* module : engine->m_vWillModules)
    {
        module->removeView(view);
    }
    for (CAViewAnimationModule* module : engine->m_vModules)
    {
        module->removeView(view);
    }
    if (engine->m_pUpdating)
    {
        for (CAViewAnimationModule* module : *engine->m_pUpdating)
        {
            module->removeView(view);
        }
    }
    view->release();
}

void CAViewAnimation::removeAllAnimations()
{
    if (s_pViewAnimation == nullptr)
    {
        return;
    }
    CAViewAnimation* engine = s_pViewAnimation;
    engine->m_vWillModules.clear();
    engine->m_vModules.clear();
    engine->m_bBeginAnimations = false;
    if (engine->m_pUpdating)
    {
        // Blocks of an update in progress are neutralised in place; update skips or drops them
        // because they are marked removed.
        for (CAViewAnimationModule* module : *engine->m_pUpdating)
        {
            module->markRemoved();
            module->setWillStart(nullptr, nullptr);
            module->setDidStop(nullptr, nullptr);
            module->clearModels();
        }
    }
    CAScheduler::unschedule(schedule_selector(CAViewAnimation::update), engine);
}

// ---------------------------------------------------------------------------
// Recording

CAViewModel* CAViewAnimation::currentModel(CAView* view)
{
    // A removed open block leaves nothing to record into.
    if (view == nullptr || m_vWillModules.empty())
    {
        return nullptr;
    }
    // Made in the newest pending block on first use; touching a view again in the same block
    // reuses its model.
    return m_vWillModules.back()->modelForView(view);
}

// Writes only into the newest pending block; a null view or no pending block records nothing.
#define CA_RECORD(_track, _value)                                         \
    if (CAViewModel* model = getInstance()->currentModel(view))           \
    {                                                                     \
        model->_track.record(_value);                                     \
    }

void CAViewAnimation::setAnchorPosition(const DPoint& point, CAView* view) { CA_RECORD(anchorPosition, point); }
void CAViewAnimation::setContentSize(const DExtent& size, CAView* view) { CA_RECORD(contentSize, size); }
void CAViewAnimation::setScaleX(float scaleX, CAView* view) { CA_RECORD(scaleX, scaleX); }
void CAViewAnimation::setScaleY(float scaleY, CAView* view) { CA_RECORD(scaleY, scaleY); }
void CAViewAnimation::setZOrder(int zOrder, CAView* view) { CA_RECORD(zOrder, zOrder); }
void CAViewAnimation::setZPosition(float zPosition, CAView* view) { CA_RECORD(zPosition, zPosition); }
void CAViewAnimation::setSkewX(float skewX, CAView* view) { CA_RECORD(skewX, skewX); }
void CAViewAnimation::setSkewY(float skewY, CAView* view) { CA_RECORD(skewY, skewY); }
void CAViewAnimation::setRotationX(float rotationX, CAView* view) { CA_RECORD(rotationX, rotationX); }
void CAViewAnimation::setRotationY(float rotationY, CAView* view) { CA_RECORD(rotationY, rotationY); }
void CAViewAnimation::setAlpha(float alpha, CAView* view) { CA_RECORD(alpha, alpha); }
void CAViewAnimation::setImageRect(const DRect& rect, CAView* view) { CA_RECORD(imageRect, rect); }

#undef CA_RECORD

void CAViewAnimation::setColor(const CAColorRGBA8& color, CAView* view)
{
    if (CAViewModel* model = getInstance()->currentModel(view))
    {
        model->color.end = color;
        model->color.changed = true;
    }
}

void CAViewAnimation::setFlipX(bool flipX, CAView* view)
{
    if (CAViewModel* model = getInstance()->currentModel(view))
    {
        model->flipX.end = flipX;
        model->flipX.changed = true;
    }
}

void CAViewAnimation::setFlipY(bool flipY, CAView* view)
{
    if (CAViewModel* model = getInstance()->currentModel(view))
    {
        model->flipY.end = flipY;
        model->flipY.changed = true;
    }
}

// ---------------------------------------------------------------------------
// Running

float CAViewAnimation::applyCurve(CAViewAnimationCurve curve, float p)
{
    // Each ease is the mean of p and a circular arc, so all map 0 to 0 and 1 to 1. At p = 0.5,
    // EaseOut gives (0.5 + 0.866) / 2 ≈ 0.683, EaseIn ≈ 0.317 and EaseInOut 0.5. The max(0, ...)
    // keeps sqrt off negative arguments when p leaves 0..1.
    switch (curve)
    {
    case CAViewAnimationCurveEaseOut:
        return (p + std::sqrt(std::max(0.0f, 1.0f - (1.0f - p) * (1.0f - p)))) / 2.0f;
    case CAViewAnimationCurveEaseIn:
        return (p + 1.0f - std::sqrt(std::max(0.0f, 1.0f - p * p))) / 2.0f;
    case CAViewAnimationCurveEaseInOut:
        if (p < 0.5f)
        {
            return (p + 0.5f - std::sqrt(std::max(0.0f, 0.25f - p * p))) / 2.0f;
        }
        return (p + 0.5f + std::sqrt(std::max(0.0f, 0.25f - (1.0f - p) * (1.0f - p)))) / 2.0f;
    case CAViewAnimationCurveLinear:
    default:
        return p;
    }
}

void CAViewAnimation::update(float dt)
{
    // Working on a copy with m_vModules emptied lets callbacks commit new blocks while the loop
    // runs; each surviving block is pushed back as it is visited.
    CAVector<CAViewAnimationModule*> modules(m_vModules);
    m_vModules.clear();
    // Restoring the previous pointer afterwards keeps a nested update from leaving it at its own
    // finished local list.
    CAVector<CAViewAnimationModule*>* outer = m_pUpdating;
    m_pUpdating = &modules;

    for (CAViewAnimationModule* module : modules)
    {
        if (module->isRemoved())
        {
            continue;
        }
        module->addElapsed(dt);
        float d = module->getElapsed() - module->getDelay();
        // With delay 0 the first update gives d = dt > 0, so the block starts at once.
        if (d <= kNotYetStarted)
        {
            m_vModules.pushBack(module);
            continue;
        }

        if (!module->isStarted())
        {
            module->fireWillStart();
            // The will-start callback may have removed this block; it is then dropped unprepared.
            if (module->isRemoved())
            {
                continue;
            }
            // Start values are read now, after the delay.
            CAMap<CAView*, CAViewModel*> models(module->getModels());
            for (const auto& kv : models)
            {
                kv.second->prepare();
            }
            module->setStarted(true);
        }

        const float duration = module->getDuration();
        int n = 0;
        // Whole cycles are taken off only one update after d reaches the duration, so the update
        // that crosses a cycle's end draws the exact end value (t clamped to 1). With duration 0.5
        // and dt 0.1: at d = 0.5, d - dt = 0.4, so n = 0 and t = 1. On the next update d = 0.6 and
        // d - dt = 0.5, so d becomes 0.1, n = 1 and t = 0.2.
        while (d >= duration && d - dt >= duration)
        {
            d -= duration;
            ++n;
        }
        const float t = std::min(d / duration, 1.0f);
        // With autoreverse each odd cycle runs backwards, and a forward-and-back pair counts as
        // one repeat: n = 1 and t = 0.5 give p = 0.5 and cycles = 0.75.
        const bool reversed = module->getRepeatAutoreverses() && (n % 2) == 1;
        const float p = reversed ? 1.0f - t : t;
        const float k = applyCurve(module->getCurve(), p);
        const float cycles = module->getRepeatAutoreverses() ? (n + t) / 2.0f : n + t;

        // The setters must apply, not record, even when some block is open.
        const bool begun = m_bBeginAnimations;
        m_bBeginAnimations = false;
        CAMap<CAView*, CAViewModel*> models(module->getModels());
        for (const auto& kv : models)
        {
            // finished is true on the update that reaches a cycle's end, the only time flips are
            // applied.
            kv.second->apply(k, d >= duration);
        }
        m_bBeginAnimations = begun;

        // Counts of kRepeatForever or more never end here; such blocks stop only through the
        // removal calls.
        if (cycles >= module->getRepeatCount() && module->getRepeatCount() < kRepeatForever)
        {
            // Finished before its did-stop runs: the callback sees the block
            // as no longer animating.
            module->markRemoved();
            module->fireDidStop();
            module->clearModels();
        }
        else if (!module->isRemoved())
        {
            m_vModules.pushBack(module);
        }
    }

    m_pUpdating = outer;
    // The timer stops once no block is running or waiting out its delay; the next commit schedules
    // it again.
    if (m_vModules.empty())
    {
        CAScheduler::unschedule(schedule_selector(CAViewAnimation::update), this);
    }
}

} // namespace CAKit
