/*
 * Exercises the shared matrix stacks for the model-view, projection and texture modes, and the
 * bare km_mat4_stack they are built on. The stacks are created lazily: before the first use none
 * exists, and the first get or transform builds all three, each holding one identity matrix, with
 * model-view as the current mode. The fixture calls kmGLFreeAll before and after each test, so
 * every test starts with no stacks. The misuse test shows that misuse messages are printed only
 * once, and that the empty-pop message appears again after the stacks have been freed.
 */
#include "CAKit/math/kmMatrixStack.h"

#include <gtest/gtest.h>

#include <string>

using namespace CAKit;

namespace {

class kmMatrixStackTest : public ::testing::Test
{
protected:
    // Freeing on both sides keeps one test's pushed matrices and mode from reaching the next,
    // since the stacks are reached only through global calls.
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }

    // Compares exactly, with no tolerance, against a freshly built identity.
    static bool isIdentity(const kmMat4& m)
    {
        kmMat4 id;
        kmMat4Identity(&id);
        for (int i = 0; i < 16; ++i)
        {
            if (m.mat[i] != id.mat[i])
            {
                return false;
            }
        }
        return true;
    }
};

} // namespace

TEST_F(kmMatrixStackTest, StacksStartWithIdentityAndModelViewCurrent)
{
    // Nothing has created the stacks yet; the kmGLGetMatrix call on the next line brings up all
    // three.
    EXPECT_EQ(kmGLGetStack(KM_GL_MODELVIEW), nullptr);
    kmMat4 m;
    kmGLGetMatrix(KM_GL_PROJECTION, &m);
    EXPECT_TRUE(isIdentity(m));
    for (unsigned mode : {KM_GL_MODELVIEW, KM_GL_PROJECTION, KM_GL_TEXTURE})
    {
        const km_mat4_stack* s = kmGLGetStack(mode);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->item_count, 1);
        EXPECT_EQ(s->capacity, 30);
    }
    // There is no kmGLMatrixMode call, so the translation goes to model-view, the default current
    // mode, and projection stays identity.
    kmGLTranslatef(1.0f, 2.0f, 3.0f);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_EQ(m.mat[12], 1.0f);
    kmGLGetMatrix(KM_GL_PROJECTION, &m);
    EXPECT_TRUE(isIdentity(m));
}

TEST_F(kmMatrixStackTest, PushPopRestoresAndMultiplyComposes)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(10.0f, 0.0f, 0.0f);
    kmGLPushMatrix();
    kmMat4 scale;
    kmMat4Identity(&scale);
    scale.mat[0] = 2.0f;
    kmGLMultMatrix(&scale);
    // Applied after the scale, the 5 is doubled: 10 + 2*5 = 20 at element 12.
    kmGLTranslatef(5.0f, 0.0f, 0.0f); // scaled: moves 10
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[0], 2.0f);
    EXPECT_FLOAT_EQ(m.mat[12], 20.0f);
    // The pop drops the scaled top and uncovers the pushed copy that holds only the translation by
    // 10.
    kmGLPopMatrix();
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[0], 1.0f);
    EXPECT_FLOAT_EQ(m.mat[12], 10.0f);

    // Other modes are untouched; an unknown mode copies nothing.
    kmMat4 marker;
    marker.mat[0] = 42.0f;
    // A mode value outside the three copies nothing, so marker keeps its 42.
    kmGLGetMatrix(0x1234, &marker);
    EXPECT_EQ(marker.mat[0], 42.0f);
}

TEST_F(kmMatrixStackTest, ThirtyOnePushesGrowTheStackWithTopsIntact)
{
    // Each push duplicates the top and then adds 1 to x, so level i holds x = i. The base plus 31
    // pushes makes 32 items, more than the 30 slots, which makes the stack grow to the capacity of
    // 80 checked below.
    for (int i = 0; i < 31; ++i)
    {
        kmGLPushMatrix();
        kmGLTranslatef(1.0f, 0.0f, 0.0f);
    }
    const km_mat4_stack* s = kmGLGetStack(KM_GL_MODELVIEW);
    EXPECT_EQ(s->capacity, 80);
    EXPECT_EQ(s->item_count, 32);
    // Walks back down, checking each level's x before popping it; the base at i = 0 is checked but
    // not popped.
    for (int i = 31; i >= 0; --i)
    {
        kmMat4 m;
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        ASSERT_FLOAT_EQ(m.mat[12], static_cast<float>(i));
        if (i > 0)
        {
            kmGLPopMatrix();
        }
    }
}

TEST_F(kmMatrixStackTest, FreeAllStartsOverWithIdentity)
{
    kmGLTranslatef(3.0f, 3.0f, 3.0f);
    kmGLMatrixMode(KM_GL_PROJECTION);
    // Frees while projection is current; the next use rebuilds the stacks with model-view current
    // and the earlier translation gone.
    kmGLFreeAll();
    EXPECT_EQ(kmGLGetStack(KM_GL_MODELVIEW), nullptr);
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_TRUE(isIdentity(m));
    // Model-view is current again.
    kmGLTranslatef(1.0f, 0.0f, 0.0f);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_EQ(m.mat[12], 1.0f);
}

TEST_F(kmMatrixStackTest, RawStackPushPopRelease)
{
    km_mat4_stack s;
    // A bare stack starts with no top; each push copies the given matrix in, and top points at the
    // latest one.
    km_mat4_stack_initialize(&s);
    EXPECT_EQ(s.top, nullptr);
    kmMat4 a;
    kmMat4Translation(&a, 1.0f, 0.0f, 0.0f);
    km_mat4_stack_push(&s, &a);
    kmMat4 b;
    kmMat4Translation(&b, 2.0f, 0.0f, 0.0f);
    km_mat4_stack_push(&s, &b);
    EXPECT_EQ(s.top->mat[12], 2.0f);
    km_mat4_stack_pop(&s);
    EXPECT_EQ(s.top->mat[12], 1.0f);
    km_mat4_stack_pop(&s);
    EXPECT_EQ(s.top, nullptr);
    // Release frees the storage and resets capacity to 0 and the pointer to nullptr.
    km_mat4_stack_release(&s);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.stack, nullptr);
}

namespace {

// Occurrences of text in the captured console output.
int countOf(const std::string& output, const std::string& text)
{
    int count = 0;
    // Resuming the search at at + 1 moves past each hit, so every occurrence is counted once.
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
    {
        ++count;
    }
    return count;
}

} // namespace

TEST_F(kmMatrixStackTest, MisuseIsLoggedOnceAndLeavesUsableStacks)
{
    ::testing::internal::CaptureStdout();

    // A pop before anything set the stacks up pops nothing; the stacks come
    // up as usual afterwards.
    kmGLPopMatrix();
    // The pop made before anything set up the stacks did not create them.
    EXPECT_EQ(kmGLGetStack(KM_GL_MODELVIEW), nullptr);
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_TRUE(isIdentity(m));

    // Unbalanced pops keep the base matrix as it is, on the current stack.
    kmGLTranslatef(4.0f, 5.0f, 0.0f);
    kmGLPushMatrix();
    kmGLTranslatef(1.0f, 0.0f, 0.0f);
    kmGLPopMatrix();
    // Together with the pop at the start, three pops find nothing to pop. The base keeps
    // translation (4,5) and item_count stays 1, yet the captured output holds the message only
    // once.
    kmGLPopMatrix();
    kmGLPopMatrix();
    EXPECT_EQ(kmGLGetStack(KM_GL_MODELVIEW)->item_count, 1);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_EQ(m.mat[12], 4.0f);
    EXPECT_EQ(m.mat[13], 5.0f);
    kmGLPushMatrix(); // the stack works on
    kmGLTranslatef(1.0f, 0.0f, 0.0f);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_EQ(m.mat[12], 5.0f);
    kmGLPopMatrix();

    // An unknown mode keeps the current stack.
    kmGLMatrixMode(KM_GL_PROJECTION);
    // The unknown mode is logged and ignored, so projection stays current and receives the z
    // translation of 9.
    kmGLMatrixMode(0x1703);
    kmGLTranslatef(0.0f, 0.0f, 9.0f);
    kmGLGetMatrix(KM_GL_PROJECTION, &m);
    EXPECT_EQ(m.mat[14], 9.0f);
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_EQ(m.mat[14], 0.0f);

    // A bare stack that is empty stays empty.
    km_mat4_stack s;
    km_mat4_stack_initialize(&s);
    // An empty pop on a bare stack has its own message, which is also printed once for two pops.
    km_mat4_stack_pop(&s);
    km_mat4_stack_pop(&s);
    EXPECT_EQ(s.item_count, 0);
    EXPECT_EQ(s.top, nullptr);
    km_mat4_stack_release(&s);

    std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(output, "CAKit: Cannot Pop empty matrix stack"), 1) << output;
    EXPECT_EQ(countOf(output, "CAKit: Invalid matrix mode specified"), 1) << output;
    EXPECT_EQ(countOf(output, "CAKit: Cannot pop an empty stack"), 1) << output;

    // Once the stacks are freed (the purge), a new slip is reported again.
    ::testing::internal::CaptureStdout();
    // kmGLLoadIdentity brings the freed stacks up again, and the next bad pop prints the message
    // once more.
    kmGLFreeAll();
    kmGLLoadIdentity();
    kmGLPopMatrix();
    output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(output, "CAKit: Cannot Pop empty matrix stack"), 1) << output;
}
