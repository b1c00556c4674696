/*
 * Checks that the glState* wrappers send a GL call only when the requested state differs from what
 * they last recorded, counting the calls through glStateGetCallCount and reading GL back where the
 * real state matters. The fixture needs a headless GL context. It clears the cache before every
 * test so no test inherits state from another, and it sets a counter mark so that calls() counts
 * only the GL calls made since the last mark(). The tests also check that deleted programs,
 * textures and vertex-array objects are dropped from the cache. They check that invalidating or
 * forgetting the cache makes the next requests go out to GL again.
 */
#include "CAKit/drawing/CAGLStateCache.h"

#include <gtest/gtest.h>

#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/math/kmMatrixStack.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace {

class CAGLStateCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(TestKit::surface(), nullptr) << "no headless GL context";
        glStateInvalidateCache();
        mark();
    }
    void TearDown() override
    {
        // Drains every pending GL error so a failing test cannot leave an error behind for the
        // glGetError checks in a later test.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void mark() { m_start = glStateGetCallCount(); }
    // The counter only grows, so the difference is the number of GL calls issued since the last
    // mark().
    std::uint64_t calls() const { return glStateGetCallCount() - m_start; }

    static GLint getInt(GLenum name)
    {
        // Starts at -1 so that a query which writes nothing stands apart from any valid binding or
        // enum value.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    std::uint64_t m_start = 0;
};

} // namespace

TEST_F(CAGLStateCacheTest, ProgramIsSetOnlyOnChangeAndForgottenOnDelete)
{
    // Both programs are fetched before the cache is cleared again, so any GL calls made while the
    // shader cache built them are not counted.
    CAGLProgram* a = CAShaderCache::getInstance()->programForKey("ShaderPositionColor");
    CAGLProgram* b = CAShaderCache::getInstance()->programForKey("ShaderPosition_uColor");
    glStateInvalidateCache();
    mark();
    glStateUseProgram(a->getProgram());
    glStateUseProgram(a->getProgram());
    // The repeated use of a costs nothing: one call for two requests.
    EXPECT_EQ(calls(), 1u);
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), static_cast<GLint>(a->getProgram()));
    glStateUseProgram(b->getProgram());
    EXPECT_EQ(calls(), 2u);
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), static_cast<GLint>(b->getProgram()));

    // A name that is no live program still follows the rule.
    glStateUseProgram(5);
    // Program name 5 is not a live program, yet the repeat still costs no call, and deleting it
    // still clears the cache entry.
    glStateUseProgram(5);
    glStateDeleteProgram(5);
    // After the delete the cache reports -1 (unknown) rather than 5, so the next use of 5 must
    // reach GL again, as the single call at 67 shows.
    EXPECT_EQ(glStateGetCurrentProgram(), -1);
    mark();
    glStateUseProgram(5);
    EXPECT_EQ(calls(), 1u);
}

TEST_F(CAGLStateCacheTest, BlendFunctionTogglesBlendingAndSkipsRepeats)
{
    glStateBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInt(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(getInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    mark();
    glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls(), 0u);
}

TEST_F(CAGLStateCacheTest, TexturesPerUnitAndUnitsPastFifteenIgnored)
{
    GLuint textures[2];
    glGenTextures(2, textures);
    glStateBindTexture2D(textures[0]);
    glStateBindTexture2D(textures[0]);
    // The first bind on unit 0 costs two calls (select unit, bind). The identical second bind
    // costs none.
    EXPECT_EQ(calls(), 2u); // glActiveTexture + glBindTexture, once
    // Unit 15 is the highest unit the cache accepts. The bind works there and leaves it as the
    // active unit.
    glStateBindTexture2DN(15, textures[1]);
    EXPECT_EQ(glStateGetBoundTexture(15), static_cast<long long>(textures[1]));
    EXPECT_EQ(getInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 15);

    mark();
    glStateBindTexture2DN(16, textures[0]);
    glStateBindTexture2DN(100, textures[0]);
    glStateBindTexture2DN(0xFFFFFFFFu, textures[0]);
    // Units 16, 100 and the largest unsigned value are all dropped before any GL call is made, so
    // the active unit stays at 15 and GL records no error.
    EXPECT_EQ(calls(), 0u);
    EXPECT_EQ(getInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 15);
    EXPECT_EQ(glStateGetBoundTexture(16), -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glStateDeleteTexture(textures[0]);
    glStateDeleteTexture(textures[1]);
}

TEST_F(CAGLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit)
{
    // GL unbinds a deleted texture from every unit; a new texture that gets
    // the same name must really be bound afterwards.
    GLuint first = 0;
    glGenTextures(1, &first);
    glStateBindTexture2DN(3, first);
    glStateDeleteTexture(first);
    // The cached binding for unit 3 becomes -1 once its texture is deleted.
    EXPECT_EQ(glStateGetBoundTexture(3), -1);

    GLuint second = 0;
    glGenTextures(1, &second);
    glStateBindTexture2DN(3, second);
    // Reads GL's own binding on unit 3, which shows the second bind really went out even if GL
    // handed back the same name as before.
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(second));
    glStateDeleteTexture(second);
}

TEST_F(CAGLStateCacheTest, VertexAttribArraysAndVertexArrayObjects)
{
    glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
    // Three arrays, enabled from a cleared cache, cost one call each.
    EXPECT_EQ(calls(), 3u);
    glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
    EXPECT_EQ(calls(), 3u);
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
    // Going from all three arrays to position only costs two more calls, to disable color and
    // texcoords, for 5 in all.
    EXPECT_EQ(calls(), 5u);
    GLint enabled = -1;
    glGetVertexAttribiv(kCAVertexAttrib_Color, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
    glGetVertexAttribiv(kCAVertexAttrib_Position, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);

    if (!CAGLExtensions::hasVertexArrayObject())
    {
        mark();
        // Without the extension a VAO bind is dropped without a GL call. The rest of the test
        // needs the extension, so it stops here.
        glStateBindVAO(3); // nothing to bind without the extension
        EXPECT_EQ(calls(), 0u);
        ZJ_SKIP_MISSING_TOOL("the context has no GL_OES_vertex_array_object");
    }
    GLuint vao = 0;
    CAGLExtensions::genVertexArraysOES(1, &vao);
    mark();
    glStateBindVAO(vao);
    glStateBindVAO(vao);
    // Two binds of the same VAO cost a single call.
    EXPECT_EQ(calls(), 1u);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    // Enabling attributes first unbinds the vertex-array object.
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING_OES), 0);
    // The cache follows GL and also records 0 after the unbind.
    EXPECT_EQ(glStateGetBoundVAO(), 0u);
    glStateBindVAO(vao);
    glStateDeleteVAO(vao);
    // Deleting the bound VAO resets both the cache and GL's binding to 0, so a later VAO with the
    // same name would be bound for real.
    EXPECT_EQ(glStateGetBoundVAO(), 0u);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_BINDING_OES), 0);
}

TEST_F(CAGLStateCacheTest, InvalidateReissuesEverythingAndResetsTheStacks)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    CAGLProgram* program = CAShaderCache::getInstance()->programForKey("ShaderPositionColor");
    // One frame's worth of state requests. It is run three times so the call counts can be
    // compared.
    auto requestFrameState = [&] {
        glStateUseProgram(program->getProgram());
        glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glStateBindTexture2D(texture);
        glStateEnableVertexAttribs(kCAVertexAttribFlag_Position | kCAVertexAttribFlag_Color);
    };
    mark();
    requestFrameState();
    const std::uint64_t first = calls();
    EXPECT_GT(first, 0u);
    mark();
    requestFrameState();
    // The same frame state, requested again with the cache intact, must cost nothing.
    EXPECT_EQ(calls(), 0u) << "a repeated frame state issued GL calls";

    kmGLTranslatef(5.0f, 5.0f, 0.0f);
    glStateInvalidateCache();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    // Element 12 is where the 5.0 x translation lands. Reading 0 shows that invalidating the cache
    // also reset the modelview stack.
    EXPECT_EQ(m.mat[12], 0.0f);
    mark();
    requestFrameState();
    // Everything goes out again, as on the first request.
    EXPECT_EQ(calls(), first);
    glStateDeleteTexture(texture);
}

TEST_F(CAGLStateCacheTest, ForgottenCacheStillDisablesArraysGLKeptEnabled)
{
    // Every view draw leaves all three arrays enabled. Once the cache is
    // forgotten (the purge, another context made current), a draw that wants
    // fewer arrays must still switch the others off.
    struct Case {
        const char* name;
        void (*forget)();
    };
    // Both ways of dropping the cache must behave the same, so each is run through the same steps.
    const Case cases[] = {
        {"glStateInvalidateCache", glStateInvalidateCache},
        {"glStateForgetGLState", glStateForgetGLState},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Leaves GL with all three arrays enabled before the cache is dropped.
        glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
        c.forget();
        // The cache no longer knows the array states. It must still disable color and texcoords,
        // because GL kept them on.
        glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
        for (GLuint index : {kCAVertexAttrib_Position, kCAVertexAttrib_Color, kCAVertexAttrib_TexCoords})
        {
            GLint enabled = -1;
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(enabled, index == kCAVertexAttrib_Position ? GL_TRUE : GL_FALSE) << "array " << index;
        }
        // Known again: a repeat costs nothing.
        mark();
        // The states are known again after the full update, so the repeat costs no call.
        glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
        EXPECT_EQ(calls(), 0u);
    }
}

namespace {

// A loader that returns no entry point for any name. It stands for a driver that advertises the
// extensions but supplies no functions.
void* noEntryPoints(const char*)
{
    return nullptr;
}

} // namespace

TEST_F(CAGLStateCacheTest, MissingExtensionEntryPointsFallBackQuietly)
{
    // A driver that names the extensions but hands out no entry points.
    CAGLExtensions::load(noEntryPoints);
    // The extensions count as loaded, but with no entry points neither feature is reported.
    EXPECT_TRUE(CAGLExtensions::isLoaded());
    EXPECT_FALSE(CAGLExtensions::hasVertexArrayObject());
    EXPECT_FALSE(CAGLExtensions::hasMapBuffer());
    mark();
    glStateBindVAO(3);
    glStateDeleteVAO(3);
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
    EXPECT_EQ(glStateGetBoundVAO(), 0u);
    // Only the three array states reach GL. The VAO bind and delete are dropped, so neither adds a
    // call nor raises a GL error.
    EXPECT_EQ(calls(), 3u); // the three arrays set, no vertex-array call
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Loads the real entry points again so that the feature flags match the context for the tests
    // that follow.
    CAGLExtensions::load(TestKit::surface()->getProcLoader());
    EXPECT_EQ(CAGLExtensions::hasVertexArrayObject(),
              CAGLExtensions::contextHasExtension("GL_OES_vertex_array_object"));
    // Extension names must match in full. A prefix of a real extension name does not count.
    EXPECT_FALSE(CAGLExtensions::contextHasExtension("GL_OES_vertex_array"));
    EXPECT_FALSE(CAGLExtensions::contextHasExtension(""));
}
