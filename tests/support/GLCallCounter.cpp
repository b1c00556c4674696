/*
 * Counts the GL calls that this program makes. For each GL entry point listed below, the file
 * defines a C function with the same name, which the program's calls bind to at link time. That
 * function adds one to a shared atomic counter and then forwards the call to the GL library's own
 * function. glCallCount reads the counter. Nothing resets the counter, so a caller takes the
 * difference between two readings. All listed functions count the same, whether they draw, set
 * state or query state (glGetError, glGetIntegerv).
 */
#include "tests/support/GLCallCounter.h"

#include <dlfcn.h>

#include <atomic>

#include "CAKit/drawing/CAGL.h"

namespace {
// This is the only state shared by every wrapper and the reader. The counter is atomic because GL
// calls may come from more than one thread. Relaxed order is enough, since only the total matters
// and no other data is published through it.
std::atomic<std::uint64_t> s_glCalls{0};
} // namespace

std::uint64_t glCallCount()
{
    // A relaxed load gives the count at some recent point. Calls still in progress on other
    // threads may not be included yet.
    return s_glCalls.load(std::memory_order_relaxed);
}

// Every GL function that the frame path, the state cache, the uniform cache,
// texture uploads and frame capture use.
#define ZJ_COUNTED_GL(ret, name, params, args)                                                                   \
    extern "C" GL_APICALL ret GL_APIENTRY name params                                                            \
    {                                                                                                            \
        s_glCalls.fetch_add(1, std::memory_order_relaxed);                                                       \
        typedef ret(GL_APIENTRY * Real) params;                                                                  \
        static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, #name));                                      \
        return real args;                                                                                        \
    }

// Each line expands to one wrapper. The counter goes up before the real function is called, so a
// call is counted even if the real function fails. dlsym with RTLD_NEXT finds the same name in the
// objects loaded after this one, which is the GL library's definition rather than this wrapper.
// The result is stored once per function in a static local; C++ makes that first initialisation
// thread-safe. For example, two glClear calls and one glViewport call raise glCallCount() by 3.
ZJ_COUNTED_GL(void, glClear, (GLbitfield mask), (mask))
ZJ_COUNTED_GL(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
ZJ_COUNTED_GL(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
ZJ_COUNTED_GL(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
ZJ_COUNTED_GL(void, glEnable, (GLenum cap), (cap))
ZJ_COUNTED_GL(void, glDisable, (GLenum cap), (cap))
ZJ_COUNTED_GL(GLboolean, glIsEnabled, (GLenum cap), (cap))
ZJ_COUNTED_GL(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))
ZJ_COUNTED_GL(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
ZJ_COUNTED_GL(GLenum, glGetError, (void), ())
ZJ_COUNTED_GL(void, glUseProgram, (GLuint program), (program))
ZJ_COUNTED_GL(void, glUniform1i, (GLint location, GLint v0), (location, v0))
ZJ_COUNTED_GL(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
ZJ_COUNTED_GL(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
              (location, v0, v1, v2, v3))
ZJ_COUNTED_GL(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
ZJ_COUNTED_GL(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
ZJ_COUNTED_GL(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
ZJ_COUNTED_GL(void, glActiveTexture, (GLenum texture), (texture))
ZJ_COUNTED_GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
ZJ_COUNTED_GL(void, glTexImage2D,
              (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
               GLenum format, GLenum type, const void* pixels),
              (target, level, internalformat, width, height, border, format, type, pixels))
ZJ_COUNTED_GL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
ZJ_COUNTED_GL(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
ZJ_COUNTED_GL(void, glEnableVertexAttribArray, (GLuint index), (index))
ZJ_COUNTED_GL(void, glDisableVertexAttribArray, (GLuint index), (index))
ZJ_COUNTED_GL(void, glVertexAttribPointer,
              (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),
              (index, size, type, normalized, stride, pointer))
ZJ_COUNTED_GL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
ZJ_COUNTED_GL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
              (mode, count, type, indices))
ZJ_COUNTED_GL(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
ZJ_COUNTED_GL(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
              (target, size, data, usage))
ZJ_COUNTED_GL(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
              (target, offset, size, data))
ZJ_COUNTED_GL(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
ZJ_COUNTED_GL(void, glReadPixels,
              (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
              (x, y, width, height, format, type, pixels))
ZJ_COUNTED_GL(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
ZJ_COUNTED_GL(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
ZJ_COUNTED_GL(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
ZJ_COUNTED_GL(void, glStencilMask, (GLuint mask), (mask))
ZJ_COUNTED_GL(void, glClearStencil, (GLint s), (s))
ZJ_COUNTED_GL(void, glDepthMask, (GLboolean flag), (flag))
ZJ_COUNTED_GL(void, glClearDepthf, (GLfloat d), (d))
ZJ_COUNTED_GL(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))
ZJ_COUNTED_GL(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
ZJ_COUNTED_GL(void, glFlush, (void), ())
ZJ_COUNTED_GL(void, glFinish, (void), ())

#undef ZJ_COUNTED_GL
