// Table costs on the headless surface (Mesa, software rasteriser), in a
// 640 x 1136 window with a table over all of it, rows 88 units tall with a
// separator of 1 (screen scale 2):
//
//   BM_FlingFrame/<rows>  one frame (the table's update steps and the draw)
//                         while a table of <rows> rows flings at 40 units a
//                         frame, alternated with the baseline: a frame
//                         drawing the same cells (cell, content and
//                         background views and a separator each, as many as
//                         the table shows) as plain views in a clipping view
//                         moving the same way, without a table. Counters:
//                         table_cpu_us and plain_cpu_us per frame (this
//                         thread's CPU), ratio_cpu (table / plain), and the
//                         cells the data source made: cells_made_fling during
//                         the table's life (its first reload included),
//                         cells_made_pass for a fresh table taken through
//                         from top to bottom in steps of 128 units (the
//                         largest inertia step), beside load_area_rows (the
//                         rows a load area can meet at once).
//   BM_Reload/<rows>      reloadData of <rows> rows with its first update,
//                         alternated with the baseline: a plain loop asking
//                         the same data source for every count and height and
//                         building the same row and separator rectangles.
//                         Counters: table_cpu_us, plain_cpu_us, ratio_cpu.
//
// Every drawn frame ends with glFinish; the CPU time is this thread's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CATableView.h"
#include "bench/FlingTable.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::FlingTable;
using BenchKit::threadCpuMicros;
using BenchKit::tick;

namespace {

constexpr int kWidth = 640; // units, one pixel each at screen scale 2
constexpr int kHeight = 1136;
constexpr unsigned int kRowHeight = 88;
constexpr unsigned int kRowStep = kRowHeight + 1; // with its separator
constexpr float kFlingSpeed = 40.0f;              // units a frame
constexpr float kPassStep = 128.0f;

// Rows of one height, cells of one identifier; counts the cells it makes.
class BenchRows : public CATableViewDataSource
{
public:
    explicit BenchRows(unsigned int rows) : rows(rows) {}

    CATableViewCell* cellForRow(CATableView* table, const DExtent&, unsigned int, unsigned int) override
    {
        CATableViewCell* cell = table->dequeueReusableCellWithIdentifier("row");
        if (cell == nullptr)
        {
            cell = CATableViewCell::create("row");
            ++made;
        }
        return cell;
    }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override { return kRowHeight; }
    unsigned int numberOfRows(CATableView*, unsigned int) override { return rows; }

    unsigned int rows;
    int made = 0;
};

// The same cells as plain views in a clipping view, moved the same way.
struct PlainRows {
    CAView* clip = nullptr;
    CAView* content = nullptr;
    float phase = 0.0f;
    unsigned long cells = 0;

    void build(CAView* parent, unsigned long count)
    {
        cells = count;
        clip = CAView::createWithFrame(DRect(0, 0, kWidth, kHeight));
        clip->setDisplayOutsideBounds(false);
        content = CAView::createWithFrame(DRect(0, 0, kWidth, static_cast<float>(kRowStep * count)));
        content->setColor(makeColorRGBA8(255, 255, 255, 0));
        clip->addSubview(content);
        for (unsigned long i = 0; i < count; ++i)
        {
            const float y = static_cast<float>(i * kRowStep);
            CAView* cell = CAView::createWithFrame(DRect(0, y, kWidth, kRowHeight));
            cell->setColor(makeColorRGBA8(255, 255, 255, 0));
            cell->setDisplayOutsideBounds(false);
            CAView* inner = CAView::createWithFrame(DRect(0, 0, kWidth, kRowHeight));
            inner->setColor(makeColorRGBA8(255, 255, 255, 0));
            inner->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, kWidth, kRowHeight),
                                                              makeColorRGBA8(255, 255, 255, 255)));
            cell->addSubview(inner);
            content->addSubview(cell);
            content->insertSubview(
                CAView::createWithFrameAndColor(DRect(0, y + kRowHeight, kWidth, 1), makeColorRGBA8(166, 166, 166, 255)),
                1);
        }
        parent->addSubview(clip);
    }

    void step()
    {
        phase = std::fmod(phase + kFlingSpeed, static_cast<float>(kRowStep));
        content->setFrameOrigin(DPoint(0, -phase));
    }
};

using Scene = BenchKit::Scene;

// The scroll indicators draw their image from the source bundle, as in
// the app.
Scene& scene()
{
    return BenchKit::plainScene(kWidth, kHeight);
}

// Rows a load area (the view's height and 10 % above and below) can meet
// at once.
double loadAreaRows()
{
    return std::ceil(1.2 * kHeight / kRowStep) + 1.0;
}

void BM_FlingFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    BenchRows rows(static_cast<unsigned int>(state.range(0)));
    FlingTable* table = FlingTable::create(DRect(0, 0, kWidth, kHeight), kFlingSpeed);
    table->retain();
    table->setTableViewDataSource(&rows);
    s.window->addSubview(table);
    table->reloadData();
    for (int i = 0; i < 3; ++i)
    {
        table->keepFlinging();
        tick(s);
    }
    PlainRows plain;
    plain.build(s.window, table->shownCells());
    plain.clip->setVisible(false);
    CAScheduler* scheduler = CAScheduler::getScheduler();

    double tableCpu = 0.0;
    double plainCpu = 0.0;
    for (auto _ : state)
    {
        // The table's frame.
        table->keepFlinging();
        double c0 = threadCpuMicros();
        tick(s);
        glFinish();
        tableCpu += threadCpuMicros() - c0;

        // The plain frame: the table neither moves nor draws meanwhile.
        scheduler->pauseTarget(table);
        table->setVisible(false);
        plain.clip->setVisible(true);
        c0 = threadCpuMicros();
        plain.step();
        tick(s);
        glFinish();
        plainCpu += threadCpuMicros() - c0;
        plain.clip->setVisible(false);
        table->setVisible(true);
        scheduler->resumeTarget(table);
    }

    // A fresh table taken through from top to bottom in the largest
    // inertia steps, without drawing.
    BenchRows passRows(rows.rows);
    CATableView* pass = CATableView::createWithFrame(DRect(0, 0, kWidth, kHeight));
    pass->setTableViewDataSource(&passRows);
    pass->setVisible(false);
    s.window->addSubview(pass);
    pass->reloadData();
    const float end = pass->getScrollContentSize().height - kHeight;
    for (float y = 0.0f; y <= end; y += kPassStep)
    {
        pass->setContentOffset(DPoint(0, y), false);
    }
    pass->setTableViewDataSource(nullptr);
    pass->stopDeceleration();
    pass->removeFromSuperview();

    const double n = static_cast<double>(state.iterations());
    state.counters["table_cpu_us"] = tableCpu / n;
    state.counters["plain_cpu_us"] = plainCpu / n;
    state.counters["ratio_cpu"] = plainCpu > 0.0 ? tableCpu / plainCpu : 0.0;
    state.counters["cells_shown"] = static_cast<double>(plain.cells);
    state.counters["cells_made_fling"] = rows.made;
    state.counters["cells_made_pass"] = passRows.made;
    state.counters["load_area_rows"] = loadAreaRows();

    table->setTableViewDataSource(nullptr);
    table->removeFromSuperview();
    table->release();
    plain.clip->removeFromSuperview();
    tick(s);
}
BENCHMARK(BM_FlingFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline of a reload: every count and height asked, the rectangles
// built, nothing else.
void plainReload(CATableViewDataSource& source, CATableView* table, std::vector<DRect>& rowRects,
                 std::vector<DRect>& lineRects)
{
    const unsigned int sections = source.numberOfSections(table);
    std::vector<unsigned int> counts(sections);
    std::vector<unsigned int> headers(sections);
    std::vector<unsigned int> footers(sections);
    for (unsigned int s = 0; s < sections; ++s)
    {
        counts[s] = source.numberOfRows(table, s);
    }
    for (unsigned int s = 0; s < sections; ++s)
    {
        headers[s] = source.headerHeightForSection(table, s);
    }
    for (unsigned int s = 0; s < sections; ++s)
    {
        footers[s] = source.footerHeightForSection(table, s);
    }
    rowRects.clear();
    lineRects.clear();
    double y = 0.0;
    for (unsigned int s = 0; s < sections; ++s)
    {
        y += headers[s];
        for (unsigned int r = 0; r < counts[s]; ++r)
        {
            const unsigned int h = source.heightForRow(table, s, r);
            rowRects.push_back(DRect(0.0f, static_cast<float>(y), kWidth, static_cast<float>(h)));
            y += h;
            lineRects.push_back(DRect(0.0f, static_cast<float>(y), kWidth, 1.0f));
            y += 1.0;
        }
        y += footers[s];
    }
}

void BM_Reload(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    BenchRows rows(static_cast<unsigned int>(state.range(0)));
    CATableView* table = CATableView::createWithFrame(DRect(0, 0, kWidth, kHeight));
    table->retain();
    table->setTableViewDataSource(&rows);
    s.window->addSubview(table);
    table->reloadData();
    std::vector<DRect> rowRects;
    std::vector<DRect> lineRects;
    plainReload(rows, table, rowRects, lineRects);

    double tableCpu = 0.0;
    double plainCpu = 0.0;
    for (auto _ : state)
    {
        double c0 = threadCpuMicros();
        table->reloadData();
        table->update(1.0f / 60.0f);
        tableCpu += threadCpuMicros() - c0;

        c0 = threadCpuMicros();
        plainReload(rows, table, rowRects, lineRects);
        benchmark::DoNotOptimize(rowRects.data());
        benchmark::DoNotOptimize(lineRects.data());
        plainCpu += threadCpuMicros() - c0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["table_cpu_us"] = tableCpu / n;
    state.counters["plain_cpu_us"] = plainCpu / n;
    state.counters["ratio_cpu"] = plainCpu > 0.0 ? tableCpu / plainCpu : 0.0;

    table->setTableViewDataSource(nullptr);
    table->stopDeceleration();
    table->removeFromSuperview();
    table->release();
    tick(s);
}
BENCHMARK(BM_Reload)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
