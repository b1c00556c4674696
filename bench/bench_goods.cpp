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

#include <string>

#include <json/value.h>
#include <json/writer.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CATableView.h"
#include "app/goods/ZJGoodsDetailCommentsViewController.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::threadCpuMicros;
using BenchKit::tick;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

using Scene = BenchKit::Scene;

// The rows draw the avatar picture from the source bundle, as in the app.
Scene& scene()
{
    return BenchKit::plainScene(kWidth, kHeight);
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
