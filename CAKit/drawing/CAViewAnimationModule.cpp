/*
 * Holds one animation block's settings, clock, per-view models and two callbacks, and owns
 * references to the callback targets. The engine configures a block through its setters, then
 * calls fireWillStart before the first applied frame and fireDidStop when the block finishes. Each
 * fire clears its callback first, so a fired callback does not run again unless it is set anew.
 */
#include "CAKit/drawing/CAViewAnimationModule.h"

#include "CAKit/drawing/CAView.h"

namespace CAKit {

CAViewAnimationModule::CAViewAnimationModule(const std::string& animationID, void* context)
    : m_sAnimationID(animationID)
    , m_pContext(context)
    , m_fDuration(0.2f)
    , m_fDelay(0.0f)
    , m_fRepeatCount(1.0f)
    , m_bRepeatAutoreverses(false)
    , m_eCurve(CAViewAnimationCurveLinear)
    , m_fElapsed(0.0f)
    , m_pWillStartTarget(nullptr)
    , m_pDidStopTarget(nullptr)
    , m_pWillStartSelector(nullptr)
    , m_pDidStopSelector(nullptr)
    , m_bStarted(false)
    , m_bRemoved(false)
{
}

CAViewAnimationModule::~CAViewAnimationModule()
{
    m_mViewModels.clear();
    CC_SAFE_RELEASE(m_pWillStartTarget);
    CC_SAFE_RELEASE(m_pDidStopTarget);
}

void CAViewAnimationModule::setWillStart(CAObject* target, SEL_CallFunc callback)
{
    // Retaining before releasing keeps the target alive when the same target is set again.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(m_pWillStartTarget);
    m_pWillStartTarget = target;
    m_pWillStartSelector = callback;
}

void CAViewAnimationModule::setDidStop(CAObject* target, SEL_CallFunc callback)
{
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(m_pDidStopTarget);
    m_pDidStopTarget = target;
    m_pDidStopSelector = callback;
}

namespace {

// Takes the callback out of the block before calling it, so a callback that
// touches the block again (or removes it) finds nothing left to call; the
// target stays alive for the call.
void fireAndForget(CAObject*& target, SEL_CallFunc& callback)
{
    CAObject* t = target;
    SEL_CallFunc cb = callback;
    target = nullptr;
    callback = nullptr;
    if (t && cb)
    {
        (t->*cb)();
    }
    // This release balances the retain taken when the callback was set.
    CC_SAFE_RELEASE(t);
}

} // namespace

void CAViewAnimationModule::fireWillStart()
{
    fireAndForget(m_pWillStartTarget, m_pWillStartSelector);
}

void CAViewAnimationModule::fireDidStop()
{
    fireAndForget(m_pDidStopTarget, m_pDidStopSelector);
}

CAViewModel* CAViewAnimationModule::modelForView(CAView* view)
{
    // One model per view: a view recorded several times in a block reuses its model.
    CAViewModel* model = m_mViewModels.getValue(view);
    if (model == nullptr)
    {
        model = new CAViewModel(view);
        m_mViewModels.insert(view, model);
        model->release();
    }
    return model;
}

void CAViewAnimationModule::removeView(CAView* view)
{
    m_mViewModels.erase(view);
}

} // namespace CAKit
