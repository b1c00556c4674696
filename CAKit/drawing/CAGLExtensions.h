#ifndef CAKIT_DRAWING_CAGLEXTENSIONS_H
#define CAKIT_DRAWING_CAGLEXTENSIONS_H

#include "CAKit/drawing/CAGL.h"

namespace CAKit {

// Looks up a GL entry point by name (eglGetProcAddress, SDL_GL_GetProcAddress).
typedef void* (*CAGLProcLoader)(const char* name);

// The OES entry points the framework uses, fetched once per context. The
// surface that makes a context current calls load(); before that, and when
// the context lacks an extension, the matching has...() is false and the
// pointers are null, and callers fall back (no vertex-array objects: bind the
// attributes directly; no buffer mapping: glBufferSubData).
class CAGLExtensions
{
public:
    // Reads the extension string of the current context and fetches the
    // entry points through loader (eglGetProcAddress when null).
    static void load(CAGLProcLoader loader = nullptr);
    // Forgets everything (the context went away).
    static void clear();

    static bool isLoaded() { return s_bLoaded; }
    // GL_OES_vertex_array_object with all its entry points.
    static bool hasVertexArrayObject() { return genVertexArraysOES != nullptr; }
    // GL_OES_mapbuffer with all its entry points.
    static bool hasMapBuffer() { return mapBufferOES != nullptr; }
    static bool hasPackedDepthStencil() { return s_bPackedDepthStencil; }
    static bool hasRGB8RGBA8() { return s_bRGB8RGBA8; }

    // True when name is one of the words of the current context's extension
    // string (a whole-word match).
    static bool contextHasExtension(const char* name);
    // True when a GL context is current on the calling thread (every
    // context of this host is an EGL one). Without one, GL calls do nothing:
    // what needs GL waits until there is one.
    static bool hasCurrentContext();

    static PFNGLGENVERTEXARRAYSOESPROC genVertexArraysOES;
    static PFNGLBINDVERTEXARRAYOESPROC bindVertexArrayOES;
    static PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArraysOES;
    static PFNGLISVERTEXARRAYOESPROC isVertexArrayOES;
    static PFNGLMAPBUFFEROESPROC mapBufferOES;
    static PFNGLUNMAPBUFFEROESPROC unmapBufferOES;

private:
    static bool s_bLoaded;
    static bool s_bPackedDepthStencil;
    static bool s_bRGB8RGBA8;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAGLEXTENSIONS_H
