#pragma once

#include <string>

#include "CAKit/basics/CAObject.h"
#include "app/shell/requests/CommonHttpTypes.h"

class ZJLoadFreshness;
class ZJProgressHub;

// What a screen that loads on appearing does when it appears and goes: the
// load runs a moment after the appearance (so that the push's animation is
// not held up by it), scheduled on the screen and taken off when the screen
// disappears first. The load takes itself off when it runs (it is also
// called directly, by a pull or a retry). The screen says which request is
// its load: while that request is still on its way from an earlier
// appearance, the hub shows again until it answers. Main thread only.
//
//   void MyScreen::viewDidAppear()
//   {
//       ZJScreenLoad::appear(this, schedule_selector(MyScreen::load), m_pHub, loadUrl(), loadParams());
//   }
//   void MyScreen::viewDidDisappear() { ZJScreenLoad::cancel(this, schedule_selector(MyScreen::load), m_pHub); }
//   void MyScreen::load(float dt)
//   {
//       CAScheduler::unschedule(schedule_selector(MyScreen::load), this);
//       ZJScreenRequest::send(m_pHub, loadUrl(), loadParams(), this, commonhttpdata_selector(MyScreen::onLoad));
//   }
//   void MyScreen::onLoad(int* status, const char* body) { m_pHub->hide(); ... }
class ZJScreenLoad
{
public:
    // Seconds between the appearance and the load.
    static constexpr float kDelay = 0.3f;

    // The screen appears: a reply withheld from it while it was away is
    // taken (takeWithheld: the load makes up for it), load is scheduled,
    // and while the screen's load, its request to url with exactly params,
    // is still on its way, hub (when given) shows: the load, run again, is
    // refused for the copy on its way, and that one's reply hides the hub
    // as every reply path does. True when the load is still out; false
    // when it is not (answered, or its reply was withheld and never comes).
    // The request is the screen's load as it describes it
    // (ZJScreenRequest::get, say); the form with url and params is its
    // ZJScreenRequest::post.
    static bool appear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub,
                       const CommonHttpRequestInfo& request);
    static bool appear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub, const std::string& url,
                       const CommonHttpParams& params);
    // The same for a screen whose load is weighed against the changes of
    // its kind: the screen's load is the one freshness counts, the load sent
    // last, and the hub also shows while the screen is busy otherwise (a
    // change of its out, or a load that goes once a change is answered).
    static bool appear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub,
                       const ZJLoadFreshness& freshness);
    // load called on screen kDelay from now.
    static void schedule(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load);
    // load no longer scheduled; hub (when given) hidden.
    static void cancel(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub);
    // The same, and a change that waited for freshness's load is given up
    // (ZJLoadFreshness::screenLeft).
    static void cancel(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub,
                       ZJLoadFreshness& freshness);

    // Whether a reply to screen was withheld while it was not shown, since
    // the last ask (the mark is cleared). A screen that needs to know asks
    // before appear, which then finds nothing more to take.
    static bool takeWithheld(CAKit::CAObject* screen);
    // Whether screen's request (the same request: ZJScreenRequest::isOut)
    // is still on its way; when it is, hub (when given) shows until its
    // reply. For a screen whose appearance sends nothing by itself.
    static bool showWhileOut(CAKit::CAObject* screen, ZJProgressHub* hub, const CommonHttpRequestInfo& request);
    static bool showWhileOut(CAKit::CAObject* screen, ZJProgressHub* hub, const std::string& url,
                             const CommonHttpParams& params);

private:
    ZJScreenLoad() = delete;
};
