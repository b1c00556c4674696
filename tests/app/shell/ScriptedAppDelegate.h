#ifndef ZJ_TESTS_APP_SHELL_SCRIPTEDAPPDELEGATE_H
#define ZJ_TESTS_APP_SHELL_SCRIPTEDAPPDELEGATE_H

// The app's delegate for tests of the host's whole run (AppController::run,
// as main calls it): the real launch hook, then a script called once per
// frame with the frame's number (1 on the first frame after the launch).
// The script stops with the application (its timer goes with the purge).

#include <functional>

#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAScheduler.h"
#include "app/shell/startup/AppDelegate.h"

class ScriptedAppDelegate : public AppDelegate
{
public:
    ScriptedAppDelegate() : m_pProbe(new FrameProbe(this)) {}
    ~ScriptedAppDelegate() override
    {
        CAKit::CAScheduler::unscheduleAllForTarget(m_pProbe);
        m_pProbe->release();
    }

    bool applicationDidFinishLaunching() override
    {
        launched = AppDelegate::applicationDidFinishLaunching();
        CAKit::CAScheduler::scheduleForever(schedule_selector(FrameProbe::step), m_pProbe, 0.0f);
        return launched;
    }

    std::function<void(int frame)> onFrame;
    // Frames the script saw.
    int frames = 0;
    bool launched = false;

private:
    class FrameProbe : public CAKit::CAObject
    {
    public:
        explicit FrameProbe(ScriptedAppDelegate* owner) : m_pOwner(owner) {}
        void step(float)
        {
            ++m_pOwner->frames;
            if (m_pOwner->onFrame)
            {
                m_pOwner->onFrame(m_pOwner->frames);
            }
        }

    private:
        ScriptedAppDelegate* m_pOwner;
    };

    FrameProbe* m_pProbe;
};

#endif // ZJ_TESTS_APP_SHELL_SCRIPTEDAPPDELEGATE_H
