// Resident memory of remote pictures: the headless host with an empty window
// drawn (the baseline: it also holds the loopback server with every picture,
// and has fetched one small picture, so libcurl and the clients' threads are
// up), then the same host after 50 URL image views have fetched 50 different
// goods pictures (JPEG) from the loopback server, stored them and drawn them,
// frame by frame as they came. Each run is one pass; the figures are the
// counters:
//   rss_MB        resident set size after the pass
//   over_bare_MB  that minus the bare host's
//   pass_MB       what the pass itself added (the pictures' cost)
//   per_picture_KB
// Thumbnails of a list (320 pixels a side) run first, in the bare host;
// full goods pictures (640) run after them, once the thumbnails' views are
// gone (their pictures stay in the memory cache up to its limit).
// The real time of the picture pass is the time to fetch, decode, store and
// draw all 50 over loopback.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/time.h>

#include <jpeglib.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/CommonUrlImageView.h"
#include "bench/bench_support.h"
#include "tests/support/TestServer.h"

using BenchKit::BenchGLView;
using BenchKit::BenchHost;
using BenchKit::s_nowMicros;
using BenchKit::virtualTimeOfDay;

namespace {

const int kWinW = 640;
const int kWinH = 1136;
const int kPictures = 50;
double residentMB()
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
std::string goodsJpeg(int side, int seed)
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

std::string picturePath(int side, int index)
{
    return "/goods/" + std::to_string(side) + "/" + std::to_string(index) + ".jpg";
}

struct Host {
    bool ready = false;
    CAKit::CAApplication* app = nullptr;
    CAKit::CAWindow* window = nullptr;
    TestServer* server = nullptr;
    std::map<int, std::size_t> jpegBytes;  // by picture side
    std::string writable;
    double bareMB = 0.0;
};

void tick(Host& host)
{
    s_nowMicros += 16667;
    host.app->mainLoop();
}

// Made once and never torn down: the process ends after the runs.
Host& host()
{
    static Host h;
    static bool tried = false;
    if (tried)
    {
        return h;
    }
    tried = true;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-shell-XXXXXX").string();
    if (mkdtemp(&pattern[0]) == nullptr)
    {
        return h;
    }
    h.writable = pattern + "/";
    setenv("ZJ_WRITABLE_DIR", h.writable.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(host().writable, ignored);
    });

    CAKit::CAHeadlessSurface* surface = CAKit::CAHeadlessSurface::create(kWinW, kWinH).release();
    if (surface == nullptr)
    {
        return h;
    }
    static BenchHost platform;
    CAKit::CAApplication::setTimeSource(&virtualTimeOfDay);
    CAKit::CAApplication::setApplicationHost(&platform);
    h.app = CAKit::CAApplication::getApplication();
    h.app->setEGLView(new BenchGLView(surface, kWinW, kWinH));
    h.window = CAKit::CAWindow::create();
    h.window->retain();
    h.app->startWithRootWindow(h.window);
    for (int i = 0; i < 10 && !h.window->isRunning(); ++i)
    {
        tick(h);
    }
    // The server and its pictures belong to the bare host's figure.
    h.server = new TestServer();
    for (int side : {320, 640})
    {
        for (int i = 0; i < kPictures; ++i)
        {
            const std::string bytes = goodsJpeg(side, i);
            h.jpegBytes[side] += bytes.size();
            h.server->on(picturePath(side, i), TestServer::Reply::text(bytes, 200, "image/jpeg"));
        }
    }
    // The networking of the host starts in the baseline too: one small
    // picture goes the whole way (libcurl and its TLS set-up, the clients'
    // threads, the picture folder) and is dropped again.
    h.server->on("/warm.jpg", TestServer::Reply::text(goodsJpeg(16, 0), 200, "image/jpeg"));
    CommonUrlImageView* warm = CommonUrlImageView::createWithFrame(CAKit::DRect(0, 0, 16, 16));
    warm->retain();
    h.window->addSubview(warm);
    warm->setUrl(h.server->url("/warm.jpg"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (warm->getImage() == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        tick(h);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    warm->removeFromSuperview();
    warm->release();
    tick(h);
    h.ready = h.window->isRunning();
    return h;
}

void BM_BareHost(benchmark::State& state)
{
    Host& h = host();
    if (!h.ready)
    {
        state.SkipWithError("no headless GL surface");
        return;
    }
    for (auto _ : state)
    {
        h.app->requestRedraw();
        tick(h);
        glFinish();
    }
    h.bareMB = residentMB();
    state.counters["rss_MB"] = h.bareMB;
}
BENCHMARK(BM_BareHost)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FiftyRemotePictures(benchmark::State& state)
{
    Host& h = host();
    if (!h.ready)
    {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const int side = static_cast<int>(state.range(0));
    bool allShown = false;
    const double before = residentMB();
    double rss = before;
    for (auto _ : state)
    {
        // 5 columns of 10 rows, a list screen's worth of thumbnails.
        std::vector<CommonUrlImageView*> views;
        for (int i = 0; i < kPictures; ++i)
        {
            const float w = kWinW / 5.0f;
            const float hgt = kWinH / 10.0f;
            CommonUrlImageView* view =
                CommonUrlImageView::createWithFrame(CAKit::DRect((i % 5) * w, (i / 5) * hgt, w - 2, hgt - 2));
            h.window->addSubview(view);
            view->setUrl(h.server->url(picturePath(side, i)));
            views.push_back(view);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!allShown && std::chrono::steady_clock::now() < deadline)
        {
            tick(h);
            allShown = true;
            for (CommonUrlImageView* view : views)
            {
                allShown = allShown && view->getImage() != nullptr;
            }
            if (!allShown)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        h.app->requestRedraw();
        tick(h);
        glFinish();
        rss = residentMB();
        for (CommonUrlImageView* view : views)
        {
            view->removeFromSuperview();
        }
        tick(h);
    }
    if (!allShown)
    {
        state.SkipWithError("not every picture arrived");
        return;
    }
    state.counters["rss_MB"] = rss;
    state.counters["over_bare_MB"] = rss - h.bareMB;
    state.counters["pass_MB"] = rss - before;
    state.counters["per_picture_KB"] = (rss - before) * 1024.0 / kPictures;
    state.counters["jpeg_KB"] = h.jpegBytes[side] / 1024.0;
}
BENCHMARK(BM_FiftyRemotePictures)->Arg(320)->Arg(640)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
