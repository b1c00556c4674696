// The order list: its load 0.3 s after each appearance (none while nobody is
// signed in or when it is covered sooner), the pages merged and replaced by
// pull-down and pull-up (one request per pull however soon its reply
// comes), "暂无订单" judged by the held list and never after a failed load,
// the rows by the order's state through one reused cell, and a tap on a row
// opening the order's detail.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/order/OrderScreenTest.h"
#include "tests/support/ReplyBuildersFaults.h"
#include "tests/support/ReplyJson.h"
#include "tests/support/TestKitPulls.h"
#include "tests/support/TestKitScroll.h"

using namespace OrderTests;
using OrderReplies::Order;
using OrderReplies::sampleOrder;

namespace {

class OrderList : public OrderScreenTest
{
protected:
    // Page 1 with the orders of firstPage (more to come), page 2 with those
    // of secondPage (the last).
    // Page 2 waits at the shop until letPageTwoGo, so it never lands
    // between the two drags of a pull-up.
    void servePages(const std::vector<Order>& firstPage, const std::vector<Order>& secondPage)
    {
        const Json::Value one = OrderReplies::orderList(firstPage, 1, true, 2);
        const Json::Value two = OrderReplies::orderList(secondPage, 2, false, 2);
        app.shop().on(ZJRequestGetOrderList, [one, two](const TestServer::Request& request) {
            if (request.field("page") == "2")
            {
                return TestServer::Reply::json(two).hold();
            }
            return TestServer::Reply::json(one);
        });
    }

    void letPageTwoGo()
    {
        ASSERT_TRUE(app.waitForHeld(1));
        app.shop().releaseHeld();
    }

    std::vector<int> heldIds(ZJMyOrderListViewController* list)
    {
        std::vector<int> ids;
        for (const ZJOrderData& order : list->getOrderListData().orderList)
        {
            ids.push_back(order.orderId);
        }
        return ids;
    }

    // A drag on the table from its top downwards, far past the header.
    void pullDown(ZJMyOrderListViewController* list)
    {
        CATableView* table = list->getTableView();
        ASSERT_TRUE(settle(app, table));
        drag(app, {DPoint(320, 300), DPoint(320, 900)}, 20);
    }

    // A drag upwards at the foot of the content, far past the footer.
    void pullUp(ZJMyOrderListViewController* list)
    {
        CATableView* table = list->getTableView();
        ASSERT_TRUE(settle(app, table));
        drag(app, {DPoint(320, 1000), DPoint(320, 200)}, 10);
        drag(app, {DPoint(320, 1000), DPoint(320, 300)}, 20);
    }

    static bool refreshing(ZJMyOrderListViewController* list)
    {
        CATableView* table = list->getTableView();
        return table->getPullHeaderView()->isRefreshing() || table->getPullFooterView()->isRefreshing();
    }
};

} // namespace

TEST_F(OrderList, AsksForPageOneOfItsTypeThreeTenthsAfterEachAppearance)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
    list->setOrderType(3);
    pushScreen(list);
    const std::int64_t shownAt = app.nowMicros();
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(list->getView())->getTitleLabel()->getText(), "待收货");
    EXPECT_TRUE(list->getHub()->isVisible() == false);
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 1));

    const LoggedRequest sent = app.requestsOf(ZJRequestGetOrderList)[0];
    EXPECT_GE(sent.atMicros - shownAt, 280000);
    EXPECT_LE(sent.atMicros - shownAt, 340000);
    EXPECT_EQ(fieldOrder(sent.request), "memberId,page,pageSize,token,type");
    EXPECT_EQ(sent.request.field("memberId"), "M1");
    EXPECT_EQ(sent.request.field("token"), "T1");
    EXPECT_EQ(sent.request.field("type"), "3");
    EXPECT_EQ(sent.request.field("pageSize"), "10");
    EXPECT_EQ(sent.request.field("page"), "1");
    // The demo shop's two orders, one section each.
    EXPECT_EQ(list->numberOfSections(list->getTableView()), 2u);
    EXPECT_FALSE(list->getHub()->isVisible());
    ASSERT_TRUE(settle(app, list->getTableView()));
    ASSERT_TRUE(waitForPictures(list->getView()));
    app.expectScreen("order_list");

    // Covered within the 0.3 s: nothing is sent; shown again: page 1 again.
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    pushScreen(goods);
    app.pressBack();
    app.settle(5);
    pushScreen(new ZJGoodsDetailViewController());
    app.settle(kLoadTicks);
    EXPECT_EQ(app.requestsOf(ZJRequestGetOrderList).size(), 1u);
    app.pressBack();
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 2));
    EXPECT_EQ(lastRequest(ZJRequestGetOrderList).field("page"), "1");
}

TEST_F(OrderList, NobodySignedInSeesOnlyTheSignInToast)
{
    ASSERT_TRUE(app.boot());
    ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
    pushScreen(list);
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(list->getView())->getTitleLabel()->getText(), "全部订单");
    ASSERT_TRUE(waitForToast(app, "你未登录!!!", kLoadTicks));
    app.settle(10);
    EXPECT_TRUE(app.requestsOf(ZJRequestGetOrderList).empty());
    EXPECT_EQ(list->numberOfSections(list->getTableView()), 0u);
    EXPECT_FALSE(list->getEmptyLabel()->isVisible());
    EXPECT_FALSE(list->getHub()->isVisible());
}

TEST_F(OrderList, LaterPagesAppendAndAPullDownReplacesTheList)
{
    ASSERT_TRUE(app.bootSignedIn());
    servePages({sampleOrder(1, 1, 0), sampleOrder(2, 5, 0)}, {sampleOrder(3, 6, 0)});
    ZJMyOrderListViewController* list = openList();
    EXPECT_EQ(heldIds(list), (std::vector<int>{1, 2}));

    pullUp(list);
    letPageTwoGo();
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 2));
    EXPECT_EQ(lastRequest(ZJRequestGetOrderList).field("page"), "2");
    EXPECT_EQ(heldIds(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->numberOfSections(list->getTableView()), 3u);
    EXPECT_FALSE(list->getOrderListData().pageInfo.hasNext);
    EXPECT_FALSE(refreshing(list));

    // The last page: no request, the footer ends, the bottom toast.
    pullUp(list);
    ASSERT_TRUE(waitForToast(app, "已经是最后一页!"));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    app.settle(5);
    EXPECT_EQ(app.requestsOf(ZJRequestGetOrderList).size(), 2u);
    EXPECT_FALSE(refreshing(list));

    pullDown(list);
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 3));
    EXPECT_EQ(lastRequest(ZJRequestGetOrderList).field("page"), "1");
    EXPECT_EQ(heldIds(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(list->getOrderListData().pageInfo.hasNext);
    EXPECT_FALSE(refreshing(list));
    EXPECT_FALSE(list->getHub()->isVisible());
}

TEST_F(OrderList, APullUpBeforeAnyReplyOnlySaysItIsTheLastPage)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestGetOrderList, TestServer::Reply::json(OrderReplies::orderList({})));
    ZJMyOrderListViewController* list = openList();
    list->scrollViewFooterRefreshTriggered(list->getTableView());
    EXPECT_EQ(toastText(), "已经是最后一页!");
    app.settle(5);
    EXPECT_EQ(app.requestsOf(ZJRequestGetOrderList).size(), 1u);
}

// "暂无订单" follows the orders held, not the last reply alone.
TEST_F(OrderList, EmptyListShowsItsLabelAnEmptyLaterPageKeepsTheRows)
{
    ASSERT_TRUE(app.bootSignedIn());
    servePages({sampleOrder(1, 2, 0), sampleOrder(2, 2, 0)}, {});
    ZJMyOrderListViewController* list = openList();
    pullUp(list);
    letPageTwoGo();
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 2));
    EXPECT_EQ(heldIds(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(list->getTableView()->isVisible());
    EXPECT_FALSE(list->getEmptyLabel()->isVisible());
    EXPECT_NE(cellOf(list, 0), nullptr);

    // A first page without orders: the label, centred, and no table.
    app.shop().on(ZJRequestGetOrderList, TestServer::Reply::json(OrderReplies::orderList({})));
    pullDown(list);
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 3));
    EXPECT_TRUE(list->getOrderListData().orderList.empty());
    EXPECT_FALSE(list->getTableView()->isVisible());
    ASSERT_TRUE(list->getEmptyLabel()->isVisible());
    EXPECT_EQ(list->getEmptyLabel()->getText(), "暂无订单");
    EXPECT_EQ(centerInWindow(list->getEmptyLabel()), DPoint(320, 568));
    EXPECT_EQ(list->numberOfSections(list->getTableView()), 0u);
}

// A load that fails keeps the orders shown; with none it shows "加载失败，
// 点击重试" over the empty list, not "暂无订单" (also when the last list read
// was empty). A pull, a tap on the note and the next appearance ask again.
TEST_F(OrderList, AFailedLoadNeverSaysThereAreNoOrders)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({});
    ZJMyOrderListViewController* list = openList();
    ASSERT_TRUE(list->getEmptyLabel()->isVisible());
    const std::string oneOrder = ReplyJson::compact(OrderReplies::orderList({sampleOrder(1, 2, 0)}));
    for (const ReplyFaults::FailedLoad& failure : ReplyFaults::failedLoads(oneOrder))
    {
        SCOPED_TRACE(failure.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestGetOrderList, failure.reply);
        const std::size_t before = app.requestsOf(ZJRequestGetOrderList).size();
        // Covered and shown again after "暂无订单" was read: the load fails.
        pushScreen(new CAViewController());
        app.pressBack();
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 1, kLoadTicks + 60));
        app.settle(2);
        if (failure.toast != nullptr)
        {
            EXPECT_EQ(toastText(), failure.toast);
        }
        else
        {
            EXPECT_EQ(currentToast(), nullptr);
        }
        const auto expectFailedLook = [&] {
            EXPECT_FALSE(list->getEmptyLabel()->isVisible());
            EXPECT_TRUE(isVisibleInWindow(list->getTableView()));
            EXPECT_TRUE(isVisibleInWindow(list->getFailedNote()));
            EXPECT_EQ(centerInWindow(list->getFailedNote()), DPoint(320, 568));
            EXPECT_FALSE(list->getHub()->isVisible());
        };
        expectFailedLook();

        // A pull asks again.
        pullDown(list);
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 2));
        app.settle(2);
        EXPECT_FALSE(refreshing(list));
        expectFailedLook();

        // So does the note: the orders come.
        serveOrders({sampleOrder(1, 2, 0)});
        ASSERT_TRUE(waitForNoToast(app));
        tap(app, list->getFailedNote());
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 3));
        EXPECT_EQ(heldIds(list), (std::vector<int>{1}));
        EXPECT_FALSE(list->getFailedNote()->isVisible());

        // Orders shown stay through a failed load.
        app.shop().on(ZJRequestGetOrderList, failure.reply);
        pushScreen(new CAViewController());
        app.pressBack();
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 4, kLoadTicks + 60));
        app.settle(2);
        EXPECT_EQ(heldIds(list), (std::vector<int>{1}));
        EXPECT_NE(cellOf(list, 0), nullptr);
        EXPECT_FALSE(list->getFailedNote()->isVisible());

        // The list read empty again for the next case.
        serveOrders({});
        pushScreen(new CAViewController());
        app.pressBack();
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 5, kLoadTicks + 60));
        ASSERT_TRUE(list->getEmptyLabel()->isVisible());
    }
}

TEST_F(OrderList, RowsAre310HighPlus190AGoodsLineUnderA30Band)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(1, 1, 0), sampleOrder(2, 1, 1), sampleOrder(3, 1, 3)});
    ZJMyOrderListViewController* list = openList();
    CATableView* table = list->getTableView();
    const unsigned int heights[] = {310, 500, 880};
    for (unsigned int s = 0; s < 3; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(list->heightForRow(table, s, 0), heights[s]);
        EXPECT_EQ(list->headerHeightForSection(table, s), 30u);
    }
    CAView* header = list->headerViewForSection(table, DExtent(640, 30), 0);
    EXPECT_EQ(header->getColor().a, 0);
    ASSERT_EQ(header->getSubviewsCount(), 1u);
    EXPECT_EQ(header->getSubviews().at(0)->getFrame(), DRect(0, 29, 640, 1));

    // The three-line order's goods blocks: separators under the first two.
    ZJOrderCell* cell = list->cellForRow(table, DExtent(640, 880), 2, 0) != nullptr
                            ? dynamic_cast<ZJOrderCell*>(list->cellForRow(table, DExtent(640, 880), 2, 0))
                            : nullptr;
    ASSERT_NE(cell, nullptr);
    CAView* goods = cell->getPart(ZJOrderCell::kTagGoods);
    EXPECT_EQ(goods->getFrame(), DRect(0, 100, 640, 590));
    ASSERT_EQ(goods->getSubviewsCount(), 4u);  // three blocks and the closing line
    for (unsigned int i = 0; i < 3; ++i)
    {
        CAView* block = goods->getSubviews().at(i);
        EXPECT_EQ(block->getFrame(), DRect(0, 10 + 190 * i, 640, 190));
        EXPECT_EQ(findViewByLabelText(block, "x " + std::to_string(i + 1)) != nullptr, true);
        EXPECT_EQ(block->getSubviewsCount(), i < 2 ? 5u : 4u);
    }
    EXPECT_EQ(cell->getRightButton()->getFrame(), DRect(640 - 174, 100 + 590 + 100, 150, 70));
    EXPECT_EQ(partText(cell, ZJOrderCell::kTagPaid), "¥189.50");
    EXPECT_EQ(partText(cell, ZJOrderCell::kTagCount), "共3件商品");
    EXPECT_EQ(findViewByLabelText(goods, "¥10.50") != nullptr, true);
}

// One cell, refilled for each state: the state name, the titles, which
// buttons show and what they call. States outside 1-6 get no name and no
// buttons.
TEST_F(OrderList, OneReusedCellFollowsTheStateOfEachOrder)
{
    struct StateCase
    {
        int status;
        const char* name;
        const char* right;
        SEL_CAControl rightTarget;
        const char* left;
        SEL_CAControl leftTarget;
    };
    const StateCase cases[] = {
        {1, "待付款", "去支付", control_selector(ZJMyOrderListViewController::payOrder), "取消订单",
         control_selector(ZJMyOrderListViewController::confirmCancelOrder)},
        {2, "待发货", "订单跟踪", control_selector(ZJMyOrderListViewController::trackOrder), nullptr, nullptr},
        {3, "待收货", "确认收货", control_selector(ZJMyOrderListViewController::confirmReceipt), "查看物流",
         control_selector(ZJMyOrderListViewController::trackOrder)},
        {4, "待评价", "评价", control_selector(ZJMyOrderListViewController::evaluateOrder), "查看物流",
         control_selector(ZJMyOrderListViewController::trackOrder)},
        {5, "交易完成", "删除订单", control_selector(ZJMyOrderListViewController::confirmDeleteOrder), nullptr,
         nullptr},
        {6, "交易关闭", "删除订单", control_selector(ZJMyOrderListViewController::confirmDeleteOrder), nullptr,
         nullptr},
        {7, "", nullptr, nullptr, nullptr, nullptr},
        {0, "", nullptr, nullptr, nullptr, nullptr},
        {1, "待付款", "去支付", control_selector(ZJMyOrderListViewController::payOrder), "取消订单",
         control_selector(ZJMyOrderListViewController::confirmCancelOrder)},
    };
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(40, 1, 1)});
    ZJMyOrderListViewController* list = openList();
    ZJOrderCell* first = cellOf(list, 0);
    ASSERT_NE(first, nullptr);
    // Known by its id: a cell made again may take a freed one's address.
    const unsigned int firstId = first->getObjectId();
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.status);
        serveOrders({sampleOrder(40, c.status, 1)});
        const std::size_t before = app.requestsOf(ZJRequestGetOrderList).size();
        list->loadOrderList(0);
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 1));
        ZJOrderCell* cell = cellOf(list, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->getObjectId(), firstId);
        EXPECT_EQ(partText(cell, ZJOrderCell::kTagStatus), c.name);
        CAButton* right = cell->getRightButton();
        CAButton* left = cell->getLeftButton();
        EXPECT_EQ(right->isVisible(), c.right != nullptr);
        EXPECT_EQ(left->isVisible(), c.left != nullptr);
        if (c.right != nullptr)
        {
            EXPECT_EQ(titleOf(right), c.right);
            EXPECT_EQ(right->getTarget(CAControlEventTouchUpInside), list);
            EXPECT_TRUE(right->getSelector(CAControlEventTouchUpInside) == c.rightTarget);
        }
        else
        {
            EXPECT_EQ(right->getTarget(CAControlEventTouchUpInside), nullptr);
        }
        if (c.left != nullptr)
        {
            EXPECT_EQ(titleOf(left), c.left);
            EXPECT_TRUE(left->getSelector(CAControlEventTouchUpInside) == c.leftTarget);
        }
        else
        {
            EXPECT_EQ(left->getTarget(CAControlEventTouchUpInside), nullptr);
        }
    }
}

TEST_F(OrderList, ATapOnARowOpensThatOrdersDetail)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(56, 2, 0), sampleOrder(57, 2, 0)});
    ZJMyOrderListViewController* list = openList();
    ZJOrderCell* cell = cellOf(list, 1);
    ASSERT_NE(cell, nullptr);
    tap(app, cell->getLabel(ZJOrderCell::kTagOrderNum));
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJMyOrderDetailViewController>() != nullptr; }, 60));
    EXPECT_EQ(app.topScreenAs<ZJMyOrderDetailViewController>()->getOrderId(), "57");
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrder, 1));
    EXPECT_EQ(lastRequest(ZJRequestGetOrder).field("orderId"), "57");
    // Back on the list: page 1 again, what was loaded before is dropped.
    serveOrders({sampleOrder(58, 2, 0)});
    app.pressBack();
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 2));
    EXPECT_EQ(heldIds(list), (std::vector<int>{58}));
}

// A button acts on the order its row shows when it is pressed: the order is
// looked up by its id, and a row whose order has left the list does
// nothing.
TEST_F(OrderList, RowButtonsFindTheirOrderByIdWhenPressed)
{
    ASSERT_TRUE(app.bootSignedIn());
    Order first = sampleOrder(11, 1, 0);
    first.finalMoney = 3;
    Order second = sampleOrder(12, 1, 0);
    second.finalMoney = 4;
    serveOrders({first, second, sampleOrder(13, 1, 0)});
    ZJMyOrderListViewController* list = openList();
    std::vector<ZJOrderCell*> rows;
    for (unsigned int s = 0; s < 3; ++s)
    {
        rows.push_back(cellOf(list, s));
        ASSERT_NE(rows.back(), nullptr);
    }

    // The list shrinks to one order: the other rows wait in the table's
    // queue, their buttons still wired.
    serveOrders({second});
    list->loadOrderList(0);
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 2));
    ZJOrderCell* shown = cellOf(list, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getOrderId(), 12);

    // A press from a row whose order has left the list does nothing.
    const unsigned int stack = app.stackSize();
    int pressed = 0;
    for (ZJOrderCell* row : rows)
    {
        CAButton* button = row->getRightButton();
        if (row == shown || row->getOrderId() == 12 || button->getTarget(CAControlEventTouchUpInside) != list)
        {
            continue;
        }
        (list->*(button->getSelector(CAControlEventTouchUpInside)))(button, DPoint());
        ++pressed;
    }
    EXPECT_GE(pressed, 1);
    app.settle(5);
    EXPECT_EQ(app.stackSize(), stack);

    tap(app, shown->getRightButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJCashierDeskViewController>() != nullptr; }, 60));
    ZJCashierDeskViewController* desk = app.topScreenAs<ZJCashierDeskViewController>();
    EXPECT_EQ(desk->getOrderId(), "12");
    EXPECT_EQ(desk->getPayAmount(), "4.00");
    EXPECT_EQ(desk->getOrderNum(), "NO12");
}

// A first page asked for while a later page is out supersedes it: the later
// page's reply is dropped. No later page is asked for while a first page is
// out.
TEST_F(OrderList, AFirstPageSupersedesALaterPageStillOut)
{
    ASSERT_TRUE(app.bootSignedIn());
    const Json::Value one = OrderReplies::orderList({sampleOrder(1, 2, 0), sampleOrder(2, 2, 0)}, 1, true, 2);
    const Json::Value two = OrderReplies::orderList({sampleOrder(3, 2, 0)}, 2, false, 2);
    app.shop().on(ZJRequestGetOrderList, [one, two](const TestServer::Request& request) {
        TestServer::Reply reply = TestServer::Reply::json(request.field("page") == "2" ? two : one);
        if (request.field("page") == "2")
        {
            reply.hold();
        }
        return reply;
    });
    ZJMyOrderListViewController* list = openList();
    list->scrollViewFooterRefreshTriggered(list->getTableView());
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(list->getHub()->isVisible());

    list->scrollViewHeaderRefreshTriggered(list->getTableView());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetOrderList).size() == 3; }));
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    app.settle(3);
    EXPECT_EQ(heldIds(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(list->getOrderListData().pageInfo.hasNext);
    EXPECT_FALSE(list->getHub()->isVisible());
    EXPECT_FALSE(refreshing(list));

    // While a first page is out, a pull-up sends nothing.
    app.shop().on(ZJRequestGetOrderList, TestServer::Reply::json(one).hold());
    list->scrollViewHeaderRefreshTriggered(list->getTableView());
    ASSERT_TRUE(app.waitForHeld(1));
    list->scrollViewFooterRefreshTriggered(list->getTableView());
    app.settle(5);
    EXPECT_EQ(app.requestsOf(ZJRequestGetOrderList).size(), 4u);
    EXPECT_EQ(currentToast(), nullptr);
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(heldIds(list), (std::vector<int>{1, 2}));
}

// Whatever the reply of a pull-down, the pull views end and the hub goes.
TEST_F(OrderList, EveryReplyEndsThePullViewsAndTheHub)
{
    struct ReplyCase
    {
        const char* name;
        TestServer::Reply reply;
        const char* toast;
    };
    const ReplyCase cases[] = {
        {"server error", TestServer::Reply::text("boom", 500), "网络请求超时!"},
        {"empty body", TestServer::Reply::empty(200), nullptr},
        {"not JSON", TestServer::Reply::invalidJson(), "网络请求超时!"},
        {"refused", TestServer::Reply::json(OrderReplies::command("E1", "查询失败")), "查询失败"},
        {"connection reset", TestServer::Reply::connectionReset(), "网络请求超时!"},
    };
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(1, 2, 0)});
    ZJMyOrderListViewController* list = openList();
    for (const ReplyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestGetOrderList, c.reply);
        const std::size_t before = app.requestsOf(ZJRequestGetOrderList).size();
        pullDown(list);
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 1));
        app.settle(2);
        EXPECT_FALSE(refreshing(list));
        EXPECT_FALSE(list->getHub()->isVisible());
        EXPECT_EQ(heldIds(list), (std::vector<int>{1}));
        if (c.toast != nullptr)
        {
            ASSERT_NE(currentToast(), nullptr);
            EXPECT_EQ(toastText(), c.toast);
        }
        else
        {
            EXPECT_EQ(currentToast(), nullptr);
        }
    }
}

// One pull of the footer or the header asks for its page once and shows at
// most one message, whether the reply fails or succeeds, even when it comes
// while the list still moves to the pull view's place.
TEST_F(OrderList, OnePullAsksForItsPageOnceHoweverSoonTheReplyComes)
{
    const TestServer::Reply failed = TestServer::Reply::text("boom", 500);
    ASSERT_TRUE(app.bootSignedIn());
    servePages({sampleOrder(1, 1, 0), sampleOrder(2, 5, 0)}, {});
    ZJMyOrderListViewController* list = openList();
    expectOnePagePerPull(
        app, list->getTableView(), ZJRequestGetOrderList,
        {
            {"footer, fails at once", PullEdge::Footer, failed, "2", "网络请求超时!", 2},
            {"footer, succeeds at once", PullEdge::Footer,
             TestServer::Reply::json(OrderReplies::orderList({sampleOrder(3, 6, 0)}, 2, false, 2)), "2", "", 3},
            {"header, fails at once", PullEdge::Header, failed, "1", "网络请求超时!", 3},
            {"header, succeeds at once", PullEdge::Header,
             TestServer::Reply::json(OrderReplies::orderList({sampleOrder(1, 1, 0), sampleOrder(2, 5, 0)}, 1, true, 2)),
             "1", "", 2},
        },
        [&](const PullCase& c) {
            EXPECT_EQ(heldIds(list).size(), c.rows);
            EXPECT_FALSE(list->getHub()->isVisible());
        });
}
