// Costs of the promotion lists on the headless surface (Mesa, software
// rasteriser), in a 640 x 1136 window, each beside a baseline in the same
// run:
//
//   BM_MembersFling    a frame (the table's update steps, the draw and
//                      glFinish) of the recommended members' table, 200
//                      member rows (ZJSalesRecMemberCell: avatar, nickname,
//                      level, time, contribution) flinging at 40 units a
//                      frame, alternated with a frame of the same table at
//                      rest. The avatars are the default avatar picture,
//                      already in the image cache. Counters: fling_ms and
//                      rest_ms per frame (wall time: the rasteriser has
//                      threads of its own), ratio (fling / rest) and
//                      frame_budget_ms (16.7); fling_cpu_ms and
//                      rest_cpu_ms, this thread's CPU per frame.
//   BM_HistoryReload   reloadData (with its first update) of the earnings
//                      history screen's table showing 500 records, each row
//                      as tall as its wrapped text (heights measured once,
//                      when the page came), alternated with the same table
//                      and cells at one fixed row height. Counters:
//                      text_cpu_us, fixed_cpu_us (this thread's CPU), ratio,
//                      and page_applied_cpu_us: showing the page once (the
//                      500 texts measured, the first reload).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CATableView.h"
#include "app/model/ZJMySalesData.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesRecMemberListViewController.h"
#include "app/sales/ZJSalesHistoryCell.h"
#include "app/sales/ZJSalesRecMemberCell.h"
#include "bench/FlingTable.h"
#include "bench/bench_support.h"

using namespace CAKit;
using BenchKit::FlingTable;
using BenchKit::threadCpuMicros;
using BenchKit::tick;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr float kFlingSpeed = 40.0f;
constexpr int kMembers = 200;
constexpr int kHistoryRows = 500;

double wallMicros()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The members' rows, made and filled as the members' screen makes them.
class MemberRows : public CATableViewDataSource
{
public:
    MemberRows()
    {
        for (int i = 0; i < kMembers; ++i)
        {
            ZJMySalesRecMember m;
            m.memberLv = i % 3 == 0 ? "金牌会员" : "普通会员";
            m.nickname = "会员 " + std::to_string(i);
            m.time = "2015-12-01 10:" + std::to_string(10 + i % 50);
            m.amount = std::to_string(i * 3) + ".50";
            members.push_back(m);
        }
    }
    CATableViewCell* cellForRow(CATableView* table, const DExtent& size, unsigned int, unsigned int row) override
    {
        ZJSalesRecMemberCell* cell = dynamic_cast<ZJSalesRecMemberCell*>(
            table->dequeueReusableCellWithIdentifier(ZJMySalesRecMemberListViewController::kCellIdentifier));
        if (cell == nullptr)
        {
            cell = ZJSalesRecMemberCell::create(ZJMySalesRecMemberListViewController::kCellIdentifier);
            cell->setFrame(DRect(0, 0, size.width, size.height));
            cell->initCell();
        }
        cell->setFrame(DRect(0, 0, size.width, size.height));
        cell->fillCell(members[row % members.size()]);
        return cell;
    }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override
    {
        return ZJMySalesRecMemberListViewController::kRowHeight;
    }
    unsigned int numberOfRows(CATableView*, unsigned int) override
    {
        return static_cast<unsigned int>(members.size());
    }

    std::vector<ZJMySalesRecMember> members;
};

// The history rows; heights from the wrapped text, or one fixed height.
class HistoryRows : public CATableViewDataSource
{
public:
    explicit HistoryRows(bool measured) : measured(measured)
    {
        for (int i = 0; i < kHistoryRows; ++i)
        {
            ZJMySalesHistory h;
            h.type = i % 2 == 0 ? "1" : "2";
            h.count = std::to_string(i) + ".50";
            h.time = "2015-12-01 10:00";
            h.content = i % 4 == 0 ? "推广订单收益：会员 " + std::to_string(i) + " 的订单已结算，收益计入账户，可兑换积分或提现"
                                   : "收益 " + std::to_string(i);
            rows.push_back(h);
        }
    }
    CATableViewCell* cellForRow(CATableView* table, const DExtent& size, unsigned int, unsigned int row) override
    {
        ZJSalesHistoryCell* cell = dynamic_cast<ZJSalesHistoryCell*>(
            table->dequeueReusableCellWithIdentifier(ZJMySalesHistoryListViewController::kCellIdentifier));
        if (cell == nullptr)
        {
            cell = ZJSalesHistoryCell::create(ZJMySalesHistoryListViewController::kCellIdentifier);
            cell->initCell();
        }
        cell->setFrame(DRect(0, 0, size.width, size.height));
        cell->fillCell(rows[row]);
        return cell;
    }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int row) override
    {
        return measured ? ZJMySalesHistoryListViewController::rowHeightFor(rows[row], kWidth) : 91u;
    }
    unsigned int numberOfRows(CATableView*, unsigned int) override { return static_cast<unsigned int>(rows.size()); }

    bool measured;
    std::vector<ZJMySalesHistory> rows;
};

using Scene = BenchKit::Scene;

Scene& scene()
{
    return BenchKit::plainScene(kWidth, kHeight);
}

void BM_MembersFling(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    MemberRows rows;
    FlingTable* table = FlingTable::create(DRect(0, 128, kWidth, kHeight - 128), kFlingSpeed);
    table->retain();
    table->setTableViewDataSource(&rows);
    table->setSeparatorHeight(1);
    s.window->addSubview(table);
    table->reloadData();
    // Every cell the fling needs made and every picture loaded.
    for (int i = 0; i < 60; ++i)
    {
        table->keepFlinging();
        tick(s);
    }

    double flingWall = 0.0;
    double restWall = 0.0;
    double flingCpu = 0.0;
    double restCpu = 0.0;
    for (auto _ : state)
    {
        table->keepFlinging();
        double t0 = wallMicros();
        double c0 = threadCpuMicros();
        tick(s);
        glFinish();
        flingCpu += threadCpuMicros() - c0;
        flingWall += wallMicros() - t0;

        // The same table at rest: a frame drawing it without moving.
        table->stopDeceleration();
        s.app->requestRedraw();
        t0 = wallMicros();
        c0 = threadCpuMicros();
        tick(s);
        glFinish();
        restCpu += threadCpuMicros() - c0;
        restWall += wallMicros() - t0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fling_ms"] = flingWall / n / 1000.0;
    state.counters["rest_ms"] = restWall / n / 1000.0;
    state.counters["ratio"] = restWall > 0.0 ? flingWall / restWall : 0.0;
    state.counters["frame_budget_ms"] = 16.667;
    state.counters["fling_cpu_ms"] = flingCpu / n / 1000.0;
    state.counters["rest_cpu_ms"] = restCpu / n / 1000.0;

    table->setTableViewDataSource(nullptr);
    table->removeFromSuperview();
    table->release();
    tick(s);
}
BENCHMARK(BM_MembersFling)->Unit(benchmark::kMillisecond);

void BM_HistoryReload(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready)
    {
        state.SkipWithError(s.error);
        return;
    }
    // The screen itself, showing one page of 500 records.
    HistoryRows fixed(false);
    ZJMySalesHistoryListViewController* screen = new ZJMySalesHistoryListViewController();
    s.window->addSubview(screen->getView());
    ZJMySalesHistoryList page;
    page.errorCode = "y";
    page.pageInfo.pageNo = 1;
    page.shopJfList = HistoryRows(true).rows;
    const double a0 = threadCpuMicros();
    screen->applyHistoryPage(page);
    const double applyCpu = threadCpuMicros() - a0;
    CATableView* table = screen->getTableView();

    double textCpu = 0.0;
    double fixedCpu = 0.0;
    for (auto _ : state)
    {
        table->setTableViewDataSource(screen);
        double c0 = threadCpuMicros();
        table->reloadData();
        table->update(1.0f / 60.0f);
        textCpu += threadCpuMicros() - c0;

        table->setTableViewDataSource(&fixed);
        c0 = threadCpuMicros();
        table->reloadData();
        table->update(1.0f / 60.0f);
        fixedCpu += threadCpuMicros() - c0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["text_cpu_us"] = textCpu / n;
    state.counters["fixed_cpu_us"] = fixedCpu / n;
    state.counters["ratio"] = fixedCpu > 0.0 ? textCpu / fixedCpu : 0.0;
    state.counters["page_applied_cpu_us"] = applyCpu;

    table->setTableViewDataSource(screen);
    screen->getView()->removeFromSuperview();
    screen->release();
    tick(s);
}
BENCHMARK(BM_HistoryReload)->Unit(benchmark::kMicrosecond);

} // namespace
