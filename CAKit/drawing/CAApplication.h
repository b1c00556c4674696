#ifndef CAKIT_DRAWING_CAAPPLICATION_H
#define CAKIT_DRAWING_CAAPPLICATION_H

#include <sys/time.h>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/support/TypeInfo.h"

namespace CAKit {

class CAWindow;
class CATouchDispatcher;
class CAKeypadDispatcher;
class CCAccelerometer;

// The GL surface the application draws into, as the main loop sees it. The
// platform's GL view (CCEGLView) implements it; tests may install their own.
class CAGLViewHost
{
public:
    virtual ~CAGLViewHost() {}
    // Surface size in framework units: the application's window size.
    virtual DExtent getDesignSize() = 0;
    // Viewport in framework units; the view scales it to pixels.
    virtual void applyViewport(float x, float y, float w, float h) = 0;
    // Makes the surface's GL context current.
    virtual void checkContext() = 0;
    // Before every drawn frame: the context current and what the frame
    // draws into bound.
    virtual void beginFrame() { checkContext(); }
    // Presents the drawn frame.
    virtual void swapBuffers() = 0;
    // Tears the surface and the tick source down (the application's purge).
    virtual void end() = 0;
};

// What the application asks of the platform's application object: the tick
// interval of its frame source and the status-bar style. The host's
// CCApplication registers itself with setApplicationHost.
class CAApplicationHost
{
public:
    virtual ~CAApplicationHost() {}
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void setStatusBarStyle(int style) = 0;
};

// The current time of day (gettimeofday's contract: 0 on success). Tests
// install a virtual clock.
typedef int (*CATimeOfDaySource)(struct timeval* now);

// The framework's director: owns the root window, the window size and the
// frame clock, and runs one main-loop pass per tick of the host.
class CAApplication : public CAObject, public TypeInfo
{
public:
    // The singleton, made (as a CCDisplayLinkDirector) and initialised on
    // first use.
    static CAApplication* getApplication();
    // The singleton when it exists; never creates it.
    static CAApplication* peekApplication();

    // Drops unused images and the file utilities' path cache. Does nothing
    // before the application exists.
    static void clearCaches();

    // The host's application object; null detaches it.
    static void setApplicationHost(CAApplicationHost* host);
    static CAApplicationHost* getApplicationHost();

    // Replaces the time-of-day source; null restores gettimeofday.
    static void setTimeSource(CATimeOfDaySource source);

    CAApplication();
    virtual ~CAApplication();

    virtual bool init();
    virtual long getClassTypeInfo() override;
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;
    // The touch dispatcher, installed as the GL view's touch delegate.
    virtual CATouchDispatcher* getTouchDispatcher();
    // Retains the new one and releases the old one.
    virtual void setTouchDispatcher(CATouchDispatcher* dispatcher);
    virtual CAKeypadDispatcher* getKeypadDispatcher();
    // Retains the new dispatcher, then releases the old one.
    virtual void setKeypadDispatcher(CAKeypadDispatcher* dispatcher);
    virtual CCAccelerometer* getAccelerometer();
    // Takes ownership; the old handle is deleted when it is a different one.
    virtual void setAccelerometer(CCAccelerometer* accelerometer);
    virtual float getDeltaTime();
    virtual float getScreenScaleRatio();
    virtual unsigned long getDrawCount();

    void setEGLView(CAGLViewHost* view);
    CAGLViewHost* getEGLView() const { return m_pobOpenGLView; }

    DExtent getWinSize() const { return m_obWinSizeInPoints; }

    void startWithRootWindow(CAWindow* window);
    CAWindow* getRootWindow() const { return m_pRootWindow; }

    void requestRedraw() { m_nDrawCount = 30; }
    unsigned long incrementDrawCount() { return ++m_uDrawCount; }
    void requestPurge() { m_bPurgeDirectorInNextLoop = true; }

    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }

    void setViewport();
    void setStatusBarStyle(const int& style);
    int getStatusBarStyle() const { return m_nStatusBarStyle; }

    // Draws one frame while the redraw counter is positive.
    void drawFrame();
    // Draws the window's tree now, as drawFrame does, whatever the redraw
    // counter says and without counting it down (a redraw asked for while
    // drawing still counts).
    void drawFrameNow();

    DPoint convertScreenToGL(const DPoint& point);
    DPoint convertGLToScreen(const DPoint& point);

    double getAnimationInterval() const { return m_dAnimationInterval; }
    int getRedrawCounter() const { return m_nDrawCount; }
    int getProjection() const { return m_nProjection; }
    // Loads the projection of a window of that size: on the projection stack
    // a 60-degree perspective, on the model-view stack the camera
    // h / (2 tan 30 degrees) in front of the window's centre, where the
    // plane z = 0 fills the viewport exactly, one unit of GL space to one
    // window unit: a view's frame covers exactly its pixels. Views lifted
    // off the plane (z position) are drawn in perspective. An empty size
    // leaves both stacks the identity (false). The model-view stack is
    // current afterwards. The application and the render image both start
    // from it.
    static bool loadWindowProjection(const DExtent& winSize);

protected:
    // Projection top x model-view top, column-major, in double precision.
    static void currentClipTransform(double out[16]);
    void calculateDeltaTime();
    void setGLDefaultValues();
    void setProjection();
    void purgeDirector();
    void enterRootWindow(float dt);

    CATouchDispatcher* m_pTouchDispatcher;
    CAKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;
    float m_fScreenScaleRatio;
    unsigned long m_uDrawCount;
    bool m_bPurgeDirectorInNextLoop;
    CAGLViewHost* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bPaused;
    CAWindow* m_pRootWindow;
    struct timeval* m_pLastUpdate;
    int m_nProjection;
    DExtent m_obWinSizeInPoints;
    int m_nStatusBarStyle;
    int m_nDrawCount;
};

// The application object of a host with a display link: mainLoop runs one
// pass per tick while not stopped.
class CCDisplayLinkDirector : public CAApplication
{
public:
    CCDisplayLinkDirector() : m_bInvalid(false) {}

    virtual void setAnimationInterval(double seconds) override;
    virtual void stopAnimation() override;
    virtual void startAnimation() override;
    virtual void mainLoop() override;

    bool isStopped() const { return m_bInvalid; }

protected:
    bool m_bInvalid;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAAPPLICATION_H
