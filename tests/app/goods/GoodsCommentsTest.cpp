// The goods comments: the first page of the chosen tab after each
// appearance, tabs, counts and colours, paging by the list's footer (one
// request per pull however soon its reply comes), what each kind of failed
// answer leaves, a stale tab's answer dropped, and the rows (heights, the
// date split, the score word, the avatar).

#include <algorithm>
#include <string>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CATableView.h"
#include "GoodsScreenTest.h"
#include "app/goods/ZJCommentDetailCell.h"
#include "app/goods/ZJGoodsDetailCommentsViewController.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitPulls.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace GoodsReplies;

namespace {

const CAColorRGBA8 kChosen = {255, 72, 68, 255};
const CAColorRGBA8 kPlain = {78, 77, 77, 255};

class GoodsCommentsTest : public GoodsScreenTest
{
protected:
    void serve(const CommentPage& page) { app.shop().on(ZJRequestGetEvaluateList, TestServer::Reply::json(page.toJson())); }

    // Pushes the comments of goods 1001 and waits for their first answer.
    ZJGoodsDetailCommentsViewController* openComments(const CommentPage& first)
    {
        serve(first);
        ZJGoodsDetailCommentsViewController* comments = new ZJGoodsDetailCommentsViewController();
        comments->setGoodsId("1001");
        const bool shown = app.push(comments);
        comments->release();
        if (!shown || !waitForComments(comments, 1))
        {
            ADD_FAILURE() << "the comments did not load";
            return nullptr;
        }
        return comments;
    }

    // count requests went out and the hub is down again.
    bool waitForComments(ZJGoodsDetailCommentsViewController* comments, std::size_t count)
    {
        const bool done = app.runUntil([&] {
            return app.requestsOf(ZJRequestGetEvaluateList).size() >= count && !comments->getProgressHub()->isVisible();
        });
        app.tick(2);
        return done;
    }

    // Covers the screen with a blank one and comes back: one more
    // appearance, one more first page (the one given).
    bool reloadComments(ZJGoodsDetailCommentsViewController* comments, const CommentPage& first)
    {
        serve(first);
        const std::size_t before = app.requestsOf(ZJRequestGetEvaluateList).size();
        app.coverAndShowAgain();
        return waitForComments(comments, before + 1);
    }

    // The rows the list shows now, and the height of a shown row (0 when
    // the row shows no cell).
    static unsigned int rowsOf(CATableView* table)
    {
        return table->getTableViewDataSource()->numberOfSections(table);
    }
    static unsigned int shownHeight(CATableView* table, unsigned int section)
    {
        CATableViewCell* cell = table->cellForRowAtIndexPath(section, 0);
        return cell != nullptr ? static_cast<unsigned int>(cell->getFrame().size.height) : 0u;
    }

    TestServer::Request lastRequest()
    {
        const std::vector<LoggedRequest> sent = app.requestsOf(ZJRequestGetEvaluateList);
        return sent.empty() ? TestServer::Request() : sent.back().request;
    }

    CAButton* tabButton(ZJGoodsDetailCommentsViewController* comments, int tab)
    {
        return dynamic_cast<CAButton*>(comments->getTabBarView()->getSubviewByTag(tab));
    }

    CALabel* tabLabel(ZJGoodsDetailCommentsViewController* comments, int tag)
    {
        return dynamic_cast<CALabel*>(comments->getTabBarView()->getSubviewByTag(tag));
    }

    std::vector<std::string> counts(ZJGoodsDetailCommentsViewController* comments)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < 4; ++i)
        {
            texts.push_back(tabLabel(comments, 1000 + i)->getText());
        }
        return texts;
    }

    // The finger pulls the list's footer up past its trigger and lets go.
    void pullFooter(ZJGoodsDetailCommentsViewController* comments)
    {
        CATableView* table = comments->getCommentTable();
        const float visible = table->getFrame().size.height;
        const float end = std::max(0.0f, table->getScrollContentSize().height - visible);
        table->setContentOffset(DPoint(0, end), false);
        settle(app, table);
        DPoint at(320, 900);
        app.touchDown(1, at);
        app.tick();
        for (int i = 0; i < 14; ++i)
        {
            at = DPoint(at.x, at.y - 40);
            app.touchMove(1, at);
            app.tick();
        }
        app.tick(12);
        app.touchUp(1, at);
        app.tick();
    }
};

TEST_F(GoodsCommentsTest, TheGoodsPageOpensTheFirstPageOfAllComments)
{
    ASSERT_TRUE(start(true));
    CommentPage first = commentPage(1, 3, false);
    first.items[1].content.clear();
    serve(first);
    ZJGoodsDetailViewController* page = openGoods(sampleGoods());
    ASSERT_NE(page, nullptr);
    scrollAndTap(page, page->getCommentsButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJGoodsDetailCommentsViewController>() != nullptr; }, 60));
    ZJGoodsDetailCommentsViewController* comments = app.topScreenAs<ZJGoodsDetailCommentsViewController>();
    EXPECT_EQ(comments->getGoodsId(), "1001");
    ASSERT_TRUE(waitForComments(comments, 1));

    const TestServer::Request request = lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.field("goodsId"), "1001");
    EXPECT_EQ(request.field("page"), "1");
    EXPECT_EQ(request.field("pageSize"), "10");
    EXPECT_EQ(request.body.find("score"), std::string::npos);

    EXPECT_EQ(counts(comments), (std::vector<std::string>{"56", "50", "4", "2"}));
    EXPECT_TRUE(frameIs(comments->getCommentTable(), 0, 238, 640, 1136 - 238));
    CATableView* table = comments->getCommentTable();
    ASSERT_EQ(rowsOf(table), 3u);

    // Row heights: 160 + text + 40 (+ reply + 20); 180 for a row without text.
    const float width = 640 - 48;
    const unsigned int withReply = static_cast<unsigned int>(
        160 + measuredHeight(30, first.items[0].content, width) + 40 + measuredHeight(28, "客服回复：感谢您的支持！", width) + 20);
    EXPECT_EQ(shownHeight(table, 0), withReply);
    EXPECT_EQ(shownHeight(table, 1), 180u);
    EXPECT_EQ(shownHeight(table, 2), 160 + static_cast<unsigned int>(measuredHeight(30, first.items[2].content, width)) + 40);

    // Tab 0 starts chosen.
    EXPECT_EQ(tabLabel(comments, 100)->getColor(), kChosen);
    EXPECT_EQ(tabLabel(comments, 1001)->getColor(), kPlain);
    app.expectScreen("goods_comments");
}

TEST_F(GoodsCommentsTest, ATabPressEmptiesTheListAtOnceAndAsksForItsScore)
{
    ASSERT_TRUE(start());
    ZJGoodsDetailCommentsViewController* comments = openComments(commentPage(1, 10, true));
    ASSERT_NE(comments, nullptr);
    CATableView* table = comments->getCommentTable();
    ASSERT_EQ(rowsOf(table), 10u);

    struct TabCase {
        int tab;
        const char* score;  // "" for none
    };
    const TabCase cases[] = {{2, "2"}, {3, "3"}, {1, "1"}, {0, ""}};
    std::size_t sent = 1;
    for (const TabCase& c : cases)
    {
        SCOPED_TRACE(c.tab);
        CommentPage reply = commentPage(1, 2, false, 40 + c.tab);
        app.shop().on(ZJRequestGetEvaluateList, TestServer::Reply::json(reply.toJson()).hold());
        tap(app, tabButton(comments, c.tab));
        // The rows are gone from the table at once, not at the next answer.
        EXPECT_EQ(comments->getCommentList().items.size(), 0u);
        EXPECT_EQ(rowsOf(table), 0u);
        EXPECT_EQ(table->cellForRowAtIndexPath(0, 0), nullptr);
        EXPECT_EQ(comments->getScoreTab(), c.tab);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(tabLabel(comments, 100 + i)->getColor(), i == c.tab ? kChosen : kPlain);
            EXPECT_EQ(tabLabel(comments, 1000 + i)->getColor(), i == c.tab ? kChosen : kPlain);
        }
        ASSERT_TRUE(app.waitForHeld(1));
        app.shop().releaseHeld();
        ++sent;
        ASSERT_TRUE(waitForComments(comments, sent));
        EXPECT_EQ(lastRequest().field("score"), c.score);
        EXPECT_EQ(lastRequest().field("page"), "1");
        EXPECT_EQ(rowsOf(table), 2u);
    }
}

TEST_F(GoodsCommentsTest, AStaleTabsAnswerIsDropped)
{
    ASSERT_TRUE(start());
    ZJGoodsDetailCommentsViewController* comments = openComments(commentPage(1, 10, false));
    ASSERT_NE(comments, nullptr);
    // The good tab's answer is parked; the bad tab's comes at once.
    app.shop().on(ZJRequestGetEvaluateList, [](const TestServer::Request& request) {
        CommentPage page = commentPage(1, request.field("score") == "1" ? 7 : 2, false);
        TestServer::Reply reply = TestServer::Reply::json(page.toJson());
        return request.field("score") == "1" ? reply.hold() : reply;
    });
    tap(app, tabButton(comments, 1));
    ASSERT_TRUE(app.waitForHeld(1));
    // The hub keeps fingers off the tabs while a page is on its way, also
    // once the shopper has left and come back (the same page asked again is
    // refused as a duplicate, and the hub stays for the one on its way).
    // The bad tab is chosen all the same, as a tap that got through would.
    app.coverAndShowAgain(2, 30);
    ASSERT_TRUE(comments->getProgressHub()->isVisible());
    comments->onTabButtonClicked(tabButton(comments, 3), DPoint());
    ASSERT_TRUE(app.runUntil(
        [&] { return comments->getCommentList().items.size() == 2 && !comments->getProgressHub()->isVisible(); }));
    EXPECT_EQ(lastRequest().field("score"), "3");

    app.shop().releaseHeld();
    app.settle(10);
    EXPECT_EQ(comments->getCommentList().items.size(), 2u);
    EXPECT_EQ(rowsOf(comments->getCommentTable()), 2u);
    EXPECT_EQ(comments->getScoreTab(), 3);
}

// A tab whose first page fails leaves no next page of the tab left to go
// on from: a pull of the footer asks for no later page of the new tab
// (which would show as its first rows).
TEST_F(GoodsCommentsTest, AFailedFirstPageOfATabLeavesNoPageToGoOnFrom)
{
    ASSERT_TRUE(start());
    ZJGoodsDetailCommentsViewController* comments = openComments(commentPage(1, 10, true));
    ASSERT_NE(comments, nullptr);
    CATableView* table = comments->getCommentTable();

    const TestServer::Reply failures[] = {TestServer::Reply::text("boom", 500), TestServer::Reply::invalidJson()};
    int tab = 1;
    for (const TestServer::Reply& failure : failures)
    {
        SCOPED_TRACE(tab);
        // All comments again, with a next page.
        serve(commentPage(1, 10, true));
        tap(app, tabButton(comments, 0));
        ASSERT_TRUE(app.runUntil([&] { return rowsOf(table) == 10u && !comments->getProgressHub()->isVisible(); }));
        app.settle(5);

        app.shop().on(ZJRequestGetEvaluateList, failure);
        const std::size_t sent = app.requestsOf(ZJRequestGetEvaluateList).size();
        tap(app, tabButton(comments, tab));
        ASSERT_TRUE(waitForComments(comments, sent + 1));
        EXPECT_EQ(rowsOf(table), 0u);
        clearToasts();

        app.shop().on(ZJRequestGetEvaluateList, [](const TestServer::Request& request) {
            const bool later = request.field("page") != "1";
            return TestServer::Reply::json(commentPage(later ? 2 : 1, 3, false, later ? 30 : 20).toJson());
        });
        pullFooter(comments);
        app.settle(10);
        for (const LoggedRequest& request : app.requestsOf(ZJRequestGetEvaluateList))
        {
            if (request.request.field("score") == std::to_string(tab))
            {
                EXPECT_EQ(request.request.field("page"), "1");
            }
        }
        EXPECT_EQ(rowsOf(table), 0u);
        EXPECT_FALSE(table->getPullFooterView()->isRefreshing());
        EXPECT_FALSE(comments->getProgressHub()->isVisible());
        clearToasts();
        ++tab;
    }
}

TEST_F(GoodsCommentsTest, TheFooterAsksForTheNextPageUntilTheLast)
{
    ASSERT_TRUE(start());
    CommentPage first = commentPage(1, 10, true);
    first.nextPage = 5;
    ZJGoodsDetailCommentsViewController* comments = openComments(first);
    ASSERT_NE(comments, nullptr);
    CATableView* table = comments->getCommentTable();

    // The server's next page is sent as it stands, and its rows appended
    // with the counts it carries.
    CommentPage second = commentPage(5, 3, false, 10);
    second.allNum = 60;
    serve(second);
    pullFooter(comments);
    ASSERT_TRUE(waitForComments(comments, 2));
    EXPECT_EQ(lastRequest().field("page"), "5");
    EXPECT_EQ(lastRequest().field("pageSize"), "10");
    EXPECT_EQ(rowsOf(table), 13u);
    EXPECT_EQ(comments->getCommentList().items[10].content, sampleComment(10).content);
    EXPECT_EQ(counts(comments)[0], "60");
    ASSERT_NE(table->getPullFooterView(), nullptr);
    EXPECT_FALSE(table->getPullFooterView()->isRefreshing());

    // No further page: no request, the footer ends and says so.
    pullFooter(comments);
    EXPECT_TRUE(waitForToast(app, "已经是最后一页!"));
    app.settle(5);
    EXPECT_EQ(app.requestsOf(ZJRequestGetEvaluateList).size(), 2u);
    EXPECT_FALSE(table->getPullFooterView()->isRefreshing());
    clearToasts();

    // A first page again (the next appearance) replaces the rows whole.
    ASSERT_TRUE(reloadComments(comments, commentPage(1, 4, false)));
    EXPECT_EQ(rowsOf(table), 4u);
}

TEST_F(GoodsCommentsTest, FailedAnswersKeepTheRowsAndEndTheFooter)
{
    ASSERT_TRUE(start());
    ZJGoodsDetailCommentsViewController* comments = openComments(commentPage(1, 10, true));
    ASSERT_NE(comments, nullptr);
    CATableView* table = comments->getCommentTable();

    CommentPage refused = commentPage(2, 0, false);
    refused.errorCode = "n";
    refused.errorText = "评价暂不可看";
    CommentPage blank = refused;
    blank.errorText = "   ";
    struct FailCase {
        const char* name;
        TestServer::Reply reply;
        const char* toast;  // "" for none
    };
    const FailCase cases[] = {
        {"500", TestServer::Reply::json("{}", 500), "网络请求超时!"},
        {"reset", TestServer::Reply::connectionReset(), "网络请求超时!"},
        {"empty body", TestServer::Reply::empty(), ""},
        {"garbage", TestServer::Reply::invalidJson(), "网络请求超时!"},
        {"error text", TestServer::Reply::json(refused.toJson()), "评价暂不可看"},
        {"blank error text", TestServer::Reply::json(blank.toJson()), "网络请求超时!"},
    };
    std::size_t sent = app.requestsOf(ZJRequestGetEvaluateList).size();
    for (const FailCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestGetEvaluateList, c.reply);
        pullFooter(comments);
        ++sent;
        ASSERT_TRUE(waitForComments(comments, sent));
        EXPECT_EQ(lastRequest().field("page"), "2");
        EXPECT_EQ(rowsOf(table), 10u);
        EXPECT_EQ(counts(comments)[0], "56");
        EXPECT_FALSE(table->getPullFooterView()->isRefreshing());
        EXPECT_FALSE(comments->getProgressHub()->isVisible());
        if (c.toast[0] != '\0')
        {
            EXPECT_TRUE(waitForToast(app, c.toast));
        }
        else
        {
            EXPECT_EQ(toastText(), "");
        }
        clearToasts();
    }
}

// One pull of the footer asks for the next page once and shows at most one
// message, whether the reply fails or succeeds, even when it comes while
// the list still moves to the footer's place.
TEST_F(GoodsCommentsTest, OnePullOfTheFooterAsksForTheNextPageOnce)
{
    ASSERT_TRUE(start());
    ZJGoodsDetailCommentsViewController* comments = openComments(commentPage(1, 10, true));
    ASSERT_NE(comments, nullptr);
    expectOnePagePerPull(
        app, comments->getCommentTable(), ZJRequestGetEvaluateList,
        {
            {"fails at once", PullEdge::Footer, TestServer::Reply::text("boom", 500), "2", "网络请求超时!", 10},
            {"succeeds at once", PullEdge::Footer, TestServer::Reply::json(commentPage(2, 3, false, 10).toJson()), "2",
             "", 13},
        },
        [&](const PullCase& c) { EXPECT_EQ(comments->getCommentList().items.size(), c.rows); });
}

TEST_F(GoodsCommentsTest, RowsShowTheDateSplitTheScoreWordAndTheReply)
{
    ASSERT_TRUE(start());
    CommentPage page = commentPage(1, 4, false);
    page.items[0].evaDate = "2016-05-01 10:20:00";
    page.items[0].score = 1;
    page.items[1].evaDate = "2016-5-1";
    page.items[1].score = 4;
    page.items[1].headImg = "upload/avatar.png";
    page.items[2].evaDate = "2016-05-03";
    page.items[2].score = 0;
    page.items[2].content.clear();
    page.items[2].isReply = 1;
    page.items[2].replyContent = "谢谢";
    page.items[3].score = 3;
    ZJGoodsDetailCommentsViewController* comments = openComments(page);
    ASSERT_NE(comments, nullptr);

    struct RowCase {
        const char* date;
        const char* word;
        bool text;
        bool reply;
    };
    const RowCase cases[] = {
        {"2016-05-01\n 10:20:00", "好评", true, true},
        {"2016-5-1", "", true, false},
        {"2016-05-03\n", "", false, true},
        {nullptr, "差评", true, true},
    };
    for (unsigned int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const RowCase& c = cases[i];
        ZJCommentDetailCell* cell = ZJCommentDetailCell::create("ZJCommentDetailCell");
        ASSERT_NE(cell, nullptr);
        cell->initCell();
        const float h = static_cast<float>(shownHeight(comments->getCommentTable(), i));
        cell->setFrame(DRect(0, 0, 640, h));
        cell->fillCell(comments->getCommentList().items[i]);
        CAView* content = cell->getContentView();
        CALabel* date = dynamic_cast<CALabel*>(content->getSubviewByTag(103));
        CALabel* word = dynamic_cast<CALabel*>(content->getSubviewByTag(104));
        CALabel* text = dynamic_cast<CALabel*>(content->getSubviewByTag(105));
        CALabel* reply = dynamic_cast<CALabel*>(content->getSubviewByTag(108));
        if (c.date != nullptr)
        {
            EXPECT_EQ(date->getText(), c.date);
        }
        const float dw = measuredWidth(24, date->getText());
        EXPECT_TRUE(frameIs(date, 640 - 24 - dw, 0, dw, 100));
        EXPECT_EQ(word->getText(), c.word);
        EXPECT_TRUE(frameIs(content->getSubviewByTag(102), 84, 0, 320 - 84, 100));
        EXPECT_TRUE(frameIs(content->getSubviewByTag(106), 24, 100, 616, 1));
        EXPECT_TRUE(frameIs(content->getSubviewByTag(107), 0, h - 1, 640, 1));
        EXPECT_EQ(text->isVisible(), c.text);
        EXPECT_EQ(reply->isVisible(), c.reply);
        if (c.reply)
        {
            const float th = measuredHeight(30, comments->getCommentList().items[i].content, 592);
            EXPECT_FLOAT_EQ(reply->getFrame().origin.y, 180 + th + 20);
        }
    }
    // The row without text but with a reply: 180 and the reply.
    EXPECT_EQ(shownHeight(comments->getCommentTable(), 2),
              180u + static_cast<unsigned int>(measuredHeight(28, "客服回复：谢谢", 592)) + 20);
}

} // namespace
