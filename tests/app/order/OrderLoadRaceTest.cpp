// The orders' loads against the changes of an order, as they meet at a slow
// or failing shop: the order list's page 1 and the order detail's order,
// against a cancel, a confirmed receipt, a delete or an evaluation asked on
// the same screen or on another one, sent and answered in either order.
// Once every answer is in, the screen shows what the shop holds. A change
// whose outcome is unknown has the orders loaded again, and a change asked
// while a load is due is made once that load is read, when its order still
// offers it, or the shopper is told it was not.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "app/order/ZJEvaluateGoodsViewController.h"
#include "tests/app/order/OrderScreenTest.h"

using namespace OrderTests;
using OrderReplies::Order;
using OrderReplies::sampleOrder;

namespace {

// "21:1,22:5": orders' ids and states, by id.
std::string describePairs(std::vector<std::pair<int, int>> orders)
{
    std::sort(orders.begin(), orders.end());
    std::string text;
    for (const std::pair<int, int>& order : orders)
    {
        text += (text.empty() ? "" : ",") + std::to_string(order.first) + ":" + std::to_string(order.second);
    }
    return text;
}

// The shop's side of the orders: the orders it holds, changed by the
// changes it takes. A change is taken when it arrives, unless it is held:
// then when the test lets it go, so the shop may read a load sent after it
// first. A load is read when it arrives and may be held before its answer.
// A change naming an order the shop no longer holds, or one whose state no
// longer offers it, is refused. The routes share the state, made on the
// server's threads.
class OrderShop
{
public:
    // How the shop answers a change.
    enum class Answer
    {
        Taken,       // "y"
        Cut,         // taken, then the connection reset: the app knows nothing
        Lost,        // the connection reset before the shop took it
        Unreadable,  // taken, a body that is not JSON
    };

    static constexpr const char* kGone = "订单不存在";
    static constexpr const char* kMoved = "订单状态已变化";

    OrderShop(DemoShop& shop, const std::vector<Order>& orders)
        : m_shop(shop)
        , m_state(std::make_shared<State>())
    {
        m_state->orders = orders;
        std::shared_ptr<State> state = m_state;
        shop.on(ZJRequestGetOrderList, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            return state->loadReply(TestServer::Reply::json(OrderReplies::orderList(state->orders)));
        });
        shop.on(ZJRequestGetOrder, [state](const TestServer::Request& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            const Order* order = state->find(std::atoi(request.field("orderId").c_str()));
            return state->loadReply(order != nullptr ? TestServer::Reply::json(OrderReplies::orderDetail(
                                                           OrderReplies::sampleDetail(*order)))
                                                     : TestServer::Reply::json(OrderReplies::command("n", kGone)));
        });
        for (ZJRequestType kind : kChanges)
        {
            shop.on(kind, [state, kind](const TestServer::Request& request) {
                std::lock_guard<std::mutex> lock(state->mutex);
                const Change change{kind, orderOf(kind, request, *state)};
                if (state->answer == Answer::Lost)
                {
                    return TestServer::Reply::connectionReset();
                }
                const std::string refusal = state->refusal(change);
                TestServer::Reply reply = refusal.empty() ? answerOf(state->answer)
                                                          : TestServer::Reply::json(OrderReplies::command("n", refusal));
                if (state->holdChange)
                {
                    state->holdChange = false;
                    state->pending.push_back(change);
                    reply.hold();
                }
                else
                {
                    state->apply(change);
                }
                return reply;
            });
        }
    }

    void holdNextLoad()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdLoad = true;
    }
    void holdNextChange()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdChange = true;
    }
    // Loads answer status 500 while set.
    void failLoads(bool fail)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->failLoads = fail;
    }
    void answerChanges(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answer = answer;
    }
    // Whether a load's or a change's answer waits at the shop.
    bool loadHeld() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->loadsHeld > 0;
    }
    bool changeHeld() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return !m_state->pending.empty();
    }
    void answerHeldLoads()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->loadsHeld = 0;
        }
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestGetOrderList));
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestGetOrder));
    }
    // The held changes are taken, then answered.
    void takeHeldChanges()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (const Change& change : m_state->pending)
            {
                m_state->apply(change);
            }
            m_state->pending.clear();
        }
        for (ZJRequestType kind : kChanges)
        {
            m_shop.releaseHeld(DemoShop::pathOf(kind));
        }
    }

    // "21:1,22:5": the orders' ids and states, by id.
    std::string describe() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        std::vector<std::pair<int, int>> orders;
        for (const Order& order : m_state->orders)
        {
            orders.emplace_back(order.orderId, order.status);
        }
        return describePairs(orders);
    }

private:
    static constexpr std::array<ZJRequestType, 4> kChanges = {ZJRequestCancelOrder, ZJRequestSaveReceipt,
                                                              ZJRequestDelOrder, ZJRequestSaveEvaluates};

    struct Change
    {
        ZJRequestType kind;
        int orderId;
    };

    struct State
    {
        std::mutex mutex;
        std::vector<Order> orders;
        std::vector<Change> pending;
        bool holdLoad = false;
        int loadsHeld = 0;
        bool holdChange = false;
        bool failLoads = false;
        Answer answer = Answer::Taken;

        Order* find(int orderId)
        {
            for (Order& order : orders)
            {
                if (order.orderId == orderId)
                {
                    return &order;
                }
            }
            return nullptr;
        }

        TestServer::Reply loadReply(TestServer::Reply reply)
        {
            if (failLoads)
            {
                reply = TestServer::Reply::text("boom", 500);
            }
            if (holdLoad)
            {
                holdLoad = false;
                ++loadsHeld;
                reply.hold();
            }
            return reply;
        }

        // Why the change cannot be taken now; empty when it can.
        std::string refusal(const Change& change)
        {
            const Order* order = find(change.orderId);
            if (order == nullptr)
            {
                return kGone;
            }
            return order->status == stateBefore(change.kind) || (change.kind == ZJRequestDelOrder && order->status == 6)
                       ? std::string()
                       : kMoved;
        }

        void apply(const Change& change)
        {
            if (!refusal(change).empty())
            {
                return;
            }
            if (change.kind == ZJRequestDelOrder)
            {
                orders.erase(std::remove_if(orders.begin(), orders.end(),
                                            [&](const Order& order) { return order.orderId == change.orderId; }),
                             orders.end());
                return;
            }
            find(change.orderId)->status = stateAfter(change.kind);
        }
    };

    // The state an order must be in for the change (a delete takes 6 too),
    // and the one it is in after it.
    static int stateBefore(ZJRequestType kind)
    {
        switch (kind)
        {
        case ZJRequestCancelOrder:
            return 1;
        case ZJRequestSaveReceipt:
            return 3;
        case ZJRequestSaveEvaluates:
            return 4;
        default:
            return 5;
        }
    }
    static int stateAfter(ZJRequestType kind)
    {
        switch (kind)
        {
        case ZJRequestCancelOrder:
            return 6;
        case ZJRequestSaveReceipt:
            return 4;
        default:
            return 5;
        }
    }

    // The order a change names: its "orderId", or, for an evaluation, the
    // order of its first line's item.
    static int orderOf(ZJRequestType kind, const TestServer::Request& request, State& state)
    {
        if (kind != ZJRequestSaveEvaluates)
        {
            return std::atoi(request.field("orderId").c_str());
        }
        const std::string text = request.field("evaluateString");
        Json::Value lines;
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        reader->parse(text.data(), text.data() + text.size(), &lines, nullptr);
        const int item = lines.isArray() && lines.size() > 0 ? lines[0]["orderItemId"].asInt() : -1;
        for (const Order& order : state.orders)
        {
            for (const OrderReplies::Line& line : order.lines)
            {
                if (line.itemId == item)
                {
                    return order.orderId;
                }
            }
        }
        return -1;
    }

    static TestServer::Reply answerOf(Answer answer)
    {
        switch (answer)
        {
        case Answer::Cut:
        case Answer::Lost:
            return TestServer::Reply::connectionReset();
        case Answer::Unreadable:
            return TestServer::Reply::invalidJson();
        case Answer::Taken:
            break;
        }
        return TestServer::Reply::json(OrderReplies::command("y"));
    }

    DemoShop& m_shop;
    std::shared_ptr<State> m_state;
};

// An order without goods lines (its row 310 high: four of them show their
// buttons), or, waiting for its evaluation, with one line whose item id is
// its own (the order's id times ten), so that the evaluation names it.
Order order(int orderId, int status)
{
    Order made = sampleOrder(orderId, status, status == 4 ? 1 : 0);
    if (!made.lines.empty())
    {
        made.lines[0].itemId = orderId * 10;
    }
    return made;
}

// The orders with the one of that id first, so that its row shows whole.
std::vector<Order> withFirst(std::vector<Order> orders, int orderId)
{
    std::stable_partition(orders.begin(), orders.end(), [&](const Order& o) { return o.orderId == orderId; });
    return orders;
}

// "21:1,22:5" of what a screen holds, by id.
std::string describe(const std::vector<ZJOrderData>& orders)
{
    std::vector<std::pair<int, int>> pairs;
    for (const ZJOrderData& held : orders)
    {
        pairs.emplace_back(held.orderId, held.status);
    }
    return describePairs(pairs);
}

// Data requests the app has on their way.
std::size_t requestsOut()
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager == nullptr ? 0 : manager->getDataInFlight().size() + manager->getDataWaiting().size();
}

enum class Action
{
    Cancel,
    Receipt,
    Delete,
    Evaluate,
};

const char* questionOf(Action action)
{
    switch (action)
    {
    case Action::Cancel:
        return "是否取消此订单?";
    case Action::Receipt:
        return "是否确认收货?";
    default:
        return "是否删除此订单?";
    }
}

class OrderRaces : public OrderScreenTest
{
protected:
    // The list of every order, open and loaded.
    void openOrders()
    {
        ASSERT_TRUE(app.bootSignedIn());
        list = openList();
        ASSERT_NE(list, nullptr);
    }

    // The detail of an order, open and loaded (pushed over the tabs).
    void openOrder(int orderId)
    {
        ASSERT_TRUE(app.bootSignedIn());
        detail = openDetail(orderId);
        ASSERT_NE(detail, nullptr);
    }

    // The section of the list that shows the order; -1 when none does.
    int sectionOf(int orderId) const
    {
        const std::vector<ZJOrderData>& orders = list->getOrderListData().orderList;
        for (std::size_t i = 0; i < orders.size(); ++i)
        {
            if (orders[i].orderId == orderId)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The button of an action on the top screen: a row of the list or the
    // detail's bottom bar.
    CAButton* buttonOf(Action action, int orderId)
    {
        // Cancel is the second button of "待付款"; the others the first.
        const bool first = action != Action::Cancel;
        if (app.topScreen() == detail && detail != nullptr)
        {
            return first ? detail->getFirstActionButton() : detail->getSecondActionButton();
        }
        const int section = sectionOf(orderId);
        ZJOrderCell* cell = section >= 0 ? cellOf(list, static_cast<unsigned int>(section)) : nullptr;
        return cell == nullptr ? nullptr : (first ? cell->getRightButton() : cell->getLeftButton());
    }

    // Taps the action's button and, for those that ask, waits for the alert.
    bool ask(Action action, int orderId)
    {
        CAButton* button = buttonOf(action, orderId);
        if (button == nullptr || !button->isVisible())
        {
            return false;
        }
        tap(app, button);
        if (action == Action::Evaluate)
        {
            return app.runUntil([&] { return app.topScreenAs<ZJEvaluateGoodsViewController>() != nullptr; }, 60);
        }
        return app.runUntil([&] {
            CAAlertView* alert = shownAlert();
            return alert != nullptr && findViewByLabelText(alert, questionOf(action)) != nullptr;
        }, 30);
    }

    // The action asked and confirmed (the evaluation submitted as it is).
    bool act(Action action, int orderId)
    {
        if (!ask(action, orderId))
        {
            return false;
        }
        if (action != Action::Evaluate)
        {
            return answerAlert("确定");
        }
        // The push's animation ends first.
        app.settle(40);
        ZJEvaluateGoodsViewController* evaluate = app.topScreenAs<ZJEvaluateGoodsViewController>();
        const std::size_t before = app.requestsOf(ZJRequestSaveEvaluates).size();
        tap(app, evaluate->getSubmitButton());
        return app.runUntil([&] { return app.requestsOf(ZJRequestSaveEvaluates).size() > before; }, 60);
    }

    // Ticks until every request the app has out is one the shop holds.
    bool waitForQuiet()
    {
        const bool quiet = app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120);
        app.settle(3);
        return quiet;
    }

    // Lets the held answers go, the load's or the change's first as asked,
    // until nothing is out, then lets a load the kit asks afterwards answer.
    void playOut(OrderShop& shop, bool loadFirst)
    {
        for (int round = 0; round < 8 && requestsOut() > 0; ++round)
        {
            ASSERT_TRUE(waitForQuiet());
            const bool load = shop.loadHeld() && (loadFirst || !shop.changeHeld());
            if (load)
            {
                shop.answerHeldLoads();
            }
            else
            {
                shop.takeHeldChanges();
            }
            ASSERT_TRUE(waitForQuiet());
        }
        ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0; }, 120));
        app.settle(kLoadTicks);
        ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0; }, 120));
    }

    // The orders the top screen shows, as the shop's are described.
    std::string shown()
    {
        if (detail != nullptr && app.topScreen() == detail)
        {
            const ZJOrderData& held = detail->getDetailData().orderBase;
            return std::to_string(held.orderId) + ":" + std::to_string(held.status);
        }
        return describe(list->getOrderListData().orderList);
    }

    // The shop's orders as the top screen would show them: the list all of
    // them, the detail its own.
    static std::string ofScreen(const std::string& shopHolds, int orderId, bool onDetail)
    {
        if (!onDetail)
        {
            return shopHolds;
        }
        const std::string id = std::to_string(orderId) + ":";
        const std::size_t at = ("," + shopHolds).find("," + id);
        return at == std::string::npos ? std::string("<gone>") : shopHolds.substr(at, id.size() + 1);
    }

    // The shop's log of requests of these kinds, as "L" (a load) and "C"
    // (a change) in their order of arrival.
    std::string arrivals()
    {
        std::string text;
        for (const LoggedRequest& logged : app.requestLog())
        {
            const std::string& target = logged.request.target;
            auto is = [&](ZJRequestType kind) {
                const std::string path = DemoShop::pathOf(kind);
                return target.size() >= path.size() && target.compare(target.size() - path.size(), path.size(), path) == 0;
            };
            if (is(ZJRequestGetOrderList) || is(ZJRequestGetOrder))
            {
                text += "L";
            }
            else if (is(ZJRequestCancelOrder) || is(ZJRequestSaveReceipt) || is(ZJRequestDelOrder) ||
                     is(ZJRequestSaveEvaluates))
            {
                text += "C";
            }
        }
        return text;
    }

    ZJMyOrderListViewController* list = nullptr;
    ZJMyOrderDetailViewController* detail = nullptr;
};

// Where the change is asked, against which screen's load.
enum class Where
{
    List,             // on the list, against the list's load
    Detail,           // on the detail, against the detail's load
    DetailOverList,   // on the detail opened from the list, which shows again while the change is out
    EvaluationOverList,    // the evaluation opened from a list row, left while its save is out
    EvaluationOverDetail,  // the same from the detail
};

const char* nameOf(Where where)
{
    switch (where)
    {
    case Where::List:
        return "List";
    case Where::Detail:
        return "Detail";
    case Where::DetailOverList:
        return "DetailOverList";
    case Where::EvaluationOverList:
        return "EvaluationOverList";
    case Where::EvaluationOverDetail:
        return "EvaluationOverDetail";
    }
    return "";
}

// A change and a load out at once.
struct RaceRow
{
    const char* name;
    Where where;
    Action action;
    int orderId;
    // The load went first: the change is confirmed while the load is out
    // (the alert up when the screen's load goes under it). Otherwise the
    // change goes first and the load while it is out.
    bool loadFirst;
    // Which answer the shop lets go first.
    bool loadAnsweredFirst;
    // What the shop holds afterwards.
    const char* shopHolds;
    // The reference screenshot of the screen at the end, if any.
    const char* screenshot = nullptr;
};

void PrintTo(const RaceRow& row, std::ostream* out)
{
    *out << nameOf(row.where) << " " << row.name;
}

class OrderLoadRace : public OrderRaces, public ::testing::WithParamInterface<RaceRow>
{
};

// However a load and a change of the orders meet at the shop, once every
// answer is in the screen shows what the shop holds, the change stands, and
// nothing more was asked of the shop than the change.
TEST_P(OrderLoadRace, TheScreenEndsAsTheShopHoldsIt)
{
    const RaceRow& row = GetParam();
    OrderShop shop(app.shop(), withFirst({order(21, 1), order(22, 3), order(23, 4), order(24, 5)}, row.orderId));
    const bool onDetail = row.where == Where::Detail || row.where == Where::EvaluationOverDetail;
    if (onDetail)
    {
        openOrder(row.orderId);
    }
    else
    {
        openOrders();
    }
    ASSERT_FALSE(HasFatalFailure());

    switch (row.where)
    {
    case Where::List:
    case Where::Detail:
        if (row.loadFirst)
        {
            // The screen shows again; its button is pressed before its load
            // goes, which goes while the alert asks.
            shop.holdNextLoad();
            shop.holdNextChange();
            app.coverAndShowAgain();
            ASSERT_TRUE(ask(row.action, row.orderId));
            ASSERT_TRUE(app.runUntil([&] { return shop.loadHeld(); }, kLoadTicks * 2));
            ASSERT_TRUE(answerAlert("确定"));
        }
        else
        {
            shop.holdNextChange();
            ASSERT_TRUE(act(row.action, row.orderId));
            ASSERT_TRUE(waitForQuiet());
            shop.holdNextLoad();
            app.coverAndShowAgain();
            app.settle(kLoadTicks);
        }
        break;
    case Where::DetailOverList:
        // The change is asked on the screen above and left while it is out:
        // the screen below shows again and its load goes meanwhile.
        tap(app, cellOf(list, static_cast<unsigned int>(sectionOf(row.orderId)))->getLabel(ZJOrderCell::kTagOrderNum));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJMyOrderDetailViewController>() != nullptr; }, 60));
        detail = app.topScreenAs<ZJMyOrderDetailViewController>();
        ASSERT_TRUE(app.runUntil([&] { return detail->getDetailData().orderBase.orderId == row.orderId; }, 120));
        ASSERT_TRUE(waitForQuiet());
        shop.holdNextChange();
        ASSERT_TRUE(act(row.action, row.orderId));
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(shop.changeHeld());
        shop.holdNextLoad();
        app.pressBack();
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == list; }, 60));
        detail = nullptr;
        app.settle(kLoadTicks);
        break;
    case Where::EvaluationOverList:
    case Where::EvaluationOverDetail:
    {
        // The evaluation, sent once, stays while it is out, whichever way
        // the shopper tries to leave; the screen below loads once it has
        // gone after its answer.
        shop.holdNextChange();
        ASSERT_TRUE(act(row.action, row.orderId));
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(shop.changeHeld());
        CAViewController* evaluation = app.topScreen();
        app.pressBack();
        app.settle(15);
        EXPECT_EQ(app.topScreen(), evaluation) << "the evaluation left while it was out";
        shop.holdNextLoad();
        shop.takeHeldChanges();
        CAViewController* below = onDetail ? static_cast<CAViewController*>(detail) : static_cast<CAViewController*>(list);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == below; }, 180));
        app.settle(kLoadTicks);
        break;
    }
    }
    playOut(shop, row.loadAnsweredFirst);

    EXPECT_EQ(shop.describe(), row.shopHolds);
    EXPECT_EQ(shown(), ofScreen(row.shopHolds, row.orderId, onDetail));
    if (!onDetail)
    {
        EXPECT_EQ(list->numberOfSections(list->getTableView()), list->getOrderListData().orderList.size());
    }
    ZJProgressHub* hub = onDetail ? detail->getHub() : list->getHub();
    EXPECT_FALSE(hub->isVisible());
    // One change went.
    const std::string sent = arrivals();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 'C'), 1) << sent;
    if (row.screenshot != nullptr)
    {
        ASSERT_TRUE(waitForNoToast(app));
        ASSERT_TRUE(settle(app, list->getTableView()));
        ASSERT_TRUE(waitForPictures(list->getView()));
        app.expectScreen(row.screenshot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OrderLoadRace,
    ::testing::Values(
        // The delete confirmed while the list's load, asked before it, is
        // out: the shop answers the delete first.
        RaceRow{"a delete confirmed while the load is out, answered before it", Where::List, Action::Delete, 24,
                true, false, "21:1,22:3,23:4", "order_list_after_late_load"},
        RaceRow{"a delete as the list shows again, its load read before it and answered last", Where::List,
                Action::Delete, 24, false, false, "21:1,22:3,23:4"},
        RaceRow{"a delete on the detail, back to the list, whose load is read before it and answered last",
                Where::DetailOverList, Action::Delete, 24, false, false, "21:1,22:3,23:4"},
        RaceRow{"a delete on the detail, back to the list, whose load is read before it and answered first",
                Where::DetailOverList, Action::Delete, 24, false, true, "21:1,22:3,23:4"},
        RaceRow{"a cancel on the detail, back to the list, whose load is read before it and answered last",
                Where::DetailOverList, Action::Cancel, 21, false, false, "21:6,22:3,23:4,24:5"},
        RaceRow{"a confirmed receipt on the detail, back to the list, whose load is read before it and answered "
                "first",
                Where::DetailOverList, Action::Receipt, 22, false, true, "21:1,22:4,23:4,24:5"},
        RaceRow{"an evaluation kept while it is out, the list loading once it has gone",
                Where::EvaluationOverList, Action::Evaluate, 23, false, false, "21:1,22:3,23:5,24:5"},
        RaceRow{"an evaluation kept while it is out, the detail loading once it has gone",
                Where::EvaluationOverDetail, Action::Evaluate, 23, false, true, "21:1,22:3,23:5,24:5"}),
    [](const ::testing::TestParamInfo<RaceRow>& info) {
        std::string name = std::string(nameOf(info.param.where)) + "_" + info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                        '_');
        return name;
    });

// A change whose answer tells nothing (its transfer failed, its body does
// not read): the shop may have taken it, so the screen asks for its orders
// again at once and shows what the shop holds.
struct UnknownRow
{
    const char* name;
    bool onDetail;
    Action action;
    int orderId;
    OrderShop::Answer answer;
    const char* shopHolds;
};

void PrintTo(const UnknownRow& row, std::ostream* out)
{
    *out << row.name;
}

class UnknownOutcome : public OrderRaces, public ::testing::WithParamInterface<UnknownRow>
{
};

TEST_P(UnknownOutcome, TheScreenLoadsAgainAndShowsWhatTheShopHolds)
{
    const UnknownRow& row = GetParam();
    OrderShop shop(app.shop(), {order(21, 1), order(22, 3), order(24, 5)});
    if (row.onDetail)
    {
        openOrder(row.orderId);
    }
    else
    {
        openOrders();
    }
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t loads = app.requestsOf(row.onDetail ? ZJRequestGetOrder : ZJRequestGetOrderList).size();
    shop.answerChanges(row.answer);
    ASSERT_TRUE(act(row.action, row.orderId));
    playOut(shop, true);

    EXPECT_EQ(shop.describe(), row.shopHolds);
    EXPECT_EQ(app.requestsOf(row.onDetail ? ZJRequestGetOrder : ZJRequestGetOrderList).size(), loads + 1);
    EXPECT_EQ(shown(), ofScreen(row.shopHolds, row.orderId, row.onDetail));
    EXPECT_FALSE((row.onDetail ? detail->getHub() : list->getHub())->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnknownOutcome,
    ::testing::Values(
        UnknownRow{"ListCancelCut", false, Action::Cancel, 21, OrderShop::Answer::Cut, "21:6,22:3,24:5"},
        UnknownRow{"ListReceiptUnreadable", false, Action::Receipt, 22, OrderShop::Answer::Unreadable,
                   "21:1,22:4,24:5"},
        UnknownRow{"ListDeleteCut", false, Action::Delete, 24, OrderShop::Answer::Cut, "21:1,22:3"},
        UnknownRow{"DetailCancelCut", true, Action::Cancel, 21, OrderShop::Answer::Cut, "21:6,22:3,24:5"},
        UnknownRow{"DetailReceiptUnreadable", true, Action::Receipt, 22, OrderShop::Answer::Unreadable,
                   "21:1,22:4,24:5"},
        UnknownRow{"DetailCancelLost", true, Action::Cancel, 21, OrderShop::Answer::Lost, "21:1,22:3,24:5"}),
    [](const ::testing::TestParamInfo<UnknownRow>& info) { return std::string(info.param.name); });

// A change asked while a load is due (one of unknown outcome went, and the
// load that followed failed): the orders are loaded first; the change is
// made once that load is read, when its order still offers it; otherwise it
// is not sent and the shopper is told.
struct DueRow
{
    const char* name;
    bool onDetail;
    // The change of unknown outcome, and how the shop took it.
    Action unsure;
    int unsureOrderId;
    OrderShop::Answer answer;
    // The change asked next.
    Action next;
    int nextOrderId;
    // Null when it is made; otherwise what the shopper is told.
    const char* told;
    const char* shopHolds;
};

void PrintTo(const DueRow& row, std::ostream* out)
{
    *out << row.name;
}

class ChangeWhileLoadDue : public OrderRaces, public ::testing::WithParamInterface<DueRow>
{
};

TEST_P(ChangeWhileLoadDue, TheLoadIsReadFirstThenTheChangeIsMadeOrTold)
{
    const DueRow& row = GetParam();
    OrderShop shop(app.shop(), {order(21, 1), order(22, 3), order(24, 5), order(25, 6)});
    if (row.onDetail)
    {
        openOrder(row.unsureOrderId);
    }
    else
    {
        openOrders();
    }
    ASSERT_FALSE(HasFatalFailure());
    shop.answerChanges(row.answer);
    shop.failLoads(true);
    ASSERT_TRUE(act(row.unsure, row.unsureOrderId));
    playOut(shop, true);
    // The toasts of the failures go.
    app.settle(90);
    const std::string before = arrivals();

    shop.answerChanges(OrderShop::Answer::Taken);
    shop.failLoads(false);
    ASSERT_TRUE(act(row.next, row.nextOrderId));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !arrivals().empty(); }, 120));
    app.settle(5);
    const std::string after = arrivals().substr(before.size());
    // A toast, if any, shows now.
    const std::string told = toastText();
    playOut(shop, true);

    EXPECT_EQ(after.substr(0, 1), "L") << after;
    EXPECT_EQ(std::count(after.begin(), after.end(), 'C'), row.told == nullptr ? 1 : 0) << after;
    if (row.told != nullptr)
    {
        EXPECT_EQ(told, row.told);
    }
    EXPECT_EQ(shop.describe(), row.shopHolds);
    EXPECT_EQ(shown(), ofScreen(row.shopHolds, row.nextOrderId, row.onDetail));
}

// While the rows are not known to be the shop's (a cancel cut off after
// the shop took it, the load that followed failed), a pull-up asks for page
// 1, not for a next page to join to them.
TEST_F(OrderRaces, APullUpWhileTheOrdersAreDueAsksForPageOne)
{
    OrderShop shop(app.shop(), {order(21, 1), order(22, 3), order(24, 5)});
    openOrders();
    ASSERT_FALSE(HasFatalFailure());
    shop.answerChanges(OrderShop::Answer::Cut);
    shop.failLoads(true);
    ASSERT_TRUE(act(Action::Cancel, 21));
    playOut(shop, true);
    shop.failLoads(false);
    const std::size_t loads = app.requestsOf(ZJRequestGetOrderList).size();

    list->scrollViewFooterRefreshTriggered(list->getTableView());
    ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, loads + 1));
    EXPECT_EQ(lastRequest(ZJRequestGetOrderList).field("page"), "1");
    EXPECT_EQ(shown(), "21:6,22:3,24:5");
    EXPECT_FALSE(list->getHub()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangeWhileLoadDue,
    ::testing::Values(
        DueRow{"ListDeleteAfterACutCancel", false, Action::Cancel, 21, OrderShop::Answer::Cut, Action::Delete, 24,
               nullptr, "21:6,22:3,25:6"},
        DueRow{"ListDeleteOfAnOrderACutDeleteTook", false, Action::Delete, 24, OrderShop::Answer::Cut,
               Action::Delete, 24, "该订单已不存在", "21:1,22:3,25:6"},
        DueRow{"DetailReceiptAfterAnUnreadableOneTook", true, Action::Receipt, 22, OrderShop::Answer::Unreadable,
               Action::Receipt, 22, "该订单状态已变化", "21:1,22:4,24:5,25:6"},
        DueRow{"DetailCancelAfterALostOne", true, Action::Cancel, 21, OrderShop::Answer::Lost, Action::Cancel, 21,
               nullptr, "21:6,22:3,24:5,25:6"}),
    [](const ::testing::TestParamInfo<DueRow>& info) { return std::string(info.param.name); });

} // namespace
