#ifndef ZJ_BENCH_BENCH_SUPPORT_H
#define ZJ_BENCH_BENCH_SUPPORT_H

// Shared by the benchmarks that draw frames of the application on the
// headless surface: the virtual clock the frames run on, the GL view host
// over the surface, an application host that ignores its settings and the
// scene of all three with its root window; by the benchmarks that start the
// real app headless: its environment, host options and end; by the memory
// benchmarks: the process's resident size and goods pictures to serve.

#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/platform/linux/CAHostOptions.h"
#include "CAKit/platform/linux/CCEGLView.h"

namespace BenchKit {

// The virtual time in microseconds; a benchmark advances it a frame at a
// time and hands virtualTimeOfDay to CAApplication::setTimeSource.
inline std::int64_t s_nowMicros = 1000000;

inline int virtualTimeOfDay(struct timeval* now)
{
    now->tv_sec = static_cast<time_t>(s_nowMicros / 1000000);
    now->tv_usec = static_cast<suseconds_t>(s_nowMicros % 1000000);
    return 0;
}

// The application's GL view over a headless surface of the design size;
// counts the frames it presents.
class BenchGLView : public CAKit::CAGLViewHost
{
public:
    BenchGLView(CAKit::CAHeadlessSurface* surface, float designWidth, float designHeight)
        : m_pSurface(surface)
        , m_designSize(designWidth, designHeight)
    {
    }
    CAKit::DExtent getDesignSize() override { return m_designSize; }
    void applyViewport(float x, float y, float w, float h) override
    {
        glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    }
    void checkContext() override
    {
        if (!m_pSurface->isCurrent())
        {
            m_pSurface->makeCurrent();
        }
    }
    void swapBuffers() override
    {
        ++swaps;
        m_pSurface->present();
    }
    void end() override {}

    std::uint64_t swaps = 0;

private:
    CAKit::CAHeadlessSurface* m_pSurface;
    CAKit::DExtent m_designSize;
};

class BenchHost : public CAKit::CAApplicationHost
{
public:
    void setAnimationInterval(double) override {}
    void setStatusBarStyle(int) override {}
};

// One frame of the virtual clock.
constexpr std::int64_t kTickMicros = 16667;

// This thread's CPU time in microseconds.
inline double threadCpuMicros()
{
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The source tree's bundle (its images are drawn before the programs are
// built), unless ZJ_BUNDLE_DIR names another: views draw the app's pictures
// as they would in the app.
inline void useSourceBundle()
{
    std::string source = __FILE__;
    const std::string::size_type slash = source.rfind("/bench/");
    if (slash != std::string::npos)
    {
        setenv("ZJ_BUNDLE_DIR", (source.substr(0, slash) + "/resources").c_str(), 0);
    }
}

// The application over a headless surface on the virtual clock, with its
// root window entered. A benchmark's own scene derives from it for what it
// adds.
struct Scene {
    bool ready = false;
    const char* error = "no scene";
    CAKit::CAHeadlessSurface* surface = nullptr;
    BenchGLView* view = nullptr;
    BenchHost host;
    CAKit::CAApplication* app = nullptr;
    CAKit::CAWindow* window = nullptr;
    // Every tick asks for a redraw, so that each one draws a frame.
    bool redrawEveryTick = false;
};

// One frame: the clock moved a tick and a pass of the main loop.
inline void tick(Scene& scene)
{
    s_nowMicros += kTickMicros;
    if (scene.redrawEveryTick)
    {
        scene.app->requestRedraw();
    }
    scene.app->mainLoop();
}

// Makes the surface of width x height, the application drawing into it and
// the root window (with root, if given, as its root view controller), and
// ticks until the window has entered. Leaves scene.ready to the caller; on
// failure scene.error says what failed.
inline bool startScene(Scene& scene, int width, int height, CAKit::CAViewController* root = nullptr)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::unique_ptr<CAKit::CAHeadlessSurface> surface = CAKit::CAHeadlessSurface::create(width, height);
    if (!surface)
    {
        scene.error = "no headless GL surface";
        return false;
    }
    scene.surface = surface.release();
    scene.view = new BenchGLView(scene.surface, static_cast<float>(width), static_cast<float>(height));
    CAKit::CAApplication::setTimeSource(&virtualTimeOfDay);
    CAKit::CAApplication::setApplicationHost(&scene.host);
    scene.app = CAKit::CAApplication::getApplication();
    scene.app->setEGLView(scene.view);
    scene.window = CAKit::CAWindow::create();
    if (scene.window == nullptr)
    {
        scene.error = "no root window";
        return false;
    }
    scene.window->retain();
    if (root != nullptr)
    {
        scene.window->setRootViewController(root);
    }
    scene.app->startWithRootWindow(scene.window);
    for (int i = 0; i < 10 && !scene.window->isRunning(); ++i)
    {
        tick(scene);
    }
    if (!scene.window->isRunning())
    {
        scene.error = "the root window never entered";
        return false;
    }
    return true;
}

// The program's scene, set up by SetUp on first use (ready or not) and
// never torn down: the process ends after the runs.
template <class SceneType, bool (*SetUp)(SceneType&)>
SceneType& sceneOnce()
{
    static SceneType* s_scene = [] {
        SceneType* made = new SceneType();
        SetUp(*made);
        return made;
    }();
    return *s_scene;
}

// The one scene of a program that needs no more than the window of width x
// height, drawing the source tree's bundle; made on first use.
inline Scene& plainScene(int width, int height)
{
    static Scene* s_scene = [width, height] {
        Scene* made = new Scene();
        useSourceBundle();
        made->ready = startScene(*made, width, height);
        return made;
    }();
    return *s_scene;
}

// A writable folder of the program's own under the temporary folder
// (prefix-XXXXXX), named by ZJ_WRITABLE_DIR and removed when the program
// ends; made once. Empty when it cannot be made.
inline const std::string& useOwnWritableFolder(const std::string& prefix)
{
    static std::string s_folder;
    if (!s_folder.empty())
    {
        return s_folder;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(&pattern[0]) == nullptr)
    {
        return s_folder;
    }
    s_folder = pattern + "/";
    setenv("ZJ_WRITABLE_DIR", s_folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(s_folder, ignored);
    });
    return s_folder;
}

// The environment of the real app started headless: software GL on the
// surfaceless platform and a writable folder of the program's own. False
// when the folder cannot be made.
inline bool prepareHeadlessApp(const std::string& folderPrefix)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return !useOwnWritableFolder(folderPrefix).empty();
}

// prepareHeadlessApp for an app that no server answers: its server is a
// closed loopback port, so every request fails at once. The GL driver is
// loaded here, before anything is timed.
inline bool prepareOfflineApp(const std::string& folderPrefix)
{
    if (!prepareHeadlessApp(folderPrefix))
    {
        return false;
    }
    setenv("ZJ_SERVER_BASE", "http://127.0.0.1:9/", 1);
    CAKit::CAHeadlessSurface::create(16, 16).reset();
    return true;
}

// The host options of a headless run on the virtual clock.
inline CAKit::CAHostOptions headlessOptions()
{
    CAKit::CAHostOptions options;
    options.headless = true;
    options.virtualClock = true;
    return options;
}

// Frames until done() holds, waiting in real time for the transfers. False
// when limit passes first or the frame loop ends.
inline bool tickUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline || !CAKit::CAApplicationCaller::runFrame())
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Ends a headless app run: the application purged, the frame loop ended,
// touches let go and the GL view's surface closed, so that the next run
// starts afresh.
inline void endHeadlessApp()
{
    if (CAKit::CAApplication* application = CAKit::CAApplication::peekApplication())
    {
        application->requestPurge();
        CAKit::CAApplicationCaller::runFrame();
    }
    CAKit::CAApplicationCaller::destroy();
    CAKit::CCEGLViewProtocol::releaseAllTouches();
    CAKit::CCEGLView::sharedEGLView()->setApplicationDelegate(nullptr);
    CAKit::CCEGLView::sharedEGLView()->closeSurface();
}

// The process's resident set size, in MB.
inline double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 6, "VmRSS:") == 0)
        {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// A goods picture as JPEG bytes: gradients and noise, so the file is of a
// usual size. Encoded with libjpeg directly, so that making it leaves no
// image or texture of the framework behind.
inline std::string goodsJpeg(int side, int seed)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 3);
    unsigned noise = 12345u + static_cast<unsigned>(seed) * 7919u;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            noise = noise * 1103515245u + 12345u;
            unsigned char* px = &pixels[(static_cast<size_t>(y) * side + x) * 3];
            px[0] = static_cast<unsigned char>((x * 255 / side + seed * 5 + ((noise >> 16) & 15)) & 0xFF);
            px[1] = static_cast<unsigned char>(y * 255 / side);
            px[2] = static_cast<unsigned char>(((x + y) * 128 / side + seed * 11) & 0xFF);
        }
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(side);
    cinfo.image_height = static_cast<JDIMENSION>(side);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = &pixels[static_cast<size_t>(cinfo.next_scanline) * side * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return bytes;
}

} // namespace BenchKit

#endif // ZJ_BENCH_BENCH_SUPPORT_H
