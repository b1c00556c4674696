#ifndef CAKIT_PLATFORM_LINUX_CAGLSURFACE_H
#define CAKIT_PLATFORM_LINUX_CAGLSURFACE_H

#include <string>

#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/platform/linux/CACapturedFrame.h"

namespace CAKit {

// A GL ES 2.0 drawing surface of the Linux host: a context, a default
// framebuffer of some size in pixels, and a present operation. The GL view
// draws into whichever surface the host gives it.
//
// Colour formats: GL_RGBA8_OES (default) or GL_RGB565. The depth buffer is
// GL_DEPTH24_STENCIL8_OES and also serves as the stencil buffer (0: none).
class CAGLSurface
{
public:
    virtual ~CAGLSurface();

    CAGLSurface(const CAGLSurface&) = delete;
    CAGLSurface& operator=(const CAGLSurface&) = delete;

    // The context exists and the default framebuffer is complete.
    virtual bool isReady() const = 0;
    // Makes this surface's context current (and its default framebuffer
    // bound). When another context was current, the GL state cache is
    // forgotten and the extension table refilled for this one.
    virtual bool makeCurrent() = 0;
    virtual bool isCurrent() const = 0;
    // The default framebuffer's size in pixels.
    virtual int getFramebufferWidth() const = 0;
    virtual int getFramebufferHeight() const = 0;
    // The GL name that serves as default framebuffer (0 for a window).
    virtual GLuint getDefaultFramebuffer() const = 0;
    // The loader of GL entry points for this context.
    virtual CAGLProcLoader getProcLoader() const = 0;

    // Binds the default framebuffer.
    void bindDefaultFramebuffer();
    // Called before every drawn frame, with the context current; binds what
    // the frame draws into. Nothing by default: frames draw into whatever is
    // bound, the default framebuffer.
    virtual void beginFrame() {}
    // glViewport over the whole framebuffer.
    void applyFullViewport();

    // Ends a frame: writes the pending capture, if one was asked for, then
    // shows the frame (a window swaps; a headless surface does nothing more).
    void present();
    // The next present() also writes the frame as a PNG file at path (an
    // empty path cancels the request).
    void requestCapture(const std::string& path);
    bool hasPendingCapture() const { return !m_sPendingCapture.empty(); }
    // Number of present() calls so far.
    unsigned long long getPresentCount() const { return m_uPresentCount; }

    // Reads the default framebuffer now (rows top first). The bound
    // framebuffer is restored afterwards.
    bool captureToMemory(CACapturedFrame& out);
    bool captureToPNG(const std::string& path);

    // GL_RGB565 for "EAGLColorFormat565", GL_RGBA8_OES for any other name.
    static GLenum convertPixelFormat(const std::string& name);

protected:
    CAGLSurface();
    // Shows the finished frame.
    virtual void swapFrame() = 0;
    // Called by makeCurrent() implementations after a context switch.
    void didSwitchContext();

private:
    std::string m_sPendingCapture;
    unsigned long long m_uPresentCount;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAGLSURFACE_H
