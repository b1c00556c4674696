/*
 * Keeps process-wide copies of the OES entry points and extension flags of the current GL context.
 * load() first clears everything, then checks each extension by a whole-word search of the
 * context's extension string and fetches its entry points through the given loader,
 * eglGetProcAddress by default. A family of pointers is stored only when every one of its members
 * was found. clear() has to run when the context goes away, since the statics otherwise keep the
 * old context's pointers.
 */
#include "CAKit/drawing/CAGLExtensions.h"

#include <EGL/egl.h>

#include <cstring>

namespace CAKit {

PFNGLGENVERTEXARRAYSOESPROC CAGLExtensions::genVertexArraysOES = nullptr;
PFNGLBINDVERTEXARRAYOESPROC CAGLExtensions::bindVertexArrayOES = nullptr;
PFNGLDELETEVERTEXARRAYSOESPROC CAGLExtensions::deleteVertexArraysOES = nullptr;
PFNGLISVERTEXARRAYOESPROC CAGLExtensions::isVertexArrayOES = nullptr;
PFNGLMAPBUFFEROESPROC CAGLExtensions::mapBufferOES = nullptr;
PFNGLUNMAPBUFFEROESPROC CAGLExtensions::unmapBufferOES = nullptr;
bool CAGLExtensions::s_bLoaded = false;
bool CAGLExtensions::s_bPackedDepthStencil = false;
bool CAGLExtensions::s_bRGB8RGBA8 = false;

namespace {

void* eglLoader(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

template <typename T>
T fetch(CAGLProcLoader loader, const char* name)
{
    return reinterpret_cast<T>(loader(name));
}

} // namespace

bool CAGLExtensions::hasCurrentContext()
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

bool CAGLExtensions::contextHasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null extension string or an empty name gives false.
    if (all == nullptr || name == nullptr || *name == '\0')
    {
        return false;
    }
    const std::size_t length = std::strlen(name);
    const char* p = all;
    // strstr alone would also accept a prefix. Looking for GL_OES_mapbuffer in
    // "GL_OES_mapbuffer_range GL_OES_mapbuffer", the first hit is followed by '_' and is rejected,
    // the search resumes past it, and the second hit, ending at '\0', matches.
    while ((p = std::strstr(p, name)) != nullptr)
    {
        const bool startsWord = p == all || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
        {
            return true;
        }
        // For a name without spaces, skipping the whole name loses nothing: an occurrence starting
        // inside this one has a non-space before it and could not start a word.
        p += length;
    }
    return false;
}

void CAGLExtensions::load(CAGLProcLoader loader)
{
    // Clearing first means a reload never keeps pointers of an earlier context for an extension
    // the new one lacks.
    clear();
    if (loader == nullptr)
    {
        loader = eglLoader;
    }
    if (contextHasExtension("GL_OES_vertex_array_object"))
    {
        auto gen = fetch<PFNGLGENVERTEXARRAYSOESPROC>(loader, "glGenVertexArraysOES");
        auto bind = fetch<PFNGLBINDVERTEXARRAYOESPROC>(loader, "glBindVertexArrayOES");
        auto del = fetch<PFNGLDELETEVERTEXARRAYSOESPROC>(loader, "glDeleteVertexArraysOES");
        auto is = fetch<PFNGLISVERTEXARRAYOESPROC>(loader, "glIsVertexArrayOES");
        // The four pointers are stored together or not at all, so hasVertexArrayObject(), which
        // tests only the first, vouches for every one.
        if (gen != nullptr && bind != nullptr && del != nullptr && is != nullptr)
        {
            genVertexArraysOES = gen;
            bindVertexArrayOES = bind;
            deleteVertexArraysOES = del;
            isVertexArrayOES = is;
        }
    }
    if (contextHasExtension("GL_OES_mapbuffer"))
    {
        auto map = fetch<PFNGLMAPBUFFEROESPROC>(loader, "glMapBufferOES");
        auto unmap = fetch<PFNGLUNMAPBUFFEROESPROC>(loader, "glUnmapBufferOES");
        if (map != nullptr && unmap != nullptr)
        {
            mapBufferOES = map;
            unmapBufferOES = unmap;
        }
    }
    s_bPackedDepthStencil = contextHasExtension("GL_OES_packed_depth_stencil");
    s_bRGB8RGBA8 = contextHasExtension("GL_OES_rgb8_rgba8");
    s_bLoaded = true;
}

void CAGLExtensions::clear()
{
    genVertexArraysOES = nullptr;
    bindVertexArrayOES = nullptr;
    deleteVertexArraysOES = nullptr;
    isVertexArrayOES = nullptr;
    mapBufferOES = nullptr;
    unmapBufferOES = nullptr;
    s_bPackedDepthStencil = false;
    s_bRGB8RGBA8 = false;
    s_bLoaded = false;
}

} // namespace CAKit
