// Web pages on the page engine (WPE WebKit).
//
// Load to first drawn frame of the goods description page (a heading,
// forty paragraphs of Chinese text, a list and a table), 320 x 568 points at
// scale 2, the real time of each load (the benchmarks' time):
//   BM_EngineAloneFirstFrame  the engine alone, driven as a plain program
//                             would: the page loaded into a view of the
//                             shared-memory backend, the engine's loop run
//                             until the first frame after the page was
//                             committed has been copied out
//   BM_WebViewFirstFrame      the same page in a CAWebView on the window of
//                             the headless host, its frame loop paced in
//                             real time as the app's is (CAPacedTickSource:
//                             60 Hz, the engine's events served between
//                             ticks, a page frame after a still spell drawn
//                             at once): from a still screen (nothing left
//                             to redraw, as when a shopper taps a link on
//                             the page they read) until that frame has been
//                             uploaded and a frame of the window drawn with
//                             it (glFinish)
//   counter ratio_to_engine   the web view's time over the engine's alone
// Both reuse one page view (the engine and its processes started and one
// untimed load done before any timing: a view's first load also makes its
// document and fonts), loading the page anew each iteration under a new
// address.
//
// Resident memory (one pass, before the timings; RSS never shrinks much):
//   BM_WebPageScreenMemory    the app started headless on its home tab, then
//                             the web page screen pushed and its page (the
//                             goods page above, from the loopback server)
//                             drawn
//   counters home_MB, web_page_MB, over_home_MB (the app's own process) and
//   helpers_MB (the engine's web and network processes together)

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAPacedTickSource.h"
#include "CAKit/platform/linux/CAWebEngine.h"
#include "CAKit/platform/linux/CAWebFrameImage.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAWebView.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "bench/bench_support.h"
#include "tests/support/TestServer.h"

using namespace CAKit;

namespace {

const int kParagraphs = 40;
const char* const kSentence = "轻便折叠婴儿推车，适合零到三岁宝宝使用，单手即可收车，出行更加方便。";

std::string goodsPage()
{
    std::string html = "<html><head><meta charset=\"utf-8\"><title>商品详情</title></head><body><h1>婴儿推车</h1>";
    for (int i = 0; i < kParagraphs; ++i)
    {
        html += "<p>第" + std::to_string(i) + "段：" + kSentence + kSentence + "</p>";
    }
    html += "<ul><li>五点式安全带</li><li>可平躺座椅</li></ul>"
            "<table border=\"1\"><tr><th>颜色</th><th>价格</th></tr><tr><td>红色</td><td>899元</td></tr></table>"
            "</body></html>";
    return html;
}

std::string pageAddress(int serial)
{
    return "https://shop.example.com/goods/1.html?i=" + std::to_string(serial);
}

double engineAloneMs = 0.0;

// Times loads of a page view: one untimed load first (the first load of a
// view also makes its document and fonts), then one per iteration. A load
// gives its time in milliseconds, or a negative number when no frame came.
// False (the benchmark skipped) when a load failed.
bool timeWarmLoads(benchmark::State& state, const std::function<double()>& loadOnce, double* totalMs)
{
    if (loadOnce() < 0.0)
    {
        state.SkipWithError("no frame");
        return false;
    }
    for (auto _ : state)
    {
        const double ms = loadOnce();
        if (ms < 0.0)
        {
            state.SkipWithError("no frame");
            return false;
        }
        *totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    return true;
}

// ------------------------------------------------------------ engine alone

struct PlainPage
{
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    WebKitWebView* view = nullptr;
    bool committed = false;
    bool framed = false;
    std::vector<unsigned char> copy;
};

void plainExport(void* data, wpe_fdo_shm_exported_buffer* buffer)
{
    PlainPage* page = static_cast<PlainPage*>(data);
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    wl_shm_buffer_begin_access(shm);
    const std::size_t bytes =
        static_cast<std::size_t>(wl_shm_buffer_get_stride(shm)) * static_cast<std::size_t>(wl_shm_buffer_get_height(shm));
    const unsigned char* pixels = static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm));
    page->copy.assign(pixels, pixels + bytes);
    wl_shm_buffer_end_access(shm);
    if (page->committed)
    {
        page->framed = true;
    }
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(page->exportable, buffer);
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(page->exportable);
}

const wpe_view_backend_exportable_fdo_client kPlainClient = {nullptr, nullptr, plainExport, nullptr, nullptr};

void plainLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    if (event == WEBKIT_LOAD_COMMITTED)
    {
        static_cast<PlainPage*>(data)->committed = true;
    }
}

PlainPage* plainPage()
{
    static PlainPage* page = [] {
        PlainPage* made = new PlainPage();
        // The engine's module started (the WPE backend set up), then a
        // context of this program's own.
        if (CAWebEngine::getInstance() == nullptr)
        {
            return made;
        }
        WebKitWebContext* context = webkit_web_context_new_ephemeral();
        made->exportable = wpe_view_backend_exportable_fdo_create(&kPlainClient, made, 320, 568);
        wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(made->exportable);
        wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused |
                                                         wpe_view_activity_state_in_window);
        wpe_view_backend_dispatch_set_device_scale_factor(backend, 2.0f);
        made->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend",
                                                  webkit_web_view_backend_new(backend, nullptr, nullptr), "web-context",
                                                  context, nullptr));
        g_signal_connect(made->view, "load-changed", G_CALLBACK(plainLoadChanged), made);
        return made;
    }();
    return page;
}

void BM_EngineAloneFirstFrame(benchmark::State& state)
{
    PlainPage* page = plainPage();
    if (page->view == nullptr)
    {
        state.SkipWithError("no page engine");
        return;
    }
    const std::string html = goodsPage();
    CAWebEngine* engine = CAWebEngine::getInstance();
    int serial = 0;
    // One load: its time in milliseconds, or a negative number without a frame.
    auto loadOnce = [&]() -> double {
        const auto start = std::chrono::steady_clock::now();
        page->committed = false;
        page->framed = false;
        webkit_web_view_load_html(page->view, html.c_str(), pageAddress(++serial).c_str());
        if (!engine->pumpUntil([page] { return page->framed; }, 60.0))
        {
            return -1.0;
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double totalMs = 0.0;
    if (!timeWarmLoads(state, loadOnce, &totalMs))
    {
        return;
    }
    engineAloneMs = totalMs / static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = engineAloneMs;
}

// ------------------------------------------------------------ web view

struct WebScene : BenchKit::Scene
{
    CAWebView* web = nullptr;
};

bool setUpWebScene(WebScene& scene)
{
    BenchKit::useSourceBundle();
    if (!BenchKit::startScene(scene, 640, 1136))
    {
        return false;
    }
    scene.web = CAWebView::createWithFrame(DRect(0, 0, 640, 1136));
    scene.window->addSubview(scene.web);
    scene.ready = true;
    return true;
}

void BM_WebViewFirstFrame(benchmark::State& state)
{
    WebScene& scene = BenchKit::sceneOnce<WebScene, setUpWebScene>();
    if (!scene.ready || CAWebEngine::getInstance() == nullptr)
    {
        state.SkipWithError(scene.error);
        return;
    }
    UIWebViewWrapper* wrapper = UIWebViewWrapper::getLiveWrappers().back();
    const std::string html = goodsPage();
    // The page at its size before any timing.
    for (int i = 0; i < 3; ++i)
    {
        BenchKit::tick(scene);
    }
    int serial = 0;
    // The app's frame pacing.
    CAPacedTickSource pacer;
    // One load: its time in milliseconds, or a negative number without a frame.
    auto loadOnce = [&]() -> double {
        // From a still screen, as a shopper taps a link on the page they
        // read: nothing left to redraw, no frame of the page waiting.
        for (int i = 0; i < 600 && (scene.app->getRedrawCounter() > 0 || wrapper->isFrameWaiting()); ++i)
        {
            pacer.waitForNextTick();
            BenchKit::tick(scene);
        }
        const auto start = std::chrono::steady_clock::now();
        const std::string address = pageAddress(++serial);
        scene.web->loadHTMLString(html, address);
        // Until the page is committed (its address shown), a frame drawn
        // after that has come and been uploaded, and a pass of the frame
        // loop has drawn the window since.
        const auto limit = start + std::chrono::seconds(60);
        do
        {
            if (std::chrono::steady_clock::now() > limit)
            {
                return -1.0;
            }
            pacer.waitForNextTick();
            BenchKit::tick(scene);
        } while (wrapper->getCurrentUrl() != address ||
                 wrapper->getReceivedFrameCount() <= wrapper->getFramesBeforeCommit() || wrapper->isFrameWaiting());
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double totalMs = 0.0;
    if (!timeWarmLoads(state, loadOnce, &totalMs))
    {
        return;
    }
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = ms;
    if (engineAloneMs > 0.0)
    {
        state.counters["ratio_to_engine"] = ms / engineAloneMs;
    }
}

// ------------------------------------------------------------ app memory

double residentMBOf(int pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident))
    {
        return 0.0;
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool runFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!CAApplicationCaller::runFrame())
        {
            return false;
        }
    }
    return true;
}

void BM_WebPageScreenMemory(benchmark::State& state)
{
    if (!BenchKit::prepareOfflineApp("bench-web"))
    {
        state.SkipWithError("no writable folder");
        return;
    }
    static TestServer server;
    server.on("/goods.html", TestServer::Reply::text(goodsPage(), 200, "text/html; charset=UTF-8"));
    double homeMB = 0.0;
    double webMB = 0.0;
    double helpersMB = 0.0;
    for (auto _ : state)
    {
        AppDelegate app;
        AppController controller(BenchKit::headlessOptions());
        if (!controller.launch() || !runFrames(120))
        {
            state.SkipWithError("the app did not start");
            BenchKit::endHeadlessApp();
            return;
        }
        homeMB = BenchKit::residentMB();

        CANavigationController* navigation = dynamic_cast<CANavigationController*>(
            CAApplication::getApplication()->getRootWindow()->getRootViewController());
        ZJSessionWebViewController* page = new ZJSessionWebViewController();
        page->setUrl(server.url("/goods.html"));
        navigation->pushViewController(page, false);
        page->release();
        UIWebViewWrapper* wrapper = nullptr;
        const bool drawn = BenchKit::tickUntil(
            [&] {
                if (wrapper == nullptr && !UIWebViewWrapper::getLiveWrappers().empty())
                {
                    wrapper = UIWebViewWrapper::getLiveWrappers().back();
                }
                if (CAWebEngine* engine = CAWebEngine::peekInstance())
                {
                    engine->waitForWork(0.001);
                }
                return wrapper != nullptr && !wrapper->getLoadRecords().empty() && !wrapper->isLoading() &&
                       wrapper->getFrameImage() != nullptr && wrapper->getCurrentUrl() == server.url("/goods.html");
            },
            std::chrono::seconds(60));
        if (!drawn || !runFrames(30))
        {
            state.SkipWithError("the web page did not show");
            BenchKit::endHeadlessApp();
            return;
        }
        webMB = BenchKit::residentMB();
        for (int pid : CAWebEngine::helperProcessIds())
        {
            helpersMB += residentMBOf(pid);
        }
        CommonHttpManager::destroyInstance();
        BenchKit::endHeadlessApp();
        SocialShareManager::destroyInstance();
    }
    state.counters["home_MB"] = homeMB;
    state.counters["web_page_MB"] = webMB;
    state.counters["over_home_MB"] = webMB - homeMB;
    state.counters["helpers_MB"] = helpersMB;
}

} // namespace

// Memory first (RSS never shrinks much), then the timings.
BENCHMARK(BM_WebPageScreenMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EngineAloneFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_WebViewFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
