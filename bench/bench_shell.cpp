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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/time.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "bench/bench_support.h"
#include "tests/support/TestServer.h"

using BenchKit::goodsJpeg;
using BenchKit::residentMB;
using BenchKit::tick;

namespace {

const int kWinW = 640;
const int kWinH = 1136;
const int kPictures = 50;


std::string picturePath(int side, int index)
{
    return "/goods/" + std::to_string(side) + "/" + std::to_string(index) + ".jpg";
}

struct Host : BenchKit::Scene {
    TestServer* server = nullptr;
    std::map<int, std::size_t> jpegBytes;  // by picture side
    double bareMB = 0.0;
};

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
    if (BenchKit::useOwnWritableFolder("bench-shell").empty() || !BenchKit::startScene(h, kWinW, kWinH))
    {
        return h;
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
