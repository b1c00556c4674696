#pragma once

#include "CAKit/basics/CAObject.h"

class ZJProgressHub;

// The load a screen runs a moment after it appears (so that the push's
// animation is not held up by it): scheduled on the screen on appearing,
// taken off when the screen disappears first. The load takes itself off
// when it runs (it is also called directly, by a pull or a retry). Main
// thread only.
//
//   void MyScreen::viewDidAppear()    { ZJScreenLoad::schedule(this, schedule_selector(MyScreen::load)); }
//   void MyScreen::viewDidDisappear() { ZJScreenLoad::cancel(this, schedule_selector(MyScreen::load), m_pHub); }
//   void MyScreen::load(float dt)
//   {
//       CAScheduler::unschedule(schedule_selector(MyScreen::load), this);
//       ...
//   }
class ZJScreenLoad
{
public:
    // Seconds between the appearance and the load.
    static constexpr float kDelay = 0.3f;

    // load called on screen kDelay from now.
    static void schedule(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load);
    // load no longer scheduled; hub (when given) hidden.
    static void cancel(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub);

private:
    ZJScreenLoad() = delete;
};
