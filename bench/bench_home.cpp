// The home tab, started in the real app (headless, virtual clock) against the
// demo shop with the rich home: three adverts, a flash sale, two meetings and
// five floors, every picture fetched and cached before anything is timed.
//
// Frames (manual time: the frame alone, glFinish included):
//   BM_HomeFrameAtRest      the page at rest, a redraw requested each frame
//                           (the baseline)
//   BM_HomeFrameFlinging    a frame while the page coasts after a fling
//                           (up and down the page in turn; the drags that
//                           start each fling are not timed)
//   counter ratio_to_rest   flinging over at rest (aim: at most 1.25)
//
// Replies (manual time: the callback alone, no frame drawn in between):
//   BM_HomeFloorsReplyBuilds     the floors reply of ten floors, which
//                                rebuilds the floors (the baseline)
//   BM_HomeLateMeetingsReply     a meetings reply with those ten floors
//                                built: the floors are moved, not rebuilt
//   counter ratio_to_floors      meetings over floors (aim: at most 0.3)

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <json/json.h>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "bench/bench_support.h"
#include "tests/support/DemoShop.h"
#include "tests/support/ReplyBuildersHome.h"

using namespace CAKit;
using BenchKit::tickUntil;

namespace {

struct Home {
    bool ready = false;
    DemoShop* shop = nullptr;
    AppDelegate* delegate = nullptr;
    AppController* controller = nullptr;
    ZJHomeViewController* home = nullptr;
    double restFrameUs = 0.0;
    double floorsReplyUs = 0.0;
};

void collectPictures(CAView* view, std::vector<CommonUrlImageView*>& out)
{
    if (CommonUrlImageView* picture = dynamic_cast<CommonUrlImageView*>(view))
    {
        out.push_back(picture);
    }
    for (CAView* subview : view->getSubviews())
    {
        collectPictures(subview, out);
    }
}

// Every picture of the page has come.
bool picturesShown(ZJHomeViewController* home)
{
    std::vector<CommonUrlImageView*> pictures;
    collectPictures(home->getView(), pictures);
    for (CommonUrlImageView* picture : pictures)
    {
        if (picture->getImage() == nullptr)
        {
            return false;
        }
    }
    return !pictures.empty();
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

void touch(int phase, const DPoint& point)
{
    CCEGLView* glView = CCEGLView::sharedEGLView();
    const float s = glView->getScaleFactor();
    const DRect& viewport = glView->getViewportRect();
    std::intptr_t id = 1;
    float x = point.x * s + viewport.origin.x;
    float y = point.y * s + viewport.origin.y;
    if (phase == 0)
    {
        glView->platformTouchesBegan(1, &id, &x, &y);
    }
    else if (phase == 1)
    {
        glView->platformTouchesMoved(1, &id, &x, &y);
    }
    else
    {
        glView->platformTouchesEnded(1, &id, &x, &y);
    }
}

// A quick drag of 300 points over five frames, let go while moving.
void fling(bool upward)
{
    const float from = upward ? 850.0f : 450.0f;
    const float step = upward ? -60.0f : 60.0f;
    touch(0, DPoint(320, from));
    CAApplicationCaller::runFrame();
    for (int i = 1; i <= 5; ++i)
    {
        touch(1, DPoint(320, from + step * static_cast<float>(i)));
        CAApplicationCaller::runFrame();
    }
    touch(2, DPoint(320, from + step * 5.0f));
    CAApplicationCaller::runFrame();
}

Home& home()
{
    static Home env;
    static bool tried = false;
    if (tried)
    {
        return env;
    }
    tried = true;
    if (!BenchKit::prepareHeadlessApp("bench-home"))
    {
        return env;
    }
    env.shop = new DemoShop();
    HomeReplies::useRichHome(*env.shop);
    setenv("ZJ_SERVER_BASE", env.shop->baseUrl().c_str(), 1);

    env.delegate = new AppDelegate();
    env.controller = new AppController(BenchKit::headlessOptions());
    if (!env.controller->launch())
    {
        return env;
    }
    tickUntil([] { return CAApplication::getApplication()->getRootWindow() != nullptr; }, std::chrono::seconds(10));
    CAWindow* window = CAApplication::getApplication()->getRootWindow();
    CANavigationController* nav =
        window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
    ZJMainTabBar* tabs = nav != nullptr ? dynamic_cast<ZJMainTabBar*>(nav->getViewControllerAtIndex(0)) : nullptr;
    env.home = tabs != nullptr ? dynamic_cast<ZJHomeViewController*>(tabs->getViewControllerAtIndex(0)) : nullptr;
    if (env.home == nullptr)
    {
        return env;
    }
    ZJHomeViewController* screen = env.home;
    env.ready = tickUntil([screen] { return screen->isLoadEnded() && picturesShown(screen); }, std::chrono::seconds(60));
    // The page somewhere in the middle, clear of both ends.
    if (env.ready)
    {
        screen->getScrollView()->setContentOffset(DPoint(0, 600), false);
        for (int i = 0; i < 10; ++i)
        {
            CAApplicationCaller::runFrame();
        }
    }
    return env;
}

double timedFrameUs()
{
    const auto start = std::chrono::steady_clock::now();
    CAApplicationCaller::runFrame();
    glFinish();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_HomeFrameAtRest(benchmark::State& state)
{
    Home& env = home();
    if (!env.ready)
    {
        state.SkipWithError("the home page did not load");
        return;
    }
    double total = 0.0;
    for (auto _ : state)
    {
        CAApplication::getApplication()->requestRedraw();
        const double us = timedFrameUs();
        total += us;
        state.SetIterationTime(us / 1e6);
    }
    env.restFrameUs = total / static_cast<double>(state.iterations());
    state.counters["frame_us"] = env.restFrameUs;
}
BENCHMARK(BM_HomeFrameAtRest)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_HomeFrameFlinging(benchmark::State& state)
{
    Home& env = home();
    if (!env.ready)
    {
        state.SkipWithError("the home page did not load");
        return;
    }
    CAScrollView* scroll = env.home->getScrollView();
    bool upward = true;
    double total = 0.0;
    for (auto _ : state)
    {
        if (!scroll->isDecelerating())
        {
            fling(upward);
            upward = !upward;
        }
        const double us = timedFrameUs();
        total += us;
        state.SetIterationTime(us / 1e6);
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["frame_us"] = mean;
    if (env.restFrameUs > 0.0)
    {
        state.counters["ratio_to_rest"] = mean / env.restFrameUs;
    }
    // Back to rest for what follows.
    tickUntil([scroll] { return !scroll->isDecelerating(); }, std::chrono::seconds(10));
}
BENCHMARK(BM_HomeFrameFlinging)->Unit(benchmark::kMicrosecond)->UseManualTime();

const std::string& tenFloorsReply()
{
    static const std::string body = compact(HomeReplies::floors(std::vector<int>(10, 4)));
    return body;
}

const std::string& meetingsReply()
{
    static const std::string body = compact(HomeReplies::meetings(2));
    return body;
}

void BM_HomeFloorsReplyBuilds(benchmark::State& state)
{
    Home& env = home();
    if (!env.ready)
    {
        state.SkipWithError("the home page did not load");
        return;
    }
    ZJHomeViewController* screen = env.home;
    // The ten floors' pictures fetched once, so every build finds them cached.
    int status = 0;
    screen->onFloorListReply(&status, tenFloorsReply().c_str());
    tickUntil([screen] { return picturesShown(screen); }, std::chrono::seconds(60));
    CAAutoreleasePoolStack* pools = CAAutoreleasePoolStack::getInstance();
    double total = 0.0;
    for (auto _ : state)
    {
        status = 0;
        // Each call in a pool of its own, drained untimed, as a frame would.
        pools->push();
        const auto start = std::chrono::steady_clock::now();
        screen->onFloorListReply(&status, tenFloorsReply().c_str());
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        pools->pop();
        total += us;
        state.SetIterationTime(us / 1e6);
    }
    env.floorsReplyUs = total / static_cast<double>(state.iterations());
    state.counters["reply_us"] = env.floorsReplyUs;
}
BENCHMARK(BM_HomeFloorsReplyBuilds)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_HomeLateMeetingsReply(benchmark::State& state)
{
    Home& env = home();
    if (!env.ready)
    {
        state.SkipWithError("the home page did not load");
        return;
    }
    ZJHomeViewController* screen = env.home;
    if (screen->getFloorListData().floorList.size() != 10)
    {
        state.SkipWithError("the ten floors are not built");
        return;
    }
    CAAutoreleasePoolStack* pools = CAAutoreleasePoolStack::getInstance();
    double total = 0.0;
    for (auto _ : state)
    {
        int status = 0;
        pools->push();
        const auto start = std::chrono::steady_clock::now();
        screen->onActivityListReply(&status, meetingsReply().c_str());
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        pools->pop();
        total += us;
        state.SetIterationTime(us / 1e6);
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["reply_us"] = mean;
    if (env.floorsReplyUs > 0.0)
    {
        state.counters["ratio_to_floors"] = mean / env.floorsReplyUs;
    }
}
BENCHMARK(BM_HomeLateMeetingsReply)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
