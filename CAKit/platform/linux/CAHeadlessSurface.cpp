/*
 * Builds a window-less GL ES 2 surface: an EGL context with no EGL surface, drawing into a
 * framebuffer object that stands in as the default framebuffer. create() runs setUp(), which
 * shares a process-wide EGL display, makes the context current, then allocateStorage() attaches
 * the renderbuffers and checks completeness. resize() reallocates the same names, and
 * makeCurrent() rebinds them after a context switch. swapFrame() blocks on a fence and glFinish
 * while the current tick waiter serves other work. With lazy frames, beginFrame() picks per frame
 * between the real framebuffer and a one-pixel sink.
 */
#include "CAKit/platform/linux/CAHeadlessSurface.h"

#include <EGL/eglext.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/platform/linux/CATickWaiter.h"

namespace CAKit {

namespace {

// One EGL display for every headless surface of the process.
EGLDisplay s_display = EGL_NO_DISPLAY;
// Number of surfaces holding s_display; acquireDisplay adds one and releaseDisplay takes one away.
int s_displayUsers = 0;

// Adapts eglGetProcAddress to the loader signature that getProcLoader hands to
// CAGLExtensions::load.
void* eglProcLoader(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLDisplay acquireDisplay()
{
    // Already initialised by an earlier surface: it is shared, not opened again.
    if (s_display != EGL_NO_DISPLAY)
    {
        ++s_displayUsers;
        return s_display;
    }
    EGLDisplay display = EGL_NO_DISPLAY;
    // Mesa's surfaceless platform needs no window system. The extension entry point is looked up
    // at run time because it may be absent; eglGetDisplay is the fallback.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr)
    {
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY)
    {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    if (display == EGL_NO_DISPLAY)
    {
        logMessage("no EGL display for a headless surface");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    // On failure nothing is stored, so the next surface tries again from the start, and the caller
    // does not count as a user.
    if (!eglInitialize(display, &major, &minor))
    {
        logMessage("eglInitialize failed: 0x%X", eglGetError());
        return EGL_NO_DISPLAY;
    }
    s_display = display;
    s_displayUsers = 1;
    return display;
}

void releaseDisplay()
{
    // Guards against more releases than acquisitions.
    if (s_displayUsers <= 0)
    {
        return;
    }
    // The display stays initialised for the life of the process: terminating
    // it unloads the driver, and a later surface would load it again.
    if (--s_displayUsers == 0)
    {
        // Only the calling thread's EGL state is released; s_display stays set and initialised for
        // the next acquireDisplay.
        eglReleaseThread();
    }
}

bool checkGLError(const char* where)
{
    // glGetError returns one flag per call, so at most one error is reported here.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        logMessage("OpenGL error 0x%04X in %s", error, where);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<CAHeadlessSurface> CAHeadlessSurface::create(int width, int height, GLenum colorFormat,
                                                             GLenum depthFormat)
{
    // When setUp fails, the unique_ptr deletes the half-built surface, and its destructor frees
    // whatever setUp had made.
    std::unique_ptr<CAHeadlessSurface> surface(new CAHeadlessSurface(colorFormat, depthFormat));
    if (!surface->setUp(width, height))
    {
        return nullptr;
    }
    return surface;
}

// Any colour format other than GL_RGB565 becomes GL_RGBA8_OES. The depth format is kept as given;
// 0 means no depth renderbuffer.
CAHeadlessSurface::CAHeadlessSurface(GLenum colorFormat, GLenum depthFormat)
    : m_display(EGL_NO_DISPLAY)
    , m_context(EGL_NO_CONTEXT)
    , m_bHoldsDisplay(false)
    , m_uFramebuffer(0)
    , m_uColorRenderbuffer(0)
    , m_uDepthRenderbuffer(0)
    , m_eColorFormat(colorFormat == GL_RGB565 ? GL_RGB565 : GL_RGBA8_OES)
    , m_eDepthFormat(depthFormat)
    , m_iWidth(0)
    , m_iHeight(0)
    , m_bReady(false)
    , m_uSinkFramebuffer(0)
    , m_uSinkRenderbuffers{0, 0}
    , m_bLazyFrames(false)
    , m_bRasterizeNext(false)
    , m_bFrameOnSink(false)
    , m_bLastFrameRasterized(true)
{
}

CAHeadlessSurface::~CAHeadlessSurface()
{
    // GL names can only be deleted with their context current. When it cannot be made current, the
    // context is still destroyed below.
    if (m_context != EGL_NO_CONTEXT)
    {
        const bool wasCurrent = isCurrent();
        if (wasCurrent || eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            deleteSink();
            if (m_uFramebuffer != 0)
            {
                glDeleteFramebuffers(1, &m_uFramebuffer);
            }
            if (m_uColorRenderbuffer != 0)
            {
                glDeleteRenderbuffers(1, &m_uColorRenderbuffer);
            }
            if (m_uDepthRenderbuffer != 0)
            {
                glDeleteRenderbuffers(1, &m_uDepthRenderbuffer);
            }
            // The state cache and extension table describe this context, which is about to go
            // away.
            glStateForgetGLState();
            CAGLExtensions::clear();
            // The context is released from the thread before eglDestroyContext.
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(m_display, m_context);
        m_context = EGL_NO_CONTEXT;
    }
    // Only a surface whose setUp obtained the display gives it back.
    if (m_bHoldsDisplay)
    {
        releaseDisplay();
    }
}

CAGLProcLoader CAHeadlessSurface::getProcLoader() const
{
    return eglProcLoader;
}

bool CAHeadlessSurface::setUp(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        logMessage("headless surface size %dx%d is not valid", width, height);
        return false;
    }
    m_display = acquireDisplay();
    if (m_display == EGL_NO_DISPLAY)
    {
        return false;
    }
    m_bHoldsDisplay = true;
    // The API binding is per thread, and eglCreateContext below makes a context of the bound API.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        logMessage("eglBindAPI(EGL_OPENGL_ES_API) failed: 0x%X", eglGetError());
        return false;
    }

    // Any GLES 2 capable configuration: the context never draws to an EGL
    // surface, only into its own framebuffer object.
    const EGLint configAttribs[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_SURFACE_TYPE, 0,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(m_display, configAttribs, &config, 1, &configCount) || configCount < 1)
    {
        // With no matching configuration the context is requested without one. Where the driver
        // does not accept that, eglCreateContext fails and is logged below.
        config = nullptr; // EGL_NO_CONFIG_KHR: a context without configuration
    }

    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
    if (m_context == EGL_NO_CONTEXT)
    {
        logMessage("eglCreateContext failed: 0x%X", eglGetError());
        return false;
    }
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
    {
        logMessage("eglMakeCurrent without a surface failed: 0x%X", eglGetError());
        return false;
    }
    // The extension table must be loaded before hasPackedDepthStencil is asked.
    didSwitchContext();
    // Only a log line: setup goes on, and the completeness check in allocateStorage decides.
    if (!CAGLExtensions::hasPackedDepthStencil() && m_eDepthFormat == GL_DEPTH24_STENCIL8_OES)
    {
        logMessage("the GL context lacks GL_OES_packed_depth_stencil");
    }

    glGenFramebuffers(1, &m_uFramebuffer);
    glGenRenderbuffers(1, &m_uColorRenderbuffer);
    // A zero name after glGen means no object was made.
    if (m_uFramebuffer == 0 || m_uColorRenderbuffer == 0)
    {
        logMessage("Can't create default frame buffer");
        return false;
    }
    // Depth format 0 leaves m_uDepthRenderbuffer at 0, and allocateStorage then attaches no depth
    // or stencil.
    if (m_eDepthFormat != 0)
    {
        glGenRenderbuffers(1, &m_uDepthRenderbuffer);
        if (m_uDepthRenderbuffer == 0)
        {
            logMessage("Can't create depth buffer");
            return false;
        }
    }
    // allocateStorage attaches to whatever is bound at GL_FRAMEBUFFER, so the surface's own object
    // must be bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    if (!allocateStorage(width, height))
    {
        return false;
    }
    // The surface reports ready only once its framebuffer is complete.
    m_bReady = true;
    return true;
}

bool CAHeadlessSurface::allocateStorage(int width, int height)
{
    // Storage is reallocated on the existing names, so a resize keeps the same framebuffer name
    // while losing its contents.
    glBindRenderbuffer(GL_RENDERBUFFER, m_uColorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, m_eColorFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uColorRenderbuffer);
    if (m_uDepthRenderbuffer != 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, m_eDepthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderbuffer);
        if (m_eDepthFormat == GL_DEPTH24_STENCIL8_OES)
        {
            // The packed format serves both attachments from one renderbuffer.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_uDepthRenderbuffer);
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_uColorRenderbuffer);
    // The result is only logged; the completeness status below decides success.
    checkGLError("CAHeadlessSurface::allocateStorage");

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        logMessage("Failed to make complete framebuffer object 0x%X", status);
        return false;
    }
    // The size is recorded only on success. For example, a failed resize to 800x600 keeps the
    // previous width and height, while m_bReady turns false.
    m_iWidth = width;
    m_iHeight = height;
    glViewport(0, 0, width, height);
    logMessage("surface size: %dx%d", width, height);
    return true;
}

bool CAHeadlessSurface::resize(int width, int height)
{
    GLint maxSize = 0;
    if (!m_bReady || width <= 0 || height <= 0 || !makeCurrent())
    {
        return false;
    }
    // The limit is queried after makeCurrent because it belongs to this context.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // For example, with a limit of 8192, 10000x100 is refused before any storage changes, so the
    // surface stays ready at its old size.
    if (width > maxSize || height > maxSize)
    {
        logMessage("surface size %dx%d exceeds the GL limit %d", width, height, maxSize);
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    m_bReady = allocateStorage(width, height);
    return m_bReady;
}

bool CAHeadlessSurface::makeCurrent()
{
    if (m_context == EGL_NO_CONTEXT)
    {
        return false;
    }
    // When already current, the binding is left as the caller set it, for example a lazy frame's
    // sink.
    if (!isCurrent())
    {
        if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
        {
            logMessage("eglMakeCurrent failed: 0x%X", eglGetError());
            return false;
        }
        didSwitchContext();
        // After a switch, the surface's own framebuffer is bound, as the base class promises
        // makeCurrent does.
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    }
    return true;
}

bool CAHeadlessSurface::isCurrent() const
{
    // Compares against the context current on the calling thread.
    return m_context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_context;
}

void CAHeadlessSurface::swapFrame()
{
    // A presented frame is a finished one, as a window's swap makes it.
    // Left open, a software rasteriser keeps queueing frames behind the
    // main thread, and with them copies of every texture made meanwhile
    // (tens of megabytes while pictures keep arriving).
    // While the rasteriser works, the frame loop's waiter (the page engine)
    // serves what comes, as other programs run while a window's swap waits.
    if (CATickWaiter* waiter = CATickWaiter::current())
    {
        waitForRasterizer(waiter);
    }
    glFinish();
    // Records whether this frame filled the default framebuffer. Clearing m_bRasterizeNext makes
    // rasterizeNextFrame cover exactly one frame.
    m_bLastFrameRasterized = !m_bFrameOnSink;
    m_bRasterizeNext = false;
}

void CAHeadlessSurface::waitForRasterizer(CATickWaiter* waiter)
{
    // The fence entry points are looked up once per process and shared by all surfaces.
    static const PFNEGLCREATESYNCKHRPROC createSync =
        reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    static const PFNEGLCLIENTWAITSYNCKHRPROC clientWait =
        reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    static const PFNEGLDESTROYSYNCKHRPROC destroySync =
        reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    // Without fence sync there is no waiting loop; glFinish in swapFrame alone blocks.
    if (createSync == nullptr || clientWait == nullptr || destroySync == nullptr)
    {
        return;
    }
    EGLSyncKHR fence = createSync(m_display, EGL_SYNC_FENCE_KHR, nullptr);
    if (fence == EGL_NO_SYNC_KHR)
    {
        return;
    }
    // The fence is flushed with the frame; then the waiter serves its work
    // a millisecond at a time until the frame is done.
    for (EGLint flags = EGL_SYNC_FLUSH_COMMANDS_BIT_KHR;
         clientWait(m_display, fence, flags, 0) == EGL_TIMEOUT_EXPIRED_KHR; flags = 0)
    {
        waiter->waitFor(1000);
    }
    destroySync(m_display, fence);
}

void CAHeadlessSurface::setLazyFrames(bool lazy)
{
    // Asking for the current mode is ignored, and so is asking on a surface that is not ready or
    // cannot be made current.
    if (lazy == m_bLazyFrames || !m_bReady || !makeCurrent())
    {
        return;
    }
    // The sink is made once and kept when lazy frames are turned off, so switching back on reuses
    // it.
    if (lazy && m_uSinkFramebuffer == 0 && !makeSink())
    {
        // Frees any part of the sink that was made, and leaves lazy frames off.
        deleteSink();
        logMessage("no framebuffer for lazy frames: every frame is rasterised");
        return;
    }
    m_bLazyFrames = lazy;
    m_bRasterizeNext = false;
    m_bFrameOnSink = false;
    // Until the next beginFrame chooses, drawing goes to the default framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
}

void CAHeadlessSurface::beginFrame()
{
    if (!m_bLazyFrames)
    {
        return;
    }
    // For example, with lazy frames on and nothing asked for, the frame goes to the sink. After
    // rasterizeNextFrame, or with a capture pending, it goes to the default framebuffer, which is
    // what present's capture reads.
    m_bFrameOnSink = !m_bRasterizeNext && !hasPendingCapture();
    glBindFramebuffer(GL_FRAMEBUFFER, m_bFrameOnSink ? m_uSinkFramebuffer : m_uFramebuffer);
}

bool CAHeadlessSurface::makeSink()
{
    GLint previous = 0;
    // The caller's binding is saved and put back at the end, so making the sink changes no visible
    // binding.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_uSinkFramebuffer);
    glGenRenderbuffers(2, m_uSinkRenderbuffers);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uSinkFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_uSinkRenderbuffers[0]);
    // One pixel of the same formats keeps every draw call valid while rasterising almost nothing.
    glRenderbufferStorage(GL_RENDERBUFFER, m_eColorFormat, 1, 1);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uSinkRenderbuffers[0]);
    if (m_eDepthFormat != 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, m_uSinkRenderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, m_eDepthFormat, 1, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uSinkRenderbuffers[1]);
        if (m_eDepthFormat == GL_DEPTH24_STENCIL8_OES)
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_uSinkRenderbuffers[1]);
        }
    }
    // Leaves the renderbuffer binding where allocateStorage leaves it.
    glBindRenderbuffer(GL_RENDERBUFFER, m_uColorRenderbuffer);
    // A zero framebuffer name means glGenFramebuffers failed, so the status is not asked.
    const bool complete = m_uSinkFramebuffer != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return complete;
}

void CAHeadlessSurface::deleteSink()
{
    if (m_uSinkFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &m_uSinkFramebuffer);
        m_uSinkFramebuffer = 0;
    }
    for (GLuint& renderbuffer : m_uSinkRenderbuffers)
    {
        if (renderbuffer != 0)
        {
            glDeleteRenderbuffers(1, &renderbuffer);
            renderbuffer = 0;
        }
    }
    // Without a sink, beginFrame must never choose it, so lazy frames are switched off together
    // with the names.
    m_bLazyFrames = false;
    m_bFrameOnSink = false;
}

} // namespace CAKit
