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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/widgets/CADatePickerView.h"
#include "CAKit/widgets/CATableView.h"

using namespace CAKit;

namespace {

constexpr int kWidth = 640; // units, one pixel each at screen scale 2
constexpr int kHeight = 1136;
const DRect kPickerFrame(0, 100, 640, 400);
// Where the baseline's tables stand, beside the picker on the screen.
const DRect kPlainFrame(0, 600, 640, 400);
constexpr std::int64_t kTickMicros = 16667;

std::int64_t s_nowMicros = 1000000;

int virtualTimeOfDay(struct timeval* now)
{
    now->tv_sec = static_cast<time_t>(s_nowMicros / 1000000);
    now->tv_usec = static_cast<suseconds_t>(s_nowMicros % 1000000);
    return 0;
}

double threadCpuMicros()
{
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

class BenchGLView : public CAGLViewHost
{
public:
    explicit BenchGLView(CAHeadlessSurface* surface) : m_pSurface(surface) {}
    DExtent getDesignSize() override { return DExtent(kWidth, kHeight); }
    void applyViewport(float x, float y, float w, float h) override
    {
        glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    }
    void checkContext() override
    {
        if (!m_pSurface->isCurrent())
        {
            m_pSurface->makeCurrent();
        }
    }
    void swapBuffers() override { m_pSurface->present(); }
    void end() override {}

private:
    CAHeadlessSurface* m_pSurface;
};

class BenchHost : public CAApplicationHost
{
public:
    void setAnimationInterval(double) override {}
    void setStatusBarStyle(int) override {}
};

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
    scene.view = new BenchGLView(scene.surface);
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
