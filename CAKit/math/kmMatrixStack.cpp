/*
 * Keeps three growable matrix stacks, one per GL matrix mode, in file-level state, with a current
 * stack whose top the kmGL functions edit. Most entry points create the stacks on first use, each
 * holding one identity matrix. kmGLFreeAll returns them to the uncreated state. Pops below the
 * base matrix and unknown modes are ignored, and each kind is logged only once until the stacks
 * are freed.
 */
#include "CAKit/math/kmMatrixStack.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "CAKit/basics/CALog.h"

namespace CAKit {

namespace {

// Misuse of the stacks is a programming slip. It is reported once (until the
// stacks are freed) and the stacks stay usable: drawing goes on with the
// matrices that are left instead of the whole application stopping.
struct MisuseReports {
    bool emptyStackPop = false;
    bool emptyMatrixStackPop = false;
    bool invalidMode = false;
};

// One flag per kind of misuse, shared by all stacks; kmGLFreeAll resets them.
MisuseReports s_reported;

void reportMisuse(bool& reported, const char* message)
{
    if (!reported)
    {
        reported = true;
        logMessage("%s", message);
    }
}

} // namespace

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    // Running out of memory ends the process through kmFatal rather than leaving a stack without
    // storage.
    stack->stack = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * kKmStackInitialCapacity));
    if (stack->stack == nullptr)
    {
        kmFatal("Out of memory for a matrix stack");
    }
    stack->capacity = kKmStackInitialCapacity;
    stack->item_count = 0;
    stack->top = nullptr;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* m)
{
    // m may point into the storage (pushing the top), so take the value
    // before the storage can move.
    kmMat4 copy;
    std::memcpy(&copy, m, sizeof(copy));
    // Growth adds a fixed 50 matrices: a full stack of 30 moves to storage for 80, then 130.
    if (stack->item_count >= stack->capacity)
    {
        const int capacity = stack->capacity + kKmStackIncrement;
        kmMat4* grown = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * capacity));
        if (grown == nullptr)
        {
            kmFatal("Out of memory for a matrix stack");
        }
        if (stack->stack != nullptr && stack->item_count > 0)
        {
            std::memcpy(grown, stack->stack, sizeof(kmMat4) * stack->item_count);
        }
        std::free(stack->stack);
        stack->stack = grown;
        stack->capacity = capacity;
    }
    stack->stack[stack->item_count] = copy;
    // top is taken after any growth, so it points into the current storage.
    stack->top = &stack->stack[stack->item_count];
    ++stack->item_count;
}

void km_mat4_stack_pop(km_mat4_stack* stack)
{
    if (stack->item_count <= 0)
    {
        reportMisuse(s_reported.emptyStackPop, "Cannot pop an empty stack");
        return;
    }
    --stack->item_count;
    // top follows the new last matrix, or becomes null when the stack empties.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack)
{
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
}

namespace {

struct GLStacks {
    km_mat4_stack modelview{0, 0, nullptr, nullptr};
    km_mat4_stack projection{0, 0, nullptr, nullptr};
    km_mat4_stack texture{0, 0, nullptr, nullptr};
    km_mat4_stack* current = nullptr;
    bool initialised = false;
};

GLStacks s_stacks;

void lazyInitialise()
{
    if (s_stacks.initialised)
    {
        return;
    }
    kmMat4 identity;
    kmMat4Identity(&identity);
    // Every stack starts with one identity, so current->top is not null when the functions below
    // dereference it.
    for (km_mat4_stack* stack : {&s_stacks.modelview, &s_stacks.projection, &s_stacks.texture})
    {
        km_mat4_stack_initialize(stack);
        km_mat4_stack_push(stack, &identity);
    }
    s_stacks.current = &s_stacks.modelview;
    s_stacks.initialised = true;
}

km_mat4_stack* stackForMode(unsigned int mode)
{
    switch (mode)
    {
    case KM_GL_MODELVIEW:
        return &s_stacks.modelview;
    case KM_GL_PROJECTION:
        return &s_stacks.projection;
    case KM_GL_TEXTURE:
        return &s_stacks.texture;
    default:
        return nullptr;
    }
}

} // namespace

void kmGLMatrixMode(unsigned int mode)
{
    lazyInitialise();
    km_mat4_stack* stack = stackForMode(mode);
    if (stack == nullptr)
    {
        reportMisuse(s_reported.invalidMode, "Invalid matrix mode specified");
        return;
    }
    s_stacks.current = stack;
}

void kmGLPushMatrix()
{
    lazyInitialise();
    // Pushing the top itself works because km_mat4_stack_push copies the value before the storage
    // can move.
    km_mat4_stack_push(s_stacks.current, s_stacks.current->top);
}

void kmGLPopMatrix()
{
    // The base matrix is never popped, so every stack keeps a top.
    if (!s_stacks.initialised || s_stacks.current == nullptr || s_stacks.current->item_count <= 1)
    {
        reportMisuse(s_reported.emptyMatrixStackPop, "Cannot Pop empty matrix stack");
        return;
    }
    km_mat4_stack_pop(s_stacks.current);
}

void kmGLLoadIdentity()
{
    lazyInitialise();
    // Edits the top in place; the matrices below keep their values.
    kmMat4Identity(s_stacks.current->top);
}

void kmGLMultMatrix(const kmMat4* m)
{
    lazyInitialise();
    // Post-multiplies, so m acts on coordinates before the existing top. kmMat4Multiply allows out
    // to be an input.
    kmMat4Multiply(s_stacks.current->top, s_stacks.current->top, m);
}

void kmGLTranslatef(float x, float y, float z)
{
    lazyInitialise();
    kmMat4 translation;
    kmMat4Translation(&translation, x, y, z);
    kmMat4Multiply(s_stacks.current->top, s_stacks.current->top, &translation);
}

void kmGLGetMatrix(unsigned int mode, kmMat4* out)
{
    lazyInitialise();
    km_mat4_stack* stack = stackForMode(mode);
    if (stack != nullptr)
    {
        // An unknown mode leaves out as it was.
        std::memcpy(out->mat, stack->top->mat, sizeof(out->mat));
    }
}

void kmGLFreeAll()
{
    km_mat4_stack_release(&s_stacks.modelview);
    km_mat4_stack_release(&s_stacks.projection);
    km_mat4_stack_release(&s_stacks.texture);
    // Clearing initialised makes the next setting-up call build all three stacks again.
    s_stacks.initialised = false;
    s_stacks.current = nullptr;
    s_reported = MisuseReports();
}

const km_mat4_stack* kmGLGetStack(unsigned int mode)
{
    if (!s_stacks.initialised)
    {
        // No lazy set-up, so a test can see whether the stacks exist.
        return nullptr;
    }
    return stackForMode(mode);
}

} // namespace CAKit
