#ifndef CAKIT_DRAWING_CCEGLVIEWPROTOCOL_H
#define CAKIT_DRAWING_CCEGLVIEWPROTOCOL_H

#include <cstdint>
#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAApplication.h"

namespace CAKit {

class CAEvent;
class CATouch;
class CCEGLTouchDelegate;

// Most touches the touch table tracks at once; a further one is ignored for
// its whole life.
constexpr int kCAMaxTouches = 5;
// Most touches one platform event hands on; the rest of a larger event are
// ignored.
constexpr int kCAMaxTouchesPerEvent = 10;

// The framework's side of the GL surface: frame size in pixels, design size
// in framework units, the scale factor between them and the viewport; and
// touch intake, which turns platform touches (pixel positions, platform ids)
// into CATouch records and hands them in sets to the touch delegate.
//
// The touch table is process-wide: five touch slots (lowest free slot
// first) and the pointer record of mouse events. Main thread only.
class CCEGLViewProtocol : public CAGLViewHost
{
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    // Tears the surface and its tick source down.
    virtual void end() override = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() override = 0;
    virtual void setKeyboardOpen(bool open) = 0;

    virtual const DExtent& getFrameSize() const;
    // Frame size = (width, height) pixels; scale factor = screen density /
    // 320; design size = frame size / scale factor; viewport = the frame.
    virtual void setFrameSize(float width, float height);
    virtual DExtent getVisibleSize() const;
    virtual DPoint getVisibleOrigin() const;
    virtual DExtent getDesignSize() override;
    virtual void setTouchDelegate(CCEGLTouchDelegate* delegate);
    CCEGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

    // glViewport / glScissor of a rectangle in framework units.
    virtual void applyViewport(float x, float y, float w, float h) override;
    virtual void applyScissor(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The GL scissor box in framework units.
    virtual DRect getScissorRect();

    // Keeps at most the first 50 bytes; null or empty changes nothing.
    virtual void setViewName(const char* viewName);
    const std::string& getViewName() const { return m_sViewName; }

    // Touch intake: count touches with their platform ids and pixel
    // positions. A count below 1 or null arrays stand for no touches; only
    // the first kCAMaxTouchesPerEvent of a larger event are looked at.
    virtual void onTouchesBegan(int count, const std::intptr_t ids[], const float xs[], const float ys[],
                                CAEvent* event);
    virtual void onTouchesMoved(int count, const std::intptr_t ids[], const float xs[], const float ys[],
                                CAEvent* event);
    virtual void onTouchesEnded(int count, const std::intptr_t ids[], const float xs[], const float ys[],
                                CAEvent* event);
    virtual void onTouchesCancelled(int count, const std::intptr_t ids[], const float xs[], const float ys[],
                                    CAEvent* event);
    // Pointer intake (pixel positions): the pointer record, id -1.
    virtual void onMouseMoved(float x, float y, CAEvent* event);
    virtual void onMouseScrollWheel(float x, float y, float offx, float offy, CAEvent* event);

    const DRect& getViewportRect() const { return m_obViewPortRect; }
    float getScaleFactor() const { return m_fScaleFactor; }

    // A pixel position in framework units.
    DPoint convertPixelToUnits(float x, float y) const;

    // The record in touch slot 0 to 4 (null when free); the process-wide
    // mask of used slots.
    static CATouch* getTouchInSlot(int slot);
    static unsigned int getUsedSlotMask();
    // Forgets every live touch without telling the delegate (the host's
    // teardown and the test kit); their records are released. The pointer
    // record stays.
    static void releaseAllTouches();

protected:
    void collectEndedTouches(class CCSet* set, int count, const std::intptr_t ids[], const float xs[],
                             const float ys[]);

    CCEGLTouchDelegate* m_pDelegate;
    DExtent m_obScreenSize;
    DExtent m_obDesignResolutionSize;
    DRect m_obViewPortRect;
    std::string m_sViewName;
    float m_fScaleFactor;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CCEGLVIEWPROTOCOL_H
