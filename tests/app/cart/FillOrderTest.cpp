// The fill-order form: built from the checkout record, the choosers'
// answers, the amount to pay with red packets and points, the submission
// (an order whose answer is lost is never sent again) and leaving the form,
// its address after the address list it opened changed the addresses; and
// the payment-and-delivery store list.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CASwitch.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJChoicePayViewController.h"
#include "app/cart/ZJChooseShopCell.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/mine/ZJABManagerViewCell.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "tests/app/cart/CartScreenTest.h"
#include "tests/support/AddressShop.h"
#include "tests/support/LostAnswer.h"
#include "tests/support/ReplyBuildersMine.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace ReplyBuildersCart;

namespace {

FillOrder twoLines()
{
    FillOrder order;
    order.lines = {line(101, "婴儿纸尿裤 L码", 60, 2, 50), line(7, "奶瓶", 40, 1, 50)};
    return order;
}

ZJFillOrderData recordOf(const FillOrder& order)
{
    ZJFillOrderData record;
    parseFillOrderData(fillOrderReply(order).c_str(), &record);
    return record;
}

ZJShopDelivery store(int id, const std::string& name, const std::string& address)
{
    ZJShopDelivery shop;
    shop.shop_id = id;
    shop.shopName = name;
    shop.address = address;
    shop.distance = 850;
    return shop;
}

} // namespace

class FillOrderForm : public CartScreenTest
{
protected:
    ZJFillOrderViewController* open(const FillOrder& order, bool buyAtOnce = false)
    {
        ZJFillOrderViewController* form = new ZJFillOrderViewController();
        form->setFillOrderData(recordOf(order));
        form->setBuyAtOnce(buyAtOnce);
        const bool shown = app.push(form);
        form->release();
        EXPECT_TRUE(shown);
        app.settle(15);
        return form;
    }

    bool formHubShown(ZJFillOrderViewController* form)
    {
        return form->getHub() != nullptr && form->getHub()->isVisible();
    }

    // The switch turned as the thumb's arrival reports it.
    void setPoints(ZJFillOrderViewController* form, bool on)
    {
        form->getPointsSwitch()->setIsOn(on, false);
        form->onPointsSwitchChanged(form->getPointsSwitch(), DPoint());
    }

    void chooseStore(ZJFillOrderViewController* form, int id)
    {
        ZJChoicePayViewDelegate* delegate = nullptr;
        tap(app, form->getPayDeliveryButton());
        ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJChoicePayViewController>() != nullptr; }, 60));
        ZJChoicePayViewController* choice = app.topScreenAs<ZJChoicePayViewController>();
        delegate = choice->getDelegate();
        ASSERT_NE(delegate, nullptr);
        delegate->onChoicePayFinish(1, 0, store(id, "望京店", "朝阳区望京街 10 号"));
        app.navigation()->popViewControllerAnimated(false);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
        app.settle(5);
    }
};

TEST_F(FillOrderForm, TheFormShowsTheRecordWithOrWithoutAnAddress)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJFillOrderViewController* form = open(twoLines());
    EXPECT_TRUE(form->getConsigneeLabel()->isVisible());
    EXPECT_EQ(form->getConsigneeLabel()->getText(), "收货人：王芳");
    EXPECT_EQ(form->getMobileLabel()->getText(), "13800138000");
    EXPECT_EQ(form->getAddressLabel()->getText(), "北京 朝阳区建国路 88 号");
    EXPECT_FALSE(form->getNoAddressLabel()->isVisible());
    // Two goods rows, a separator under the first only.
    ASSERT_EQ(form->getGoodsView()->getSubviewsCount(), 2u);
    EXPECT_EQ(form->getGoodsView()->getFrame().size.height, 380);
    EXPECT_NE(findViewByLabelText(form->getGoodsView(), "x 2"), nullptr);
    EXPECT_NE(findViewByLabelText(form->getGoodsView(), "¥40.00"), nullptr);
    EXPECT_EQ(form->getTotalLabel()->getText(), "¥100.00");
    EXPECT_EQ(form->getPayAmountLabel()->getText(), "¥110.00");
    EXPECT_EQ(form->getRedpacketCountLabel()->getText(), "(2个可用)");
    EXPECT_FALSE(form->getRedpacketAmountLabel()->isVisible());
    EXPECT_FALSE(form->getPointsSwitch()->isOn());
    EXPECT_FALSE(form->getPointsDetailView()->isVisible());
    EXPECT_TRUE(app.requestLog().empty() || app.requestsOf(ZJRequestAddOrder).empty());
    app.expectScreen("fill_order");

    FillOrder none = twoLines();
    none.address.id = 0;
    none.lines = {line(5, "已失效", 1, 1, 0, 0, "")};
    ZJFillOrderViewController* bare = open(none);
    EXPECT_TRUE(bare->getNoAddressLabel()->isVisible());
    EXPECT_EQ(bare->getNoAddressLabel()->getText(), "请选择收货地址");
    for (CAView* view : {static_cast<CAView*>(bare->getAddressIcon()), static_cast<CAView*>(bare->getConsigneeLabel()),
                         static_cast<CAView*>(bare->getMobileLabel()), static_cast<CAView*>(bare->getAddressLabel())})
    {
        EXPECT_FALSE(view->isVisible());
    }
    // The reason of a line that can no longer be bought, even an empty one.
    EXPECT_NE(findViewByLabelText(bare->getGoodsView(), "()"), nullptr);

    // Payment and delivery need an address first.
    tap(app, bare->getPayDeliveryButton());
    EXPECT_TRUE(waitForToast(app, "请填写收货地址"));
    app.settle(20);
    EXPECT_EQ(app.topScreen(), bare);
}

TEST_F(FillOrderForm, TheChoosersAnswerThroughTheirDelegates)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJFillOrderViewController* form = open(twoLines());
    const float redpacketY = form->getRedpacketButton()->getFrame().origin.y;

    // Payment and delivery: opened with what the form holds.
    tap(app, form->getPayDeliveryButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJChoicePayViewController>() != nullptr; }, 60));
    ZJChoicePayViewController* choice = app.topScreenAs<ZJChoicePayViewController>();
    EXPECT_EQ(choice->getPayType(), 1);
    EXPECT_EQ(choice->getDeliveryType(), 0);
    EXPECT_EQ(choice->getShopId(), -1);
    EXPECT_EQ(choice->getReceiveId(), 7);
    choice->getDelegate()->onChoicePayFinish(2, 0, store(12, "望京店", "朝阳区望京街 10 号"));
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    EXPECT_EQ(form->getPayTypeLabel()->getText(), "货到付款");
    EXPECT_EQ(form->getDeliveryLabel()->getText(), "门店配送");
    EXPECT_EQ(form->getShopInfoLabel()->getText(), "配送门店：望京店(朝阳区望京街 10 号)");
    const float panel = form->getShopInfoView()->getFrame().size.height;
    EXPECT_GT(panel, 20);
    EXPECT_EQ(form->getPayDeliveryButton()->getFrame().size.height, 160 + panel);
    EXPECT_EQ(form->getRedpacketButton()->getFrame().origin.y, redpacketY + panel);
    EXPECT_EQ(form->getShopId(), 12);
    EXPECT_EQ(form->getPayType(), 2);

    // Another address clears the store and moves the rows back up.
    tap(app, form->getAddressButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJAddressManagerViewController>() != nullptr; }, 60));
    ZJAddressManagerViewController* list = app.topScreenAs<ZJAddressManagerViewController>();
    EXPECT_EQ(list->getViewType(), 1);
    EXPECT_EQ(list->getSelectedAddressId(), 7);
    ASSERT_NE(list->getDelegate(), nullptr);
    ZJAddressData other;
    other.id = 9;
    other.name = "李雷";
    other.mobile = "13900139000";
    other.address = "上海";
    other.detailAddress = "南京路 1 号";
    list->getDelegate()->onAddressSelected(other);
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    EXPECT_EQ(form->getConsigneeLabel()->getText(), "收货人：李雷");
    EXPECT_EQ(form->getShopId(), -1);
    EXPECT_EQ(form->getShopInfoView()->getFrame().size.height, 0);
    EXPECT_EQ(form->getPayDeliveryButton()->getFrame().size.height, 160);
    EXPECT_EQ(form->getRedpacketButton()->getFrame().origin.y, redpacketY);
    EXPECT_EQ(form->getDeliveryLabel()->getText(), "");

    // The red-packet list: opened with none chosen, then with the choice.
    // The row lies below the bottom bar until the form is scrolled.
    form->getScrollView()->setContentOffset(DPoint(0, 400), false);
    app.settle(3);
    tap(app, form->getRedpacketButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJMyRedpacketViewController>() != nullptr; }, 60));
    ZJMyRedpacketViewController* packets = app.topScreenAs<ZJMyRedpacketViewController>();
    EXPECT_EQ(packets->getMode(), 1);
    EXPECT_EQ(packets->getSelectedRedpacketId(), -1);
    packets->getDelegate()->onRedpacketSelected(5, true, 30, 0.1f);
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    EXPECT_EQ(form->getRedpacketId(), 5);
    EXPECT_TRUE(form->getRedpacketAmountLabel()->isVisible());
    EXPECT_EQ(form->getRedpacketAmountLabel()->getText(), "抵扣¥10.00");
    tap(app, form->getRedpacketButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJMyRedpacketViewController>() != nullptr; }, 60));
    EXPECT_EQ(app.topScreenAs<ZJMyRedpacketViewController>()->getSelectedRedpacketId(), 5);
    app.topScreenAs<ZJMyRedpacketViewController>()->getDelegate()->onRedpacketSelected(-1, false, 0, 0);
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    EXPECT_EQ(form->getRedpacketId(), -1);
    EXPECT_FALSE(form->getRedpacketAmountLabel()->isVisible());
    EXPECT_EQ(form->getPayAmountLabel()->getText(), "¥110.00");
}

TEST_F(FillOrderForm, TheAmountToPayFollowsRedPacketsAndPoints)
{
    ASSERT_TRUE(app.bootSignedIn());
    struct AmountCase {
        const char* name;
        int jfCount;
        float ratio;
        float share;
        float packetAmount;   // < 0: no red packet
        float packetShare;
        bool points;
        bool switchAfter;
        const char* detail;   // null: the panel is hidden
        const char* pay;
    };
    const AmountCase cases[] = {
        {"points capped by the share", 500, 0.1f, 0.2f, -1, 0, true, true, "本次使用200个, 抵扣¥20.00", "¥90.00"},
        {"points worth less than the cap", 50, 0.1f, 0.2f, -1, 0, true, true, "本次使用50个, 抵扣¥5.00", "¥105.00"},
        {"points without a ratio", 500, 0.0f, 0.2f, -1, 0, true, true, "本次使用0个, 抵扣¥0.00", "¥110.00"},
        // A balance, ratio or share below zero deducts nothing: it never adds to the amount.
        {"points below zero", -500, 0.1f, 0.2f, -1, 0, true, true, "本次使用0个, 抵扣¥0.00", "¥110.00"},
        {"a ratio below zero", 500, -0.1f, 0.2f, -1, 0, true, true, "本次使用0个, 抵扣¥0.00", "¥110.00"},
        {"a share below zero", 500, 0.1f, -0.2f, -1, 0, true, true, "本次使用0个, 抵扣¥0.00", "¥110.00"},
        {"a packet capped by its share", 500, 0.1f, 0.2f, 30, 0.1f, false, false, nullptr, "¥100.00"},
        {"a packet under its share", 500, 0.1f, 0.2f, 5, 1.0f, false, false, nullptr, "¥105.00"},
        {"a packet with points", 500, 0.1f, 0.2f, 90, 1.0f, true, true, "本次使用100个, 抵扣¥10.00", "¥10.00"},
        {"a packet covering everything", 500, 0.1f, 0.2f, 200, 1.0f, true, false, nullptr, "¥10.00"},
    };
    for (const AmountCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FillOrder order = twoLines();
        order.jfCount = c.jfCount;
        order.jfCashRatio = c.ratio;
        order.usejfratio = c.share;
        ZJFillOrderViewController* form = open(order);
        if (c.points)
        {
            setPoints(form, true);
        }
        if (c.packetAmount >= 0)
        {
            form->onRedpacketSelected(3, true, c.packetAmount, c.packetShare);
        }
        app.settle(15);
        EXPECT_EQ(form->getPointsSwitch()->isOn(), c.switchAfter);
        EXPECT_EQ(form->getPointsDetailView()->isVisible(), c.detail != nullptr);
        EXPECT_EQ(form->getPointsView()->getFrame().size.height, c.detail != nullptr ? 220 : 120);
        if (c.detail != nullptr)
        {
            EXPECT_EQ(form->getPointsDetailLabel()->getText(), c.detail);
        }
        EXPECT_EQ(form->getPayAmountLabel()->getText(), c.pay);
        EXPECT_EQ(form->getTotalView()->getFrame().origin.y,
                  form->getPointsView()->getFrame().origin.y + form->getPointsView()->getFrame().size.height + 20);
        app.navigation()->popViewControllerAnimated(false);
        app.settle(3);
    }
    EXPECT_EQ(ZJFillOrderViewController::pointsUsed(33.4f, 1.0f), 34);
    EXPECT_EQ(ZJFillOrderViewController::pointsUsed(33.0004f, 1.0f), 33);
}

TEST_F(FillOrderForm, ThePointsSwitchStaysOffWithoutPointsWhenTheThumbArrives)
{
    ASSERT_TRUE(app.bootSignedIn());
    FillOrder order = twoLines();
    order.jfCount = 0;
    ZJFillOrderViewController* form = open(order);
    // The points row lies below the bottom bar until the form is scrolled.
    form->getScrollView()->setContentOffset(DPoint(0, 600), false);
    app.settle(3);
    ASSERT_TRUE(isVisibleInWindow(form->getPointsSwitch()));
    tap(app, form->getPointsSwitch());
    app.settle(30);
    EXPECT_FALSE(form->getPointsSwitch()->isOn());
    EXPECT_EQ(form->getPayAmountLabel()->getText(), "¥110.00");

    FillOrder rich = twoLines();
    ZJFillOrderViewController* other = open(rich);
    other->getScrollView()->setContentOffset(DPoint(0, 600), false);
    app.settle(3);
    tap(app, other->getPointsSwitch());
    // The target runs when the thumb arrives, 0.2 s after the tap.
    app.tick(4);
    EXPECT_FALSE(other->getPointsDetailView()->isVisible());
    app.settle(30);
    EXPECT_TRUE(other->getPointsSwitch()->isOn());
    EXPECT_TRUE(other->getPointsDetailView()->isVisible());
    EXPECT_EQ(other->getPayAmountLabel()->getText(), "¥90.00");
}

TEST_F(FillOrderForm, SubmissionChecksAndSendsExactlyTheFormsValues)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestAddOrder, TestServer::Reply::json(addOrderReply(9001, "201512120001", 12.5f)));
    ZJFillOrderViewController* form = open(twoLines(), true);

    // No store yet.
    tap(app, form->getSubmitButton());
    EXPECT_TRUE(waitForToast(app, "请选择配送方式"));
    chooseStore(form, 12);
    setPoints(form, true);
    tap(app, form->getRemarkField());
    app.typeText("放门口");
    tap(app, form->getSubmitButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; }, 120));
    ASSERT_EQ(app.requestsOf(ZJRequestAddOrder).size(), 1u);
    const TestServer::Request sent = app.requestsOf(ZJRequestAddOrder)[0].request;
    struct Field {
        const char* name;
        const char* value;
    };
    const Field fields[] = {{"memberId", "M1"},       {"token", "T1"},         {"receiceId", "7"},
                            {"productIdAndCount", "101-2,7-1"}, {"isBuyAtOnce", "1"}, {"ifusejf", "1"},
                            {"paymentType", "1"},      {"shopId", "12"},       {"markText", "放门口"}};
    for (const Field& f : fields)
    {
        EXPECT_EQ(sent.field(f.name), f.value) << f.name;
    }
    EXPECT_EQ(sent.form.size(), 9u) << "no redPackageId without a red packet";

    ZJSubmitOrderSuccessViewController* done = app.topScreenAs<ZJSubmitOrderSuccessViewController>();
    EXPECT_EQ(done->getOrderNum(), "201512120001");
    EXPECT_EQ(done->getPayAmount(), "12.50");
    EXPECT_EQ(done->getOrderId(), "9001");
    EXPECT_EQ(done->getPaymentType(), 1);

    // Back on the form, the order is not sent twice.
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    tap(app, form->getSubmitButton());
    app.settle(20);
    EXPECT_EQ(app.requestsOf(ZJRequestAddOrder).size(), 1u);
}

TEST_F(FillOrderForm, ARedPacketAsksFirstAndAnInvalidLineStopsTheOrder)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestAddOrder, TestServer::Reply::json(refusal("n", "库存不足")));
    ZJFillOrderViewController* form = open(twoLines());
    chooseStore(form, 12);
    form->onRedpacketSelected(5, true, 5, 1.0f);
    tap(app, form->getSubmitButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), "订单提交后，使用的红包将不予返还！");
    ASSERT_TRUE(pressAlertButton("取消"));
    EXPECT_TRUE(app.requestsOf(ZJRequestAddOrder).empty());

    tap(app, form->getSubmitButton());
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestAddOrder).size() == 1 && !formHubShown(form); }, 120));
    EXPECT_EQ(app.requestsOf(ZJRequestAddOrder)[0].request.field("redPackageId"), "5");
    EXPECT_EQ(app.requestsOf(ZJRequestAddOrder)[0].request.field("markText"), "");
    EXPECT_EQ(app.requestsOf(ZJRequestAddOrder)[0].request.field("ifusejf"), "0");
    EXPECT_TRUE(waitForToast(app, "库存不足"));
    EXPECT_EQ(app.topScreen(), form);

    // "NOLOGIN" takes the login path.
    app.shop().on(ZJRequestAddOrder, TestServer::Reply::json(refusal("NOLOGIN", "请重新登录")));
    tap(app, form->getSubmitButton());
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 120));
    EXPECT_TRUE(g_memberData.memberId.empty());

    // A line that can no longer be bought: nothing is sent, no hub.
    FillOrder stale = twoLines();
    stale.lines[1].isValid = 2;
    ZJFillOrderViewController* staleForm = open(stale);
    chooseStore(staleForm, 12);
    const std::size_t before = app.requestsOf(ZJRequestAddOrder).size();
    tap(app, staleForm->getSubmitButton());
    EXPECT_TRUE(waitForToast(app, "存在失效商品"));
    EXPECT_FALSE(formHubShown(staleForm));
    app.settle(10);
    EXPECT_EQ(app.requestsOf(ZJRequestAddOrder).size(), before);
}

TEST_F(FillOrderForm, LeavingAsksOnceAndTheBackKeyReachesOnlyTheForm)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJFillOrderViewController* form = open(twoLines());
    const unsigned int depth = app.stackSize();
    CAKeypadDispatcher* keypad = CAApplication::getApplication()->getKeypadDispatcher();
    EXPECT_EQ(keypad->countHandlersOf(form), 1);

    app.pressBack();
    app.settle(15);
    EXPECT_EQ(app.topScreen(), form) << "the window does not pop the form as well";
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), "是否放弃此订单?");
    // A second press while the alert is up asks nothing more.
    app.pressBack();
    app.settle(5);
    EXPECT_EQ(findAllViewsByClass<CAAlertView>(app.window()).size(), 1u);
    ASSERT_TRUE(pressAlertButton("取消"));
    EXPECT_EQ(app.topScreen(), form);

    // A rules alert blocks the key too.
    form->onPointsRuleClicked(nullptr, DPoint());
    app.settle(15);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(),
              "1、溪贝支付不超过每笔订单应付金额的20.00%\n2、溪贝不可抵扣运费\n3、溪贝抵扣比例为1：0.10");
    app.pressBack();
    app.settle(5);
    EXPECT_EQ(findAllViewsByClass<CAAlertView>(app.window()).size(), 1u);
    ASSERT_TRUE(pressAlertButton("知道了"));

    // The bar's back button asks the same; "确定" leaves at once.
    form->onBackButtonClicked(nullptr, DPoint());
    app.settle(15);
    ASSERT_TRUE(pressAlertButton("确定"));
    app.settle(5);
    EXPECT_EQ(app.stackSize(), depth - 1);
}

// While the order is on its way the shopper is not offered to give it up:
// neither the back key nor the bar's back button asks "是否放弃此订单?" (a
// "确定" would leave an order the shop then takes without a word). The
// answer decides, and after a refusal leaving asks again.
TEST_F(FillOrderForm, AnOrderOnItsWayCannotBeGivenUp)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestAddOrder, TestServer::Reply::json(refusal("n", "库存不足")).hold());
    ZJFillOrderViewController* form = open(twoLines());
    chooseStore(form, 12);
    tap(app, form->getSubmitButton());
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_TRUE(formHubShown(form));

    app.pressBack();
    app.settle(15);
    EXPECT_EQ(shownAlert(), nullptr);
    form->onBackButtonClicked(nullptr, DPoint());
    app.settle(15);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(app.topScreen(), form);

    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 0 && !formHubShown(form); }, 120));
    EXPECT_TRUE(waitForToast(app, "库存不足"));
    app.pressBack();
    app.settle(15);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), "是否放弃此订单?");
    ASSERT_TRUE(pressAlertButton("取消"));

    // An answer that came while another screen covered the form is read:
    // the refusal shows as the form shows again, the hub up until then, and
    // leaving asks again.
    ASSERT_TRUE(waitForNoToast(app));
    tap(app, form->getSubmitButton());
    ASSERT_TRUE(app.waitForHeld(1));
    CAViewController* cover = new CAViewController();
    ASSERT_TRUE(app.push(cover));
    cover->release();
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 0 && app.requestsIdle(); }, 120));
    app.settle(15);
    EXPECT_EQ(toastsIn().size(), 0u) << toastText();
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    EXPECT_TRUE(formHubShown(form));
    EXPECT_TRUE(waitForToast(app, "库存不足"));
    EXPECT_FALSE(formHubShown(form));
    EXPECT_EQ(shownAlert(), nullptr);
    app.pressBack();
    app.settle(15);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), "是否放弃此订单?");
    ASSERT_TRUE(pressAlertButton("取消"));
}

// An order whose answer is lost after the shop may have made it (the
// connection reset, the client's time limit, a body that does not read) is
// never sent again: the shopper is told that it may have been made, a
// second tap on "提交订单" sends nothing, and the notice's one button leads
// to the list of all orders; a new form of the same order (the same goods
// and counts) meets the notice too. A readable refusal is a known outcome:
// the form stays as it was and the next tap sends the order again. Each
// case orders counts of its own: another order. (An answer that comes
// while another screen covers the form is read as it shows again: the
// table of ChangeSentOnceTest.)
TEST_F(FillOrderForm, AnOrderWhoseAnswerIsLostIsNeverSentAgain)
{
    struct Case
    {
        const char* name;
        TestServer::Reply reply;
        LostAnswer::Way loss;
        // The refusal's toast for a known outcome; null: not known.
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"a reset after the shop took it", TestServer::Reply::connectionReset(), LostAnswer::Reply, nullptr},
        {"the client's time limit",
         TestServer::Reply::json(addOrderReply(9001, "201512120001", 12.5f)).hold(), LostAnswer::TimeLimit, nullptr},
        {"a server error", TestServer::Reply::text("boom", 500), LostAnswer::Reply, nullptr},
        {"an empty body", TestServer::Reply::empty(200), LostAnswer::Reply, nullptr},
        {"a body that does not read", TestServer::Reply::invalidJson(), LostAnswer::Reply, nullptr},
        {"a readable refusal", TestServer::Reply::json(refusal("n", "库存不足")), LostAnswer::Reply, "库存不足"},
    };
    ASSERT_TRUE(app.bootSignedIn());
    bool shot = false;
    int count = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestAddOrder, c.reply);
        FillOrder order = twoLines();
        order.lines[1].count = ++count;
        ZJFillOrderViewController* form = open(order, true);
        chooseStore(form, 12);
        const std::size_t before = app.requestsOf(ZJRequestAddOrder).size();
        LostAnswer answer(app, c.loss);
        tap(app, form->getSubmitButton());
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestAddOrder).size() == before + 1; }, 60));
        ASSERT_TRUE(answer.play());
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !formHubShown(form); }, 120));
        app.settle(15);

        if (c.refused != nullptr)
        {
            EXPECT_EQ(toastText(form->getView()), c.refused);
            EXPECT_EQ(shownAlert(), nullptr);
            tap(app, form->getSubmitButton());
            EXPECT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestAddOrder).size() == before + 2; }, 60));
            ASSERT_TRUE(settled());
            app.navigation()->popViewControllerAnimated(false);
            app.settle(3);
            continue;
        }

        // Told the truth, never the text of a failed load.
        EXPECT_EQ(toastsIn().size(), 0u) << toastText();
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), ZJFillOrderViewController::kOrderUnknownText);
        if (!shot)
        {
            app.expectScreen("fill_order_outcome_unknown");
            shot = true;
        }
        // The shopper taps "提交订单" again: the tap meets the notice, and the
        // form's own submit, reached all the same, sends nothing and asks
        // nothing more.
        tap(app, form->getSubmitButton());
        form->onButtonClicked(form->getSubmitButton(), DPoint());
        app.pressBack();
        app.settle(20);
        EXPECT_EQ(app.requestsOf(ZJRequestAddOrder).size(), before + 1);
        EXPECT_EQ(findAllViewsByClass<CAAlertView>(app.window()).size(), 1u);
        EXPECT_EQ(app.topScreen(), form);

        // The notice's button: the list of all orders on the mine tab.
        ASSERT_TRUE(pressAlertButton("查看订单"));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJMyOrderListViewController>() != nullptr; }, 60));
        EXPECT_EQ(app.topScreenAs<ZJMyOrderListViewController>()->getOrderType(), 0);
        EXPECT_EQ(app.tabBar()->getSelectedIndex(), 3);
        EXPECT_EQ(app.countScreens<ZJFillOrderViewController>(), 0);
        EXPECT_EQ(app.requestsOf(ZJRequestAddOrder).size(), before + 1);
        app.shop().releaseHeld();
        ASSERT_TRUE(settled());

        // The same goods and counts ordered again on a new form: the notice
        // again, nothing sent.
        app.navigation()->popToRootViewControllerAnimated(false);
        app.settle(3);
        ZJFillOrderViewController* again = open(order, true);
        chooseStore(again, 12);
        tap(app, again->getSubmitButton());
        app.settle(20);
        EXPECT_EQ(app.requestsOf(ZJRequestAddOrder).size(), before + 1);
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), ZJFillOrderViewController::kOrderUnknownText);
        ASSERT_TRUE(pressAlertButton("查看订单"));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJMyOrderListViewController>() != nullptr; }, 60));
        ASSERT_TRUE(settled());
    }
}

// ------------------------------------------- the address against the shop's

namespace {

// What the shopper does on the address list the form's address row opened,
// to the address the form shows, before going back without a choice.
enum class InTheList
{
    Delete,        // "删除", "确定"
    Edit,          // "编辑": another receiver and detail, the region kept
    EditRegion,    // "编辑": another region as well
};

struct FormAddressRow
{
    const char* name;
    // The form shows 7; the other address the shop holds is 8, the default
    // when this is set (7 is then not).
    bool otherIsDefault;
    InTheList action;
    // How the shop answers the list's command (it takes it either way).
    AddressShop::Answer answer;
    // The shop's list fails when the form asks for it.
    bool formLoadFails;
    // "提交订单" (or the store row) as soon as the form shows again, before
    // its own load.
    bool submitAtOnce;
    // Afterwards: the consignee the form shows ("" for "请选择收货地址"),
    // whether the store chosen before stays, and what the submission told
    // (null: the order went, to 7).
    const char* consignee;
    bool storeKept;
    const char* told;
    const char* screenshot = nullptr;
    // The store row ("支付配送") tapped instead of "提交订单".
    bool storeRow = false;
};

void PrintTo(const FormAddressRow& row, std::ostream* out)
{
    *out << row.name;
}

std::size_t requestsOut()
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager == nullptr ? 0 : manager->getDataInFlight().size() + manager->getDataWaiting().size();
}

} // namespace

class FormAddressAfterTheList : public FillOrderForm, public ::testing::WithParamInterface<FormAddressRow>
{
protected:
    // The checkout record of an address as the shop holds it.
    static FillOrder orderTo(const ZJAddressData& a)
    {
        FillOrder order = twoLines();
        order.address.id = a.id;
        order.address.name = a.name;
        order.address.mobile = a.mobile;
        order.address.address = a.address;
        order.address.detailAddress = a.detailAddress;
        order.address.province = a.province;
        order.address.city = a.city;
        order.address.area = a.area;
        order.address.street = a.street;
        order.address.town = a.town;
        order.address.isDefault = a.isDefault;
        return order;
    }

    ZJABManagerViewCell* card(ZJAddressManagerViewController* list, unsigned int index)
    {
        return dynamic_cast<ZJABManagerViewCell*>(list->getTableView()->cellForRowAtIndexPath(index, 0));
    }

    // The address row and the store as the row says.
    void expectShown(ZJFillOrderViewController* form, const AddressShop& shop, const FormAddressRow& row)
    {
        const std::string consignee = row.consignee;
        EXPECT_EQ(form->getNoAddressLabel()->isVisible(), consignee.empty());
        EXPECT_EQ(form->getConsigneeLabel()->isVisible(), !consignee.empty());
        if (!consignee.empty())
        {
            EXPECT_EQ(form->getConsigneeLabel()->getText(), u8(L"收货人：") + consignee);
            // The text of the address as the shop holds it now.
            for (const ZJAddressData& held : shop.addresses())
            {
                if (u8(L"收货人：") + held.name == form->getConsigneeLabel()->getText())
                {
                    EXPECT_EQ(form->getAddressLabel()->getText(), held.address + held.detailAddress);
                    EXPECT_EQ(form->getMobileLabel()->getText(), held.mobile);
                }
            }
        }
        EXPECT_EQ(form->getShopId(), row.storeKept ? 12 : -1);
        EXPECT_EQ(form->getShopInfoView()->getFrame().size.height > 0, row.storeKept);
    }

    // Nothing out, and the hub (when given) down.
    bool idle(ZJProgressHub* hub)
    {
        return app.runUntil(
            [&] { return requestsOut() == 0 && app.shop().heldCount() == 0 && (hub == nullptr || !hub->isVisible()); },
            120);
    }
};

// The list the form opened deletes or edits the address the form shows;
// the shopper comes back without choosing a card. The form shows what the
// shop holds (its version of the address, its default, or none), chooses
// the store again when the region changed, and never orders to an address
// the shop no longer holds: a submission waits for the addresses.
TEST_P(FormAddressAfterTheList, TheFormShowsWhatTheShopHoldsAndOrdersOnlyThere)
{
    const FormAddressRow& row = GetParam();
    const ZJAddressData shown = MineReplies::address(7, "王芳", row.otherIsDefault ? 0 : 1);
    AddressShop shop(app.shop(), {shown, MineReplies::address(8, "王建国", row.otherIsDefault ? 1 : 0)});
    app.shop().on(ZJRequestAddOrder, TestServer::Reply::json(addOrderReply(9001, "201512120001", 12.5f)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJFillOrderViewController* form = open(orderTo(shown));
    chooseStore(form, 12);
    ASSERT_EQ(form->getShopId(), 12);

    tap(app, form->getAddressButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJAddressManagerViewController>() != nullptr; }, 60));
    ZJAddressManagerViewController* list = app.topScreenAs<ZJAddressManagerViewController>();
    ASSERT_TRUE(app.runUntil([&] { return list->getAddressListData().addressList.size() == 2; }, 120));
    ASSERT_TRUE(idle(list->getHub()));
    app.settle(5);
    shop.answerCommands(row.answer);
    if (row.action == InTheList::Delete)
    {
        tap(app, card(list, 0)->getDeleteButton());
        app.tick(3);
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_TRUE(app.runUntil([&] { return !app.requestsOf(ZJRequestDeletePostAddress).empty(); }, 60));
    }
    else
    {
        tap(app, card(list, 0)->getEditButton());
        ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJAddressNewAndEditViewController>() != nullptr; }, 90));
        ZJAddressNewAndEditViewController* editor = app.topScreenAs<ZJAddressNewAndEditViewController>();
        app.settle(24);
        editor->getNameField()->setText("李雷");
        editor->getDetailField()->setText("科技园 8 栋");
        if (row.action == InTheList::EditRegion)
        {
            editor->onChoiceAddressFinish(10, 20, 30, 40, -1, "广东省深圳市南山区粤海街道");
        }
        CAView* save = findViewByLabelText(editor->getView(), "保存");
        ASSERT_NE(save, nullptr);
        tap(app, save);
        ASSERT_TRUE(app.runUntil([&] { return !app.requestsOf(ZJRequestUpdatePostAddress).empty(); }, 60));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == list; }, 60));
        app.settle(20);
    }
    ASSERT_TRUE(idle(list->getHub()));
    app.settle(16);
    waitForNoToast(app);
    shop.failLoads(row.formLoadFails);

    // Back to the form without a choice.
    const std::size_t loads = app.requestsOf(ZJRequestGetPostAddress).size();
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    if (!row.submitAtOnce)
    {
        // The form's own load, when it asks for one.
        app.runUntil([&] { return app.requestsOf(ZJRequestGetPostAddress).size() > loads; }, 60);
        ASSERT_TRUE(idle(form->getHub()));
        app.settle(5);
        // Shown before the shopper touches anything.
        SCOPED_TRACE("once the form shows again");
        expectShown(form, shop, row);
    }
    else
    {
        ASSERT_EQ(app.requestsOf(ZJRequestGetPostAddress).size(), loads) << "the form's own load has not gone yet";
    }
    const std::size_t storeLoads = app.requestsOf(ZJRequestGetNearShop).size();
    tap(app, row.storeRow ? form->getPayDeliveryButton() : form->getSubmitButton());
    app.tick(3);
    ASSERT_TRUE(idle(nullptr));
    EXPECT_GT(app.requestsOf(ZJRequestGetPostAddress).size(), loads) << "the form asks for the addresses";
    if (row.told != nullptr)
    {
        EXPECT_TRUE(waitForToast(app, row.told, 30));
        for (const LoggedRequest& order : app.requestsOf(ZJRequestAddOrder))
        {
            ADD_FAILURE() << "an order went to receiceId " << order.request.field("receiceId");
        }
        for (std::size_t i = storeLoads; i < app.requestsOf(ZJRequestGetNearShop).size(); ++i)
        {
            ADD_FAILURE() << "the stores near receiveId " << app.requestsOf(ZJRequestGetNearShop)[i].request.field("receiveId");
        }
        EXPECT_EQ(app.topScreen(), form);
        EXPECT_FALSE(formHubShown(form));
    }
    else
    {
        ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; }, 120));
        ASSERT_EQ(app.requestsOf(ZJRequestAddOrder).size(), 1u);
        EXPECT_EQ(app.requestsOf(ZJRequestAddOrder)[0].request.field("receiceId"), "7");
        EXPECT_EQ(app.requestsOf(ZJRequestAddOrder)[0].request.field("shopId"), "12");
        app.navigation()->popViewControllerAnimated(false);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == form; }, 60));
    }

    expectShown(form, shop, row);
    if (row.screenshot != nullptr)
    {
        waitForNoToast(app);
        app.expectScreen(row.screenshot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FormAddressAfterTheList,
    ::testing::Values(
        FormAddressRow{"DeletedThenSubmittedAtOnce", false, InTheList::Delete, AddressShop::Answer::Taken, false,
                       true, "", false, "请填写收货地址", "fill_order_address_gone"},
        FormAddressRow{"DeletedThenTheStoreRowAtOnce", false, InTheList::Delete, AddressShop::Answer::Taken, false,
                       true, "", false, "请填写收货地址", nullptr, true},
        FormAddressRow{"DeletedWithItsAnswerCutOff", false, InTheList::Delete, AddressShop::Answer::Cut, false, false,
                       "", false, "请填写收货地址"},
        FormAddressRow{"DeletedWhileAnotherIsTheDefault", true, InTheList::Delete, AddressShop::Answer::Taken, false,
                       false, "王建国", false, "请选择配送方式"},
        FormAddressRow{"DeletedAndTheFormsLoadFailing", false, InTheList::Delete, AddressShop::Answer::Taken, true,
                       true, "王芳", true, ZJLoadFreshness::kNotMadeText},
        FormAddressRow{"EditedInItsRegionThenSubmittedAtOnce", false, InTheList::Edit, AddressShop::Answer::Taken,
                       false, true, "李雷", true, nullptr},
        FormAddressRow{"MovedToAnotherRegion", false, InTheList::EditRegion, AddressShop::Answer::Taken, false, false,
                       "李雷", false, "请选择配送方式"}),
    [](const ::testing::TestParamInfo<FormAddressRow>& info) { return std::string(info.param.name); });

// ------------------------------------------------------- the store list

class StoreList : public CartScreenTest
{
protected:
    struct Recorder : public ZJChoicePayViewDelegate {
        void onChoicePayFinish(int payType, int deliveryType, const ZJShopDelivery& shop) override
        {
            calls.push_back(shop);
            lastPayType = payType;
            lastDeliveryType = deliveryType;
        }
        std::vector<ZJShopDelivery> calls;
        int lastPayType = -1;
        int lastDeliveryType = -1;
    };

    ZJChoicePayViewController* open(int shopId, Recorder* recorder)
    {
        ZJChoicePayViewController* choice = new ZJChoicePayViewController();
        choice->setDelegate(recorder);
        choice->setDeliveryType(0);
        choice->setPayType(1);
        choice->setShopId(shopId);
        choice->setReceiveId(7);
        EXPECT_TRUE(app.push(choice));
        choice->release();
        EXPECT_TRUE(app.runUntil([&] { return !app.requestsOf(ZJRequestGetNearShop).empty() &&
                                              choice->getShopListData().shopList.size() == 3; }, 120));
        app.settle(10);
        return choice;
    }
};

TEST_F(StoreList, RowsGrowWithTheirTextAndDistanceAndTheGivenStoreIsMarked)
{
    ASSERT_TRUE(app.bootSignedIn());
    const std::string longAddress = "朝阳区酒仙桥路二号院七号楼一层东侧底商一百零一号门面房，近地铁站 C 口";
    app.shop().on(ZJRequestGetNearShop,
                  TestServer::Reply::json(shopListReply({{12, "望京店", "", 0}, {15, "酒仙桥店", "酒仙桥路 2 号", 350},
                                                         {18, "大山子店", longAddress, 0}})));
    Recorder recorder;
    ZJChoicePayViewController* choice = open(15, &recorder);
    EXPECT_EQ(app.requestsOf(ZJRequestGetNearShop)[0].request.field("receiveId"), "7");
    CATableView* table = choice->getTableView();
    const float W = choice->getView()->getFrame().size.width;
    EXPECT_EQ(choice->heightForRow(table, 0, 0), 100u);
    const float th = ZJTextMetrics::height("酒仙桥店(酒仙桥路 2 号)", 30, W - 85);
    EXPECT_EQ(choice->heightForRow(table, 0, 1), static_cast<unsigned int>(th + 90));
    EXPECT_GT(choice->heightForRow(table, 0, 2), 100u) << "a long text wraps";
    CATableViewCell* second = table->cellForRowAtIndexPath(0, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dynamic_cast<CALabel*>(second->getSubviewByTag(ZJChooseShopCell::kDistanceTag))->getText(), "350米");
    EXPECT_FALSE(table->cellForRowAtIndexPath(0, 0)->getSubviewByTag(ZJChooseShopCell::kDistanceTag)->isVisible());
    app.expectScreen("choose_shop");

    // Confirmed without a tap: the given store goes back, and the list goes
    // (known by its id, as it may be freed).
    const unsigned int choiceId = choice->getObjectId();
    tap(app, choice->getConfirmButton());
    app.settle(5);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].shop_id, 15);
    EXPECT_EQ(recorder.calls[0].shopName, "酒仙桥店");
    EXPECT_EQ(recorder.lastPayType, 1);
    EXPECT_EQ(recorder.lastDeliveryType, 0);
    ASSERT_NE(app.topScreen(), nullptr);
    EXPECT_NE(app.topScreen()->getObjectId(), choiceId);
}

TEST_F(StoreList, ConfirmNeedsAStoreOfTheListAndATapMovesTheMark)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestGetNearShop,
                  TestServer::Reply::json(shopListReply({{12, "望京店", "a", 100}, {15, "酒仙桥店", "b", 200},
                                                         {18, "大山子店", "c", 300}})));
    Recorder recorder;
    // A store of an earlier visit that is not in the list any more.
    ZJChoicePayViewController* choice = open(99, &recorder);
    tap(app, choice->getConfirmButton());
    EXPECT_TRUE(waitForToast(app, "请选择配送门店"));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(app.topScreen(), choice);

    CATableViewCell* third = choice->getTableView()->cellForRowAtIndexPath(0, 2);
    ASSERT_NE(third, nullptr);
    tap(app, third->getSubviewByTag(ZJChooseShopCell::kButtonTag));
    app.settle(3);
    EXPECT_EQ(choice->getShopId(), 18);
    tap(app, choice->getConfirmButton());
    app.settle(5);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].shop_id, 18);
}
