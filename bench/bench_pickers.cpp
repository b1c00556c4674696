// Picker costs on the headless surface (Mesa, software rasteriser), in a
// 640 x 1136 window with a date picker of 640 x 400 units in its date mode
// (year, month and day wheels of five rows 80 units tall; screen scale 2):
//
//   BM_IdleFrame      one drawn frame of the picker at rest, alternated with
//                     the baseline: the same frame with the picker's own
//                     step (row fading, snapping checks) left out, so only
//                     its wheels are drawn. Counters: picker_cpu_us and
//                     plain_cpu_us per frame (this thread's CPU) and
//                     ratio_cpu (picker / plain).
//   BM_SetDate        setDate, which rebuilds the three wheels and turns
//                     them to the date, alternated with the baseline: three
//                     tables of the same size made and loaded with the same
//                     rows (3 x 131, 3 x 12 and 3 x 31 of them, label cells
//                     titled as the picker titles them), without a picker.
//                     Both are drawn between rounds, so both let go of
//                     labels that have made their text images. Counters as
//                     above.
//
// Every drawn frame ends with glFinish; the CPU time is this thread's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CADatePickerView.h"
#include "CAKit/widgets/CATableView.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::threadCpuMicros;
using BenchKit::tick;

namespace {

constexpr int kWidth = 640; // units, one pixel each at screen scale 2
constexpr int kHeight = 1136;
const DRect kPickerFrame(0, 100, 640, 400);
// Where the baseline's tables stand, beside the picker on the screen.
const DRect kPlainFrame(0, 600, 640, 400);

using Scene = BenchKit::Scene;

Scene& scene()
{
    return BenchKit::plainScene(kWidth, kHeight);
}

CADatePickerView* showDatePicker(Scene& s)
{
    CADatePickerView* picker = CADatePickerView::create(kPickerFrame, CADatePickerView::ModeDate);
    picker->retain();
    picker->setDate(2012, 6, 15, false);
    s.window->addSubview(picker);
    for (int i = 0; i < 30; ++i)
    {
        tick(s);
    }
    return picker;
}

void BM_IdleFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    CADatePickerView* datePicker = showDatePicker(s);
    CAPickerView* picker = datePicker->getPickerView();

    double pickerCpu = 0.0;
    double plainCpu = 0.0;
    for (auto _ : state)
    {
        s.app->requestRedraw();
        double c0 = threadCpuMicros();
        tick(s);
        glFinish();
        pickerCpu += threadCpuMicros() - c0;

        // Without a data source the picker only draws its wheels.
        picker->setDataSource(nullptr);
        s.app->requestRedraw();
        c0 = threadCpuMicros();
        tick(s);
        glFinish();
        plainCpu += threadCpuMicros() - c0;
        picker->setDataSource(datePicker);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["picker_cpu_us"] = pickerCpu / n;
    state.counters["plain_cpu_us"] = plainCpu / n;
    state.counters["ratio_cpu"] = plainCpu > 0.0 ? pickerCpu / plainCpu : 0.0;

    datePicker->removeFromSuperview();
    datePicker->release();
    tick(s);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// Label rows as the date wheels have them, three copies of each.
class PlainWheelRows : public CATableViewDataSource
{
public:
    PlainWheelRows(unsigned int rows, const char* format, int first) : m_uRows(rows), m_pFormat(format), m_nFirst(first)
    {
    }

    CATableViewCell* cellForRow(CATableView* table, const DExtent& size, unsigned int, unsigned int row) override
    {
        CATableViewCell* cell = table->dequeueReusableCellWithIdentifier("plain");
        if (cell != nullptr)
        {
            cell->removeSubviewByTag(100);
        }
        else
        {
            cell = CATableViewCell::create("plain");
            cell->setBackgroundView(nullptr);
        }
        char title[64];
        std::snprintf(title, sizeof(title), m_pFormat, m_nFirst + static_cast<int>(row % m_uRows));
        CALabel* label = CALabel::createWithFrame(DRect(0, 0, size.width, size.height));
        label->setText(title);
        label->setFontSize(30);
        label->setTextAlignment(CATextAlignmentCenter);
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        label->setTag(100);
        cell->addSubview(label);
        return cell;
    }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override { return 80; }
    unsigned int numberOfRows(CATableView*, unsigned int) override { return 3 * m_uRows; }

private:
    unsigned int m_uRows;
    const char* m_pFormat;
    int m_nFirst;
};

void BM_SetDate(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    CADatePickerView* datePicker = showDatePicker(s);
    PlainWheelRows years(131, "%d年", 1900);
    PlainWheelRows months(12, "%d月", 1);
    PlainWheelRows days(31, "%d日", 1);
    CATableViewDataSource* sources[] = {&years, &months, &days};
    CAView* plainHost = CAView::createWithFrame(kPlainFrame);
    plainHost->retain();
    s.window->addSubview(plainHost);
    const float width = kPickerFrame.size.width / 3.0f;

    double pickerCpu = 0.0;
    double plainCpu = 0.0;
    int flip = 0;
    for (auto _ : state)
    {
        flip ^= 1;
        double c0 = threadCpuMicros();
        datePicker->setDate(flip ? 1999 : 2012, flip ? 3 : 8, flip ? 31 : 15, false);
        pickerCpu += threadCpuMicros() - c0;

        c0 = threadCpuMicros();
        plainHost->removeAllSubviews();
        for (int c = 0; c < 3; ++c)
        {
            CATableView* table = CATableView::createWithFrame(DRect(width * c, 0, width, 400));
            table->setTableViewDataSource(sources[c]);
            table->setSeparatorHeight(0);
            table->setShowsScrollIndicators(false);
            plainHost->addSubview(table);
            table->setContentOffset(DPoint(0, 80.0f * (flip ? 100 : 120)), false);
            table->reloadData();
            table->stopDeceleration();
        }
        plainCpu += threadCpuMicros() - c0;
        // Both are drawn (their labels make their text images) and the
        // autorelease pool goes between rounds.
        s.app->requestRedraw();
        tick(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["picker_cpu_us"] = pickerCpu / n;
    state.counters["plain_cpu_us"] = plainCpu / n;
    state.counters["ratio_cpu"] = plainCpu > 0.0 ? pickerCpu / plainCpu : 0.0;

    for (CAView* view : plainHost->getSubviews())
    {
        static_cast<CATableView*>(view)->setTableViewDataSource(nullptr);
    }
    plainHost->removeFromSuperview();
    plainHost->release();
    datePicker->removeFromSuperview();
    datePicker->release();
    tick(s);
}
BENCHMARK(BM_SetDate)->Unit(benchmark::kMicrosecond);

} // namespace
