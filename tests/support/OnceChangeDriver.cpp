#include "tests/support/OnceChangeDriver.h"

#include <json/json.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/cart/ZJChoicePayViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/common/ZJScanUrl.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeLinks.h"
#include "app/home/ZJHomeViewController.h"
#include "app/mine/ZJABManagerViewCell.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/mine/ZJChoiceAddressViewController.h"
#include "app/model/ZJOrderData.h"
#include "app/model/ZJShopCartData.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/AddressShop.h"
#include "tests/support/ReplyBuildersCart.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/ReplyBuildersMine.h"
#include "tests/support/ReplyBuildersOrder.h"
#include "tests/support/TestKitScanner.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

namespace CAKit {
namespace TestKit {

namespace {

const int kOrderId = 9500;

// What the shop's order list and the evaluation screen hold of order 9500.
ZJOrderData evaluatedOrder()
{
    ZJOrderListData parsed;
    const std::string text = Json::writeString(Json::StreamWriterBuilder(),
                                               OrderReplies::orderList({OrderReplies::sampleOrder(kOrderId, 4, 1)}));
    parseOrderListData(text.c_str(), &parsed);
    return parsed.orderList.at(0);
}

ZJMainTabBar* tabsOf(ScreenApp& app)
{
    return app.tabBar();
}

CAViewController* tabScreen(ScreenApp& app, unsigned int index)
{
    ZJMainTabBar* tabs = tabsOf(app);
    return tabs != nullptr ? tabs->getViewControllerAtIndex(index) : nullptr;
}

// The alert's button with that title pressed, as a shopper's tap.
bool pressAlert(ScreenApp& app, const std::string& title)
{
    CAAlertView* alert = findViewByClass<CAAlertView>(app.window());
    if (alert == nullptr)
    {
        return false;
    }
    for (CAButton* button : alert->getButtons())
    {
        if (button->getTitleForState(CAControlStateNormal) == title)
        {
            app.tick(15);
            tap(app, button);
            app.tick(15);
            return true;
        }
    }
    return false;
}

bool visible(ZJProgressHub* hub)
{
    return hub != nullptr && hub->isVisible();
}

} // namespace

const char* OnceChangeDriver::nameOf(Change change)
{
    switch (change)
    {
    case Order:
        return "Order";
    case Evaluation:
        return "Evaluation";
    case PointsCode:
        return "PointsCode";
    case NewAddress:
        return "NewAddress";
    }
    return "?";
}

OnceChangeDriver::OnceChangeDriver(ScreenApp& app, Change change)
    : m_app(app)
    , m_eChange(change)
    , m_pScreen(nullptr)
    , m_pBelow(nullptr)
    , m_sCode("SAME")
{
    if (change == Order || change == NewAddress)
    {
        m_pAddresses.reset(new AddressShop(app.shop(), {MineReplies::address(7, "王芳", 1),
                                                        MineReplies::address(8, "王建国", 0)}));
    }
    if (change == Evaluation)
    {
        app.shop().on(ZJRequestGetOrderList,
                      TestServer::Reply::json(OrderReplies::orderList({OrderReplies::sampleOrder(kOrderId, 4, 1)})));
    }
}

OnceChangeDriver::~OnceChangeDriver() = default;

bool OnceChangeDriver::boot()
{
    if (!m_app.bootSignedIn())
    {
        return false;
    }
    return m_app.runUntil([this] {
        ZJHomeViewController* home = dynamic_cast<ZJHomeViewController*>(tabScreen(m_app, 0));
        return home != nullptr && home->isLoadEnded() && m_app.requestsIdle();
    });
}

void OnceChangeDriver::answer(const TestServer::Reply& reply)
{
    m_app.shop().on(request(), reply);
}

TestServer::Reply OnceChangeDriver::taken() const
{
    switch (m_eChange)
    {
    case Order:
        return TestServer::Reply::json(ReplyBuildersCart::addOrderReply(9001, "201512120001", 12.5f));
    case Evaluation:
        return TestServer::Reply::json(OrderReplies::command("y"));
    case PointsCode:
        return TestServer::Reply::json(HomeReplies::refusal("y", ""));
    case NewAddress:
        return TestServer::Reply::json(MineReplies::command());
    }
    return TestServer::Reply::empty(200);
}

ZJRequestType OnceChangeDriver::request() const
{
    switch (m_eChange)
    {
    case Order:
        return ZJRequestAddOrder;
    case Evaluation:
        return ZJRequestSaveEvaluates;
    case PointsCode:
        return ZJRequestScanCreditExchange;
    case NewAddress:
        return ZJRequestAddPostAddress;
    }
    return ZJRequestAddOrder;
}

std::size_t OnceChangeDriver::sent()
{
    return m_app.requestsOf(request()).size();
}

bool OnceChangeDriver::waitForSent(std::size_t count)
{
    return m_app.runUntil([&] { return sent() >= count; }, 120);
}

// ---------------------------------------------------------------- opening

bool OnceChangeDriver::open()
{
    switch (m_eChange)
    {
    case Order:
        return openForm();
    case Evaluation:
    {
        ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
        list->setOrderType(0);
        const bool shown = m_app.push(list);
        list->release();
        m_pBelow = list;
        return shown && m_app.runUntil([this] { return !m_app.requestsOf(ZJRequestGetOrderList).empty() &&
                                                       m_app.requestsIdle(); }) &&
               openEvaluation();
    }
    case PointsCode:
        if (ZJMainTabBar* tabs = tabsOf(m_app))
        {
            tabs->selectViewControllerAtIndex(0);
        }
        m_app.settle(3);
        m_pScreen = tabScreen(m_app, 0);
        return m_pScreen != nullptr;
    case NewAddress:
    {
        ZJAddressManagerViewController* list = new ZJAddressManagerViewController();
        const bool shown = m_app.push(list);
        list->release();
        m_pBelow = list;
        return shown && openEditor();
    }
    }
    return false;
}

bool OnceChangeDriver::openForm()
{
    ReplyBuildersCart::FillOrder order;
    order.lines = {ReplyBuildersCart::line(101, "婴儿纸尿裤 L码", 60, 2, 50),
                   ReplyBuildersCart::line(7, "奶瓶", 40, 1, 50)};
    ZJFillOrderData record;
    parseFillOrderData(ReplyBuildersCart::fillOrderReply(order).c_str(), &record);
    ZJFillOrderViewController* form = new ZJFillOrderViewController();
    form->setFillOrderData(record);
    const bool shown = m_app.push(form);
    form->release();
    m_pScreen = form;
    if (!shown)
    {
        return false;
    }
    m_app.settle(15);
    // A store near the address.
    tap(m_app, form->getPayDeliveryButton());
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJChoicePayViewController>() != nullptr; }, 60))
    {
        return false;
    }
    ZJShopDelivery store;
    store.shop_id = 12;
    store.shopName = "望京店";
    store.address = "朝阳区望京街 10 号";
    store.distance = 850;
    m_app.topScreenAs<ZJChoicePayViewController>()->getDelegate()->onChoicePayFinish(1, 0, store);
    m_app.navigation()->popViewControllerAnimated(false);
    return m_app.runUntil([this, form] { return m_app.topScreen() == form && m_app.requestsIdle(); }, 60) &&
           (m_app.settle(5), form->getShopId() == 12);
}

bool OnceChangeDriver::openEvaluation()
{
    ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
    evaluate->setOrderData(evaluatedOrder());
    const bool shown = m_app.push(evaluate);
    evaluate->release();
    m_pScreen = evaluate;
    return shown;
}

bool OnceChangeDriver::openEditor()
{
    ZJAddressManagerViewController* list = dynamic_cast<ZJAddressManagerViewController*>(m_pBelow);
    // Its cards read; shown again while the save is out, it waits for its
    // answer before it loads them.
    if (list == nullptr ||
        !m_app.runUntil([&] { return m_app.requestsIdle() || m_app.shop().heldCount() > 0; }, 120))
    {
        return false;
    }
    m_app.settle(5);
    CALabel* add = findViewByLabelText(list->getView(), "新增");
    if (add == nullptr)
    {
        return false;
    }
    tap(m_app, add);
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJAddressNewAndEditViewController>() != nullptr; }, 90))
    {
        return false;
    }
    ZJAddressNewAndEditViewController* editor = m_app.topScreenAs<ZJAddressNewAndEditViewController>();
    m_pScreen = editor;
    m_app.settle(24);
    editor->getNameField()->setText("李雷");
    editor->getMobileField()->setText("13912345678");
    editor->getDetailField()->setText("科技园 8 栋");
    editor->onChoiceAddressFinish(10, 20, 30, 40, 50, "广东省深圳市南山区粤海街道科技园社区");
    return true;
}

bool OnceChangeDriver::changeAddressesBehindTheForm(bool deleteStillOut)
{
    if (m_eChange != Order)
    {
        return true;
    }
    CAViewController* form = m_pScreen;
    ZJFillOrderViewController* fill = dynamic_cast<ZJFillOrderViewController*>(form);
    tap(m_app, fill->getAddressButton());
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJAddressManagerViewController>() != nullptr; }, 60))
    {
        return false;
    }
    ZJAddressManagerViewController* list = m_app.topScreenAs<ZJAddressManagerViewController>();
    if (!m_app.runUntil([&] { return list->getAddressListData().addressList.size() == 2 && m_app.requestsIdle() &&
                                     !list->getHub()->isVisible(); },
                        120))
    {
        return false;
    }
    m_app.settle(5);
    // The other address, 8, goes: the shop answers "y".
    ZJABManagerViewCell* other =
        dynamic_cast<ZJABManagerViewCell*>(list->getTableView()->cellForRowAtIndexPath(1, 0));
    if (other == nullptr)
    {
        return false;
    }
    if (deleteStillOut)
    {
        m_pAddresses->holdNextCommand();
    }
    tap(m_app, other->getDeleteButton());
    m_app.tick(3);
    if (!pressAlert(m_app, "确定") ||
        !m_app.runUntil([this] { return !m_app.requestsOf(ZJRequestDeletePostAddress).empty(); }, 60))
    {
        return false;
    }
    if (deleteStillOut)
    {
        if (!m_app.waitForHeld(1))
        {
            return false;
        }
    }
    else
    {
        if (!m_app.runUntil([&] { return m_app.requestsIdle() && !list->getHub()->isVisible(); }, 120))
        {
            return false;
        }
        m_app.settle(16);
        waitForNoToast(m_app);
    }
    // Back to the form, which has not loaded the addresses yet.
    const std::size_t loads = m_app.requestsOf(ZJRequestGetPostAddress).size();
    m_app.navigation()->popViewControllerAnimated(false);
    return m_app.runUntil([&] { return m_app.topScreen() == form; }, 60) &&
           m_app.requestsOf(ZJRequestGetPostAddress).size() == loads;
}

// ---------------------------------------------------------------- asking

bool OnceChangeDriver::ask()
{
    switch (m_eChange)
    {
    case Order:
        tap(m_app, dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getSubmitButton());
        return true;
    case Evaluation:
        tap(m_app, dynamic_cast<ZJEvaluateGoodsViewController*>(m_pScreen)->getSubmitButton());
        return true;
    case PointsCode:
        return scanCode();
    case NewAddress:
    {
        CALabel* save = findViewByLabelText(m_pScreen->getView(), "保存");
        if (save == nullptr)
        {
            return false;
        }
        tap(m_app, save);
        return true;
    }
    }
    return false;
}

bool OnceChangeDriver::scanCode()
{
    CAButton* scan = nullptr;
    if (ZJHomeViewController* home = dynamic_cast<ZJHomeViewController*>(m_pScreen))
    {
        scan = home->getScanButton();
    }
    else if (ZJCategoryViewController* category = dynamic_cast<ZJCategoryViewController*>(m_pScreen))
    {
        scan = category->getScanButton();
    }
    if (scan == nullptr)
    {
        return false;
    }
    tap(m_app, scan);
    const bool opened = m_app.runUntil(
        [this] {
            ZJBarCodeViewController* page = scannerPage(m_app);
            return page != nullptr && page->getView()->getFrame().origin.x == 0.0f &&
                   page->getView()->getFrame().origin.y == 0.0f;
        },
        120);
    if (!opened || !feedCodeAt(m_app, getPartnerBaseUrl() + "/jf/scan.htm?code=" + m_sCode, DPoint(320, 568)))
    {
        return false;
    }
    return m_app.runUntil([this] { return scannerPage(m_app) == nullptr; }, 180) && (m_app.settle(5), true);
}

void OnceChangeDriver::leave()
{
    if (m_eChange == PointsCode)
    {
        if (ZJMainTabBar* tabs = tabsOf(m_app))
        {
            tabs->selectViewControllerAtIndex(1);
        }
        m_app.settle(3);
        return;
    }
    m_app.pressBack();
    m_app.settle(15);
}

bool OnceChangeDriver::openAgain()
{
    switch (m_eChange)
    {
    case Order:
        // The form stays: the back key does not take it while its order is
        // out.
        return m_app.topScreen() == m_pScreen;
    case Evaluation:
        return m_app.runUntil([this] { return m_app.topScreen() == m_pBelow; }, 60) && (m_app.settle(5), true) &&
               openEvaluation();
    case PointsCode:
        m_pScreen = tabScreen(m_app, 1);
        return m_pScreen != nullptr && m_app.tabBar()->getSelectedIndex() == 1;
    case NewAddress:
        return m_app.runUntil([this] { return m_app.topScreen() == m_pBelow; }, 60) && openEditor();
    }
    return false;
}

// ---------------------------------------------------------------- reading

ZJProgressHub* OnceChangeDriver::hub() const
{
    switch (m_eChange)
    {
    case Order:
        return dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getHub();
    case Evaluation:
        return dynamic_cast<ZJEvaluateGoodsViewController*>(m_pScreen)->getHub();
    case PointsCode:
        return nullptr;
    case NewAddress:
        return dynamic_cast<ZJAddressNewAndEditViewController*>(m_pScreen)->getHub();
    }
    return nullptr;
}

bool OnceChangeDriver::hubShown() const
{
    return visible(hub());
}

bool OnceChangeDriver::rowOpensNothing()
{
    CAViewController* shown = m_app.topScreen();
    switch (m_eChange)
    {
    case Order:
        // Under the hub; the form's own handler, reached all the same.
        tap(m_app, dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getAddressButton());
        dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->onButtonClicked(
            dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getAddressButton(), DPoint());
        break;
    case NewAddress:
        dynamic_cast<ZJAddressNewAndEditViewController*>(m_pScreen)->onRegionClicked(nullptr, DPoint());
        break;
    default:
        return true;
    }
    m_app.settle(30);
    return m_app.topScreen() == shown;
}

bool OnceChangeDriver::waitForTakenTold()
{
    switch (m_eChange)
    {
    case Order:
        return m_app.runUntil([this] { return m_app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; },
                              120);
    case Evaluation:
        return waitForToast(m_app, "提交评论成功!", 120) &&
               m_app.runUntil([this] { return m_app.topScreen() == m_pBelow; }, 180);
    case PointsCode:
        return m_app.runUntil(
            [this] {
                ZJToastView* toast = currentToast(m_pScreen->getView());
                return toast != nullptr && toastText(m_pScreen->getView()) == "积分成功!";
            },
            120);
    case NewAddress:
        return waitForToast(m_app, "添加成功!", 120) &&
               m_app.runUntil([this] { return m_app.topScreen() == m_pBelow; }, 60);
    }
    return false;
}

bool OnceChangeDriver::noticeShown() const
{
    const char* text = nullptr;
    switch (m_eChange)
    {
    case Order:
        text = ZJFillOrderViewController::kOrderUnknownText;
        break;
    case Evaluation:
        text = ZJEvaluateGoodsViewController::kSaveUnknownText;
        break;
    case PointsCode:
        text = ZJHomeLinks::kPointsUnknownText;
        break;
    case NewAddress:
        text = ZJAddressNewAndEditViewController::kSaveUnknownText;
        break;
    }
    for (CAAlertView* alert : findAllViewsByClass<CAAlertView>(m_app.window()))
    {
        if (alert->getMessageLabel()->getText() == text)
        {
            return true;
        }
    }
    return false;
}

} // namespace TestKit
} // namespace CAKit
