#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTROLS_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTROLS_SUPPORT_H

// Shared by the control tests: a target that logs every control event it
// gets, and a bare scrolling view to nest controls in.

#include <cstdio>
#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAControl.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

// Whether a built-in image of the bundle can be loaded (the generated
// images may not be there yet).
inline bool hasBuiltInImage(const char* name)
{
    return CAImage::create(name) != nullptr;
}

// Logs "Event(x,y)" with the point rounded to whole units, and can register
// itself for every event of a control.
class ControlEventLog : public CAObject
{
public:
    void onTouchDown(CAControl*, DPoint p) { log("TouchDown", p); }
    void onTouchMoved(CAControl*, DPoint p) { log("TouchMoved", p); }
    void onTouchMovedOutside(CAControl*, DPoint p) { log("TouchMovedOutside", p); }
    void onTouchUpInside(CAControl*, DPoint p) { log("TouchUpInside", p); }
    void onTouchUpOutside(CAControl*, DPoint p) { log("TouchUpOutside", p); }
    void onValueChanged(CAControl* c, DPoint p)
    {
        lastSender = c;
        log("ValueChanged", p);
    }
    void onTouchLongPress(CAControl*, DPoint p) { log("TouchLongPress", p); }
    void onTouchCancelled(CAControl*, DPoint p) { log("TouchCancelled", p); }

    void listenTo(CAControl* control)
    {
        control->addTarget(this, control_selector(ControlEventLog::onTouchDown), CAControlEventTouchDown);
        control->addTarget(this, control_selector(ControlEventLog::onTouchMoved), CAControlEventTouchMoved);
        control->addTarget(this, control_selector(ControlEventLog::onTouchMovedOutside),
                           CAControlEventTouchMovedOutside);
        control->addTarget(this, control_selector(ControlEventLog::onTouchUpInside), CAControlEventTouchUpInside);
        control->addTarget(this, control_selector(ControlEventLog::onTouchUpOutside),
                           CAControlEventTouchUpOutside);
        control->addTarget(this, control_selector(ControlEventLog::onValueChanged), CAControlEventValueChanged);
        control->addTarget(this, control_selector(ControlEventLog::onTouchLongPress),
                           CAControlEventTouchLongPress);
        control->addTarget(this, control_selector(ControlEventLog::onTouchCancelled),
                           CAControlEventTouchCancelled);
    }

    std::string joined() const { return rec.joined(); }

    Recorder rec;
    CAControl* lastSender = nullptr;

private:
    void log(const char* event, const DPoint& p)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%s(%.0f,%.0f)", event, p.x, p.y);
        rec.log(text);
    }
};

// The least a scrolling view needs to be one for the touch dispatcher: it
// slides, takes every touch and scrolls vertically only unless told.
class SlidingView : public CAView
{
public:
    static SlidingView* create(const DRect& frame, bool horizontal)
    {
        SlidingView* view = new SlidingView();
        view->initWithFrame(frame);
        view->setTouchSliding(true);
        view->setHorizontalScrollEnabled(horizontal);
        view->autorelease();
        return view;
    }
    bool touchBegan(CATouch*, CAEvent*) override
    {
        ++began;
        return true;
    }
    void touchMoved(CATouch*, CAEvent*) override { ++moved; }

    int began = 0;
    int moved = 0;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTROLS_SUPPORT_H
