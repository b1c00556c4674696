// The image atlas: quad bookkeeping, capacity changes and drawing nothing.

#include <gtest/gtest.h>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageAtlas.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace {

// A quad told apart by the x of its first vertex.
ccV3F_C4B_T2F_Quad quadNamed(float name)
{
    ccV3F_C4B_T2F_Quad q{};
    q.tl.vertices.x = name;
    return q;
}

class ImageAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(TestKit::surface(), nullptr);
        pool = new CAAutoreleasePool();
        const unsigned char pixels[4] = {255, 255, 255, 255};
        image = CAImage::createWithRawData(pixels, CAImagePixelFormat_RGBA8888, 1, 1);
        atlas = new CAImageAtlas();
        ASSERT_TRUE(atlas->initWithImage(image, 4));
    }
    void TearDown() override
    {
        atlas->release();
        pool->release();
    }

    float nameAt(unsigned index) { return atlas->getQuads()[index].tl.vertices.x; }

    CAAutoreleasePool* pool = nullptr;
    CAImage* image = nullptr;
    CAImageAtlas* atlas = nullptr;
};

} // namespace

TEST_F(ImageAtlasTest, InsertRemoveAndUpdateKeepOrder)
{
    EXPECT_EQ(atlas->getCapacity(), 4u);
    EXPECT_EQ(atlas->getImage(), image);
    const ccV3F_C4B_T2F_Quad a = quadNamed(1), b = quadNamed(2), q = quadNamed(9);
    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&b, 1);
    atlas->insertQuad(&q, 0);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_FLOAT_EQ(nameAt(0), 9);
    EXPECT_FLOAT_EQ(nameAt(1), 1);
    EXPECT_FLOAT_EQ(nameAt(2), 2);
    atlas->removeQuadAtIndex(0);
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_FLOAT_EQ(nameAt(0), 1);
    EXPECT_FLOAT_EQ(nameAt(1), 2);

    // updateQuad past the quads in use extends them; indices at or past the
    // capacity are refused.
    atlas->updateQuad(&q, 3);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    atlas->updateQuad(&q, 4);
    atlas->insertQuad(&q, 0); // full
    atlas->removeQuadAtIndex(7);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_FLOAT_EQ(nameAt(0), 1);
}

TEST_F(ImageAtlasTest, ResizeKeepsQuadsAndCutsTheCount)
{
    const ccV3F_C4B_T2F_Quad a = quadNamed(1), b = quadNamed(2), c = quadNamed(3);
    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&b, 1);
    atlas->insertQuad(&c, 2);
    ASSERT_TRUE(atlas->resizeCapacity(40));
    EXPECT_EQ(atlas->getCapacity(), 40u);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_FLOAT_EQ(nameAt(2), 3);
    EXPECT_FLOAT_EQ(nameAt(39), 0); // the grown part is zero
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ImageAtlasTest, DrawingNoQuadsBindsNothing)
{
    glStateBindTexture2D(0);
    atlas->drawNumberOfQuads(0, 0);
    EXPECT_EQ(glStateGetBoundTexture(0), 0);
    const ccV3F_C4B_T2F_Quad a = quadNamed(1);
    atlas->insertQuad(&a, 0);
    TestKit::usePixelProjection(64, 64);
    atlas->drawQuads();
    EXPECT_EQ(glStateGetBoundTexture(0), static_cast<long long>(image->getTextureName()));
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// On a GL without vertex-array objects the atlas sets up the shared attribute
// arrays itself; the state cache must learn of it, or the next draw that
// wants fewer arrays leaves the colour array enabled on the atlas's buffer.
TEST_F(ImageAtlasTest, WithoutVertexArrayObjectsTheAttributeCacheStaysTrue)
{
    struct NoVertexArrays {
        PFNGLGENVERTEXARRAYSOESPROC gen = CAGLExtensions::genVertexArraysOES;
        NoVertexArrays() { CAGLExtensions::genVertexArraysOES = nullptr; }
        ~NoVertexArrays() { CAGLExtensions::genVertexArraysOES = gen; }
    } noVertexArrays;
    CAImageAtlas* plain = new CAImageAtlas();
    ASSERT_TRUE(plain->initWithImage(image, 2));
    const ccV3F_C4B_T2F_Quad a = quadNamed(1);
    plain->insertQuad(&a, 0);
    TestKit::usePixelProjection(64, 64);
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
    plain->drawQuads();
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position | kCAVertexAttribFlag_TexCoords);
    GLint colourOn = 1;
    glGetVertexAttribiv(kCAVertexAttrib_Color, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &colourOn);
    EXPECT_EQ(colourOn, 0);
    glStateEnableVertexAttribs(0);
    plain->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
