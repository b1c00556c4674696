#ifndef CAKIT_PLATFORM_LINUX_CAAPPLICATIONCALLER_H
#define CAKIT_PLATFORM_LINUX_CAAPPLICATIONCALLER_H

#include <memory>

#include "CAKit/platform/linux/CATickSource.h"

namespace CAKit {

// The host's frame driver, in the display link's place: one shared caller
// that owns the tick source, turns the application's animation interval
// into a frame interval (whole part of seconds x 60; below 1 ticks every
// refresh) and runs one main-loop pass per tick. Each frame first handles
// the window's pending events (touches, close), then calls the application
// object's mainLoop.
//
// While a caller exists the application object reads its time from the
// caller's tick source, so a virtual clock drives delta times too.
//
// The frame loop ends when the caller is destroyed (the GL view's end(),
// called by the application's purge), when the tick source stops, or when
// the application object that existed is gone. Main thread only.
class CAApplicationCaller
{
public:
    // The shared caller, made on first use with a 60 Hz paced tick source.
    static CAApplicationCaller* sharedApplicationCaller();
    // The shared caller when it exists; never makes one.
    static CAApplicationCaller* peekApplicationCaller();
    // Ends the ticks and forgets the shared caller. Called from inside a
    // frame, the caller itself is freed once that frame has returned.
    static void destroy();

    // One frame of the shared caller, waiting for the tick first: true when
    // a frame ran and the loop goes on, false once it has ended.
    static bool runFrame();
    // Frames until the loop ends; the number of frames run.
    static std::uint64_t runLoop();

    ~CAApplicationCaller();
    CAApplicationCaller(const CAApplicationCaller&) = delete;
    CAApplicationCaller& operator=(const CAApplicationCaller&) = delete;

    // Replaces the tick source (null: a paced one); the frame interval and
    // the started state carry over.
    void setTickSource(std::unique_ptr<CATickSource> source);
    CATickSource* getTickSource() const { return m_pTickSource.get(); }

    // Starts (or restarts) the ticks at the current interval.
    void startMainLoop();
    // interval = whole part of seconds x 60, then the ticks restart.
    void setAnimationInterval(double seconds);
    // One frame now, without waiting: the window's events, then mainLoop.
    void doCaller();

    int getInterval() const { return m_iInterval; }
    void setInterval(int interval);
    // startMainLoop or setAnimationInterval ran and destroy did not.
    bool isStarted() const { return m_bStarted; }
    // Frames run so far.
    std::uint64_t getFrameCount() const { return m_uFrames; }

private:
    CAApplicationCaller();
    bool tickOnce();

    std::unique_ptr<CATickSource> m_pTickSource;
    int m_iInterval;
    bool m_bStarted;
    bool m_bInFrame;
    bool m_bSawApplication;
    std::uint64_t m_uFrames;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAAPPLICATIONCALLER_H
