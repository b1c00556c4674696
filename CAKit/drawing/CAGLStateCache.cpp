/*
 * Keeps one process-wide record of the GL state last set through these functions and compares each
 * request with it, so a GL call goes out only when the value changes. After a reset every entry
 * holds a value no request can match: -1 for the program, the texture units and the blend factors,
 * and kAttribUnknown for the attribute arrays. The first request after a reset therefore always
 * reaches GL; the one exception is a request to bind vertex-array object 0. Every GL call issued
 * here adds to one running counter through glStateRecordCalls. The delete functions clear the
 * matching cache entry first, so a new object that reuses the name is bound again.
 */
#include "CAKit/drawing/CAGLStateCache.h"

#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/math/kmMatrixStack.h"

namespace CAKit {

namespace {

// State of a vertex attribute array as last set. Unknown after the cache is
// forgotten: GL may still have the array enabled from earlier draws, so the
// next request sets it either way.
enum AttribState : signed char {
    kAttribUnknown = -1,
    kAttribOff = 0,
    kAttribOn = 1,
};

// Fields are long long so that -1 lies outside the range of every GLuint and GLenum and never
// equals a requested value.
struct StateCache {
    long long program = -1;
    // One entry per tracked texture unit, indexed by unit number; there is no member initializer,
    // so the constructor's reset is what sets them to -1.
    long long texture[kCAMaxActiveTexture];
    long long blendSrc = -1;
    long long blendDst = -1;
    AttribState attribPosition = kAttribUnknown;
    AttribState attribColor = kAttribUnknown;
    AttribState attribTexCoords = kAttribUnknown;
    // 0 is both the reset value and the unbound state, so after a reset a request to bind 0 issues
    // no GL call.
    GLuint vao = 0;

    // Routed through reset so that the texture array gets its -1 entries.
    StateCache() { reset(); }

    void reset()
    {
        program = -1;
        for (long long& t : texture)
        {
            t = -1;
        }
        blendSrc = -1;
        blendDst = -1;
        attribPosition = kAttribUnknown;
        attribColor = kAttribUnknown;
        attribTexCoords = kAttribUnknown;
        vao = 0;
    }
};

// Shared by every function here; both forget functions reset it in place rather than replacing it.
StateCache s_cache;
// Neither forget function resets it, so it counts from process start.
std::uint64_t s_callCount = 0;

// An unknown cache entry equals neither kAttribOn nor kAttribOff, so the first request after a
// reset always calls GL. The cache is updated before the call, and each call counts as one.
void setAttribArray(GLuint index, bool enable, AttribState& cached)
{
    const AttribState wanted = enable ? kAttribOn : kAttribOff;
    if (wanted == cached)
    {
        return;
    }
    cached = wanted;
    if (enable)
    {
        glEnableVertexAttribArray(index);
    }
    else
    {
        glDisableVertexAttribArray(index);
    }
    glStateRecordCalls();
}

} // namespace

void glStateRecordCalls(unsigned int n)
{
    s_callCount += n;
}

std::uint64_t glStateGetCallCount()
{
    return s_callCount;
}

void glStateInvalidateCache()
{
    kmGLFreeAll();
    s_cache.reset();
}

void glStateForgetGLState()
{
    s_cache.reset();
}

// The cast lets a GLuint be compared with the -1 sentinel without wrapping.
void glStateUseProgram(GLuint program)
{
    if (static_cast<long long>(program) != s_cache.program)
    {
        s_cache.program = program;
        glUseProgram(program);
        glStateRecordCalls();
    }
}

// Clearing the entry stops a later program that gets the same name from being skipped as already
// in use. The delete is issued and counted even when the program was not cached.
void glStateDeleteProgram(GLuint program)
{
    if (static_cast<long long>(program) == s_cache.program)
    {
        s_cache.program = -1;
    }
    glDeleteProgram(program);
    glStateRecordCalls();
}

// A change in either factor causes a GL call; glStateSetBlending records its own calls.
void glStateBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (static_cast<long long>(sfactor) != s_cache.blendSrc ||
        static_cast<long long>(dfactor) != s_cache.blendDst)
    {
        s_cache.blendSrc = sfactor;
        s_cache.blendDst = dfactor;
        glStateSetBlending(sfactor, dfactor);
    }
}

// Not cached. Example: (GL_ONE, GL_ZERO) issues one call, glDisable, and counts 1; (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA) issues glEnable and glBlendFunc and counts 2.
void glStateSetBlending(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == GL_ONE && dfactor == GL_ZERO)
    {
        glDisable(GL_BLEND);
        glStateRecordCalls();
    }
    else
    {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
        glStateRecordCalls(2);
    }
}

void glStateBindTexture2D(GLuint texture)
{
    glStateBindTexture2DN(0, texture);
}

// Units at kCAMaxActiveTexture or above are dropped with no GL call. Example: binding texture 7 on
// unit 3 when the cache differs calls glActiveTexture(GL_TEXTURE0 + 3), then binds 7, and counts
// 2. The active unit is not cached, so it stays on whichever unit was bound last.
void glStateBindTexture2DN(GLuint unit, GLuint texture)
{
    if (unit >= kCAMaxActiveTexture)
    {
        return;
    }
    if (s_cache.texture[unit] != static_cast<long long>(texture))
    {
        s_cache.texture[unit] = texture;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        glStateRecordCalls(2);
    }
}

// Every unit is scanned because the same texture can be cached on several of them.
void glStateDeleteTexture(GLuint texture)
{
    for (long long& cached : s_cache.texture)
    {
        if (cached == static_cast<long long>(texture))
        {
            cached = -1;
        }
    }
    glDeleteTextures(1, &texture);
    glStateRecordCalls();
}

// Without the extension nothing is bound and the cached value stays 0.
void glStateBindVAO(GLuint vao)
{
    if (!CAGLExtensions::hasVertexArrayObject())
    {
        return;
    }
    if (s_cache.vao != vao)
    {
        s_cache.vao = vao;
        CAGLExtensions::bindVertexArrayOES(vao);
        glStateRecordCalls();
    }
}

// Name 0 is never passed to the delete call.
void glStateDeleteVAO(GLuint vao)
{
    if (!CAGLExtensions::hasVertexArrayObject() || vao == 0)
    {
        return;
    }
    if (s_cache.vao == vao)
    {
        s_cache.vao = 0;
    }
    CAGLExtensions::deleteVertexArraysOES(1, &vao);
    glStateRecordCalls();
}

// Vertex-array object 0 is bound first so that the enable and disable calls act on the default
// attribute state rather than on a bound object.
void glStateEnableVertexAttribs(unsigned int flags)
{
    glStateBindVAO(0);
    setAttribArray(kCAVertexAttrib_Position, (flags & kCAVertexAttribFlag_Position) != 0,
                   s_cache.attribPosition);
    setAttribArray(kCAVertexAttrib_Color, (flags & kCAVertexAttribFlag_Color) != 0, s_cache.attribColor);
    setAttribArray(kCAVertexAttrib_TexCoords, (flags & kCAVertexAttribFlag_TexCoords) != 0,
                   s_cache.attribTexCoords);
}

void glStateEnable(unsigned int flags)
{
    (void)flags;
}

void glStateProjectionMatrixChanged()
{
}

// An out-of-range unit returns -1, the same value as an unknown entry.
long long glStateGetBoundTexture(GLuint unit)
{
    return unit < kCAMaxActiveTexture ? s_cache.texture[unit] : -1;
}

long long glStateGetCurrentProgram()
{
    return s_cache.program;
}

GLuint glStateGetBoundVAO()
{
    return s_cache.vao;
}

} // namespace CAKit
