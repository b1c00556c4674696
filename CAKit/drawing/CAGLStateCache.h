#ifndef CAKIT_DRAWING_CAGLSTATECACHE_H
#define CAKIT_DRAWING_CAGLSTATECACHE_H

#include <cstdint>

#include "CAKit/drawing/CAGL.h"

// Process-wide cache of the GL state the drawing code sets: the current
// program, the blend function, the 2D texture of each of 16 texture units,
// the bound vertex-array object and the three fixed vertex attribute arrays.
// Each function issues its GL call only when the requested state differs from
// the one set last. Main thread only, with one GL context current.

namespace CAKit {

// Fixed vertex attribute indexes of every program and draw call.
enum {
    kCAVertexAttrib_Position = 0,
    kCAVertexAttrib_Color = 1,
    kCAVertexAttrib_TexCoords = 2,
};

// Flags for glStateEnableVertexAttribs.
enum {
    kCAVertexAttribFlag_None = 0,
    kCAVertexAttribFlag_Position = 1 << 0,
    kCAVertexAttribFlag_Color = 1 << 1,
    kCAVertexAttribFlag_TexCoords = 1 << 2,
    kCAVertexAttribFlag_PosColorTex =
        kCAVertexAttribFlag_Position | kCAVertexAttribFlag_Color | kCAVertexAttribFlag_TexCoords,
};

// Texture units the cache tracks; glStateBindTexture2DN ignores higher ones.
constexpr GLuint kCAMaxActiveTexture = 16;

// Frees the matrix stacks and forgets every cached value, so the next request
// of each state issues its GL call again (the attribute arrays included: each
// is enabled or disabled as asked, whatever GL was left with). The
// application's purge calls it.
void glStateInvalidateCache();
// Forgets every cached GL value but leaves the matrix stacks alone. A surface
// calls it when it makes a different context current.
void glStateForgetGLState();

void glStateUseProgram(GLuint program);
// Forgets the program when it is the cached one, then deletes it.
void glStateDeleteProgram(GLuint program);
void glStateBlendFunc(GLenum sfactor, GLenum dfactor);
// (GL_ONE, GL_ZERO) disables blending; any other pair enables it and sets it.
void glStateSetBlending(GLenum sfactor, GLenum dfactor);
void glStateBindTexture2D(GLuint texture);
// unit 0 to 15; units past 15 are ignored.
void glStateBindTexture2DN(GLuint unit, GLuint texture);
// Forgets the texture on every unit that has it bound (GL unbinds a deleted
// texture everywhere), then deletes it.
void glStateDeleteTexture(GLuint texture);
// Binds a vertex-array object (0 unbinds). Does nothing without the OES
// extension; callers then bind their attributes directly.
void glStateBindVAO(GLuint vao);
// Forgets the vertex-array object when it is the bound one (GL reverts to 0
// when a bound one is deleted), then deletes it.
void glStateDeleteVAO(GLuint vao);
// Unbinds any vertex-array object, then enables exactly the attribute arrays
// named by flags (kCAVertexAttribFlag_...).
void glStateEnableVertexAttribs(unsigned int flags);
// Takes a view's GL server-state flags; nothing to do on this GL.
void glStateEnable(unsigned int flags);
// Hook of the projection set-up; nothing to do.
void glStateProjectionMatrixChanged();

// The texture cached on a unit (-1 when unknown or out of range), the cached
// program (-1 when unknown) and the bound vertex-array object; for tests.
long long glStateGetBoundTexture(GLuint unit);
long long glStateGetCurrentProgram();
GLuint glStateGetBoundVAO();

// Number of GL calls issued by the caches (this state cache and the uniform
// caches of the programs) since the process started. A frame that repeats the
// previous frame's state adds nothing.
std::uint64_t glStateGetCallCount();
// Adds n calls to the count (the caches call it for every GL call they issue).
void glStateRecordCalls(unsigned int n = 1);

} // namespace CAKit

#endif // CAKIT_DRAWING_CAGLSTATECACHE_H
