#ifndef CAKIT_DRAWING_CAVIEWANIMATIONMODULE_H
#define CAKIT_DRAWING_CAVIEWANIMATIONMODULE_H

#include <string>

#include "CAKit/basics/CAMap.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAViewModel.h"

namespace CAKit {

class CAView;

// A callback of an animation block: a member function of the target that
// takes no arguments. Write it as callfunc_selector(MyClass::onDone).
typedef void (CAObject::*SEL_CallFunc)();
#ifndef callfunc_selector
#define callfunc_selector(_SELECTOR) static_cast<CAKit::SEL_CallFunc>(&_SELECTOR)
#endif

enum CAViewAnimationCurve {
    CAViewAnimationCurveLinear = 0,
    CAViewAnimationCurveEaseOut = 1,
    CAViewAnimationCurveEaseIn = 2,
    CAViewAnimationCurveEaseInOut = 3,
};

// One begin/commit animation block: its settings, its clock, the recorded
// view models, and the will-start and did-stop callbacks. The block retains
// the targets of its callbacks until it has called them or is removed, so a
// screen that is popped while its block runs is not called after it is
// freed.
class CAViewAnimationModule : public CAObject
{
public:
    CAViewAnimationModule(const std::string& animationID, void* context);
    virtual ~CAViewAnimationModule();

    virtual bool isStarted() { return m_bStarted; }
    virtual void setStarted(bool started) { m_bStarted = started; }

    const std::string& getAnimationID() const { return m_sAnimationID; }
    void* getContext() const { return m_pContext; }

    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    float getDelay() const { return m_fDelay; }
    void setDelay(float delay) { m_fDelay = delay; }
    float getRepeatCount() const { return m_fRepeatCount; }
    void setRepeatCount(float count) { m_fRepeatCount = count; }
    bool getRepeatAutoreverses() const { return m_bRepeatAutoreverses; }
    void setRepeatAutoreverses(bool value) { m_bRepeatAutoreverses = value; }
    CAViewAnimationCurve getCurve() const { return m_eCurve; }
    void setCurve(CAViewAnimationCurve curve) { m_eCurve = curve; }
    float getElapsed() const { return m_fElapsed; }
    void addElapsed(float dt) { m_fElapsed += dt; }

    // Replaces a callback; the new target is retained, the old one released.
    void setWillStart(CAObject* target, SEL_CallFunc callback);
    void setDidStop(CAObject* target, SEL_CallFunc callback);
    // Calls the callback when target and callback are set, then forgets both
    // (releasing the target).
    void fireWillStart();
    void fireDidStop();

    // The model of a view in this block; made (and kept) on first use.
    CAViewModel* modelForView(CAView* view);
    void removeView(CAView* view);
    void clearModels() { m_mViewModels.clear(); }
    const CAMap<CAView*, CAViewModel*>& getModels() const { return m_mViewModels; }

    // Set when the block was removed while the engine was updating it.
    bool isRemoved() const { return m_bRemoved; }
    void markRemoved() { m_bRemoved = true; }

private:
    std::string m_sAnimationID;
    void* m_pContext;
    float m_fDuration;
    float m_fDelay;
    float m_fRepeatCount;
    bool m_bRepeatAutoreverses;
    CAViewAnimationCurve m_eCurve;
    float m_fElapsed;
    CAMap<CAView*, CAViewModel*> m_mViewModels;
    CAObject* m_pWillStartTarget;
    CAObject* m_pDidStopTarget;
    SEL_CallFunc m_pWillStartSelector;
    SEL_CallFunc m_pDidStopSelector;
    bool m_bStarted;
    bool m_bRemoved;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAVIEWANIMATIONMODULE_H
