#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTROLS_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTROLS_SUPPORT_H

// Shared by the control tests: solid images, a target that logs every
// control event it gets, and a bare scrolling view to nest controls in.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/widgets/CAControl.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

// An image of one colour (autoreleased); a side of 0 gives an image without
// pixels.
inline CAImage* solidImage(unsigned int w, unsigned int h, const CAColorRGBA8& c)
{
    if (w == 0 || h == 0)
    {
        CAImage* empty = new CAImage();
        empty->autorelease();
        return empty;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    return CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, w, h);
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

// A headless application and an event log for each test; running
// animations end with the test.
class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        log = new ControlEventLog();
    }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
        CC_SAFE_RELEASE_NULL(log);
    }

    HeadlessApp app;
    ControlEventLog* log = nullptr;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTROLS_SUPPORT_H
