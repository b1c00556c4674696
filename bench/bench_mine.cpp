// Member-centre costs on the headless surface (Mesa, software rasteriser),
// 640 x 1136 window, screen scale 2:
//
//   BM_SettingsCacheRow   the settings page's row 0 ("清除缓存": the size of
//                         the picture folder, measured every time the row
//                         loads) over a folder of 5,000 files, alternated
//                         with the baseline: a plain walk of the same folder
//                         (readdir and lstat, summing the sizes). Counters:
//                         row_cpu_us, walk_cpu_us, ratio_cpu (row / walk).
//   BM_PointsReload       the points page's table reloaded with 500 history
//                         rows (reloadData and its first update), alternated
//                         with the baseline: the same table, cells and
//                         header at a fixed row height. Counters:
//                         page_cpu_us, fixed_cpu_us, ratio_cpu, and
//                         measure_cpu_us, what measuring the 500 rows' text
//                         once costs (done when the rows arrive).
//
// The CPU time is this thread's.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATableView.h"
#include "app/mine/ZJMoreViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::threadCpuMicros;
using BenchKit::tick;
using BenchKit::useSourceBundle;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kFolderFiles = 5000;
constexpr int kPointsRows = 500;

using Scene = BenchKit::Scene;

bool setUpScene(Scene& scene)
{
    useSourceBundle();
    // A writable folder of the program's own: the picture folder is made in it.
    if (BenchKit::useOwnWritableFolder("zj-bench-mine").empty())
    {
        scene.error = "no temporary folder";
        return false;
    }
    scene.ready = BenchKit::startScene(scene, kWidth, kHeight);
    return scene.ready;
}

Scene& scene()
{
    return BenchKit::sceneOnce<Scene, setUpScene>();
}

// Shows a screen as the root of a navigation controller at the window's
// root; the controller is retained until the benchmark lets it go.
CANavigationController* show(Scene& s, CAViewController* screen)
{
    CANavigationController* navigation = new CANavigationController();
    navigation->initWithRootViewController(screen);
    navigation->setNavigationBarHidden(true, false);
    s.window->setRootViewController(navigation);
    for (int i = 0; i < 4; ++i)
    {
        tick(s);
    }
    return navigation;
}

void hide(Scene& s, CANavigationController* navigation)
{
    s.window->setRootViewController(nullptr);
    navigation->release();
    tick(s);
}

// The folder's sizes summed the plain way: readdir and lstat, into
// subfolders.
std::int64_t plainWalk(const std::string& folder)
{
    std::int64_t total = 0;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
    {
        return 0;
    }
    const int fd = dirfd(listing);
    while (struct dirent* entry = readdir(listing))
    {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
        {
            continue;
        }
        struct stat info;
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            continue;
        }
        if (S_ISDIR(info.st_mode))
        {
            total += plainWalk(folder + name + "/");
        }
        else if (S_ISREG(info.st_mode))
        {
            total += static_cast<std::int64_t>(info.st_size);
        }
    }
    closedir(listing);
    return total;
}

void makePictureFolder(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string bytes(2048, 'p');
    for (int i = 0; i < kFolderFiles; ++i)
    {
        // Named like the picture cache's files: a 32-digit hex key.
        char name[40];
        std::snprintf(name, sizeof(name), "%032x", static_cast<unsigned int>(i * 2654435761u));
        std::ofstream(folder + name, std::ios::binary) << bytes;
    }
}

void BM_SettingsCacheRow(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    const std::string folder = ZJMoreViewController::imageFolder();
    makePictureFolder(folder);
    ZJMoreViewController* page = new ZJMoreViewController();
    CANavigationController* navigation = show(s, page);
    CATableView* table = page->getTableView();
    CATableViewDataSource* rows = table->getTableViewDataSource();
    const DExtent cellSize(kWidth, 90);

    double rowCpu = 0.0;
    double walkCpu = 0.0;
    for (auto _ : state)
    {
        double c0 = threadCpuMicros();
        CATableViewCell* cell = rows->cellForRow(table, cellSize, 0, 0);
        benchmark::DoNotOptimize(cell);
        rowCpu += threadCpuMicros() - c0;

        c0 = threadCpuMicros();
        benchmark::DoNotOptimize(plainWalk(folder));
        walkCpu += threadCpuMicros() - c0;
        // The cells made here go with the frame's pool.
        tick(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["row_cpu_us"] = rowCpu / n;
    state.counters["walk_cpu_us"] = walkCpu / n;
    state.counters["ratio_cpu"] = walkCpu > 0.0 ? rowCpu / walkCpu : 0.0;

    hide(s, navigation);
    page->release();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsCacheRow)->Unit(benchmark::kMicrosecond);

// The points page's rows, cells and header at one fixed row height.
class FixedHeightRows : public CATableViewDataSource
{
public:
    explicit FixedHeightRows(CATableViewDataSource* page) : m_pPage(page) {}

    CATableViewCell* cellForRow(CATableView* table, const DExtent& size, unsigned int section,
                                unsigned int row) override
    {
        return m_pPage->cellForRow(table, size, section, row);
    }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override { return 101; }
    unsigned int numberOfRows(CATableView* table, unsigned int section) override
    {
        return m_pPage->numberOfRows(table, section);
    }
    CAView* headerViewForSection(CATableView* table, const DExtent& size, unsigned int section) override
    {
        return m_pPage->headerViewForSection(table, size, section);
    }
    unsigned int headerHeightForSection(CATableView* table, unsigned int section) override
    {
        return m_pPage->headerHeightForSection(table, section);
    }

private:
    CATableViewDataSource* m_pPage;
};

std::string pointsReply(int rows)
{
    std::string text = R"({"errorCode":"y","errorText":"","jfcount":1500,"jfList":[)";
    for (int i = 0; i < rows; ++i)
    {
        text += i > 0 ? "," : "";
        text += R"({"count":")" + std::string(i % 3 == 0 ? "+" : "-") + std::to_string(i) +
                R"(","content":"第 )" + std::to_string(i) + R"( 条 每日签到奖励与订单抵扣的说明文字","createTime":"2015-12-12 09:00:00"})";
    }
    text += R"(],"pageInfo":{"pageNo":1,"hasNext":false,"nextPage":2,"pageSize":10}})";
    return text;
}

void BM_PointsReload(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    ZJMyPointsViewController* page = new ZJMyPointsViewController();
    CANavigationController* navigation = show(s, page);
    int status = 0;
    const std::string body = pointsReply(kPointsRows);
    page->onPointsListReply(&status, body.c_str());
    if (page->getPointsList().jfList.size() != static_cast<std::size_t>(kPointsRows))
    {
        state.SkipWithError("the rows did not arrive");
        hide(s, navigation);
        page->release();
        return;
    }
    CATableView* table = page->getTableView();
    FixedHeightRows fixedRows(table->getTableViewDataSource());
    CATableView* fixed = CATableView::createWithFrame(table->getFrame());
    fixed->retain();
    fixed->setTableViewDataSource(&fixedRows);
    fixed->setSeparatorHeight(1);
    page->getView()->addSubview(fixed);
    fixed->setVisible(false);

    double pageCpu = 0.0;
    double fixedCpu = 0.0;
    for (auto _ : state)
    {
        double c0 = threadCpuMicros();
        table->reloadData();
        table->update(1.0f / 60.0f);
        pageCpu += threadCpuMicros() - c0;

        c0 = threadCpuMicros();
        fixed->reloadData();
        fixed->update(1.0f / 60.0f);
        fixedCpu += threadCpuMicros() - c0;
        tick(s);
    }
    double c0 = threadCpuMicros();
    for (const ZJMyPointsDetailData& row : page->getPointsList().jfList)
    {
        benchmark::DoNotOptimize(ZJMyPointsViewController::rowHeightFor(row.content, kWidth));
    }
    const double measureCpu = threadCpuMicros() - c0;

    const double n = static_cast<double>(state.iterations());
    state.counters["page_cpu_us"] = pageCpu / n;
    state.counters["fixed_cpu_us"] = fixedCpu / n;
    state.counters["ratio_cpu"] = fixedCpu > 0.0 ? pageCpu / fixedCpu : 0.0;
    state.counters["measure_cpu_us"] = measureCpu;

    fixed->setTableViewDataSource(nullptr);
    fixed->removeFromSuperview();
    fixed->release();
    hide(s, navigation);
    page->release();
}
BENCHMARK(BM_PointsReload)->Unit(benchmark::kMicrosecond);

} // namespace
