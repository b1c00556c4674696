// Goods comments list costs on the headless surface (Mesa, software
// rasteriser), in a 640 x 1136 window:
//
//   BM_CommentsReload/<rows>  reloadData of the comments screen's list
//                             holding <rows> evaluations (texts of one to
//                             three lines, every third with the shop's
//                             reply), with its first update, alternated in
//                             the same run with the baseline: the same
//                             reload of a list of 10 evaluations. Counters:
//                             kept_cpu_us and ten_cpu_us per reload (this
//                             thread's CPU), ratio_cpu (kept / ten), and
//                             heights_measured: the row heights the screen
//                             measured in all the reloads of the run (each
//                             row once, however often the list reloads).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <json/value.h>
#include <json/writer.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/widgets/CATableView.h"
#include "app/goods/ZJGoodsDetailCommentsViewController.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::BenchGLView;
using BenchKit::BenchHost;
using BenchKit::s_nowMicros;
using BenchKit::virtualTimeOfDay;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr std::int64_t kTickMicros = 16667;

double threadCpuMicros()
{
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Scene {
    bool ready = false;
    const char* error = "no scene";
    CAHeadlessSurface* surface = nullptr;
    BenchGLView* view = nullptr;
    BenchHost host;
    CAApplication* app = nullptr;
    CAWindow* window = nullptr;
};

void tick(Scene& scene)
{
    s_nowMicros += kTickMicros;
    scene.app->mainLoop();
}

// The source tree's bundle, unless ZJ_BUNDLE_DIR names another: the rows
// draw the avatar picture as they would in the app.
void useSourceBundle()
{
    std::string source = __FILE__;
    const std::string::size_type slash = source.rfind("/bench/");
    if (slash != std::string::npos)
    {
        setenv("ZJ_BUNDLE_DIR", (source.substr(0, slash) + "/resources").c_str(), 0);
    }
}

bool setUpScene(Scene& scene)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    useSourceBundle();
    std::unique_ptr<CAHeadlessSurface> surface = CAHeadlessSurface::create(kWidth, kHeight);
    if (!surface)
    {
        scene.error = "no headless GL surface";
        return false;
    }
    scene.surface = surface.release();
    scene.view = new BenchGLView(scene.surface, kWidth, kHeight);
    CAApplication::setTimeSource(&virtualTimeOfDay);
    CAApplication::setApplicationHost(&scene.host);
    scene.app = CAApplication::getApplication();
    scene.app->setEGLView(scene.view);
    scene.window = CAWindow::create();
    if (scene.window == nullptr)
    {
        scene.error = "no root window";
        return false;
    }
    scene.window->retain();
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
    scene.ready = true;
    return true;
}

Scene& scene()
{
    static Scene* s_scene = [] {
        Scene* made = new Scene();
        setUpScene(*made);
        return made;
    }();
    return *s_scene;
}

// A first page of the comments reply holding rows evaluations.
std::string commentsReply(int rows)
{
    static const char* const kTexts[] = {"宝宝很爱喝，物流很快", "包装有点压坏，奶粉本身没问题",
                                         "第二次购买了，一直在这家买，正品放心，客服态度也很好，推荐给大家，"
                                         "下次还会再来，宝宝喝了不上火，大便也正常"};
    Json::Value root(Json::objectValue);
    root["errorCode"] = "y";
    root["allNum"] = rows;
    root["goodNum"] = rows;
    root["middleNum"] = 0;
    root["badNum"] = 0;
    Json::Value list(Json::objectValue);
    list["hasNextPage"] = false;
    list["nextPage"] = 2;
    list["page"] = 1;
    Json::Value items(Json::arrayValue);
    for (int i = 0; i < rows; ++i)
    {
        Json::Value item(Json::objectValue);
        item["id"] = 800 + i;
        item["score"] = i % 3 + 1;
        item["nickname"] = "小雨妈妈";
        item["content"] = kTexts[i % 3];
        item["evaDate"] = "2016-05-01 10:20:00";
        item["isReply"] = i % 3 == 0 ? 1 : 0;
        item["replyContent"] = i % 3 == 0 ? "感谢您的支持！" : "";
        items.append(item);
    }
    list["items"] = items;
    root["evaluateList"] = list;
    Json::StreamWriterBuilder writer;
    return Json::writeString(writer, root);
}

// A comments screen on the window holding rows evaluations. Its load timer
// never fires: the virtual clock moves only a frame while it is made.
ZJGoodsDetailCommentsViewController* makeComments(Scene& scene, int rows)
{
    ZJGoodsDetailCommentsViewController* comments = new ZJGoodsDetailCommentsViewController();
    comments->setGoodsId("1001");
    CAView* view = comments->getView();
    view->setFrame(DRect(0, 0, kWidth, kHeight));
    scene.window->addSubview(view);
    tick(scene);
    CAScheduler::unschedule(schedule_selector(ZJGoodsDetailCommentsViewController::onLoadTimer), comments);
    int status = 0;
    const std::string body = commentsReply(rows);
    comments->onCommentListReply(&status, body.c_str());
    return comments;
}

void BM_CommentsReload(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    ZJGoodsDetailCommentsViewController* kept = makeComments(s, static_cast<int>(state.range(0)));
    ZJGoodsDetailCommentsViewController* ten = makeComments(s, 10);
    CATableView* keptTable = kept->getCommentTable();
    CATableView* tenTable = ten->getCommentTable();
    double keptCpu = 0.0;
    double tenCpu = 0.0;
    for (auto _ : state)
    {
        double start = threadCpuMicros();
        keptTable->reloadData();
        keptCpu += threadCpuMicros() - start;

        state.PauseTiming();
        start = threadCpuMicros();
        tenTable->reloadData();
        tenCpu += threadCpuMicros() - start;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["kept_cpu_us"] = keptCpu / n;
    state.counters["ten_cpu_us"] = tenCpu / n;
    state.counters["ratio_cpu"] = tenCpu > 0.0 ? keptCpu / tenCpu : 0.0;
    state.counters["heights_measured"] =
        static_cast<double>(kept->getMeasuredRowCount() + ten->getMeasuredRowCount());

    kept->getView()->removeFromSuperview();
    ten->getView()->removeFromSuperview();
    tick(s);
    kept->release();
    ten->release();
}

BENCHMARK(BM_CommentsReload)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
