/*
 * Tests the shader program wrapper and its cache against a headless GL context. The areas covered
 * are how the built-in programs link and bind attributes, how long cached programs live, what
 * happens when compiling or linking fails, rebuilding one object from new sources, the uniform
 * cache, the built-in matrix and time uniforms, and the pixels each built-in program produces.
 * Results are read back through GL queries and pixel captures. The state layer's call counter
 * shows when a value was actually sent. One test installs a static time source and sets it back to
 * nullptr at its end.
 */
#include "CAKit/drawing/CAGLProgram.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/math/kmMatrixStack.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace {

class CAGLProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(TestKit::surface(), nullptr) << "no headless GL context";
        // Resets the matrix stacks, so a test that reads the built-in matrices does not start from
        // matrices left by an earlier test.
        kmGLFreeAll();
    }
};

// Counts calls to countingTimeSource. The constant 2.0 it returns makes the time uniform
// predictable: the timed test expects (0.2, 2, 4, 8) from it.
int s_timeReads = 0;
float countingTimeSource()
{
    ++s_timeReads;
    return 2.0f;
}

} // namespace

TEST_F(CAGLProgramTest, AllNineBuiltinProgramsLinkWithFixedAttributes)
{
    CAShaderCache* cache = CAShaderCache::getInstance();
    struct Expect {
        bool color;
        bool texCoords;
        const char* texCoordName;
    };
    // Indexed by shader type. One row names its texture-coordinate attribute a_texcoord in lower
    // case, so each row carries its own name. Rows with false skip that attribute check.
    const Expect expects[CAShaderCache::kShaderType_MAX] = {
        {true, true, "a_texCoord"},  {true, true, "a_texCoord"},  {true, false, nullptr},
        {false, true, "a_texCoord"}, {false, true, "a_texCoord"}, {true, true, "a_texCoord"},
        {false, false, nullptr},     {true, true, "a_texcoord"},  {true, true, "a_texCoord"},
    };
    for (int type = 0; type < CAShaderCache::kShaderType_MAX; ++type)
    {
        const char* key = CAShaderCache::keyForType(type);
        SCOPED_TRACE(key);
        CAGLProgram* program = cache->programForKey(key);
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->isLinked());
        GLint status = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE);
        // Every built-in program must bind position to slot 0. Colour, when present, must be at 1,
        // and texture coordinates at 2.
        EXPECT_EQ(glGetAttribLocation(program->getProgram(), "a_position"), 0);
        if (expects[type].color)
        {
            EXPECT_EQ(glGetAttribLocation(program->getProgram(), "a_color"), 1);
        }
        if (expects[type].texCoords)
        {
            EXPECT_EQ(glGetAttribLocation(program->getProgram(), expects[type].texCoordName), 2);
        }
        // Every built-in program has an MVP uniform and none reads the time uniforms, so
        // setUniformsForBuiltins never consults the time source for them.
        EXPECT_NE(program->getUniformLocation(CAGLProgram::kUniformMVPMatrix), -1);
        EXPECT_FALSE(program->usesTime());
    }
    // The mask program samples u_texture and u_mask, not CC_Texture0.
    EXPECT_EQ(cache->programForKey("Shader_ControlSwitch")->getUniformLocation(CAGLProgram::kUniformSampler), -1);
    // The plain textured program, by contrast, does expose the CC_Texture0 sampler.
    EXPECT_NE(cache->programForKey("ShaderPositionTexture")->getUniformLocation(CAGLProgram::kUniformSampler), -1);
    // Also catches GL errors raised while building all the programs.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CAGLProgramTest, CacheHandsOutOneProgramPerKeyAndRebuildsAfterDestroy)
{
    CAGLProgram* first = CAShaderCache::getInstance()->programForKey("ShaderPositionTextureColor");
    ASSERT_NE(first, nullptr);
    // A second lookup with the same key returns the same object. An unknown key and a null key
    // both give nullptr.
    EXPECT_EQ(CAShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"), first);
    EXPECT_EQ(CAShaderCache::getInstance()->programForKey("NoSuchShader"), nullptr);
    EXPECT_EQ(CAShaderCache::getInstance()->programForKey(nullptr), nullptr);

    const unsigned int firstId = first->getObjectId();
    // The extra retain keeps the first program alive after the cache is destroyed. The next lookup
    // must then build a new object, and the different object id proves that it did.
    first->retain(); // a view keeps its program past the purge
    CAShaderCache::destroyInstance();
    EXPECT_TRUE(first->isLinked());
    CAGLProgram* second = CAShaderCache::getInstance()->programForKey("ShaderPositionTextureColor");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getObjectId(), firstId);
    // This release balances the retain above.
    first->release();

    // A type outside the table builds nothing.
    CAGLProgram* program = new CAGLProgram();
    // Type 9 is a type this test treats as outside the table. Loading it returns false and leaves
    // the program without a GL program object (id 0).
    EXPECT_FALSE(CAShaderCache::getInstance()->loadDefaultShader(program, 9));
    EXPECT_EQ(program->getProgram(), 0u);
    program->release();
}

TEST_F(CAGLProgramTest, CompileAndLinkFailuresAreLoggedAndLeaveTheProcessRunning)
{
    // Starting from program 0 makes the check after use() meaningful: a failed use must leave 0
    // current.
    glStateUseProgram(0);
    const char* goodFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

    ::testing::internal::CaptureStdout();
    CAGLProgram* broken = new CAGLProgram();
    // The vertex source has no semicolon after a_position, so it does not compile and
    // initWithSources returns false.
    EXPECT_FALSE(broken->initWithSources("attribute vec4 a_position;\nvoid main() { gl_Position = a_position }\n",
                                         goodFragment));
    // The error text is copied before link() runs, then checked against the captured stdout to
    // show the same info log was printed.
    const std::string infoLog = broken->getLastError();
    // Linking after a failed compile also reports failure.
    EXPECT_FALSE(broken->link());
    const std::string compileLog = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(compileLog.find("CAKit: ERROR: Failed to compile vertex shader"), std::string::npos) << compileLog;
    EXPECT_FALSE(infoLog.empty());
    EXPECT_NE(compileLog.find(infoLog), std::string::npos) << "info log not printed";
    EXPECT_FALSE(broken->isLinked());
    // Each call on the unlinked program must be harmless: no uniform locations are found, use()
    // changes nothing, and setting the built-in uniforms does not crash.
    broken->updateUniforms();
    EXPECT_EQ(broken->getUniformLocation(CAGLProgram::kUniformMVPMatrix), -1);
    broken->use(); // an unusable program is never made current
    EXPECT_EQ(glStateGetCurrentProgram(), 0);
    broken->setUniformsForBuiltins();
    broken->release();

    // Both shaders compile but their varyings disagree: the link fails.
    ::testing::internal::CaptureStdout();
    CAGLProgram* mismatched = new CAGLProgram();
    // The vertex shader writes a vec2 v_value while the fragment shader reads a vec3, so each
    // compiles alone but the link fails.
    EXPECT_TRUE(mismatched->initWithSources(
        "attribute vec4 a_position;\nvarying vec2 v_value;\n"
        "void main() { v_value = a_position.xy; gl_Position = a_position; }\n",
        "varying vec3 v_value;\nvoid main() { gl_FragColor = vec4(v_value, 1.0); }\n"));
    EXPECT_FALSE(mismatched->link());
    const std::string linkLog = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(linkLog.find("CAKit: ERROR: Failed to link program"), std::string::npos) << linkLog;
    EXPECT_FALSE(mismatched->isLinked());
    mismatched->release();

    // Only the failing programs are affected: a good one built afterwards
    // links, and the built-in programs still draw.
    CAGLProgram* good = new CAGLProgram();
    EXPECT_TRUE(good->initWithSources("attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
                                      goodFragment));
    // The attribute is bound to slot 0 before linking, as the built-in programs do.
    good->addAttribute("a_position", 0);
    EXPECT_TRUE(good->link());
    // A successful build leaves no error text behind.
    EXPECT_TRUE(good->getLastError().empty());
    good->release();
    CAGLProgram* builtin = CAShaderCache::getInstance()->programForKey("ShaderPositionColor");
    ASSERT_NE(builtin, nullptr);
    EXPECT_TRUE(builtin->isLinked());
    builtin->use();
    // The built-in program can still be made current after the failures.
    EXPECT_EQ(glStateGetCurrentProgram(), static_cast<long long>(builtin->getProgram()));

    // Drains any GL errors queued by the failed builds, so later glGetError checks see only their
    // own errors.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

TEST_F(CAGLProgramTest, BuildingAProgramAgainTakesTheNewSources)
{
    constexpr int kSize = 16;
    // Asks for a 16 by 16 surface. The cache is invalidated next because the surface may have
    // changed.
    ASSERT_NE(TestKit::surface(kSize, kSize), nullptr);
    glStateInvalidateCache();
    glStateBlendFunc(GL_ONE, GL_ZERO);
    const char* vertex = "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n";
    // Two triangles as a strip covering the whole clip space from -1 to 1, so every pixel is
    // drawn.
    const GLfloat corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // Builds the program from the shared vertex source and the given fragment source. Zero
    // attached shaders after the link shows the shaders were detached.
    auto build = [&](CAGLProgram* program, const char* fragment) {
        EXPECT_TRUE(program->initWithSources(vertex, fragment));
        program->addAttribute("a_position", kCAVertexAttrib_Position);
        EXPECT_TRUE(program->link());
        program->updateUniforms();
        GLint attached = -1;
        glGetProgramiv(program->getProgram(), GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 0) << "shaders stay attached after the link";
    };
    // Clears, draws the full-screen quad and returns the centre pixel (8, 8). If the capture
    // failed (width 0) it returns transparent black instead of indexing an empty frame.
    auto drawAndProbe = [&](CAGLProgram* program) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
        glVertexAttribPointer(kCAVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        CACapturedFrame frame;
        EXPECT_TRUE(TestKit::captureFrame(frame));
        return frame.width > 0 ? frame.pixelAt(kSize / 2, kSize / 2) : makeColorRGBA8(0, 0, 0, 0);
    };

    CAGLProgram* program = new CAGLProgram();
    build(program, "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    EXPECT_EQ(drawAndProbe(program), makeColorRGBA8(255, 0, 0, 255));
    // Rebuilding the same object must replace the red program. A green centre pixel shows the new
    // sources are drawn.
    build(program, "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    EXPECT_EQ(drawAndProbe(program), makeColorRGBA8(0, 255, 0, 255)) << "the first sources are still drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    program->release();
}

TEST_F(CAGLProgramTest, UniformCacheSkipsEqualValuesAndComparesSizesFirst)
{
    CAGLProgram* program = CAShaderCache::getInstance()->programForKey("ShaderPositionTexture_uColor");
    ASSERT_NE(program, nullptr);
    program->use();
    const GLint color = program->getUniformLocationForName("u_color");
    ASSERT_NE(color, -1);

    // First send of the value: one state call. The same value again: none. A changed alpha: one
    // more.
    const std::uint64_t start = glStateGetCallCount();
    program->setUniformFloat4(color, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(glStateGetCallCount() - start, 1u);
    program->setUniformFloat4(color, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(glStateGetCallCount() - start, 1u) << "an equal value was sent again";
    program->setUniformFloat4(color, 0.25f, 0.5f, 0.75f, 0.5f);
    EXPECT_EQ(glStateGetCallCount() - start, 2u);
    // Location -1 is ignored by both setters and sends nothing.
    program->setUniformFloat4(-1, 1.0f, 1.0f, 1.0f, 1.0f);
    program->setUniformInt(-1, 3);
    EXPECT_EQ(glStateGetCallCount() - start, 2u) << "location -1 sent a value";

    GLfloat sent[4] = {0, 0, 0, 0};
    // Reading the uniform back confirms the last value, alpha 0.5, reached GL.
    glGetUniformfv(program->getProgram(), color, sent);
    EXPECT_FLOAT_EQ(sent[3], 0.5f);

    // Same leading bytes, other sizes: never taken as equal, and a smaller
    // value never reads past its own bytes (AddressSanitizer watches this).
    const float four[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    // updateUniformLocation returns true when the bytes differ from the cached ones, storing the
    // new bytes, and false when they match. The cache for color holds the 16 bytes sent above, so
    // the first call returns false. Four bytes with the same start count as different (true) and
    // replace the entry. Repeating them gives false. Sixteen bytes then differ again.
    const int probe = 12345;
    EXPECT_FALSE(program->updateUniformLocation(color, four, sizeof(four)));
    EXPECT_TRUE(program->updateUniformLocation(color, four, sizeof(float)));
    EXPECT_FALSE(program->updateUniformLocation(color, four, sizeof(float)));
    EXPECT_TRUE(program->updateUniformLocation(color, four, sizeof(four)));
    // An unused location is new the first time and equal the second. Location -1 always gives
    // false.
    EXPECT_TRUE(program->updateUniformLocation(9999, &probe, sizeof(probe)));
    EXPECT_FALSE(program->updateUniformLocation(9999, &probe, sizeof(probe)));
    EXPECT_FALSE(program->updateUniformLocation(-1, &probe, sizeof(probe)));
}

TEST_F(CAGLProgramTest, UniformsReachTheirProgramWhateverProgramIsCurrent)
{
    // Two programs with a u_color each; the value set on one while the other
    // is current must land in the one it was set on, and its cache must not
    // take a value as sent that never reached it.
    CAGLProgram* target = CAShaderCache::getInstance()->programForKey("ShaderPositionTexture_uColor");
    // Both programs have a u_color but are different GL programs.
    CAGLProgram* other = CAShaderCache::getInstance()->programForKey("ShaderPosition_uColor");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(other, nullptr);
    const GLint location = target->getUniformLocationForName("u_color");
    ASSERT_NE(location, -1);
    // The value is set on target while other is current. Setting it again after use() must still
    // leave the value in target, as read back below.
    other->use();
    target->setUniformFloat4(location, 0.125f, 0.25f, 0.375f, 0.5f);
    target->use();
    target->setUniformFloat4(location, 0.125f, 0.25f, 0.375f, 0.5f);
    GLfloat sent[4] = {0, 0, 0, 0};
    glGetUniformfv(target->getProgram(), location, sent);
    EXPECT_FLOAT_EQ(sent[0], 0.125f);
    EXPECT_FLOAT_EQ(sent[3], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A program that did not link takes and sends nothing.
    ::testing::internal::CaptureStdout();
    // The vertex source is missing a semicolon and there is no fragment source, so the program
    // does not link. Its printed errors are captured and thrown away.
    CAGLProgram* broken = new CAGLProgram();
    broken->initWithSources("void main() { gl_Position = vec4(1.0) }\n", nullptr);
    broken->link();
    ::testing::internal::GetCapturedStdout();
    // Setting a uniform on the unlinked program makes no state call and leaves target as the
    // current program.
    const std::uint64_t before = glStateGetCallCount();
    broken->setUniformFloat(0, 1.0f);
    EXPECT_EQ(glStateGetCallCount(), before);
    EXPECT_EQ(glStateGetCurrentProgram(), static_cast<long long>(target->getProgram()));
    broken->release();
}

TEST_F(CAGLProgramTest, BuiltinMatricesAreSentOnlyWhenTheStacksChange)
{
    CAGLProgram* program = CAShaderCache::getInstance()->programForKey("ShaderPositionColor");
    ASSERT_NE(program, nullptr);
    program->use();
    // The projection maps x 0..100 and y 0..50 to clip space. The modelview is a translation by
    // (7, 3).
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0.0f, 100.0f, 0.0f, 50.0f, -1.0f, 1.0f);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    kmGLTranslatef(7.0f, 3.0f, 0.0f);

    // The first call sends the matrices. An identical second call must make no state call.
    program->setUniformsForBuiltins();
    const std::uint64_t afterFirst = glStateGetCallCount();
    program->setUniformsForBuiltins();
    EXPECT_EQ(glStateGetCallCount(), afterFirst) << "unchanged matrices were sent again";

    GLfloat mvp[16];
    glGetUniformfv(program->getProgram(), program->getUniformLocation(CAGLProgram::kUniformMVPMatrix), mvp);
    kmMat4 mv;
    kmMat4 expected;
    kmGLGetMatrix(KM_GL_MODELVIEW, &mv);
    // The expected MVP is projection times modelview, compared element by element in kmMat4 order.
    kmMat4Multiply(&expected, &ortho, &mv);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(mvp[i], expected.mat[i]) << i;
    }

    // Only the modelview changes. This program has no MV uniform (location -1), so exactly one
    // call, the MVP, goes out.
    kmGLTranslatef(1.0f, 0.0f, 0.0f);
    program->setUniformsForBuiltins();
    // Only the product changed among the matrices this program uses (its
    // shader reads CC_MVPMatrix alone).
    EXPECT_EQ(program->getUniformLocation(CAGLProgram::kUniformMVMatrix), -1);
    EXPECT_EQ(glStateGetCallCount() - afterFirst, 1u);
}

TEST_F(CAGLProgramTest, TimeUniformsReadTheTimeSourceOnlyWhenPresent)
{
    // From here on the time uniforms read countingTimeSource. It is set back to nullptr at the end
    // of the test.
    CAGLProgram::setTimeSource(countingTimeSource);
    s_timeReads = 0;
    // A built-in program without time uniforms must not read the time source.
    CAShaderCache::getInstance()->programForKey("ShaderPositionTextureColor")->setUniformsForBuiltins();
    EXPECT_EQ(s_timeReads, 0);

    CAGLProgram* timed = new CAGLProgram();
    // The vertex shader refers to CC_Time and CC_SinTime, so the program uses time.
    ASSERT_TRUE(timed->initWithSources("attribute vec4 a_position;\n"
                                       "void main() { gl_Position = a_position * CC_Time.y * CC_SinTime.w; }\n",
                                       "void main() { gl_FragColor = vec4(1.0); }\n"));
    timed->addAttribute("a_position", 0);
    ASSERT_TRUE(timed->link());
    // updateUniforms runs after the link, which is when the program learns that it uses time.
    timed->updateUniforms();
    EXPECT_TRUE(timed->usesTime());
    timed->setUniformsForBuiltins();
    // One setUniformsForBuiltins call reads the time source exactly once.
    EXPECT_EQ(s_timeReads, 1);
    GLfloat time[4];
    glGetUniformfv(timed->getProgram(), timed->getUniformLocation(CAGLProgram::kUniformTime), time);
    // With the time source returning 2.0, CC_Time must read (0.2, 2, 4, 8).
    EXPECT_FLOAT_EQ(time[0], 0.2f);
    EXPECT_FLOAT_EQ(time[1], 2.0f);
    EXPECT_FLOAT_EQ(time[2], 4.0f);
    EXPECT_FLOAT_EQ(time[3], 8.0f);
    timed->release();
    CAGLProgram::setTimeSource(nullptr);
}

namespace {

// One vertex as the views send it: position, colour bytes, texture coordinates.
struct TestVertex {
    // Three position floats, four normalised colour bytes and two texture floats.
    // sizeof(TestVertex) serves as the stride of all three attributes.
    GLfloat x, y, z;
    GLubyte r, g, b, a;
    GLfloat u, v;
};

struct ProgramPixelCase {
    const char* key;
    // Extra uniform set before drawing: name and four values (count 1 or 4).
    const char* uniform;
    // A count of 1 sends the value with setUniformFloat, and 4 with setUniformFloat4.
    int uniformCount;
    GLfloat values[4];
    // Expected pixel at the centre, and at the corner far from the texture
    // origin (only where it differs).
    CAColorRGBA8 centre;
    // True only where the pixel at texture coordinates (1, 1) must stay clear.
    bool farCornerClear;
};

} // namespace

// Each built-in program draws what its sources say, with the attribute
// indexes and samplers the framework relies on. Blending is off, so the
// pixel is the fragment colour. Vertex colour c = (255, 128, 64, 255),
// texel t = (128, 255, 255, 128), texture coordinates run 0..1 over the quad.
TEST_F(CAGLProgramTest, EveryBuiltinProgramDrawsWhatItsSourcesSay)
{
    // Takes a 64 by 64 surface, resets the cache for it and turns blending into plain replacement.
    constexpr int kSize = 64;
    ASSERT_NE(TestKit::surface(kSize, kSize), nullptr);
    glStateInvalidateCache();
    TestKit::usePixelProjection(kSize, kSize);
    glStateBlendFunc(GL_ONE, GL_ZERO);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glStateBindTexture2D(texture);
    const GLubyte texel[4] = {128, 255, 255, 128};
    // Alignment 1 lets the 4-byte single texel upload without row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // Nearest filtering without mipmaps keeps the 1 by 1 texture complete under GL's rules and
    // returns the texel unchanged everywhere.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const float s = static_cast<float>(kSize);
    // Under the pixel projection y = 64 is the top row, so texture coordinate v = 1 lies at the
    // top. A texture coordinate of (1, 1) therefore falls at the top-right corner.
    const TestVertex quad[4] = {
        {0, s, 0, 255, 128, 64, 255, 0, 1},
        {0, 0, 0, 255, 128, 64, 255, 0, 0},
        {s, s, 0, 255, 128, 64, 255, 1, 1},
        {s, 0, 0, 255, 128, 64, 255, 1, 0},
    };

    const CAColorRGBA8 none = makeColorRGBA8(0, 0, 0, 0);
    // Worked values: for vertex colour c times texel t, 255·128/255 = 128, 128·255/255 = 128,
    // 64·255/255 = 64 and 255·128/255 = 128. For the alpha test, t.a is 128/255 ≈ 0.502, which is
    // above 0.4 and below 0.6. For Shader_ControlSwitch, alpha is 128/255 · 128/255 · 255 ≈ 64.25,
    // which rounds to 64.
    const ProgramPixelCase cases[] = {
        {"ShaderPositionTextureColor", nullptr, 0, {}, makeColorRGBA8(128, 128, 64, 128), false},
        // t.a (0.5) is above the threshold: drawn ...
        {"ShaderPositionTextureColorAlphaTest", "CC_alpha_value", 1, {0.4f}, makeColorRGBA8(128, 128, 64, 128),
         false},
        // ... at or below it: discarded.
        {"ShaderPositionTextureColorAlphaTest", "CC_alpha_value", 1, {0.6f}, none, false},
        {"ShaderPositionColor", nullptr, 0, {}, makeColorRGBA8(255, 128, 64, 255), false},
        {"ShaderPositionTexture", nullptr, 0, {}, makeColorRGBA8(128, 255, 255, 128), false},
        {"ShaderPositionTexture_uColor", "u_color", 4, {0.5f, 1.0f, 0.0f, 1.0f}, makeColorRGBA8(64, 255, 0, 128),
         false},
        // Colour from the vertex, alpha = vertex alpha x texel alpha.
        {"ShaderPositionTextureA8Color", nullptr, 0, {}, makeColorRGBA8(255, 128, 64, 128), false},
        {"ShaderPosition_uColor", "u_color", 4, {0.0f, 1.0f, 0.0f, 1.0f}, makeColorRGBA8(0, 255, 0, 255), false},
        // Inside the unit circle of the texture coordinates only.
        {"ShaderPositionLengthTextureColor", nullptr, 0, {}, makeColorRGBA8(255, 128, 64, 255), true},
        // u_texture and u_mask both sample unit 0: alpha = t.a x t.a x c.a.
        {"Shader_ControlSwitch", nullptr, 0, {}, makeColorRGBA8(128, 128, 64, 64), false},
    };
    for (const ProgramPixelCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        CAGLProgram* program = CAShaderCache::getInstance()->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        // The built-in uniforms are sent before the case's extra uniform. Both go to the program
        // just made current.
        program->setUniformsForBuiltins();
        if (c.uniform != nullptr)
        {
            const GLint location = program->getUniformLocationForName(c.uniform);
            ASSERT_NE(location, -1);
            if (c.uniformCount == 1)
            {
                program->setUniformFloat(location, c.values[0]);
            }
            else
            {
                program->setUniformFloat4(location, c.values[0], c.values[1], c.values[2], c.values[3]);
            }
        }
        // The texture is bound again for each case, on unit 0, where every sampler reads.
        glStateBindTexture2D(texture);
        // Enables position, colour and texture coordinates for every program, even those that read
        // fewer of them.
        glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
        const char* base = reinterpret_cast<const char*>(quad);
        // The attribute pointers point into client memory. offsetof gives the colour and
        // texture-coordinate offsets inside each vertex.
        glVertexAttribPointer(kCAVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, sizeof(TestVertex), base);
        glVertexAttribPointer(kCAVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TestVertex),
                              base + offsetof(TestVertex, r));
        glVertexAttribPointer(kCAVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(TestVertex),
                              base + offsetof(TestVertex, u));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        CACapturedFrame frame;
        ASSERT_TRUE(TestKit::captureFrame(frame));
        // The centre has texture coordinates (0.5, 0.5), inside the unit circle.
        EXPECT_TRUE(TestKit::colorNear(frame, kSize / 2, kSize / 2, c.centre, 3, 0));
        // Texture coordinates (1, 1) lie at the top-right corner (row 0 of the capture).
        EXPECT_TRUE(TestKit::colorNear(frame, kSize - 2, 1, c.farCornerClear ? none : c.centre, 3, 0));
    }
    // Deleted through the state layer, so its cached binding does not outlive the texture.
    glStateDeleteTexture(texture);
}
