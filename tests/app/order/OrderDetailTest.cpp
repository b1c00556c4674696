// The order detail: the blocks and amounts of the demo shop's order, the
// deductions shown from one cent on, the store panel only for a real
// store, the action buttons rewired by each reload, the top clamp, the goods
// rows opening their goods page, and a refused reload keeping what shows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAScrollView.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/order/OrderScreenTest.h"

using namespace OrderTests;
using OrderReplies::Detail;
using OrderReplies::sampleDetail;
using OrderReplies::sampleOrder;

namespace {

class OrderDetail : public OrderScreenTest
{
protected:
    CAScrollView* content() { return detail->getScrollView(); }

    bool shows(const std::string& text) { return findViewByLabelText(content(), text) != nullptr; }

    // The scroll view's block of that index (in the order they are added:
    // head, address, goods, remark, payment, amounts).
    CAView* block(unsigned int index) { return content()->getSubviews().at(index); }

    // Serves the detail and loads it again at once.
    void reload(const Detail& reply)
    {
        serveDetail(reply);
        const std::size_t before = app.requestsOf(ZJRequestGetOrder).size();
        detail->loadOrderDetail(0);
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrder, before + 1));
    }

    ZJMyOrderDetailViewController* detail = nullptr;
};

} // namespace

TEST_F(OrderDetail, ShowsTheOrderBlockByBlock)
{
    ASSERT_TRUE(app.bootSignedIn());
    detail = openDetail(9001);
    const TestServer::Request request = lastRequest(ZJRequestGetOrder);
    EXPECT_EQ(fieldOrder(request), "memberId,orderId,token");
    EXPECT_EQ(request.field("orderId"), "9001");
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(detail->getView())->getTitleLabel()->getText(), "订单详情");
    ASSERT_EQ(content()->getSubviews().size(), 6u);

    const char* const texts[] = {
        "待发货", "订单号：201512120001", "收货人：王芳", "13800138000", "北京 朝阳区 建国路 88 号",
        "婴儿纸尿裤 L码", "¥99.50", "x 2", "备注：请下午送货", "支付配送", "支付宝", "门店配送",
        "配送门店：望京店(朝阳区望京街 10 号)", "商品总额：", "¥199.00", "运费：", "¥10.00", "优惠券：",
        "-¥4.50", "红包：", "-¥20.00", "溪贝：", "-¥15.00", "实付：", "¥169.50", "下单时间 ：2015-12-12 10:20:30",
    };
    for (const char* text : texts)
    {
        EXPECT_TRUE(shows(text)) << text;
    }
    // The state in red at the right of the head, the blocks 20 apart.
    CALabel* state = findViewByLabelText(block(0), "待发货");
    EXPECT_EQ(state->getColor(), CAColorRGBA8({255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(state->getFrame().getMaxX(), 640 - 24);
    EXPECT_EQ(block(1)->getFrame(), DRect(0, 120, 640, 190));
    EXPECT_EQ(block(2)->getFrame(), DRect(0, 330, 640, 190));
    EXPECT_EQ(block(3)->getFrame(), DRect(0, 540, 640, 100));
    EXPECT_FLOAT_EQ(block(4)->getFrame().origin.y, 660);
    EXPECT_GT(block(4)->getFrame().size.height, 180);
    EXPECT_FLOAT_EQ(block(5)->getFrame().origin.y, block(4)->getFrame().getMaxY() + 20);
    // The paid total ends 24 from the right, its caption just before it.
    CALabel* paid = findViewByLabelText(block(5), "¥169.50");
    CALabel* caption = findViewByLabelText(block(5), "实付：");
    EXPECT_FLOAT_EQ(paid->getFrame().getMaxX(), 640 - 24);
    EXPECT_FLOAT_EQ(caption->getFrame().getMaxX(), paid->getFrame().origin.x);

    EXPECT_TRUE(detail->getFirstActionButton()->isVisible());
    EXPECT_EQ(titleOf(detail->getFirstActionButton()), "订单跟踪");
    EXPECT_FALSE(detail->getSecondActionButton()->isVisible());
    EXPECT_FALSE(detail->getHub()->isVisible());

    ASSERT_TRUE(waitForPictures(detail->getView()));
    app.expectScreen("order_detail");
}

// Deductions show from one whole cent on; the store panel only for a store
// id above 0 (a reply naming no store gives 0).
TEST_F(OrderDetail, DeductionsFromOneCentAndTheStorePanelForARealStore)
{
    struct AmountCase
    {
        double amount;
        const char* value;  // null: the lines are left out
    };
    const AmountCase amounts[] = {{0, nullptr}, {0.01, "-¥0.01"}, {0.02, "-¥0.02"}, {0.004, nullptr}, {5.5, "-¥5.50"}};
    struct StoreCase
    {
        int shopId;
        bool omitShop;
        bool panel;
    };
    const StoreCase stores[] = {{-1, false, false}, {0, false, false}, {0, true, false}, {12, false, true}};

    ASSERT_TRUE(app.bootSignedIn());
    const OrderReplies::Order order = sampleOrder(9100, 5, 1);
    serveDetail(sampleDetail(order));
    detail = openDetail(9100);
    for (const AmountCase& a : amounts)
    {
        SCOPED_TRACE(a.amount);
        Detail reply = sampleDetail(order);
        reply.coupon = a.amount;
        reply.redPackage = a.amount;
        reply.jf = a.amount;
        reload(reply);
        const char* const captions[] = {"优惠券：", "红包：", "溪贝："};
        for (const char* c : captions)
        {
            EXPECT_EQ(findViewByLabelText(block(5), c) != nullptr, a.value != nullptr) << c;
        }
        if (a.value != nullptr)
        {
            EXPECT_EQ(findAllViewsByClass<CALabel>(block(5)).size(), 13u);
            EXPECT_TRUE(shows(a.value));
        }
        else
        {
            EXPECT_EQ(findAllViewsByClass<CALabel>(block(5)).size(), 7u);
        }
    }
    for (const StoreCase& s : stores)
    {
        SCOPED_TRACE(s.shopId);
        Detail reply = sampleDetail(order);
        reply.shopId = s.shopId;
        reply.omitShop = s.omitShop;
        reload(reply);
        CAView* payment = block(4);
        CAView* panel = payment->getSubviews().at(3);
        EXPECT_EQ(panel->isVisible(), s.panel);
        if (s.panel)
        {
            EXPECT_TRUE(shows("配送门店：望京店(朝阳区望京街 10 号)"));
            EXPECT_GT(payment->getFrame().size.height, 160);
            EXPECT_FLOAT_EQ(panel->getFrame().size.height + 160, payment->getFrame().size.height);
        }
        else
        {
            EXPECT_FLOAT_EQ(payment->getFrame().size.height, 160);
            EXPECT_FALSE(isVisibleInWindow(findViewByClass<CALabel>(panel)));
        }
    }
}

// Each reload wires the buttons for the order's state afresh; a state
// outside 1-6 has no name and no buttons.
TEST_F(OrderDetail, EachReloadRewiresTheActionButtons)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveDetail(sampleDetail(sampleOrder(9200, 1, 1)));
    detail = openDetail(9200);
    CAButton* first = detail->getFirstActionButton();
    CAButton* second = detail->getSecondActionButton();
    EXPECT_EQ(titleOf(first), "去支付");
    EXPECT_TRUE(first->getSelector(CAControlEventTouchUpInside) ==
                control_selector(ZJMyOrderDetailViewController::payOrder));
    EXPECT_EQ(titleOf(second), "取消订单");
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->getSelector(CAControlEventTouchUpInside) ==
                control_selector(ZJMyOrderDetailViewController::confirmCancelOrder));

    reload(sampleDetail(sampleOrder(9200, 6, 1)));
    EXPECT_EQ(titleOf(first), "删除订单");
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->getSelector(CAControlEventTouchUpInside) ==
                control_selector(ZJMyOrderDetailViewController::confirmDeleteOrder));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->getTarget(CAControlEventTouchUpInside), nullptr);
    EXPECT_TRUE(shows("交易关闭"));

    for (int status : {0, 7, -3})
    {
        SCOPED_TRACE(status);
        reload(sampleDetail(sampleOrder(9200, status, 1)));
        EXPECT_FALSE(first->isVisible());
        EXPECT_FALSE(second->isVisible());
        EXPECT_EQ(first->getTarget(CAControlEventTouchUpInside), nullptr);
        EXPECT_EQ(second->getTarget(CAControlEventTouchUpInside), nullptr);
        CALabel* state = findAllViewsByClass<CALabel>(block(0)).at(0);
        EXPECT_EQ(state->getText(), "");
    }
}

TEST_F(OrderDetail, GoodsRowsOpenTheirGoodsAndTheTopStaysPut)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveDetail(sampleDetail(sampleOrder(9300, 4, 3)));
    detail = openDetail(9300);
    CAView* goods = block(2);
    EXPECT_EQ(goods->getFrame(), DRect(0, 330, 640, 570));
    ASSERT_EQ(goods->getSubviewsCount(), 3u);
    for (unsigned int i = 0; i < 3; ++i)
    {
        CAView* row = goods->getSubviews().at(i);
        EXPECT_EQ(row->getFrame(), DRect(0, 190 * i, 640, 190));
        // picture, name, price, count, [separator,] the tap button on top
        EXPECT_EQ(row->getSubviewsCount(), i < 2 ? 6u : 5u);
    }
    EXPECT_TRUE(content()->isBounceVertical());
    EXPECT_FLOAT_EQ(content()->getScrollContentSize().height, block(5)->getFrame().getMaxY() + 20);

    // Pulled down at its top, the content stays at its top.
    drag(app, {DPoint(320, 400), DPoint(320, 800)}, 10, 1, false);
    EXPECT_FLOAT_EQ(content()->getContentOffset().y, 0);
    app.touchUp(1, DPoint(320, 800));
    app.tick(2);
    EXPECT_FLOAT_EQ(content()->getContentOffset().y, 0);

    // A goods index the order does not have opens nothing.
    CAButton* stray = CAButton::create(CAButtonTypeCustom);
    const unsigned int stack = app.stackSize();
    for (int tag : {3, -1, 1000})
    {
        stray->setTag(tag);
        detail->onGoodsClicked(stray, DPoint());
    }
    app.settle(3);
    EXPECT_EQ(app.stackSize(), stack);

    CAButton* third = findViewByClass<CAButton>(goods->getSubviews().at(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getTag(), 2);
    ASSERT_TRUE(settle(app, content()));
    tap(app, third);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJGoodsDetailViewController>() != nullptr; }, 60));
    ZJGoodsDetailViewController* page = app.topScreenAs<ZJGoodsDetailViewController>();
    EXPECT_EQ(page->getGoodsId(), "103");
    EXPECT_EQ(page->getProductId(), 1003);

    // Back on the detail: the order is loaded once more.
    app.pressBack();
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrder, 2));
    app.settle(kLoadTicks);
    EXPECT_EQ(app.requestsOf(ZJRequestGetOrder).size(), 2u);
}

TEST_F(OrderDetail, ARefusedReloadKeepsWhatShows)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveDetail(sampleDetail(sampleOrder(9400, 3, 2)));
    detail = openDetail(9400);
    // Known by their ids: labels made again may take the freed ones'
    // addresses.
    const std::vector<unsigned int> before = objectIds(findAllViewsByClass<CALabel>(content()));
    app.shop().on(ZJRequestGetOrder, TestServer::Reply::json(OrderReplies::command("E", "订单不存在")));
    detail->loadOrderDetail(0);
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrder, 2));
    EXPECT_EQ(toastText(), "订单不存在");
    EXPECT_EQ(objectIds(findAllViewsByClass<CALabel>(content())), before);
    EXPECT_TRUE(shows("待收货"));
    EXPECT_EQ(detail->getDetailData().orderBase.orderId, 9400);
    EXPECT_EQ(titleOf(detail->getFirstActionButton()), "确认收货");
    EXPECT_TRUE(detail->getSecondActionButton()->isVisible());
    EXPECT_FALSE(detail->getHub()->isVisible());
}

TEST_F(OrderDetail, OpenedAgainWhileTheLeftScreensLoadIsOutItLoads)
{
    ASSERT_TRUE(app.bootSignedIn());
    // The first detail's load is parked at the shop and the detail left.
    app.shop().on(ZJRequestGetOrder, TestServer::Reply::json(OrderReplies::orderDetail(sampleDetail(sampleOrder(9400, 3, 2)))).hold());
    ZJMyOrderDetailViewController* first = new ZJMyOrderDetailViewController();
    first->setOrderId(9400);
    pushScreen(first);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetOrder).size() == 1; }));
    ASSERT_TRUE(app.waitForHeld(1));
    app.pressBack();
    app.tick(2);

    // The same order again: the left screen's request is still on its way.
    serveDetail(sampleDetail(sampleOrder(9400, 3, 2)));
    detail = new ZJMyOrderDetailViewController();
    detail->setOrderId(9400);
    pushScreen(detail);
    app.settle(kLoadTicks);
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return dataIdle() && content()->getSubviews().size() == 6u; }));
    EXPECT_TRUE(shows("待收货"));
    EXPECT_EQ(detail->getDetailData().orderBase.orderId, 9400);
    EXPECT_FALSE(detail->getHub()->isVisible());
}
