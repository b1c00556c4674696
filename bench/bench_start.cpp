// The app's start and its memory with pictures on the home tab, each beside
// the bare host in the same run.
//
// Start to first drawn frame, headless (real time of each iteration):
//   BM_BareHostFirstFrame   the host alone: a CCApplication whose launch
//                           hook makes an empty window; the GL view's
//                           surface opened, the launch, frames until the
//                           first one is drawn and finished (glFinish)
//   BM_AppFirstFrame        the same with the app's AppDelegate through
//                           AppController: sharing set-up, root window,
//                           folders, member store, the four tabs
//   counter ratio_to_bare   the app's time over the bare host's
// Each iteration ends the application and closes the surface again; the
// process's first surface is opened before either runs, so neither pays
// for loading the GL driver.
//
// Resident memory (one pass each, in this order and before the timings; RSS
// never shrinks much):
//   BM_BareHostMemory       the bare host drawing an empty window, with the
//                           loopback server holding every picture and one
//                           small picture fetched (libcurl, the clients'
//                           threads up)
//   BM_AppFiftyPictures     the app started, then 50 URL image views on the
//                           home tab fetching 50 different goods pictures
//                           (JPEG) from the loopback server, stored and
//                           drawn as they came
//   counters rss_MB, over_bare_MB, per_picture_KB

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "bench/bench_support.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using BenchKit::goodsJpeg;
using BenchKit::residentMB;

namespace {

const int kPictures = 50;
const int kPictureSide = 320;



std::string picturePath(int index)
{
    return "/goods/" + std::to_string(kPictureSide) + "/" + std::to_string(index) + ".jpg";
}

// The bare host: its launch makes an empty window.
class BareHost : public CCApplication
{
public:
    bool applicationDidFinishLaunching() override
    {
        CAApplication* application = CAApplication::getApplication();
        application->setEGLView(CCEGLView::sharedEGLView());
        application->startWithRootWindow(CAWindow::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Frames until the root window has been drawn once; then the GL work is
// waited for.
bool runToFirstFrame()
{
    for (int i = 0; i < 20; ++i)
    {
        if (!CAApplicationCaller::runFrame())
        {
            return false;
        }
        CAApplication* application = CAApplication::peekApplication();
        if (application != nullptr && application->getRootWindow() != nullptr &&
            application->getRootWindow()->isRunning() && application->getRedrawCounter() < 60)
        {
            glFinish();
            return true;
        }
    }
    return false;
}

struct Environment {
    bool ready = false;
    std::string writable;
    double bareFirstFrameMs = 0.0;
    double bareMB = 0.0;
};

Environment& environment()
{
    static Environment env;
    static bool tried = false;
    if (tried)
    {
        return env;
    }
    tried = true;
    // Nothing answers here: the tab screens' requests fail at once.
    if (!BenchKit::prepareOfflineApp("bench-start"))
    {
        return env;
    }
    env.writable = BenchKit::useOwnWritableFolder("bench-start");
    env.ready = true;
    return env;
}

// ---------------------------------------------------------------------------
// Memory. The server and its pictures belong to the baseline too.

TestServer* pictureServer()
{
    static TestServer* server = nullptr;
    if (server == nullptr)
    {
        server = new TestServer();
        for (int i = 0; i < kPictures; ++i)
        {
            server->on(picturePath(i), TestServer::Reply::text(goodsJpeg(kPictureSide, i), 200, "image/jpeg"));
        }
        server->on("/warm.jpg", TestServer::Reply::text(goodsJpeg(16, 0), 200, "image/jpeg"));
    }
    return server;
}

void BM_BareHostMemory(benchmark::State& state)
{
    Environment& env = environment();
    if (!env.ready)
    {
        state.SkipWithError("no headless GL");
        return;
    }
    TestServer* server = pictureServer();
    for (auto _ : state)
    {
        BareHost host;
        host.setHostOptions(BenchKit::headlessOptions());
        if (host.launch() != CCApplication::Launched || !runToFirstFrame())
        {
            state.SkipWithError("the bare host did not draw");
            BenchKit::endHeadlessApp();
            return;
        }
        CAWindow* window = CAApplication::getApplication()->getRootWindow();
        CommonUrlImageView* warm = CommonUrlImageView::createWithFrame(DRect(0, 0, 16, 16));
        window->addSubview(warm);
        warm->setUrl(server->url("/warm.jpg"));
        BenchKit::tickUntil([warm] { return warm->getImage() != nullptr; }, std::chrono::seconds(20));
        warm->removeFromSuperview();
        CAApplication::getApplication()->requestRedraw();
        CAApplicationCaller::runFrame();
        glFinish();
        env.bareMB = residentMB();
        CommonHttpManager::destroyInstance();
        BenchKit::endHeadlessApp();
    }
    state.counters["rss_MB"] = env.bareMB;
}
BENCHMARK(BM_BareHostMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_AppFiftyPictures(benchmark::State& state)
{
    Environment& env = environment();
    if (!env.ready)
    {
        state.SkipWithError("no headless GL");
        return;
    }
    TestServer* server = pictureServer();
    double rss = 0.0;
    double started = 0.0;
    for (auto _ : state)
    {
        AppDelegate app;
        AppController controller(BenchKit::headlessOptions());
        if (!controller.launch() || !runToFirstFrame())
        {
            state.SkipWithError("the app did not draw");
            BenchKit::endHeadlessApp();
            return;
        }
        started = residentMB();
        CAWindow* window = CAApplication::getApplication()->getRootWindow();
        CANavigationController* nav = dynamic_cast<CANavigationController*>(window->getRootViewController());
        ZJMainTabBar* tabs = nav != nullptr ? dynamic_cast<ZJMainTabBar*>(nav->getViewControllerAtIndex(0)) : nullptr;
        if (tabs == nullptr)
        {
            state.SkipWithError("no tabs");
            BenchKit::endHeadlessApp();
            return;
        }
        CAView* home = tabs->getViewControllerAtIndex(0)->getView();
        // 5 columns of 10 rows over the home tab, a list screen's worth.
        std::vector<CommonUrlImageView*> views;
        const DRect bounds = home->getBounds();
        for (int i = 0; i < kPictures; ++i)
        {
            const float w = bounds.size.width / 5.0f;
            const float h = bounds.size.height / 10.0f;
            CommonUrlImageView* view =
                CommonUrlImageView::createWithFrame(DRect((i % 5) * w, (i / 5) * h, w - 2, h - 2));
            home->addSubview(view);
            view->setUrl(server->url(picturePath(i)));
            views.push_back(view);
        }
        const bool allShown = BenchKit::tickUntil(
            [&views] {
                for (CommonUrlImageView* view : views)
                {
                    if (view->getImage() == nullptr)
                    {
                        return false;
                    }
                }
                return true;
            },
            std::chrono::seconds(60));
        CAApplication::getApplication()->requestRedraw();
        CAApplicationCaller::runFrame();
        glFinish();
        rss = residentMB();
        CommonHttpManager::destroyInstance();
        BenchKit::endHeadlessApp();
        if (!allShown)
        {
            state.SkipWithError("not every picture arrived");
            return;
        }
    }
    state.counters["rss_MB"] = rss;
    state.counters["over_bare_MB"] = rss - env.bareMB;
    state.counters["app_start_MB"] = started - env.bareMB;
    state.counters["per_picture_KB"] = (rss - started) * 1024.0 / kPictures;
}
BENCHMARK(BM_AppFiftyPictures)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// ---------------------------------------------------------------------------
// Start to first frame (after the memory figures, which its many starts would
// raise).

void BM_BareHostFirstFrame(benchmark::State& state)
{
    Environment& env = environment();
    if (!env.ready)
    {
        state.SkipWithError("no headless GL");
        return;
    }
    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        BareHost host;
        host.setHostOptions(BenchKit::headlessOptions());
        if (host.launch() != CCApplication::Launched || !runToFirstFrame())
        {
            state.SkipWithError("the bare host did not draw");
            BenchKit::endHeadlessApp();
            return;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        BenchKit::endHeadlessApp();
        state.ResumeTiming();
    }
    env.bareFirstFrameMs = totalMs / static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = env.bareFirstFrameMs;
}
BENCHMARK(BM_BareHostFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_AppFirstFrame(benchmark::State& state)
{
    Environment& env = environment();
    if (!env.ready)
    {
        state.SkipWithError("no headless GL");
        return;
    }
    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            AppDelegate app;
            AppController controller(BenchKit::headlessOptions());
            if (!controller.launch() || !runToFirstFrame())
            {
                state.SkipWithError("the app did not draw");
                BenchKit::endHeadlessApp();
                return;
            }
            totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            CommonHttpManager::destroyInstance();
            BenchKit::endHeadlessApp();
        }
        SocialShareManager::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(env.writable + "datacache", ignored);
        std::filesystem::remove_all(env.writable + "image", ignored);
        state.ResumeTiming();
    }
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = ms;
    if (env.bareFirstFrameMs > 0.0)
    {
        state.counters["ratio_to_bare"] = ms / env.bareFirstFrameMs;
    }
}
BENCHMARK(BM_AppFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
