// The order list's frame cost on the headless surface (Mesa, software
// rasteriser), 640 x 1136 units at screen scale 2: the real order list
// screen holding 100 orders of 3 goods lines each (rows 880 units high), its
// 300 pictures (30 different ones, 150 x 150 JPEG) already in the picture
// cache.
//
//   BM_OrderListFling   one frame while the list flings at 40 units a frame
//                       (the content offset moved a step, the table's
//                       recycling and loading of rows, the draw), alternated
//                       with the baseline: a frame of the same list at rest
//                       asked to draw again. Counters: fling_ms and rest_ms
//                       (wall time per frame, glFinish included), their
//                       ratio, fling_cpu_us and rest_cpu_us (this thread's
//                       CPU), cpu_ratio, and cpu_within_frame (1 when a
//                       flinging frame's CPU fits in 16.7 ms).
//
// Mesa's software rasteriser draws on threads of its own: the wall times
// hold its work (the same for any full frame, at rest or not), the CPU
// times only the app's. LP_NUM_THREADS=0 moves the rasterising into this
// thread and so into the CPU times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATableView.h"
#include "app/common/ZJRequestType.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::goodsJpeg;
using BenchKit::threadCpuMicros;
using BenchKit::tick;
using BenchKit::useSourceBundle;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kOrders = 100;
constexpr int kLines = 3;
constexpr int kPictures = 30;
constexpr int kPictureSide = 150;
constexpr float kFlingSpeed = 40.0f;

std::string picturePath(int index)
{
    return "/upload/goods/" + std::to_string(index) + "_m.jpg";
}

// 100 orders of 3 lines, as request 53 answers them.
std::string ordersReply()
{
    std::string text = R"({"errorCode":"y","errorText":"","pageInfo":{"pageNo":1,"hasNext":false,"nextPage":1},"orderList":[)";
    for (int o = 0; o < kOrders; ++o)
    {
        text += o > 0 ? "," : "";
        text += R"({"orderId":)" + std::to_string(1000 + o) + R"(,"orderNum":"2015121200)" + std::to_string(1000 + o) +
                R"(","status":)" + std::to_string(o % 6 + 1) +
                R"(,"createTime":"2015-12-12 10:20:30","tradeAmount":199,"sumNum":3,"finalMoney":189.5,"orderItems":[)";
        for (int l = 0; l < kLines; ++l)
        {
            const int picture = (o * kLines + l) % kPictures;
            text += l > 0 ? "," : "";
            text += R"({"goodsId":)" + std::to_string(100 + picture) + R"(,"productId":1,"itemId":)" +
                    std::to_string(o * kLines + l) + R"(,"goodsName":"婴儿纸尿裤 L码 超薄透气 )" + std::to_string(l) +
                    R"(","middlePic":")" + picturePath(picture) + R"(","nums":)" + std::to_string(l + 1) +
                    R"(,"price":99.5})";
        }
        text += "]}";
    }
    return text + "]}";
}

struct Scene : BenchKit::Scene {
    CANavigationController* navigation = nullptr;
    ZJMyOrderListViewController* list = nullptr;
};

// The pictures in the picture cache's folder, as a former download left
// them; no server answers (a closed port).
bool writePictures()
{
    const std::string writable = (std::filesystem::temp_directory_path() / "zj_bench_order").string() + "/";
    std::error_code ignored;
    std::filesystem::remove_all(writable, ignored);
    setenv("ZJ_WRITABLE_DIR", writable.c_str(), 1);
    setenv("ZJ_SERVER_BASE", "http://127.0.0.1:9/", 1);
    std::filesystem::create_directories(CommonHttpManager::imageFolder(), ignored);
    for (int i = 0; i < kPictures; ++i)
    {
        std::ofstream out(CommonHttpManager::imagePath(getServerBaseUrl() + picturePath(i)), std::ios::binary);
        out << goodsJpeg(kPictureSide, i);
        if (!out)
        {
            return false;
        }
    }
    return true;
}

// Every picture view under root shows its picture.
bool picturesShown(CAView* root)
{
    if (CommonUrlImageView* picture = dynamic_cast<CommonUrlImageView*>(root))
    {
        if (picture->getPlaceholder() != nullptr && picture->getPlaceholder()->isVisible())
        {
            return false;
        }
    }
    for (CAView* child : root->CAView::getSubviews())
    {
        if (!picturesShown(child))
        {
            return false;
        }
    }
    return true;
}

// The list at the offset, its rows' pictures at hand (loaded from the
// disk on their first use).
void showAt(Scene& scene, float offset)
{
    CATableView* table = scene.list->getTableView();
    table->setContentOffset(DPoint(0, offset), false);
    for (int i = 0; i < 600; ++i)
    {
        tick(scene);
        if (CAImageCache::getInstance()->getPendingCount() == 0 && picturesShown(table))
        {
            return;
        }
    }
}

bool setUpScene(Scene& scene)
{
    useSourceBundle();
    if (!writePictures())
    {
        scene.error = "cannot write the pictures";
        return false;
    }
    CAViewController* root = new CAViewController();
    scene.navigation = new CANavigationController();
    scene.navigation->initWithRootViewController(root);
    scene.navigation->setNavigationBarHidden(true, false);
    root->release();
    if (!BenchKit::startScene(scene, kWidth, kHeight, scene.navigation))
    {
        return false;
    }

    // Nobody is signed in: the list's own load only says so, and its toast
    // is gone before the frames are timed.
    scene.list = new ZJMyOrderListViewController();
    scene.navigation->pushViewController(scene.list, false);
    for (int i = 0; i < 120; ++i)
    {
        tick(scene);
    }
    const std::string reply = ordersReply();
    int status = 0;
    scene.list->onOrderListReply(&status, reply.c_str());
    if (scene.list->getOrderListData().orderList.size() != static_cast<std::size_t>(kOrders))
    {
        scene.error = "the orders did not parse";
        return false;
    }
    // One pass over the whole list: every picture decoded and cached.
    CATableView* table = scene.list->getTableView();
    const float end = table->getScrollContentSize().height - table->getContentSize().height;
    for (float y = 0.0f; y <= end; y += 400.0f)
    {
        showAt(scene, y);
    }
    showAt(scene, 0.0f);
    scene.ready = true;
    return true;
}

Scene& scene()
{
    return BenchKit::sceneOnce<Scene, setUpScene>();
}

void BM_OrderListFling(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    CATableView* table = s.list->getTableView();
    const float end = table->getScrollContentSize().height - table->getContentSize().height;
    float offset = table->getContentOffset().y;
    float direction = 1.0f;

    double flingWall = 0.0;
    double restWall = 0.0;
    double flingCpu = 0.0;
    double restCpu = 0.0;
    for (auto _ : state)
    {
        // The flinging frame.
        offset += direction * kFlingSpeed;
        if (offset > end || offset < 0.0f)
        {
            direction = -direction;
            offset += 2.0f * direction * kFlingSpeed;
        }
        auto w0 = std::chrono::steady_clock::now();
        double c0 = threadCpuMicros();
        table->setContentOffset(DPoint(0, offset), false);
        tick(s);
        glFinish();
        flingCpu += threadCpuMicros() - c0;
        flingWall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();

        // The same list at rest, drawn again.
        w0 = std::chrono::steady_clock::now();
        c0 = threadCpuMicros();
        s.app->requestRedraw();
        tick(s);
        glFinish();
        restCpu += threadCpuMicros() - c0;
        restWall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fling_ms"] = flingWall / n;
    state.counters["rest_ms"] = restWall / n;
    state.counters["ratio"] = restWall > 0.0 ? flingWall / restWall : 0.0;
    state.counters["fling_cpu_us"] = flingCpu / n;
    state.counters["rest_cpu_us"] = restCpu / n;
    state.counters["cpu_ratio"] = restCpu > 0.0 ? flingCpu / restCpu : 0.0;
    state.counters["cpu_within_frame"] = flingCpu / n <= 16667.0 ? 1.0 : 0.0;
}
BENCHMARK(BM_OrderListFling)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

} // namespace
