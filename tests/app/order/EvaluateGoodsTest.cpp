// Goods evaluation: the ratings chosen per line, the exact evaluateString
// sent (a comment with quotes, backslashes, line breaks and Chinese read
// back unchanged by a JSON parser), an order without lines, the success
// toast that closes the screen (and nothing else when the shopper left
// first), a save whose answer is lost never sent again, and the comment
// kept above the keyboard.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/order/OrderScreenTest.h"
#include "tests/support/LostAnswer.h"
#include "tests/support/TestKitScroll.h"

using namespace OrderTests;
using OrderReplies::sampleOrder;

namespace {

ZJOrderData orderOf(const OrderReplies::Order& reply)
{
    ZJOrderListData parsed;
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), OrderReplies::orderList({reply}));
    parseOrderListData(text.c_str(), &parsed);
    return parsed.orderList.at(0);
}

class EvaluateGoods : public OrderScreenTest
{
protected:
    // The screen for an order of that many lines, over a goods page.
    ZJEvaluateGoodsViewController* open(int lines)
    {
        EXPECT_TRUE(app.bootSignedIn());
        pushScreen(new ZJGoodsDetailViewController());
        ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
        evaluate->setOrderData(orderOf(sampleOrder(9500, 4, lines)));
        return pushScreen(evaluate);
    }

    void submit(ZJEvaluateGoodsViewController* evaluate)
    {
        const std::size_t before = app.requestsOf(ZJRequestSaveEvaluates).size();
        tap(app, evaluate->getSubmitButton());
        ASSERT_TRUE(waitForRequests(ZJRequestSaveEvaluates, before + 1));
    }

    static CAButton* scoreButton(ZJEvaluateGoodsViewController* evaluate, int line, int choice)
    {
        return evaluate->getScoreButtons().at(static_cast<std::size_t>(line)).at(static_cast<std::size_t>(choice));
    }
};

} // namespace

TEST_F(EvaluateGoods, SendsEveryLinesRatingAndCommentExactly)
{
    ZJEvaluateGoodsViewController* evaluate = open(2);
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(evaluate->getView())->getTitleLabel()->getText(), "评价");
    ASSERT_EQ(evaluate->getScoreButtons().size(), 2u);
    EXPECT_TRUE(evaluate->getScrollView()->isBounceVertical());
    EXPECT_FLOAT_EQ(evaluate->getScrollView()->getScrollContentSize().height, 20 + 520 * 2);
    ASSERT_TRUE(waitForPictures(evaluate->getView()));
    app.expectScreen("order_evaluate");

    // Line 0: "差评", then "中评": only "中评" stays chosen.
    tap(app, scoreButton(evaluate, 0, 2));
    tap(app, scoreButton(evaluate, 0, 1));
    EXPECT_EQ(scoreButton(evaluate, 0, 0)->getControlState(), CAControlStateNormal);
    EXPECT_EQ(scoreButton(evaluate, 0, 1)->getControlState(), CAControlStateSelected);
    EXPECT_EQ(scoreButton(evaluate, 0, 2)->getControlState(), CAControlStateNormal);
    EXPECT_EQ(scoreButton(evaluate, 1, 0)->getControlState(), CAControlStateSelected);
    EXPECT_EQ(evaluate->getCommentDatas().at(0).score, "2");
    EXPECT_EQ(evaluate->getCommentDatas().at(1).score, "1");

    // Line 1's comment: a quote, a backslash, a line break and Chinese.
    const std::string comment = "宝宝很\"喜欢\" C:\\temp\n第二行";
    tap(app, evaluate->getCommentViews().at(1));
    app.typeText("宝宝很\"喜欢\" C:\\temp");
    app.pressReturn();
    app.typeText("第二行");
    ASSERT_EQ(evaluate->getCommentViews().at(1)->getText(), comment);

    submit(evaluate);
    const TestServer::Request request = lastRequest(ZJRequestSaveEvaluates);
    EXPECT_EQ(fieldOrder(request), "evaluateString,memberId,token");
    EXPECT_EQ(request.field("memberId"), "M1");
    EXPECT_EQ(request.field("token"), "T1");
    const std::string sent = request.field("evaluateString");
    EXPECT_EQ(sent, "[{ \"orderItemId\":50001,\"goodsId\":101,\"score\":2,\"content\":\"\"},"
                    "{ \"orderItemId\":50002,\"goodsId\":102,\"score\":1,"
                    "\"content\":\"宝宝很\\\"喜欢\\\" C:\\\\temp\\n第二行\"}]");
    Json::Value parsed;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(sent.data(), sent.data() + sent.size(), &parsed, &errors)) << errors;
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1]["content"].asString(), comment);
    EXPECT_EQ(parsed[0]["score"].asInt(), 2);
}

TEST_F(EvaluateGoods, ControlCharactersAreEscaped)
{
    const std::string text = std::string("a\tb\rc") + '\x01' + "\x1f" + "\b\f\"/";
    const std::string quoted = ZJEvaluateGoodsViewController::jsonQuoted(text);
    EXPECT_EQ(quoted, "\"a\\tb\\rc\\u0001\\u001f\\b\\f\\\"/\"");
    Json::Value parsed;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(quoted.data(), quoted.data() + quoted.size(), &parsed, nullptr));
    EXPECT_EQ(parsed.asString(), text);
}

TEST_F(EvaluateGoods, AnOrderWithoutLinesSendsAnEmptyArray)
{
    ZJEvaluateGoodsViewController* evaluate = open(0);
    EXPECT_FALSE(evaluate->getScrollView()->isBounceVertical());
    EXPECT_TRUE(evaluate->getScrollView()->getSubviews().empty());
    submit(evaluate);
    EXPECT_EQ(lastRequest(ZJRequestSaveEvaluates).field("evaluateString"), "[]");
}

// "提交评论成功!" stays over the screen beneath; when it ends the screen
// leaves, unless the shopper left first: then nothing more is popped.
TEST_F(EvaluateGoods, TheSuccessToastClosesTheScreenOnlyWhileItIsOnTop)
{
    for (bool leaveFirst : {false, true})
    {
        SCOPED_TRACE(leaveFirst ? "left during the toast" : "stayed");
        ZJEvaluateGoodsViewController* evaluate = open(1);
        submit(evaluate);
        ASSERT_TRUE(waitForToast(app, "提交评论成功!"));
        EXPECT_EQ(currentToast()->getSuperview(), app.navigation()->getView());
        EXPECT_EQ(app.stackSize(), 3u);
        EXPECT_FALSE(evaluate->getHub()->isVisible());
        if (leaveFirst)
        {
            // Something still holds the screen after its pop (a frame's
            // pool, a reply on its way): the toast's end finds it alive.
            evaluate->retain();
            app.pressBack();
            EXPECT_EQ(app.stackSize(), 2u);
        }
        ASSERT_TRUE(waitForNoToast(app));
        app.settle(3);
        if (leaveFirst)
        {
            evaluate->release();
        }
        EXPECT_EQ(app.stackSize(), 2u);
        EXPECT_NE(app.topScreenAs<ZJGoodsDetailViewController>(), nullptr);
    }
}

// Saved, the evaluation is not sent again by a tap on "提交" while the
// success toast shows.
TEST_F(EvaluateGoods, ASavedEvaluationIsSentOnce)
{
    ZJEvaluateGoodsViewController* evaluate = open(1);
    submit(evaluate);
    ASSERT_TRUE(waitForToast(app, "提交评论成功!"));
    tap(app, evaluate->getSubmitButton());
    app.settle(3);
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(app.requestsOf(ZJRequestSaveEvaluates).size(), 1u);
    ASSERT_TRUE(waitForNoToast(app));
    app.settle(3);
    EXPECT_EQ(app.stackSize(), 2u);
    EXPECT_NE(app.topScreenAs<ZJGoodsDetailViewController>(), nullptr);
}

// The edited comment moves up above the keyboard and back down when the
// keyboard goes.
TEST_F(EvaluateGoods, TheEditedCommentStaysAboveTheKeyboard)
{
    ZJEvaluateGoodsViewController* evaluate = open(2);
    CAScrollView* scroll = evaluate->getScrollView();
    CATextView* comment = evaluate->getCommentViews().at(1);
    tap(app, comment);
    ASSERT_TRUE(comment->isAttached());
    // A keyboard 216 points high over the 568-point screen.
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 216), DRect(0, 352, 320, 216));
    ASSERT_TRUE(settle(app, scroll));
    const float ratio = CAApplication::getApplication()->getScreenScaleRatio();
    const float bottom = 20 + 520 + 220 + 70 + 280;
    const float limit = 1136 - 432 / ratio;
    ASSERT_GT(bottom, limit);
    EXPECT_NEAR(evaluate->getKeyboardShift(), bottom - limit, 0.5);
    EXPECT_NEAR(scroll->getContentOffset().y, bottom - limit, 0.5);
    // The comment's foot shows above the keyboard.
    EXPECT_LE(rectInWindow(comment).getMaxY(), limit + 128);

    EXPECT_TRUE(evaluate->textViewShouldDetachKeyboard(comment));
    EXPECT_NEAR(scroll->getContentOffset().y, 0, 0.5);
    EXPECT_FLOAT_EQ(evaluate->getKeyboardShift(), 0);
}

// A save whose answer is lost after the shop may have taken it (the
// connection reset, the client's time limit, a body that does not read) is
// never sent again: the shopper is told that it may have been saved, "提交"
// sends nothing more, and the notice's one button leads back to the order
// list, which loads the orders afresh. A readable refusal is a known
// outcome: "提交" sends the evaluation again. (An answer that comes while
// another screen covers the evaluation is read as it shows again: the
// table of ChangeSentOnceTest.)
TEST_F(EvaluateGoods, ASaveWhoseAnswerIsLostIsNeverSentAgain)
{
    struct Case
    {
        const char* name;
        TestServer::Reply reply;
        LostAnswer::Way loss;
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"a reset after the shop took it", TestServer::Reply::connectionReset(), LostAnswer::Reply, nullptr},
        {"the client's time limit", TestServer::Reply::json(OrderReplies::command("y")).hold(), LostAnswer::TimeLimit,
         nullptr},
        {"an empty body", TestServer::Reply::empty(200), LostAnswer::Reply, nullptr},
        {"a body that does not read", TestServer::Reply::invalidJson(), LostAnswer::Reply, nullptr},
        {"a readable refusal", TestServer::Reply::json(OrderReplies::command("n", "该订单已评价")), LostAnswer::Reply,
         "该订单已评价"},
    };
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(9500, 4, 1)});
    ZJMyOrderListViewController* list = openList(0);
    bool shot = false;
    int orderId = 9500;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestSaveEvaluates, c.reply);
        // An order of its own: a save is locked by its order.
        ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
        evaluate->setOrderData(orderOf(sampleOrder(++orderId, 4, 1)));
        pushScreen(evaluate);
        const std::size_t before = app.requestsOf(ZJRequestSaveEvaluates).size();
        LostAnswer answer(app, c.loss);
        tap(app, evaluate->getSubmitButton());
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestSaveEvaluates).size() == before + 1; }, 60));
        ASSERT_TRUE(answer.play());
        ASSERT_TRUE(app.runUntil([&] { return dataIdle() && !evaluate->getHub()->isVisible(); }, 120));
        app.settle(15);

        if (c.refused != nullptr)
        {
            EXPECT_EQ(toastText(evaluate->getView()), c.refused);
            EXPECT_EQ(shownAlert(), nullptr);
            tap(app, evaluate->getSubmitButton());
            EXPECT_TRUE(waitForRequests(ZJRequestSaveEvaluates, before + 2));
            app.pressBack();
            ASSERT_TRUE(runToIdle());
            continue;
        }

        EXPECT_EQ(toastsIn().size(), 0u) << toastText();
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), ZJEvaluateGoodsViewController::kSaveUnknownText);
        if (!shot)
        {
            ASSERT_TRUE(waitForPictures(evaluate->getView()));
            app.expectScreen("order_evaluate_outcome_unknown");
            shot = true;
        }
        // "提交" again: the tap meets the notice, and the screen's own
        // submit, reached all the same, sends nothing and asks nothing more.
        tap(app, evaluate->getSubmitButton());
        evaluate->onSubmitClicked(nullptr, DPoint());
        app.pressBack();
        app.settle(20);
        EXPECT_EQ(app.requestsOf(ZJRequestSaveEvaluates).size(), before + 1);
        EXPECT_EQ(findAllViewsByClass<CAAlertView>(app.window()).size(), 1u);
        EXPECT_EQ(app.topScreen(), evaluate);

        // The notice's button: back to the list, which loads afresh.
        const std::size_t loads = app.requestsOf(ZJRequestGetOrderList).size();
        ASSERT_TRUE(answerAlert("查看订单"));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == list; }, 60));
        EXPECT_TRUE(waitForRequests(ZJRequestGetOrderList, loads + 1, kLoadTicks + 60));
        EXPECT_EQ(app.requestsOf(ZJRequestSaveEvaluates).size(), before + 1);
        app.shop().releaseHeld();
        ASSERT_TRUE(runToIdle());
    }
}
