/*
 * Drives each of four changes the app sends only once (an order, an evaluation, a points code, a
 * new address) through a ScreenApp the way a shopper meets it, so one test table can play the same
 * steps on all four. The constructor sets the shop replies a change needs before boot runs; boot
 * signs in and waits for the home tab; open pushes or selects the asking screen; ask taps its
 * submit or scans the code; leave and openAgain put a second asking screen over the first. The
 * driver keeps the asking screen, its object id and the screen beneath it, which later steps
 * (takeAway, hub, rowOpensNothing, waitForTakenTold) read, so open must run before them. Each
 * change's request, replies, texts and record loads come from switches on the change kind.
 */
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
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/model/ZJMemberData.h"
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

// One order id serves both the order-list reply the constructor gives the shop and the order
// handed to the evaluation screen, so the list and the screen describe the same order.
const int kOrderId = 9500;

// What the shop's order list and the evaluation screen hold of order 9500.
ZJOrderData evaluatedOrder()
{
    ZJOrderListData parsed;
    // The shop's own order-list reply is serialized and read back with the app's parser, so the
    // evaluation screen gets the order exactly as a list load would hold it; at(0) throws if the
    // parse yields no order.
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
    // Null while there is no tab bar, so boot's wait keeps polling instead of dereferencing a tab
    // bar that is not there yet.
    return tabs != nullptr ? tabs->getViewControllerAtIndex(index) : nullptr;
}

bool visible(ZJProgressHub* hub)
{
    // Null-safe because hub() returns null for the points code, whose tabs have no hub.
    return hub != nullptr && hub->isVisible();
}

// Whether a screen of that object id is on the root navigation's stack, or
// is one of the main tabs at its bottom.
bool onStack(ScreenApp& app, unsigned int id)
{
    CANavigationController* navigation = app.navigation();
    // A null navigation skips the loop; each screen is matched by object id, so the check needs
    // nothing but the id of the screen that asked.
    for (unsigned int i = 0; navigation != nullptr && i < navigation->getViewControllerCount(); ++i)
    {
        if (navigation->getViewControllerAtIndex(static_cast<int>(i))->getObjectId() == id)
        {
            return true;
        }
    }
    // The main tabs live in the tab bar, not on the navigation stack, so they are searched
    // separately; this is what lets screenStays hold for the points code's tab screens.
    if (ZJMainTabBar* tabs = app.tabBar())
    {
        for (CAViewController* tab : tabs->getViewControllers())
        {
            if (tab->getObjectId() == id)
            {
                return true;
            }
        }
    }
    return false;
}

// A finger from the left edge dragged across most of the screen and lifted.
void swipeFromLeftEdge(ScreenApp& app)
{
    // The finger starts 20 points from the left edge at height 700, is held for kTapHoldTicks,
    // then moves 14 times by 30, ending at x = 20 + 14 × 30 = 440 before it lifts; settle(30) lets
    // the resulting navigation finish.
    DPoint at(20, 700);
    app.touchDown(7, at);
    app.tick(kTapHoldTicks);
    for (int i = 0; i < 14; ++i)
    {
        at.x += 30;
        app.touchMove(7, at);
        app.tick();
    }
    app.touchUp(7, at);
    app.settle(30);
}

// A blank screen pushed over the top one.
bool pushBlank(ScreenApp& app)
{
    // Pushed before a pop to root, so the pop starts from a blank screen over the asking one; the
    // result is only whether push reported it shown.
    CAViewController* blank = new CAViewController();
    const bool shown = app.push(blank);
    blank->release();
    return shown;
}

} // namespace

std::vector<TakeAway> TakeAway::all()
{
    std::vector<TakeAway> ways;
    // Every CANavigationRemoval value below the Count sentinel gives one Navigation entry, then
    // the three shopper kinds follow with CANavigationRemovalCount in their way field, meaning no
    // navigation way.
    for (int way = 0; way < CANavigationRemovalCount; ++way)
    {
        ways.push_back(TakeAway{Navigation, static_cast<CANavigationRemoval>(way)});
    }
    for (Kind kind : {BackKey, BackButton, GiveUpQuestion})
    {
        ways.push_back(TakeAway{kind, CANavigationRemovalCount});
    }
    return ways;
}

std::string TakeAway::name() const
{
    // Navigation entries are named by their removal, the others by their kind; "?" is reached only
    // for a kind outside the enum.
    switch (kind)
    {
    case Navigation:
        return navigationRemovalName(way);
    case BackKey:
        return "BackKey";
    case BackButton:
        return "BackButton";
    case GiveUpQuestion:
        return "GiveUpQuestion";
    }
    return "?";
}

const char* nameOf(MemberChange change)
{
    switch (change)
    {
    case MemberChange::SignOut:
        return "SignOut";
    case MemberChange::OtherMemberSignsIn:
        return "OtherMemberSignsIn";
    case MemberChange::SignOutThenSameSignsIn:
        return "SignOutThenSameSignsIn";
    case MemberChange::SignOutThenOtherSignsIn:
        return "SignOutThenOtherSignsIn";
    }
    return "?";
}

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

std::vector<OnceChangeDriver::Change> OnceChangeDriver::all()
{
    // Same order as the enum, so a test table indexed by this list walks Order, Evaluation,
    // PointsCode, NewAddress.
    return {Order, Evaluation, PointsCode, NewAddress};
}

OnceChangeDriver::OnceChangeDriver(ScreenApp& app, Change change)
    : m_app(app)
    , m_eChange(change)
    , m_pScreen(nullptr)
    , m_pBelow(nullptr)
    , m_uScreenId(0)
    , m_sCode("SAME")
{
    // The order and the new address get an AddressShop serving addresses 7 and 8; for the
    // evaluation and the points code m_pAddresses stays null, so addresses() must not be called
    // for them.
    if (change == Order || change == NewAddress)
    {
        m_pAddresses.reset(new AddressShop(app.shop(), {MineReplies::address(7, "王芳", 1),
                                                        MineReplies::address(8, "王建国", 0)}));
    }
    if (change == Evaluation)
    {
        // The order list's load is answered with order 9500, the same order evaluatedOrder builds,
        // so the list opened in open() and the evaluation pushed over it agree.
        app.shop().on(ZJRequestGetOrderList,
                      TestServer::Reply::json(OrderReplies::orderList({OrderReplies::sampleOrder(kOrderId, 4, 1)})));
    }
}

OnceChangeDriver::~OnceChangeDriver() = default;

void OnceChangeDriver::setScreen(CAViewController* screen)
{
    m_pScreen = screen;
    // Zero stands for no screen; screenStays treats zero as gone without searching the stack.
    m_uScreenId = screen != nullptr ? screen->getObjectId() : 0;
}

// These ids go unquoted into the login reply signIn builds, so they must stay digits.
const char* const OnceChangeDriver::kMemberId = "101";
const char* const OnceChangeDriver::kOtherMemberId = "315";

bool OnceChangeDriver::boot()
{
    BootOptions options;
    options.signedIn = true;
    options.memberId = kMemberId;
    // A failed boot returns at once; otherwise the wait below needs the home tab to be a
    // ZJHomeViewController that reports its load ended and no request outstanding.
    if (!m_app.boot(options))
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
    // Replaces the shop's reply to the change's request kind from now on; set it before ask so the
    // tap meets it.
    m_app.shop().on(request(), reply);
}

TestServer::Reply OnceChangeDriver::taken() const
{
    switch (m_eChange)
    {
    case Order:
        // The order's success carries order 9001 with its number and amount 12.5; the other three
        // are plain "y" replies of their modules.
        return TestServer::Reply::json(ReplyBuildersCart::addOrderReply(9001, "201512120001", 12.5f));
    case Evaluation:
        return TestServer::Reply::json(OrderReplies::command("y"));
    case PointsCode:
        return TestServer::Reply::json(HomeReplies::refusal("y", ""));
    case NewAddress:
        return TestServer::Reply::json(MineReplies::command());
    }
    // Reached only for a change value outside the enum.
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
    // Counts every request of that kind the app has sent, including those of an earlier asking
    // screen; the count never restarts between asks.
    return m_app.requestsOf(request()).size();
}

bool OnceChangeDriver::waitForSent(std::size_t count)
{
    // The count is cumulative, so after the second screen asks, waitForSent(2) is the wait that
    // shows the second request left; it gives up after 120 ticks.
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
        // The order list is pushed first and kept as m_pBelow; the && chain then waits for its
        // order-list load and idle requests before the evaluation screen is pushed, so the
        // evaluation never opens over a list that has not loaded.
        ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
        list->setOrderType(0);
        const bool shown = m_app.push(list);
        list->release();
        // Kept so waitForTakenTold can wait until the evaluation screen has gone and this list is
        // on top again.
        m_pBelow = list;
        return shown && m_app.runUntil([this] { return !m_app.requestsOf(ZJRequestGetOrderList).empty() &&
                                                       m_app.requestsIdle(); }) &&
               openEvaluation();
    }
    case PointsCode:
        // No screen is pushed for the points code: the home tab is selected and becomes the asking
        // screen itself.
        if (ZJMainTabBar* tabs = tabsOf(m_app))
        {
            tabs->selectViewControllerAtIndex(0);
        }
        m_app.settle(3);
        setScreen(tabScreen(m_app, 0));
        return m_pScreen != nullptr;
    case NewAddress:
    {
        // The address list is pushed and kept as m_pBelow; openEditor reaches the editor through
        // its add label, as a shopper does.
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
    // Two lines, goods 101 and 7, are built with the same cart builder as the shop's replies and
    // parsed with the app's parser, so the pushed form holds what a real fill-order load would
    // give it.
    ReplyBuildersCart::FillOrder order;
    order.lines = {ReplyBuildersCart::line(101, "婴儿纸尿裤 L码", 60, 2, 50),
                   ReplyBuildersCart::line(7, "奶瓶", 40, 1, 50)};
    ZJFillOrderData record;
    parseFillOrderData(ReplyBuildersCart::fillOrderReply(order).c_str(), &record);
    ZJFillOrderViewController* form = new ZJFillOrderViewController();
    form->setFillOrderData(record);
    const bool shown = m_app.push(form);
    form->release();
    setScreen(form);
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
    // (A form opened over one whose order the shop holds: that one alone
    // stays out.)
    return m_app.runUntil(
               [this, form] {
                   // Either idle requests or a held one end the wait: when an earlier order is
                   // held by the shop, requests never go idle, and without the held check a form
                   // opened again would always time out.
                   return m_app.topScreen() == form && (m_app.requestsIdle() || m_app.shop().heldCount() > 0);
               },
               60) &&
           (m_app.settle(5), form->getShopId() == 12);
}

bool OnceChangeDriver::openEvaluation()
{
    ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
    // The order comes from evaluatedOrder, not from the list's cells, so the evaluation screen
    // holds order 9500 whatever the list shows.
    evaluate->setOrderData(evaluatedOrder());
    const bool shown = m_app.push(evaluate);
    evaluate->release();
    setScreen(evaluate);
    return shown;
}

bool OnceChangeDriver::openEditor()
{
    // Fails unless the screen below is the address list that open() pushed.
    ZJAddressManagerViewController* list = dynamic_cast<ZJAddressManagerViewController*>(m_pBelow);
    // Its cards read; shown again while the save is out, it waits for its
    // answer before it loads them.
    if (list == nullptr ||
        !m_app.runUntil([&] { return m_app.requestsIdle() || m_app.shop().heldCount() > 0; }, 120))
    {
        return false;
    }
    m_app.settle(5);
    // The add control is found by its label text "新增", so a changed label makes opening fail
    // rather than tap something else.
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
    fillEditor(editor);
    return true;
}

bool OnceChangeDriver::changeAddressesBehindTheForm(bool deleteStillOut)
{
    // Only the order has a form whose address row opens the list; the others succeed without doing
    // anything.
    if (m_eChange != Order)
    {
        return true;
    }
    CAViewController* form = m_pScreen;
    ZJFillOrderViewController* fill = dynamic_cast<ZJFillOrderViewController*>(form);
    // m_pScreen must be the fill-order form open() pushed, because the cast result is used
    // unchecked.
    tap(m_app, fill->getAddressButton());
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJAddressManagerViewController>() != nullptr; }, 60))
    {
        return false;
    }
    ZJAddressManagerViewController* list = m_app.topScreenAs<ZJAddressManagerViewController>();
    // Waits for both addresses the AddressShop serves, 7 and 8, idle requests and a hidden hub
    // before a row is touched.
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
        // The hold is set before the delete is tapped, so the shop keeps the delete's answer back
        // instead of sending "y".
        m_pAddresses->holdNextCommand();
    }
    tap(m_app, other->getDeleteButton());
    // Three ticks let the confirmation alert show before pressAlert looks for its "确定" button.
    m_app.tick(3);
    if (!pressAlert(m_app, "确定") ||
        !m_app.runUntil([this] { return !m_app.requestsOf(ZJRequestDeletePostAddress).empty(); }, 60))
    {
        return false;
    }
    if (deleteStillOut)
    {
        // With the delete held, one held request is all that is awaited; otherwise the answer must
        // be read, the hub gone and the toast cleared before going back.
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
        // The tap alone is the ask; true only means it was made, and whether a request went out is
        // checked with waitForSent.
        tap(m_app, dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getSubmitButton());
        return true;
    case Evaluation:
        tap(m_app, dynamic_cast<ZJEvaluateGoodsViewController*>(m_pScreen)->getSubmitButton());
        return true;
    case PointsCode:
        return scanCode();
    case NewAddress:
    {
        // The save control is found by its label "保存"; without it the ask fails.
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
    // The scan button is taken from whichever tab is the asking screen now: home at first, the
    // category tab after openAgain.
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
            // The scanner page counts as opened only once its view sits at origin (0, 0), that is,
            // once it has finished moving in.
            return page != nullptr && page->getView()->getFrame().origin.x == 0.0f &&
                   page->getView()->getFrame().origin.y == 0.0f;
        },
        120);
    // The code is fed as a partner URL ending in m_sCode, "SAME" unless setPointsCode changed it,
    // at point (320, 568).
    if (!opened || !feedCodeAt(m_app, getPartnerBaseUrl() + "/jf/scan.htm?code=" + m_sCode, DPoint(320, 568)))
    {
        return false;
    }
    // Success needs the scanner page gone within 180 ticks, then five more ticks of settling.
    return m_app.runUntil([this] { return scannerPage(m_app) == nullptr; }, 180) && (m_app.settle(5), true);
}

void OnceChangeDriver::leave()
{
    // The tabs are never popped, so for the points code leaving means selecting tab 1, the
    // category tab.
    if (m_eChange == PointsCode)
    {
        if (ZJMainTabBar* tabs = tabsOf(m_app))
        {
            tabs->selectViewControllerAtIndex(1);
        }
        m_app.settle(3);
        return;
    }
    // The others press the back key; whether the screen stayed is checked by openAgain, not here.
    m_app.pressBack();
    m_app.settle(15);
}

bool OnceChangeDriver::openAgain()
{
    if (m_eChange == PointsCode)
    {
        // The category tab becomes the asking screen, and tab 1 must be the one selected.
        setScreen(tabScreen(m_app, 1));
        return m_pScreen != nullptr && m_app.tabBar()->getSelectedIndex() == 1;
    }
    // The screen that asked it stays while the change is out (or once its
    // outcome was not known): the new one goes over it, and the new one's
    // success leads back to it.
    if (!screenStays() || m_app.topScreen() != m_pScreen)
    {
        return false;
    }
    // The old screen becomes m_pBelow, so waitForTakenTold waits for the new screen to go and the
    // old one to show again.
    m_pBelow = m_pScreen;
    switch (m_eChange)
    {
    case Order:
        return openForm();
    case Evaluation:
        // Five ticks settle the new evaluation screen before it is reported ready.
        return openEvaluation() && (m_app.settle(5), true);
    case NewAddress:
        return pushEditor();
    case PointsCode:
        break;
    }
    return false;
}

bool OnceChangeDriver::pushEditor()
{
    ZJAddressNewAndEditViewController* editor = new ZJAddressNewAndEditViewController();
    // Pushed straight over the previous editor rather than through the address list, in mode 1,
    // then filled with the same address as the first editor.
    editor->setAddressMode(1);
    const bool shown = m_app.push(editor);
    editor->release();
    if (!shown)
    {
        return false;
    }
    fillEditor(editor);
    return true;
}

void OnceChangeDriver::fillEditor(ZJAddressNewAndEditViewController* editor)
{
    setScreen(editor);
    // The editor is given 24 ticks to lay out before its fields are set; the region is set through
    // its finish handler, not by a region screen.
    m_app.settle(24);
    editor->getNameField()->setText("李雷");
    editor->getMobileField()->setText("13912345678");
    editor->getDetailField()->setText("科技园 8 栋");
    editor->onChoiceAddressFinish(10, 20, 30, 40, 50, "广东省深圳市南山区粤海街道科技园社区");
}

// ---------------------------------------------------------------- taking away

bool OnceChangeDriver::takesAway(Change change, const TakeAway& how)
{
    // Example: takesAway(Evaluation, GiveUpQuestion) is false, takesAway(NewAddress, BackKey) is
    // true, and every way is false for PointsCode.
    if (change == PointsCode)
    {
        return false;
    }
    return how.kind != TakeAway::GiveUpQuestion || change == Order;
}

::testing::AssertionResult OnceChangeDriver::takeAway(const TakeAway& how)
{
    CANavigationController* navigation = m_app.navigation();
    if (navigation == nullptr || !takesAway(m_eChange, how))
    {
        // A way that does not apply fails with a message naming it, without touching the screens.
        return ::testing::AssertionFailure() << how.name() << " does not take the screen of "
                                             << nameOf(m_eChange) << " away";
    }
    switch (how.kind)
    {
    case TakeAway::Navigation:
        switch (how.way)
        {
        case CANavigationRemovalPop:
            navigation->popViewControllerAnimated(false);
            break;
        case CANavigationRemovalPopToRoot:
            if (!pushBlank(m_app))
            {
                return ::testing::AssertionFailure() << "the blank screen never showed";
            }
            navigation->popToRootViewControllerAnimated(false);
            break;
        case CANavigationRemovalReplace:
        {
            // The blank screen replaces the top one; the local reference is released once the
            // replace has been asked.
            CAViewController* blank = new CAViewController();
            navigation->replaceViewController(blank, false);
            blank->release();
            break;
        }
        case CANavigationRemovalSwipeBack:
            swipeFromLeftEdge(m_app);
            break;
        case CANavigationRemovalCount:
            // Only the shopper kinds carry Count, so a Navigation entry holding it is refused.
            return ::testing::AssertionFailure() << "no such way";
        }
        break;
    case TakeAway::BackKey:
        m_app.pressBack();
        break;
    case TakeAway::BackButton:
    {
        // The back button is the left button of the ZJNavigationBar found inside the asking
        // screen's view.
        ZJNavigationBar* bar = findViewByClass<ZJNavigationBar>(m_pScreen->getView());
        if (bar == nullptr || bar->getLeftButton() == nullptr)
        {
            return ::testing::AssertionFailure() << "no back button";
        }
        tap(m_app, bar->getLeftButton());
        break;
    }
    case TakeAway::GiveUpQuestion:
    {
        // The question, if it was asked while the order waited, answered
        // "确定" now that it has gone; else the form's own answer to it,
        // reached all the same.
        ZJFillOrderViewController* form = dynamic_cast<ZJFillOrderViewController*>(m_pScreen);
        // When no alert with "确定" is showing, the form's give-up handler is called with 1; form is
        // non-null here because takesAway allows this kind only for the order.
        if (!pressAlert(m_app, "确定"))
        {
            form->onGiveUpAlertClicked(1);
        }
        break;
    }
    }
    // Every way that applies gets the same 30 ticks of settling before success is reported.
    m_app.settle(30);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OnceChangeDriver::changeMember(MemberChange change,
                                                          const std::function<void()>& meanwhile)
{
    // Another answer's "NOLOGIN", the shell's one way of it.
    ZJNoLoginHandler::handle("登录已失效，请重新登录");
    // The expired login must bring a login screen to the top within 60 ticks.
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60))
    {
        return ::testing::AssertionFailure() << "no login screen";
    }
    m_app.settle(30);
    // The expired login's toast must be gone before meanwhile runs, so meanwhile's checks never
    // see it.
    if (!waitForNoToast(m_app))
    {
        return ::testing::AssertionFailure() << "the expired login's toast stayed";
    }
    // later is true for the two SignOutThen changes: their meanwhile runs after the login screen
    // is left, the others' while it still shows.
    const bool later = change == MemberChange::SignOutThenSameSignsIn || change == MemberChange::SignOutThenOtherSignsIn;
    if (meanwhile && !later)
    {
        meanwhile();
    }
    if (change == MemberChange::OtherMemberSignsIn)
    {
        return signIn(kOtherMemberId);
    }
    // Left: nobody signed in.
    m_app.pressBack();
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJLoginViewController>() == nullptr; }, 120))
    {
        return ::testing::AssertionFailure() << "the login screen stayed";
    }
    // Leaving the login screen must leave no member signed in; a non-empty id fails with that id.
    if (!g_memberData.memberId.empty())
    {
        return ::testing::AssertionFailure() << "signed in: \"" << g_memberData.memberId << "\"";
    }
    m_app.settle(30);
    if (!later)
    {
        return ::testing::AssertionSuccess();
    }
    if (meanwhile)
    {
        meanwhile();
    }
    // SignOutThenSameSignsIn signs in as kMemberId, "101", and SignOutThenOtherSignsIn as
    // kOtherMemberId, "315".
    return signInLater(change == MemberChange::SignOutThenSameSignsIn ? kMemberId : kOtherMemberId);
}

::testing::AssertionResult OnceChangeDriver::signInLater(const std::string& memberId)
{
    // A fresh login screen is pushed over whatever shows and settled for 30 ticks before signIn
    // looks for it on top.
    ZJLoginViewController* login = new ZJLoginViewController();
    const bool shown = m_app.push(login);
    login->release();
    if (!shown)
    {
        return ::testing::AssertionFailure() << "the later login screen never showed";
    }
    m_app.settle(30);
    return signIn(memberId);
}

::testing::AssertionResult OnceChangeDriver::signIn(const std::string& memberId)
{
    ZJLoginViewController* login = m_app.topScreenAs<ZJLoginViewController>();
    if (login == nullptr)
    {
        return ::testing::AssertionFailure() << "no login screen to sign in on";
    }
    // memberId goes in bare as a JSON number and behind "T" as the token: for 101 the body holds
    // "memberId":101 and "token":"T101".
    m_app.shop().on(ZJRequestLogin,
                    TestServer::Reply::json(R"({"errorCode":"y","errorText":"登录成功","result":{"memberId":)" +
                                            memberId + R"(,"vir":5,"cou":2,"token":"T)" + memberId + R"("}})"));
    login->getAccountField()->setText("13900000000");
    // The password field is tapped and typed into, so the text goes through the app's text input
    // rather than setText.
    tap(m_app, login->getPasswordField());
    m_app.tick(2);
    m_app.typeText("abc123");
    m_app.tick(1);
    tap(m_app, login->getLoginButton());
    if (!m_app.runUntil([this] { return m_app.topScreenAs<ZJLoginViewController>() == nullptr; }, 120))
    {
        return ::testing::AssertionFailure() << "the login screen stayed";
    }
    // The login reply's id must be the one the app now holds as signed in.
    if (g_memberData.memberId != memberId)
    {
        return ::testing::AssertionFailure() << "signed in: \"" << g_memberData.memberId << "\"";
    }
    m_app.settle(30);
    return ::testing::AssertionSuccess();
}

std::vector<ZJRequestType> OnceChangeDriver::recordLoads() const
{
    switch (m_eChange)
    {
    case Order:
        // The mine tab's summary counts them too.
        return {ZJRequestGetOrderList, ZJRequestGetBaseInfo};
    case Evaluation:
        return {ZJRequestGetOrderList};
    case PointsCode:
        return {ZJRequestGetJfList};
    case NewAddress:
        return {ZJRequestGetPostAddress};
    }
    return {};
}

void OnceChangeDriver::dropScreen()
{
    CANavigationController* navigation = m_app.navigation();
    // The navigation's delegate is cleared for this one pop and put back right after, so the pop
    // goes ahead without asking it; the navigation must exist.
    CANavigationControllerDelegate* rule = navigation->getDelegate();
    navigation->setDelegate(nullptr);
    navigation->popViewControllerAnimated(false);
    navigation->setDelegate(rule);
    m_app.settle(5);
}

TestServer::Reply OnceChangeDriver::refused(const std::string& text) const
{
    switch (m_eChange)
    {
    case Order:
        // Each refusal carries "n" and the given text, in the reply format of the change's module.
        return TestServer::Reply::json(ReplyBuildersCart::refusal("n", text));
    case Evaluation:
        return TestServer::Reply::json(OrderReplies::command("n", text));
    case PointsCode:
        return TestServer::Reply::json(HomeReplies::refusal("n", text));
    case NewAddress:
        return TestServer::Reply::json(MineReplies::command("n", text));
    }
    return TestServer::Reply::empty(200);
}

namespace {

// What the shopper is told of a change: when it was taken with no screen of
// it left, and when its outcome is not known.
struct ChangeTexts {
    const char* takenAlone;
    const char* notice;
};

ChangeTexts textsOf(OnceChangeDriver::Change change)
{
    switch (change)
    {
    case OnceChangeDriver::Order:
        // The texts are the screens' own constants, so the tests compare against exactly what the
        // app shows.
        return {ZJFillOrderViewController::kOrderTakenText, ZJFillOrderViewController::kOrderUnknownText};
    case OnceChangeDriver::Evaluation:
        return {ZJEvaluateGoodsViewController::kSaveTakenText, ZJEvaluateGoodsViewController::kSaveUnknownText};
    case OnceChangeDriver::PointsCode:
        return {ZJHomeLinks::kPointsTakenText, ZJHomeLinks::kPointsUnknownText};
    case OnceChangeDriver::NewAddress:
        return {ZJAddressNewAndEditViewController::kSaveTakenText, ZJAddressNewAndEditViewController::kSaveUnknownText};
    }
    // Empty texts are returned only for a change outside the enum.
    return {"", ""};
}

} // namespace

const char* OnceChangeDriver::takenAloneText() const
{
    return textsOf(m_eChange).takenAlone;
}

bool OnceChangeDriver::screenStays() const
{
    // Asked by the object id kept in setScreen, never through m_pScreen, which may point to a
    // screen that has gone.
    return m_uScreenId != 0 && onStack(m_app, m_uScreenId);
}

std::vector<std::string> OnceChangeDriver::told() const
{
    std::vector<std::string> shown;
    // Toast texts come first, then every alert's message in the window, then a single "submitted"
    // however many order-submitted screens there are.
    for (ZJToastView* toast : toastsIn())
    {
        shown.push_back(toast->getText());
    }
    for (CAAlertView* alert : findAllViewsByClass<CAAlertView>(m_app.window()))
    {
        shown.push_back(alert->getMessageLabel()->getText());
    }
    if (m_app.countScreens<ZJSubmitOrderSuccessViewController>() > 0)
    {
        shown.push_back("submitted");
    }
    return shown;
}

// ---------------------------------------------------------------- reading

ZJProgressHub* OnceChangeDriver::hub() const
{
    switch (m_eChange)
    {
    case Order:
        // Each cast result is dereferenced unchecked, so m_pScreen must be the asking screen of
        // the change.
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
    // The top screen is recorded before the row is tapped; the result is whether the same screen
    // is still on top after 30 ticks.
    CAViewController* shown = m_app.topScreen();
    switch (m_eChange)
    {
    case Order:
        // Under the hub; the form's own handler, reached all the same.
        tap(m_app, dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getAddressButton());
        // The tap may land on the hub, so the form's click handler is also called with the address
        // button directly.
        dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->onButtonClicked(
            dynamic_cast<ZJFillOrderViewController*>(m_pScreen)->getAddressButton(), DPoint());
        break;
    case NewAddress:
        // The editor's region handler is called with a null sender and the origin point.
        dynamic_cast<ZJAddressNewAndEditViewController*>(m_pScreen)->onRegionClicked(nullptr, DPoint());
        break;
    default:
        // Evaluation and the points code have no such row, so they report true without touching
        // anything.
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
        // The order is told taken only by the order-submitted screen reaching the top within 120
        // ticks.
        return m_app.runUntil([this] { return m_app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; },
                              120);
    case Evaluation:
        // The success toast must show, then the evaluation screen must go and m_pBelow be on top
        // again within 180 ticks.
        return waitForToast(m_app, "提交评论成功!", 120) &&
               m_app.runUntil([this] { return m_app.topScreen() == m_pBelow; }, 180);
    case PointsCode:
        return m_app.runUntil(
            [this] {
                // The code's success toast is read on the asking tab's view, not the window.
                ZJToastView* toast = currentToast(m_pScreen->getView());
                return toast != nullptr && toastText(m_pScreen->getView()) == "积分成功!";
            },
            120);
    case NewAddress:
        // Like the evaluation: the "添加成功!" toast, then the screen below on top again within 60
        // ticks.
        return waitForToast(m_app, "添加成功!", 120) &&
               m_app.runUntil([this] { return m_app.topScreen() == m_pBelow; }, 60);
    }
    return false;
}

const char* OnceChangeDriver::noticeText() const
{
    return textsOf(m_eChange).notice;
}

bool OnceChangeDriver::followNotice()
{
    for (CAAlertView* alert : findAllViewsByClass<CAAlertView>(m_app.window()))
    {
        // Only an alert with the notice's text and exactly one button is followed; the first such
        // alert is pressed after 15 ticks.
        if (alert->getMessageLabel()->getText() == noticeText() && alert->getButtons().size() == 1)
        {
            m_app.tick(15);
            tap(m_app, alert->getButtons().at(0));
            m_app.settle(30);
            return true;
        }
    }
    return false;
}

bool OnceChangeDriver::noticeShown() const
{
    for (CAAlertView* alert : findAllViewsByClass<CAAlertView>(m_app.window()))
    {
        // Any alert with the notice's text counts here, whatever its buttons.
        if (alert->getMessageLabel()->getText() == noticeText())
        {
            return true;
        }
    }
    return false;
}

} // namespace TestKit
} // namespace CAKit
