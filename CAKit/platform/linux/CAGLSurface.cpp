/*
 * Implements the frame-ending and read-back side of every surface. present() first spends a
 * pending capture request, then calls the subclass's swapFrame() and counts the frame.
 * captureToMemory() reads the default framebuffer through CACapturedFrame and puts the caller's
 * framebuffer binding back. didSwitchContext() is the hook that makeCurrent() implementations call
 * after switching contexts.
 */
#include "CAKit/platform/linux/CAGLSurface.h"

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAGLStateCache.h"

namespace CAKit {

CAGLSurface::CAGLSurface()
    : m_uPresentCount(0)
{
}

CAGLSurface::~CAGLSurface()
{
}

GLenum CAGLSurface::convertPixelFormat(const std::string& name)
{
    return name == "EAGLColorFormat565" ? GL_RGB565 : GL_RGBA8_OES;
}

void CAGLSurface::bindDefaultFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, getDefaultFramebuffer());
}

void CAGLSurface::applyFullViewport()
{
    glViewport(0, 0, getFramebufferWidth(), getFramebufferHeight());
}

void CAGLSurface::didSwitchContext()
{
    CAGLExtensions::load(getProcLoader());
    // After a switch, cached GL state and loaded entry points belong to the previous context, so
    // both are rebuilt.
    glStateForgetGLState();
}

void CAGLSurface::present()
{
    if (!m_sPendingCapture.empty())
    {
        // The path is copied and the request cleared before capturing, so a failed capture is
        // logged once and not retried on the next present.
        const std::string path = m_sPendingCapture;
        m_sPendingCapture.clear();
        if (!captureToPNG(path))
        {
            logMessage("could not capture the frame to %s", path.c_str());
        }
    }
    swapFrame();
    ++m_uPresentCount;
}

void CAGLSurface::requestCapture(const std::string& path)
{
    m_sPendingCapture = path;
}

bool CAGLSurface::captureToMemory(CACapturedFrame& out)
{
    // Without this surface's context current, glReadPixels would read from whichever context the
    // thread holds.
    if (!isReady() || !isCurrent())
    {
        return false;
    }
    GLint previous = 0;
    // The binding is saved so that a frame drawing into another framebuffer object, such as a
    // lazy-frame sink, gets it back after the read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    bindDefaultFramebuffer();
    const bool ok = out.readFramebuffer(getFramebufferWidth(), getFramebufferHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok;
}

bool CAGLSurface::captureToPNG(const std::string& path)
{
    CACapturedFrame frame;
    // When the read fails, no file is written.
    return captureToMemory(frame) && frame.writePNG(path);
}

} // namespace CAKit
