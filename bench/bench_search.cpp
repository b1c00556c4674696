// The search screen's paged result list: handling a goods reply up to the
// next drawn frame, headless, in the app as it starts.
//
//   BM_SearchReplyPage1    a first page of 10 rows replacing 10 kept rows
//                          (the baseline)
//   BM_SearchReplyPage10   page 10 appended to 90 kept rows (100 after it)
//                          while the list stands at its end, where the
//                          footer was pulled
//   counters  rows_kept     rows kept after the reply
//             rows_shown    goods rows the list holds after the frame (only
//                           the visible ones are made and filled)
//             ratio_to_page1  page 10's time over page 1's (the aim: at most
//                           1.5)
//
// Each iteration hands the reply to the screen the way the request manager
// does (the reply being answered is the screen's last query), lets the next
// frame draw and waits for the GL work (glFinish); the time of that is the
// iteration's. Building the 90 rows before page 10 is not timed. Pictures
// point at a port where nothing answers: their requests fail at once, the
// same for both.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATableView.h"
#include "app/common/ZJRequestType.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/home/ZJSearchViewController.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"
#include "bench/bench_support.h"

using namespace CAKit;

namespace {

const int kPageRows = 10;

double s_page1Ms = 0.0;

bool prepareEnvironment()
{
    static const bool ready = BenchKit::prepareOfflineApp("bench-search");
    return ready;
}

// One page of the goods query's reply.
std::string pageReply(int pageNo, bool hasNext)
{
    std::string rows;
    for (int i = 0; i < kPageRows; ++i)
    {
        const int id = 5000 + (pageNo - 1) * kPageRows + i;
        if (i > 0)
        {
            rows += ",";
        }
        rows += "{\"goodsId\":" + std::to_string(id) + ",\"productId\":" + std::to_string(id * 10) +
                ",\"goodsImage\":\"/upload/goods/" + std::to_string(id) +
                ".jpg\",\"goodsType\":0,\"activityGoodsId\":0,\"activityprice\":0,\"status\":1,"
                "\"goodName\":\"婴儿湿巾 80抽 第" +
                std::to_string(id) + "款\",\"goodSuperior\":\"无香配方\",\"price\":" + std::to_string(10 + i) +
                ".9,\"mktprice\":" + std::to_string(20 + i) + ",\"saleCount\":" + std::to_string(7 * i) +
                ",\"discount\":0.8,\"overplusTime\":0}";
    }
    return "{\"errorCode\":\"y\",\"errorText\":\"\",\"data\":[" + rows +
           "],\"pageInfo\":{\"first\":1,\"hasNext\":" + (hasNext ? "true" : "false") +
           ",\"hasPre\":false,\"nextPage\":" + std::to_string(pageNo + 1) + ",\"pageNo\":" +
           std::to_string(pageNo) + ",\"pageSize\":10,\"prePage\":1,\"totalCount\":0,\"totalPages\":0}}";
}

// The reply handed over as the request manager does: the request it answers
// is the screen's last goods query (none was sent: empty parameters).
void deliver(ZJSearchViewController* search, const std::string& body)
{
    CommonHttpRequestInfo info;
    info.type = CAHttpRequest::HttpRequestPost;
    info.url = getRequestUrl(ZJRequestQueryGoodsByName);
    CommonHttpManager* manager = CommonHttpManager::getInstance();
    const CommonHttpManager::Answering previous = manager->beginAnswer(&info, CAHttpResponse::EndedAnswered);
    int status = 0;
    search->onGoodsListReply(&status, body.c_str());
    manager->endAnswer(previous);
}

void drawFrame()
{
    CAApplication::getApplication()->requestRedraw();
    CAApplicationCaller::runFrame();
    glFinish();
}

int rowsShown(ZJSearchViewController* search)
{
    int shown = 0;
    CATableView* table = search->getResultTable();
    for (unsigned int row = 0; row < search->getSearchResult().data.size(); ++row)
    {
        shown += dynamic_cast<ZJGoodsListCell*>(table->cellForRowAtIndexPath(0, row)) != nullptr ? 1 : 0;
    }
    return shown;
}

void endRun()
{
    CommonHttpManager::destroyInstance();
    BenchKit::endHeadlessApp();
    SocialShareManager::destroyInstance();
}

// The app started with the search screen pushed over its tabs; runs body
// with the screen, then ends the app.
template <class Body>
void withSearchScreen(benchmark::State& state, Body body)
{
    if (!prepareEnvironment())
    {
        state.SkipWithError("no headless GL");
        return;
    }
    {
        AppDelegate app;
        AppController controller(BenchKit::headlessOptions());
        if (!controller.launch())
        {
            state.SkipWithError("the app did not start");
            endRun();
            return;
        }
        for (int i = 0; i < 5; ++i)
        {
            CAApplicationCaller::runFrame();
        }
        CAWindow* window = CAApplication::getApplication()->getRootWindow();
        CANavigationController* nav =
            window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
        if (nav == nullptr)
        {
            state.SkipWithError("no navigation");
            endRun();
            return;
        }
        ZJSearchViewController* search = new ZJSearchViewController();
        nav->pushViewController(search, false);
        for (int i = 0; i < 10; ++i)
        {
            CAApplicationCaller::runFrame();
        }
        body(search);
        search->release();
        endRun();
    }
}

void BM_SearchReplyPage1(benchmark::State& state)
{
    const std::string page1 = pageReply(1, true);
    double totalMs = 0.0;
    int shown = 0;
    std::size_t kept = 0;
    withSearchScreen(state, [&](ZJSearchViewController* search) {
        deliver(search, page1);
        drawFrame();
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            deliver(search, page1);
            drawFrame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            totalMs += seconds * 1000.0;
        }
        shown = rowsShown(search);
        kept = search->getSearchResult().data.size();
    });
    if (state.iterations() > 0)
    {
        s_page1Ms = totalMs / static_cast<double>(state.iterations());
    }
    state.counters["rows_kept"] = static_cast<double>(kept);
    state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_SearchReplyPage1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_SearchReplyPage10(benchmark::State& state)
{
    std::string pages[11];
    for (int n = 1; n <= 10; ++n)
    {
        pages[n] = pageReply(n, n < 10);
    }
    double totalMs = 0.0;
    int shown = 0;
    std::size_t kept = 0;
    withSearchScreen(state, [&](ZJSearchViewController* search) {
        CATableView* table = search->getResultTable();
        for (auto _ : state)
        {
            // 90 rows kept, the list at its end: not timed.
            for (int n = 1; n <= 9; ++n)
            {
                deliver(search, pages[n]);
            }
            drawFrame();
            const float end = table->getScrollContentSize().height - table->getFrame().size.height;
            table->setContentOffset(DPoint(0, end), false);
            drawFrame();

            const auto start = std::chrono::steady_clock::now();
            deliver(search, pages[10]);
            drawFrame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            totalMs += seconds * 1000.0;
        }
        shown = rowsShown(search);
        kept = search->getSearchResult().data.size();
    });
    state.counters["rows_kept"] = static_cast<double>(kept);
    state.counters["rows_shown"] = shown;
    if (state.iterations() > 0 && s_page1Ms > 0.0)
    {
        state.counters["ratio_to_page1"] = totalMs / static_cast<double>(state.iterations()) / s_page1Ms;
    }
}
BENCHMARK(BM_SearchReplyPage10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace
