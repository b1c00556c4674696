#ifndef CAKIT_MATH_KMMATRIXSTACK_H
#define CAKIT_MATH_KMMATRIXSTACK_H

#include "CAKit/math/kmMath.h"

// GL-style matrix stacks (model-view, projection, texture), kept by the
// framework itself since GL ES 2.0 has none. The shader programs read the
// tops. Main thread only.

namespace CAKit {

// One growable stack of matrices.
struct km_mat4_stack {
    int capacity;   // matrices the storage holds
    int item_count; // matrices on the stack
    kmMat4* top;    // the top matrix, null when empty
    kmMat4* stack;  // the storage
};

// The stack grows by this many matrices whenever it is full.
constexpr int kKmStackIncrement = 50;
// Capacity of a freshly initialised stack.
constexpr int kKmStackInitialCapacity = 30;

// Storage for 30 matrices, count 0, no top.
void km_mat4_stack_initialize(km_mat4_stack* stack);
// Copies m on top; grows the storage by 50 matrices when full.
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* m);
// Drops the top. An empty stack is left as it is; the slip is logged once
// ("Cannot pop an empty stack").
void km_mat4_stack_pop(km_mat4_stack* stack);
// Frees the storage; capacity and count 0, no top.
void km_mat4_stack_release(km_mat4_stack* stack);

// Matrix modes, the GL values.
constexpr unsigned int KM_GL_MODELVIEW = 0x1700;
constexpr unsigned int KM_GL_PROJECTION = 0x1701;
constexpr unsigned int KM_GL_TEXTURE = 0x1702;

// Every function below but kmGLPopMatrix and kmGLFreeAll first sets the
// stacks up when needed: each gets one identity matrix and the model-view
// stack becomes current.

// Makes the stack of mode current. Another value keeps the current stack and
// is logged once ("Invalid matrix mode specified").
void kmGLMatrixMode(unsigned int mode);
// Pushes a copy of the current top.
void kmGLPushMatrix();
// Pops the current stack. Before the stacks exist, or when only the base
// matrix is left (an unbalanced pop), nothing is popped and the slip is
// logged once ("Cannot Pop empty matrix stack"); the base matrix stays.
void kmGLPopMatrix();
void kmGLLoadIdentity();
// top = top x m.
void kmGLMultMatrix(const kmMat4* m);
// top = top x translation(x, y, z).
void kmGLTranslatef(float x, float y, float z);
// Copies the top of the stack of mode to out; other modes copy nothing.
void kmGLGetMatrix(unsigned int mode, kmMat4* out);
// Releases the three stacks; the next call sets them up afresh. Misuse is
// logged again after it.
void kmGLFreeAll();

// For tests: the stack behind a mode (null for another mode or before the
// stacks exist).
const km_mat4_stack* kmGLGetStack(unsigned int mode);

} // namespace CAKit

#endif // CAKIT_MATH_KMMATRIXSTACK_H
