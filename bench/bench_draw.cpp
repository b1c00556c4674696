// Drawing costs on the headless surface (Mesa, software rasteriser), one
// frame of 200 coloured views in a 640 x 1136 window (201 quads with the
// window's own):
//
//   BM_FrameRawGL       the quads drawn by a plain GL loop: one program, one
//                       texture, one matrix, then a pointer set and a draw
//                       call per quad. The baseline.
//   BM_FrameStateCache  the same quads through the framework's GL layer
//                       alone: matrix stack, program with its uniform cache
//                       and the GL state cache, as every view's draw asks.
//   BM_FrameViews       the same quads as the window and its 200 coloured
//                       views: one main-loop pass with a redraw requested.
//   BM_FrameViewsOverRawGL  the raw and the view frame alternated, with
//                       their ratio (views / raw) in real and CPU time.
//   BM_IdleTick         a main-loop pass with nothing to redraw. It must make
//                       no GL call at all; GL calls are counted by wrappers
//                       around the GL entry points (tests/support/
//                       GLCallCounter), and the run fails when one is made.
//
// The raw loop uses the views' own texture and blend function and a program
// built from the same sources as theirs. Every frame ends with glFinish, so
// the real time includes the rasteriser's threads; the CPU time is this
// thread's. The set-up checks that the three frames draw the same pixels
// (counter pixel_mismatches).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/math/kmMatrixStack.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "bench/bench_support.h"
#include "tests/support/GLCallCounter.h"

using namespace CAKit;
using BenchKit::threadCpuMicros;
using BenchKit::tick;

namespace {

constexpr int kWidth = 640; // units, one pixel each at screen scale 2
constexpr int kHeight = 1136;
constexpr int kColumns = 10;
constexpr int kRows = 20;
constexpr int kQuads = kColumns * kRows;

// The 24-byte vertex the views send: position, colour bytes, texture coordinates.
struct Vertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(Vertex) == 24, "the views' vertex layout");

struct Quad {
    Vertex v[4]; // top-left, bottom-left, top-right, bottom-right
};

DRect quadFrame(int index)
{
    const int column = index % kColumns;
    const int row = index / kColumns;
    return DRect(static_cast<float>(column * 64 + 2), static_cast<float>(row * 56 + 2), 60.0f, 52.0f);
}

CAColorRGBA8 quadColor(int index)
{
    return makeColorRGBA8(static_cast<std::uint8_t>(40 + (index * 37) % 200),
                          static_cast<std::uint8_t>(30 + (index * 53) % 210),
                          static_cast<std::uint8_t>(20 + (index * 71) % 220), 255);
}

// Everything the benchmarks share, made once. It is never torn down: the
// process ends right after the runs.
struct Scene : BenchKit::Scene {
    // The views' program (from the shader cache), blend function and texture.
    CAGLProgram* program = nullptr;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;
    GLuint texture = 0;
    // The raw loop's own program from the same sources: the framework's
    // uniform cache must not see its program changed behind its back.
    CAGLProgram* rawWrapper = nullptr;
    GLuint rawProgram = 0;
    GLint rawMVP = -1;
    kmMat4 worldMVP; // projection x the window's model-view
    std::vector<Quad> worldQuads;  // in window GL space, for the raw loop
    std::vector<Quad> localQuads;  // in each quad's own space, for the state-cache loop
    std::vector<DPoint> origins;   // each quad's bottom-left corner in window GL space

    int pixelMismatches = -1;
};

Quad makeQuad(float left, float bottom, float w, float h, const CAColorRGBA8& c)
{
    Quad q;
    const float xs[4] = {left, left, left + w, left + w};
    const float ys[4] = {bottom + h, bottom, bottom + h, bottom};
    const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float vs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        q.v[i] = Vertex{xs[i], ys[i], 0.0f, c.r, c.g, c.b, c.a, us[i], vs[i]};
    }
    return q;
}

void setQuadPointers(const Quad& quad)
{
    const char* base = reinterpret_cast<const char*>(quad.v);
    glVertexAttribPointer(kCAVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base);
    glVertexAttribPointer(kCAVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, u));
    glVertexAttribPointer(kCAVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          base + offsetof(Vertex, r));
}

// The baseline: plain GL, state set once per frame.
void drawRawFrame(Scene& scene)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(scene.rawProgram);
    glUniformMatrix4fv(scene.rawMVP, 1, GL_FALSE, scene.worldMVP.mat);
    glEnable(GL_BLEND);
    glBlendFunc(scene.blendSrc, scene.blendDst);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.texture);
    glEnableVertexAttribArray(kCAVertexAttrib_Position);
    glEnableVertexAttribArray(kCAVertexAttrib_Color);
    glEnableVertexAttribArray(kCAVertexAttrib_TexCoords);
    for (const Quad& quad : scene.worldQuads)
    {
        setQuadPointers(quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glFinish();
    // The state cache did not see any of this.
    glStateForgetGLState();
}

// The framework's GL layer without the view tree: what each view's draw asks
// for, quad by quad, under the window's matrix.
void drawStateCacheFrame(Scene& scene)
{
    CAGLProgram* program = scene.program;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    kmGLPushMatrix();
    for (std::size_t i = 0; i < scene.localQuads.size(); ++i)
    {
        kmGLPushMatrix();
        kmGLTranslatef(scene.origins[i].x, scene.origins[i].y, 0.0f);
        program->use();
        program->setUniformsForBuiltins();
        glStateBlendFunc(scene.blendSrc, scene.blendDst);
        glStateBindTexture2D(scene.texture);
        glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
        setQuadPointers(scene.localQuads[i]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        kmGLPopMatrix();
    }
    kmGLPopMatrix();
    glFinish();
}

void drawViewFrame(Scene& scene)
{
    scene.app->requestRedraw();
    tick(scene);
    glFinish();
}

int countMismatches(const CACapturedFrame& a, const CACapturedFrame& b)
{
    if (a.width != b.width || a.height != b.height)
    {
        return a.width * a.height;
    }
    int mismatches = 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const CAColorRGBA8 p = a.pixelAt(x, y);
            const CAColorRGBA8 q = b.pixelAt(x, y);
            if (std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2 ||
                std::abs(p.a - q.a) > 2)
            {
                ++mismatches;
            }
        }
    }
    return mismatches;
}

bool setUpScene(Scene& scene)
{
    if (!BenchKit::startScene(scene, kWidth, kHeight))
    {
        return false;
    }
    CAView* first = nullptr;
    for (int i = 0; i < kQuads; ++i)
    {
        CAView* view = CAView::createWithFrameAndColor(quadFrame(i), quadColor(i));
        if (view == nullptr)
        {
            scene.error = "no view";
            return false;
        }
        scene.window->addSubview(view);
        first = first != nullptr ? first : view;
    }

    // The raw loop draws what the views draw: their image's texture, their
    // blend function, and a program of its own built from the same sources
    // as theirs.
    scene.program = first->getShaderProgram();
    scene.blendSrc = first->getBlendFunc().src;
    scene.blendDst = first->getBlendFunc().dst;
    CAImage* image = first->getImage();
    if (scene.program == nullptr || image == nullptr)
    {
        scene.error = "a coloured view has no program or no image";
        return false;
    }
    scene.texture = image->getTextureName();
    int type = 0;
    while (type < CAShaderCache::kShaderType_MAX &&
           CAShaderCache::getInstance()->programForKey(CAShaderCache::keyForType(type)) != scene.program)
    {
        ++type;
    }
    scene.rawWrapper = new CAGLProgram();
    const bool built = type < CAShaderCache::kShaderType_MAX &&
                       CAShaderCache::getInstance()->loadDefaultShader(scene.rawWrapper, type);
    scene.rawProgram = scene.rawWrapper->getProgram();
    scene.rawMVP = glGetUniformLocation(scene.rawProgram, kCCUniformMVPMatrix_s);
    if (!built || scene.rawMVP < 0)
    {
        scene.error = "the raw program did not build";
        return false;
    }
    glStateForgetGLState();

    // The window's space as the application sets it up: projection x look-at.
    kmMat4 projection;
    kmMat4 modelView;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&scene.worldMVP, &projection, &modelView);
    // The window is a coloured view too: its quad comes first.
    for (int i = -1; i < kQuads; ++i)
    {
        const DRect frame = i < 0 ? DRect(0.0f, 0.0f, kWidth, kHeight) : quadFrame(i);
        const CAColorRGBA8 color = i < 0 ? scene.window->getColor() : quadColor(i);
        const float left = frame.origin.x;
        const float bottom = kHeight - frame.origin.y - frame.size.height;
        scene.worldQuads.push_back(makeQuad(left, bottom, frame.size.width, frame.size.height, color));
        scene.localQuads.push_back(makeQuad(0.0f, 0.0f, frame.size.width, frame.size.height, color));
        scene.origins.push_back(DPoint(left, bottom));
    }

    // The three frames must draw the same picture.
    CACapturedFrame viewsFrame;
    CACapturedFrame rawFrame;
    CACapturedFrame cacheFrame;
    drawViewFrame(scene);
    scene.surface->captureToMemory(viewsFrame);
    drawRawFrame(scene);
    scene.surface->captureToMemory(rawFrame);
    drawStateCacheFrame(scene);
    scene.surface->captureToMemory(cacheFrame);
    scene.pixelMismatches = countMismatches(viewsFrame, rawFrame) + countMismatches(cacheFrame, rawFrame);
    if (scene.pixelMismatches != 0)
    {
        std::fprintf(stderr, "bench_draw: the frames differ in %d pixels\n", scene.pixelMismatches);
    }
    glStateForgetGLState();
    scene.ready = true;
    return true;
}

Scene& scene()
{
    return BenchKit::sceneOnce<Scene, setUpScene>();
}

bool requireScene(benchmark::State& state)
{
    if (!scene().ready)
    {
        state.SkipWithError(scene().error);
        return false;
    }
    return true;
}

void reportFrame(benchmark::State& state, std::uint64_t glCallsBefore)
{
    state.counters["gl_calls"] =
        benchmark::Counter(static_cast<double>(glCallCount() - glCallsBefore), benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(scene().worldQuads.size());
    state.counters["pixel_mismatches"] = scene().pixelMismatches;
}

// Draws one kind of frame per iteration and reports the GL calls it costs.
// False when there is no scene to draw.
bool runFrames(benchmark::State& state, void (*drawFrame)(Scene&))
{
    if (!requireScene(state))
    {
        return false;
    }
    Scene& s = scene();
    glStateForgetGLState();
    const std::uint64_t before = glCallCount();
    for (auto _ : state)
    {
        drawFrame(s);
    }
    reportFrame(state, before);
    return true;
}

void BM_FrameRawGL(benchmark::State& state)
{
    runFrames(state, drawRawFrame);
}
BENCHMARK(BM_FrameRawGL)->Unit(benchmark::kMicrosecond);

void BM_FrameStateCache(benchmark::State& state)
{
    runFrames(state, drawStateCacheFrame);
}
BENCHMARK(BM_FrameStateCache)->Unit(benchmark::kMicrosecond);

void BM_FrameViews(benchmark::State& state)
{
    const std::uint64_t swapsBefore = scene().view != nullptr ? scene().view->swaps : 0;
    if (!runFrames(state, drawViewFrame))
    {
        return;
    }
    Scene& s = scene();
    state.counters["views_drawn"] = static_cast<double>(s.app->getDrawCount());
    state.counters["swaps"] =
        benchmark::Counter(static_cast<double>(s.view->swaps - swapsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameViews)->Unit(benchmark::kMicrosecond);

// The two frames alternated, so that a change of machine load hits both:
// the ratio of views to raw GL, in real time and in this thread's CPU time.
void BM_FrameViewsOverRawGL(benchmark::State& state)
{
    if (!requireScene(state))
    {
        return;
    }
    Scene& s = scene();
    double rawReal = 0.0;
    double rawCpu = 0.0;
    double viewsReal = 0.0;
    double viewsCpu = 0.0;
    auto real = [] {
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    for (auto _ : state)
    {
        double r0 = real();
        double c0 = threadCpuMicros();
        drawRawFrame(s);
        double r1 = real();
        double c1 = threadCpuMicros();
        rawReal += r1 - r0;
        rawCpu += c1 - c0;
        glStateForgetGLState();
        drawViewFrame(s);
        viewsReal += real() - r1;
        viewsCpu += threadCpuMicros() - c1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_us"] = rawReal / n;
    state.counters["views_us"] = viewsReal / n;
    state.counters["ratio_real"] = rawReal > 0.0 ? viewsReal / rawReal : 0.0;
    state.counters["ratio_cpu"] = rawCpu > 0.0 ? viewsCpu / rawCpu : 0.0;
}
BENCHMARK(BM_FrameViewsOverRawGL)->Unit(benchmark::kMicrosecond);

void BM_IdleTick(benchmark::State& state)
{
    if (!requireScene(state))
    {
        return;
    }
    Scene& s = scene();
    // Let the redraw counter run out.
    for (int i = 0; i < 200 && s.app->getRedrawCounter() > 0; ++i)
    {
        tick(s);
    }
    if (s.app->getRedrawCounter() > 0)
    {
        state.SkipWithError("the redraw counter never runs out");
        return;
    }
    const std::uint64_t before = glCallCount();
    const std::uint64_t cacheBefore = glStateGetCallCount();
    const std::uint64_t swapsBefore = s.view->swaps;
    for (auto _ : state)
    {
        tick(s);
    }
    const std::uint64_t glCalls = glCallCount() - before;
    state.counters["gl_calls_total"] = static_cast<double>(glCalls);
    state.counters["state_cache_calls_total"] = static_cast<double>(glStateGetCallCount() - cacheBefore);
    state.counters["swaps_total"] = static_cast<double>(s.view->swaps - swapsBefore);
    if (glCalls != 0 || s.view->swaps != swapsBefore)
    {
        state.SkipWithError("an idle tick made GL calls");
    }
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kNanosecond);

} // namespace
