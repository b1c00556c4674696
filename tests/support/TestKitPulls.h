#ifndef ZJ_TESTS_SUPPORT_TESTKITPULLS_H
#define ZJ_TESTS_SUPPORT_TESTKITPULLS_H

// One pull of a paged list's header or footer in the screen kit's app, its
// request answered at a moment the test chooses, and what came of it.
//
//   using namespace CAKit::TestKit;
//   PullRun run = pullAndAnswer(app, search->getResultTable(), PullEdge::Footer,
//                               ZJRequestQueryGoodsByName, TestServer::Reply::text("boom", 500));
//   run.triggered              the pull view was refreshing after the lift
//   run.answeredWhileSettling  the reply was handled while the list still
//                              moved to its refreshing place
//   run.requests               the requests of the kind the shop saw from the
//                              pull on, oldest first (.field("page"))
//   run.toasts                 the texts of the toasts that came up since
//   run.refreshingAfter        a pull view of the list still refreshes at
//                              the end
//   run.outOfBoundsAfter       the list rests pulled past an edge at the end
//
//   EXPECT_TRUE(pulledOnce(run, ReplyMoment::AtOnce, "page", "2", "网络请求超时!"));
//                              the pull triggered, the reply came when it
//                              was meant to, the shop saw exactly one
//                              request (its field "page" "2"), no toast but
//                              that one came up ("" for none), and the list
//                              rests inside its range, nothing refreshing
//
//   expectOnePagePerPull(app, table, ZJRequestGetJfList, {
//       {"fails at once", PullEdge::Footer, TestServer::Reply::text("boom", 500), "2", "网络请求超时!", 10},
//       {"succeeds at once", PullEdge::Footer, TestServer::Reply::json(page2), "2", "", 15},
//   }, [&](const PullCase& c) { EXPECT_EQ(rowsShown(), c.rows); });
//                              each case in turn under its name: the pull,
//                              pulledOnce on "page", then the screen's own
//                              check
//
// A pull first takes away the toasts still up. It scrolls the list to the
// edge (its end for the footer, its top for the header) and lets it come to
// rest; a finger then drags it 700 units past that edge in 12 frames and
// lifts. The kind's route answers `reply` from then on (it stays so
// afterwards); the first request is parked at the shop until the pull has
// triggered, then let go:
// - ReplyMoment::AtOnce: its reply is ready before the next frame, which
//   hands it to the app a few frames into the 0.25 s the list takes to reach
//   its refreshing place;
// - ReplyMoment::AfterSettling: only once the list is at rest there.
// After the reply has been handled, 30 more frames pass (waiting on any
// further transfer as ScreenApp::settle does) and the list comes to rest.
// Nothing here depends on how fast the machine is: the virtual clock does
// not move while the kit waits for the shop.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/http/CAHttpClient.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

namespace CAKit {
namespace TestKit {

enum class PullEdge { Header, Footer };

// Frames watched after the reply: twice the list's 0.25 s run to its
// refreshing place, after whose end a second refresh would go out.
constexpr int kFramesAfterReply = 30;

enum class ReplyMoment { AtOnce, AfterSettling };

struct PullRun {
    bool triggered = false;
    bool answeredWhileSettling = false;
    std::vector<TestServer::Request> requests;
    std::vector<std::string> toasts;
    bool refreshingAfter = false;
    bool outOfBoundsAfter = false;
};

inline bool isPullRefreshing(CAScrollView* list)
{
    CAPullToRefreshView* header = list->getPullHeaderView();
    CAPullToRefreshView* footer = list->getPullFooterView();
    return (header != nullptr && header->isRefreshing()) || (footer != nullptr && footer->isRefreshing());
}

// Waits in real time (bounded) until a reply to a data request lies ready
// for the main thread, which hands it over within the next frames.
inline bool waitForDataReplyReady(std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (CommonHttpManager* manager = CommonHttpManager::peekInstance())
        {
            for (CAHttpClient* client : manager->getDataClients())
            {
                if (client->getPendingResponseCount() > 0)
                {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline PullRun pullAndAnswer(ScreenApp& app, CAScrollView* list, PullEdge edge, ZJRequestType kind,
                             const TestServer::Reply& reply, ReplyMoment moment = ReplyMoment::AtOnce)
{
    PullRun run;
    const std::size_t sentBefore = app.requestsOf(kind).size();
    // Toasts still up go first: each toast seen from here on is a new one.
    for (ZJToastView* toast : toastsIn())
    {
        toast->removeSelf(0.0f);
    }
    // Known by their ids: a toast that goes may leave its address to the
    // next.
    std::vector<unsigned int> seen;
    const auto noteToasts = [&] {
        for (ZJToastView* toast : newToasts(seen))
        {
            seen.push_back(toast->getObjectId());
            run.toasts.push_back(toast->getText());
        }
    };
    auto parked = std::make_shared<std::atomic<bool>>(false);
    app.shop().on(kind, [reply, parked](const TestServer::Request&) {
        TestServer::Reply answer = reply;
        if (!parked->exchange(true))
        {
            answer.hold();
        }
        return answer;
    });

    const float end = std::max(0.0f, list->getScrollContentSize().height - list->getFrame().size.height);
    list->setContentOffset(DPoint(list->getContentOffset().x, edge == PullEdge::Footer ? end : 0.0f), false);
    settle(app, list, 240);
    const DRect area = rectInWindow(list);
    const float x = area.origin.x + area.size.width / 2;
    if (edge == PullEdge::Footer)
    {
        const float bottom = area.origin.y + area.size.height;
        drag(app, {DPoint(x, bottom - 60), DPoint(x, bottom - 760)}, 12);
    }
    else
    {
        drag(app, {DPoint(x, area.origin.y + 60), DPoint(x, area.origin.y + 760)}, 12);
    }
    run.triggered = isPullRefreshing(list);
    noteToasts();

    if (app.waitForHeld(1))
    {
        if (moment == ReplyMoment::AfterSettling)
        {
            settle(app, list, 240);
        }
        app.shop().releaseHeld();
        waitForDataReplyReady();
        bool settling = false;
        app.runUntil(
            [&] {
                noteToasts();
                if (!isPullRefreshing(list))
                {
                    return true;
                }
                settling = list->isAnimatingOffset();
                return false;
            },
            120);
        run.answeredWhileSettling = settling;
    }
    for (int i = 0; i < kFramesAfterReply; ++i)
    {
        app.settle(1);
        noteToasts();
    }
    settle(app, list, 240);

    const std::vector<LoggedRequest> sent = app.requestsOf(kind);
    for (std::size_t i = sentBefore; i < sent.size(); ++i)
    {
        run.requests.push_back(sent[i].request);
    }
    run.refreshingAfter = isPullRefreshing(list);
    run.outOfBoundsAfter = list->isContentOutOfBounds();
    return run;
}

inline ::testing::AssertionResult pulledOnce(const PullRun& run, ReplyMoment moment, const std::string& field,
                                             const std::string& value, const std::string& toast)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    const auto fail = [&](const std::string& what) {
        if (result)
        {
            result = ::testing::AssertionFailure();
        }
        result << what << "; ";
    };
    if (!run.triggered)
    {
        fail("the pull did not trigger a refresh");
    }
    if (moment == ReplyMoment::AtOnce && !run.answeredWhileSettling)
    {
        fail("the reply was not handled while the list moved to its refreshing place");
    }
    if (run.requests.size() != 1)
    {
        fail("the shop saw " + std::to_string(run.requests.size()) + " requests");
    }
    for (const TestServer::Request& request : run.requests)
    {
        if (request.field(field) != value)
        {
            fail("a request had " + field + " \"" + request.field(field) + "\"");
        }
    }
    const std::vector<std::string> expected = toast.empty() ? std::vector<std::string>() : std::vector<std::string>{toast};
    if (run.toasts != expected)
    {
        std::string shown;
        for (const std::string& text : run.toasts)
        {
            shown += " \"" + text + "\"";
        }
        fail("toasts shown:" + (shown.empty() ? std::string(" none") : shown));
    }
    if (run.refreshingAfter)
    {
        fail("a pull view still refreshes");
    }
    if (run.outOfBoundsAfter)
    {
        fail("the list rests past its edge");
    }
    return result;
}

// One row of a table of pulls: the pull, the shop's reply, the "page" the
// one request carries, the one toast ("" for none), the rows the screen
// holds afterwards (for the test's own check) and when the reply comes.
struct PullCase {
    const char* name;
    PullEdge edge;
    TestServer::Reply reply;
    const char* page;
    const char* toast;
    std::size_t rows;
    ReplyMoment moment = ReplyMoment::AtOnce;
};

inline void expectOnePagePerPull(ScreenApp& app, CAScrollView* list, ZJRequestType kind,
                                 const std::vector<PullCase>& cases, const std::function<void(const PullCase&)>& check)
{
    for (const PullCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PullRun run = pullAndAnswer(app, list, c.edge, kind, c.reply, c.moment);
        EXPECT_TRUE(pulledOnce(run, c.moment, "page", c.page, c.toast));
        check(c);
    }
}

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITPULLS_H
