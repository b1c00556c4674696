#ifndef CAKIT_DRAWING_CAVIEWANIMATION_H
#define CAKIT_DRAWING_CAVIEWANIMATION_H

#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CADeque.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAViewAnimationModule.h"

namespace CAKit {

class CAView;

// The process-wide engine of begin/commit animation blocks.
//
//   CAViewAnimation::beginAnimations("slide", nullptr);
//   CAViewAnimation::setAnimationDuration(0.25f);
//   CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseOut);
//   CAViewAnimation::setAnimationDidStopSelector(this, callfunc_selector(MyView::onSlid));
//   view->setFrame(target);            // recorded, the view does not move yet
//   CAViewAnimation::commitAnimations();
//
// While a block is open the animatable setters of every view record their
// target values here instead of applying them. Once committed, the engine
// runs from a scheduler timer every 1/60 s: after the block's delay it reads
// each recorded property's start value from the view, then interpolates to
// the target frame by frame along the curve, with repeats and auto-reverse,
// and calls the did-stop callback in the update that finishes the block.
class CAViewAnimation : public CAObject
{
public:
    static CAViewAnimation* getInstance();

    static void beginAnimations(const std::string& animationID, void* context);
    static void commitAnimations();

    // Settings of the newest pending block; nothing when none is pending.
    static void setAnimationDuration(float duration);
    static void setAnimationDelay(float delay);
    static void setAnimationCurve(const CAViewAnimationCurve& curve);
    // 1048576 or more repeats for ever.
    static void setAnimationRepeatCount(float count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationWillStartSelector(CAObject* target, SEL_CallFunc callback);
    static void setAnimationDidStopSelector(CAObject* target, SEL_CallFunc callback);

    static bool areAnimationsEnabled();
    static bool areBeginAnimations();

    static bool isAnimating(const std::string& animationID);
    // Drops every pending and running block with the id; no callback runs
    // and the views keep the values they have.
    static void removeAnimations(const std::string& animationID);
    // Drops the view from every pending and running block.
    static void removeAnimationsWithView(CAView* view);
    // Drops every block (test teardown and application purge).
    static void removeAllAnimations();

    // Record operations of the view setters while a block is open.
    static void setAnchorPosition(const DPoint& point, CAView* view);
    static void setContentSize(const DExtent& size, CAView* view);
    static void setScaleX(float scaleX, CAView* view);
    static void setScaleY(float scaleY, CAView* view);
    static void setZOrder(int zOrder, CAView* view);
    static void setZPosition(float zPosition, CAView* view);
    static void setSkewX(float skewX, CAView* view);
    static void setSkewY(float skewY, CAView* view);
    static void setRotationX(float rotationX, CAView* view);
    static void setRotationY(float rotationY, CAView* view);
    static void setColor(const CAColorRGBA8& color, CAView* view);
    static void setAlpha(float alpha, CAView* view);
    static void setImageRect(const DRect& rect, CAView* view);
    static void setFlipX(bool flipX, CAView* view);
    static void setFlipY(bool flipY, CAView* view);

    // The curve applied to a progress p in 0..1.
    static float applyCurve(CAViewAnimationCurve curve, float p);

    // The scheduled step.
    virtual void update(float dt) override;

    unsigned long getPendingCount() const { return m_vWillModules.size(); }
    unsigned long getRunningCount() const { return m_vModules.size(); }

private:
    CAViewAnimation();
    virtual ~CAViewAnimation();

    CAViewModel* currentModel(CAView* view);
    static void markRemovedInUpdate(const std::string& animationID);

    CADeque<CAViewAnimationModule*> m_vWillModules;
    CAVector<CAViewAnimationModule*> m_vModules;
    bool m_bAnimationsEnabled;
    bool m_bBeginAnimations;
    // The blocks of the update in progress (they are out of m_vModules while
    // it runs), so removals made from callbacks reach them too.
    CAVector<CAViewAnimationModule*>* m_pUpdating;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAVIEWANIMATION_H
