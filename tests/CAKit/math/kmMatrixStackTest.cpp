#include "CAKit/math/kmMatrixStack.h"

#include <gtest/gtest.h>

using namespace CAKit;

namespace {

class kmMatrixStackTest : public ::testing::Test
{
protected:
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }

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
    kmGLTranslatef(5.0f, 0.0f, 0.0f); // scaled: moves 10
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[0], 2.0f);
    EXPECT_FLOAT_EQ(m.mat[12], 20.0f);
    kmGLPopMatrix();
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[0], 1.0f);
    EXPECT_FLOAT_EQ(m.mat[12], 10.0f);

    // Other modes are untouched; an unknown mode copies nothing.
    kmMat4 marker;
    marker.mat[0] = 42.0f;
    kmGLGetMatrix(0x1234, &marker);
    EXPECT_EQ(marker.mat[0], 42.0f);
}

TEST_F(kmMatrixStackTest, ThirtyOnePushesGrowTheStackWithTopsIntact)
{
    for (int i = 0; i < 31; ++i)
    {
        kmGLPushMatrix();
        kmGLTranslatef(1.0f, 0.0f, 0.0f);
    }
    const km_mat4_stack* s = kmGLGetStack(KM_GL_MODELVIEW);
    EXPECT_EQ(s->capacity, 80);
    EXPECT_EQ(s->item_count, 32);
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
    km_mat4_stack_release(&s);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.stack, nullptr);
}

using kmMatrixStackDeathTest = kmMatrixStackTest;

TEST_F(kmMatrixStackDeathTest, MisuseStops)
{
    EXPECT_DEATH(kmGLPopMatrix(), "Cannot Pop empty matrix stack");
    EXPECT_DEATH(kmGLMatrixMode(0x1703), "Invalid matrix mode specified");
    // Popping the base matrix would leave the stack without a top.
    kmGLLoadIdentity();
    EXPECT_DEATH(kmGLPopMatrix(), "Cannot Pop empty matrix stack");
    EXPECT_DEATH(
        {
            km_mat4_stack s;
            km_mat4_stack_initialize(&s);
            km_mat4_stack_pop(&s);
        },
        "Cannot pop an empty stack");
}
