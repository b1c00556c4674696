#ifndef CAKIT_PLATFORM_LINUX_CAHEADLESSSURFACE_H
#define CAKIT_PLATFORM_LINUX_CAHEADLESSSURFACE_H

#include <memory>

#include <EGL/egl.h>

#include "CAKit/platform/linux/CAGLSurface.h"

namespace CAKit {

class CATickWaiter;

// A surface without a window: an EGL context on Mesa's surfaceless platform
// and a framebuffer object (colour renderbuffer plus a packed depth-stencil
// renderbuffer) that serves as the default framebuffer. Presenting writes
// the capture it was asked for and waits until the frame is finished, as a
// window's swap does.
class CAHeadlessSurface : public CAGLSurface
{
public:
    // Makes the context current and the framebuffer bound. Null (with a
    // console line) when EGL or the framebuffer cannot be set up.
    static std::unique_ptr<CAHeadlessSurface> create(int width, int height,
                                                     GLenum colorFormat = GL_RGBA8_OES,
                                                     GLenum depthFormat = GL_DEPTH24_STENCIL8_OES);
    ~CAHeadlessSurface() override;

    bool isReady() const override { return m_bReady; }
    bool makeCurrent() override;
    bool isCurrent() const override;
    int getFramebufferWidth() const override { return m_iWidth; }
    int getFramebufferHeight() const override { return m_iHeight; }
    GLuint getDefaultFramebuffer() const override { return m_uFramebuffer; }
    CAGLProcLoader getProcLoader() const override;

    // Reallocates the renderbuffers for a new size (contents are lost) and
    // sets the viewport. False when the size is not positive or too large.
    bool resize(int width, int height);

    // Frames that nobody reads need not be rasterised. With lazy frames on,
    // a frame draws into a one-pixel framebuffer of the same formats: every
    // GL call of the frame is made (state, uniforms, textures, draw calls),
    // only no pixel of the default framebuffer is filled. A frame asked for
    // with rasterizeNextFrame, or with a capture pending, draws into the
    // default framebuffer as usual. Off by default; the surface's owner
    // redraws the current frame before reading pixels.
    void setLazyFrames(bool lazy);
    bool getLazyFrames() const { return m_bLazyFrames; }
    void rasterizeNextFrame() { m_bRasterizeNext = true; }
    // The frame presented last filled the default framebuffer (always true
    // without lazy frames).
    bool isLastFrameRasterized() const { return m_bLastFrameRasterized; }
    void beginFrame() override;

    GLenum getColorFormat() const { return m_eColorFormat; }
    GLenum getDepthFormat() const { return m_eDepthFormat; }
    EGLContext getContext() const { return m_context; }

protected:
    void swapFrame() override;

private:
    CAHeadlessSurface(GLenum colorFormat, GLenum depthFormat);
    bool setUp(int width, int height);
    bool allocateStorage(int width, int height);
    bool makeSink();
    void deleteSink();
    // Until the frame drawn so far is rasterised, the waiter serves its work.
    void waitForRasterizer(CATickWaiter* waiter);

    EGLDisplay m_display;
    EGLContext m_context;
    bool m_bHoldsDisplay;
    GLuint m_uFramebuffer;
    GLuint m_uColorRenderbuffer;
    GLuint m_uDepthRenderbuffer;
    GLenum m_eColorFormat;
    GLenum m_eDepthFormat;
    int m_iWidth;
    int m_iHeight;
    bool m_bReady;
    // The one-pixel framebuffer of lazy frames and its two renderbuffers.
    GLuint m_uSinkFramebuffer;
    GLuint m_uSinkRenderbuffers[2];
    bool m_bLazyFrames;
    bool m_bRasterizeNext;
    bool m_bFrameOnSink;
    bool m_bLastFrameRasterized;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAHEADLESSSURFACE_H
