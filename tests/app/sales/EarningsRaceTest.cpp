// The member's earnings and points, changed by the points exchange and the
// cash application and loaded by the sales home, the two forms, the earnings
// history, my assets and the points page: however a change and a load of
// them meet at a slow shop, from the same screen or another, every screen
// ends showing what the shop holds, and a change asked is made once or the
// shopper is told it was not.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CASwitch.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/common/ZJScanUrl.h"
#include "app/home/ZJHomeViewController.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/model/ZJShopCartData.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/sales/ZJSalesExchangeCashViewController.h"
#include "app/sales/ZJSalesExchangeJFViewController.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "tests/app/sales/SalesScreenTest.h"
#include "tests/support/ReplyBuildersCart.h"
#include "tests/support/ReplyBuildersMine.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using SalesTests::SalesScreenTest;

namespace {

// The shop's side of the earnings and points: every load is read when it
// arrives; a change held back is taken only when it is let go, so a load
// that arrives meanwhile is read before it.
class EarningsShop
{
public:
    static const int kNoKind = -1;

    enum class Answer
    {
        Taken,
        // Taken, but its answer does not read.
        Unreadable,
    };

    EarningsShop(DemoShop& shop, int earnings, int points)
        : m_shop(shop)
        , m_state(std::make_shared<State>())
    {
        m_state->earnings = earnings;
        m_state->points = points;
        std::shared_ptr<State> state = m_state;
        const auto load = [state](ZJRequestType kind, std::function<std::string(const State&)> body) {
            return [state, kind, body](const TestServer::Request&) {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (state->failLoads)
                {
                    return TestServer::Reply::text("boom", 500);
                }
                TestServer::Reply reply = TestServer::Reply::json(body(*state));
                if (state->holdLoadOf == kind)
                {
                    state->holdLoadOf = kNoKind;
                    reply.hold();
                }
                return reply;
            };
        };
        shop.on(ZJRequestGetShopJfInfo, load(ZJRequestGetShopJfInfo, [](const State& s) {
                    return SalesReplies::salesInfo({s.earnings, 1200, 21, 8, 1});
                }));
        shop.on(ZJRequestGetShopJf, load(ZJRequestGetShopJf, [](const State& s) {
                    return SalesReplies::shopJf(s.earnings, "1", "100");
                }));
        shop.on(ZJRequestGetShopJfList, load(ZJRequestGetShopJfList, [](const State& s) {
                    return SalesReplies::historyPage({1, false, 1}, s.history);
                }));
        shop.on(ZJRequestGetPropertyInfo, load(ZJRequestGetPropertyInfo, [](const State& s) {
                    return MineReplies::assets(s.points, 3);
                }));
        shop.on(ZJRequestGetJfList, load(ZJRequestGetJfList, [](const State& s) {
                    std::vector<MineReplies::PointsRow> rows;
                    for (const ZJMySalesHistory& entry : s.history)
                    {
                        rows.push_back({entry.count, entry.content});
                    }
                    return MineReplies::pointsPage(rows, 1, false, 1, s.points);
                }));
        for (ZJRequestType kind : kChanges)
        {
            shop.on(kind, [state, kind](const TestServer::Request& request) {
                std::lock_guard<std::mutex> lock(state->mutex);
                const Change change{kind, countOf(kind, request)};
                TestServer::Reply reply = state->answer != Answer::Taken ? TestServer::Reply::invalidJson()
                                          : kind == ZJRequestAddOrder
                                              ? TestServer::Reply::json(
                                                    ReplyBuildersCart::addOrderReply(9001, "201512120001", 12.5f))
                                              : TestServer::Reply::json(SalesReplies::command("y"));
                if (state->holdChange)
                {
                    state->holdChange = false;
                    state->pending.push_back(change);
                    reply.hold();
                }
                else
                {
                    apply(*state, change);
                }
                return reply;
            });
        }
    }

    // The next load of kind is read when it arrives and answered when let go.
    void holdNextLoad(ZJRequestType kind)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdLoadOf = kind;
    }
    void answerHeldLoad(ZJRequestType kind) { m_shop.releaseHeld(DemoShop::pathOf(kind)); }
    void holdNextChange()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdChange = true;
    }
    // The held change is taken, then answered.
    void takeHeldChange()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (const Change& change : m_state->pending)
            {
                apply(*m_state, change);
            }
            m_state->pending.clear();
        }
        for (ZJRequestType kind : kChanges)
        {
            m_shop.releaseHeld(DemoShop::pathOf(kind));
        }
    }
    void answerChanges(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answer = answer;
    }
    // Loads answer status 500 while set.
    void failLoads(bool fail)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->failLoads = fail;
    }

    int earnings() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->earnings;
    }
    int points() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->points;
    }
    std::size_t entries() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->history.size();
    }

    // The points an order spends when it uses them, and a scanned code's.
    static const int kOrderPoints = 30;
    static const int kCodePoints = 50;

private:
    // The changes of the earnings and points the shop takes.
    static constexpr ZJRequestType kChanges[] = {ZJRequestExchange, ZJRequestCashApply, ZJRequestAddOrder,
                                                 ZJRequestScanCreditExchange};

    struct Change
    {
        ZJRequestType kind;
        int count;
    };

    static int countOf(ZJRequestType kind, const TestServer::Request& request)
    {
        switch (kind)
        {
        case ZJRequestAddOrder:
            return request.field("ifusejf") == "1" ? kOrderPoints : 0;
        case ZJRequestScanCreditExchange:
            return kCodePoints;
        default:
            return std::stoi(request.field("count"));
        }
    }
    struct State
    {
        mutable std::mutex mutex;
        int earnings = 0;
        int points = 0;
        std::vector<ZJMySalesHistory> history;
        std::vector<Change> pending;
        int holdLoadOf = kNoKind;
        bool holdChange = false;
        bool failLoads = false;
        Answer answer = Answer::Taken;
    };

    // An exchange moves earnings into points; a cash application takes
    // earnings away. Each is an entry of the history. An order spends
    // points, a scanned code credits them.
    static void apply(State& state, const Change& change)
    {
        if (change.kind == ZJRequestAddOrder || change.kind == ZJRequestScanCreditExchange)
        {
            state.points += change.kind == ZJRequestAddOrder ? -change.count : change.count;
            return;
        }
        state.earnings -= change.count;
        const bool exchange = change.kind == ZJRequestExchange;
        if (exchange)
        {
            state.points += change.count;
        }
        ZJMySalesHistory entry;
        entry.type = exchange ? "2" : "3";
        entry.count = "-" + std::to_string(change.count);
        entry.time = "2015-12-12 09:00:00";
        entry.content = (exchange ? "兑换 " : "提现 ") + std::to_string(change.count);
        state.history.push_back(entry);
    }

    DemoShop& m_shop;
    std::shared_ptr<State> m_state;
};

// Data requests the app has on their way.
std::size_t requestsOut()
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager == nullptr ? 0 : manager->getDataInFlight().size() + manager->getDataWaiting().size();
}

// The screen whose load meets the change.
enum class Loader
{
    Home,
    Exchange,
    Cash,
    History,
    Assets,
    Points,
};

// How the load and the change meet.
enum class Meeting
{
    // The change is out when the shopper goes back to the sales home and
    // opens the loader (or, for the form that sent it, when the form shows
    // again): the load goes while the change is out.
    LoadWhileChangeOut,
    // The cash form shows again and its load goes; "提现" on the bar
    // (above the hub) sends the application while that load is out.
    ChangeWhileLoadOut,
};

struct RaceRow
{
    const char* name;
    ZJRequestType change;
    Loader loader;
    Meeting meeting;
    bool loadAnsweredFirst;
    EarningsShop::Answer answer;
    // The reference screenshot at the end, if any.
    const char* screenshot = nullptr;
};

void PrintTo(const RaceRow& row, std::ostream* out)
{
    *out << row.name;
}

class EarningsScreens : public SalesScreenTest
{
protected:
    // Waits until every request out is one the shop holds back.
    bool waitForAnswers()
    {
        const bool answered = app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120);
        app.settle(3);
        return answered;
    }
    // The held load and the held change let go, the load first or last,
    // each once the app has taken the answer before it.
    bool answerHeldInTurn(EarningsShop& shop, ZJRequestType load, bool loadFirst)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            if ((turn == 0) == loadFirst)
            {
                shop.answerHeldLoad(load);
            }
            else
            {
                shop.takeHeldChange();
            }
            if (!waitForAnswers())
            {
                return false;
            }
        }
        return true;
    }
    // Waits until nothing is out and the screen's hub is down.
    bool waitUntilIdle(ZJProgressHub* hub)
    {
        const bool idle = app.runUntil([&] { return requestsOut() == 0 && !hub->isVisible(); }, 240);
        app.settle(5);
        return idle;
    }

    template <class T>
    T* openLoaded(ZJRequestType load)
    {
        const std::size_t before = requestCount(load);
        T* screen = open(new T());
        EXPECT_TRUE(waitForRequests(load, before + 1));
        settle();
        return screen;
    }

    // Fills a form with amount (and an account for cash) and confirms it.
    void fillAndConfirm(CAViewController* form, const std::string& amount, bool fromBar = false)
    {
        if (auto* cash = dynamic_cast<ZJSalesExchangeCashViewController*>(form))
        {
            if (cash->getAmountField()->getText() != amount)
            {
                EXPECT_EQ(enter(cash->getRowButton(3), cash->getDialog(), amount), "");
                EXPECT_EQ(enter(cash->getRowButton(4), cash->getDialog(), "13800000000"), "");
                EXPECT_EQ(enter(cash->getRowButton(5), cash->getDialog(), "李四"), "");
            }
            EXPECT_EQ(press(fromBar ? cash->getBarButton() : cash->getSubmitButton()), "");
        }
        else if (auto* exchange = dynamic_cast<ZJSalesExchangeJFViewController*>(form))
        {
            EXPECT_EQ(enter(exchange->getAmountRowButton(), exchange->getDialog(), amount), "");
            EXPECT_EQ(press(exchange->getExchangeButton()), "");
        }
        answerAlert(1);
    }
};

ZJRequestType loadOf(Loader loader)
{
    switch (loader)
    {
    case Loader::Home:
        return ZJRequestGetShopJfInfo;
    case Loader::Exchange:
    case Loader::Cash:
        return ZJRequestGetShopJf;
    case Loader::History:
        return ZJRequestGetShopJfList;
    case Loader::Assets:
        return ZJRequestGetPropertyInfo;
    case Loader::Points:
        break;
    }
    return ZJRequestGetJfList;
}

CAViewController* makeLoader(Loader loader)
{
    switch (loader)
    {
    case Loader::Exchange:
        return new ZJSalesExchangeJFViewController();
    case Loader::Cash:
        return new ZJSalesExchangeCashViewController();
    case Loader::History:
        return new ZJMySalesHistoryListViewController();
    case Loader::Assets:
        return new ZJMyAssetViewController();
    case Loader::Points:
        return new ZJMyPointsViewController();
    case Loader::Home:
        break;
    }
    return nullptr;
}

ZJProgressHub* hubOf(CAViewController* screen)
{
    if (auto* s = dynamic_cast<ZJMySalesViewController*>(screen))
        return s->getProgressHub();
    if (auto* s = dynamic_cast<ZJSalesExchangeJFViewController*>(screen))
        return s->getHub();
    if (auto* s = dynamic_cast<ZJSalesExchangeCashViewController*>(screen))
        return s->getHub();
    if (auto* s = dynamic_cast<ZJMySalesHistoryListViewController*>(screen))
        return s->getHub();
    if (auto* s = dynamic_cast<ZJMyAssetViewController*>(screen))
        return s->getHub();
    if (auto* s = dynamic_cast<ZJMyPointsViewController*>(screen))
        return s->getHub();
    return nullptr;
}

// What the screen shows of the earnings and points, and what it would show
// of the shop's.
std::string shownBy(CAViewController* screen)
{
    if (auto* s = dynamic_cast<ZJMySalesViewController*>(screen))
        return "earnings " + s->getCurrentEarningsButton()->getTitleForState(CAControlStateNormal);
    if (auto* s = dynamic_cast<ZJSalesExchangeJFViewController*>(screen))
        return "earnings " + s->getEarningsLabel()->getText();
    if (auto* s = dynamic_cast<ZJSalesExchangeCashViewController*>(screen))
        return "earnings " + s->getEarningsLabel()->getText();
    if (auto* s = dynamic_cast<ZJMySalesHistoryListViewController*>(screen))
        return "entries " + std::to_string(s->getHistoryList().shopJfList.size());
    if (auto* s = dynamic_cast<ZJMyAssetViewController*>(screen))
        return "points " + std::to_string(s->getAssetData().jfcount);
    if (auto* s = dynamic_cast<ZJMyPointsViewController*>(screen))
        return "points " + std::to_string(s->getPointsList().jfcount);
    return "";
}

std::string heldBy(const EarningsShop& shop, Loader loader)
{
    switch (loader)
    {
    case Loader::Home:
    case Loader::Exchange:
    case Loader::Cash:
        return "earnings " + std::to_string(shop.earnings());
    case Loader::History:
        return "entries " + std::to_string(shop.entries());
    case Loader::Assets:
    case Loader::Points:
        return "points " + std::to_string(shop.points());
    }
    return "";
}

class EarningsRace : public EarningsScreens, public ::testing::WithParamInterface<RaceRow>
{
};

// The kit's gate before a change of the earnings.
class EarningsGate : public EarningsScreens
{
};

// The changes of the points sent from outside the promotion screens.
enum class PointsChange
{
    // An order paid partly with points, from the fill-order form pushed
    // over the loader while its load is out.
    Order,
    // A points code scanned on the home tab; the loader is opened while
    // its credit is out.
    ScannedCode,
};

struct PointsRow
{
    const char* name;
    PointsChange change;
    Loader loader;
    bool loadAnsweredFirst;
};

void PrintTo(const PointsRow& row, std::ostream* out)
{
    *out << row.name;
}

class PointsChangedElsewhere : public EarningsScreens, public ::testing::WithParamInterface<PointsRow>
{
protected:
    // The fill-order form of one line pushed, its store chosen and its
    // points switched on; its order sent and answered.
    void orderWithPoints()
    {
        ReplyBuildersCart::FillOrder order;
        order.lines = {ReplyBuildersCart::line(101, "婴儿纸尿裤 L码", 60, 2, 50)};
        ZJFillOrderData record;
        parseFillOrderData(ReplyBuildersCart::fillOrderReply(order).c_str(), &record);
        ZJFillOrderViewController* form = new ZJFillOrderViewController();
        form->setFillOrderData(record);
        open(form);
        app.settle(15);
        ZJShopDelivery store;
        store.shop_id = 12;
        store.shopName = "望京店";
        form->onChoicePayFinish(1, 0, store);
        form->getPointsSwitch()->setIsOn(true, false);
        form->onPointsSwitchChanged(form->getPointsSwitch(), DPoint());
        app.settle(5);
        tap(app, form->getSubmitButton());
        ASSERT_TRUE(app.runUntil(
            [&] { return app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; }, 120));
        EXPECT_EQ(lastRequest(ZJRequestAddOrder).field("ifusejf"), "1");
    }
};

} // namespace

// However a change of the earnings and a load of them meet at the shop,
// once every answer is in the screen shown holds what the shop holds, and
// the change went once.
TEST_P(EarningsRace, TheScreenEndsAsTheShopHoldsIt)
{
    const RaceRow& row = GetParam();
    EarningsShop shop(app.shop(), 350, 40);
    ASSERT_TRUE(app.bootSignedIn());
    const ZJRequestType load = loadOf(row.loader);
    ZJMySalesViewController* home = openLoaded<ZJMySalesViewController>(ZJRequestGetShopJfInfo);
    CAViewController* form = row.change == ZJRequestExchange
                                 ? static_cast<CAViewController*>(openLoaded<ZJSalesExchangeJFViewController>(
                                       ZJRequestGetShopJf))
                                 : openLoaded<ZJSalesExchangeCashViewController>(ZJRequestGetShopJf);
    shop.answerChanges(row.answer);
    shop.holdNextChange();
    shop.holdNextLoad(load);
    const std::size_t loads = requestCount(load);

    CAViewController* loader = nullptr;
    if (row.meeting == Meeting::ChangeWhileLoadOut)
    {
        // Filled, then covered and shown again: its load goes, with the hub
        // up; the bar's button is above the hub.
        auto* cash = dynamic_cast<ZJSalesExchangeCashViewController*>(form);
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ(enter(cash->getRowButton(3), cash->getDialog(), "200"), "");
        EXPECT_EQ(enter(cash->getRowButton(4), cash->getDialog(), "13800000000"), "");
        EXPECT_EQ(enter(cash->getRowButton(5), cash->getDialog(), "李四"), "");
        app.coverAndShowAgain();
        ASSERT_TRUE(app.waitForHeld(1));
        ASSERT_TRUE(cash->getHub()->isVisible());
        fillAndConfirm(cash, "200", true);
        ASSERT_TRUE(waitForRequests(row.change, 1));
        loader = cash;
    }
    else
    {
        fillAndConfirm(form, "200");
        ASSERT_TRUE(waitForRequests(row.change, 1));
        ASSERT_TRUE(app.waitForHeld(1));
        if ((row.loader == Loader::Exchange && row.change == ZJRequestExchange) ||
            (row.loader == Loader::Cash && row.change == ZJRequestCashApply))
        {
            app.coverAndShowAgain();
            loader = form;
        }
        else
        {
            // Back to the sales home while the change is out.
            app.pressBack();
            ASSERT_TRUE(waitForTop(home));
            loader = row.loader == Loader::Home ? static_cast<CAViewController*>(home) : makeLoader(row.loader);
            if (loader != home)
            {
                open(loader);
            }
        }
    }
    ASSERT_TRUE(app.runUntil([&] { return requestCount(load) > loads; }, 60));
    ASSERT_TRUE(app.waitForHeld(2));
    if (row.meeting == Meeting::ChangeWhileLoadOut)
    {
        EXPECT_TRUE(app.cameBefore(load, row.change));
    }
    else
    {
        EXPECT_TRUE(app.cameBefore(row.change, load));
    }
    ASSERT_TRUE(waitForAnswers());

    ASSERT_TRUE(answerHeldInTurn(shop, load, row.loadAnsweredFirst));
    ASSERT_EQ(app.topScreen(), loader);
    ASSERT_TRUE(waitUntilIdle(hubOf(loader)));

    EXPECT_EQ(shop.earnings(), 150);
    EXPECT_EQ(shownBy(loader), heldBy(shop, row.loader));
    EXPECT_EQ(requestCount(ZJRequestExchange) + requestCount(ZJRequestCashApply), 1u);
    if (row.screenshot != nullptr)
    {
        takeToast();
        app.expectScreen(row.screenshot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EarningsRace,
    ::testing::Values(
        RaceRow{"an exchange out, back to the home: its load read before, answered last", ZJRequestExchange,
                Loader::Home, Meeting::LoadWhileChangeOut, false, EarningsShop::Answer::Taken,
                "sales_home_after_late_load"},
        RaceRow{"an exchange out, back to the home: its load read before, answered first", ZJRequestExchange,
                Loader::Home, Meeting::LoadWhileChangeOut, true, EarningsShop::Answer::Taken},
        RaceRow{"an exchange out, the cash form opened: its load read before, answered last", ZJRequestExchange,
                Loader::Cash, Meeting::LoadWhileChangeOut, false, EarningsShop::Answer::Taken},
        RaceRow{"an application out, the exchange form opened: its load read before, answered first",
                ZJRequestCashApply, Loader::Exchange, Meeting::LoadWhileChangeOut, true, EarningsShop::Answer::Taken},
        RaceRow{"an exchange out, the earnings history opened: its page read before, answered last",
                ZJRequestExchange, Loader::History, Meeting::LoadWhileChangeOut, false, EarningsShop::Answer::Taken},
        RaceRow{"an exchange out, the points page opened: its page read before, answered last", ZJRequestExchange,
                Loader::Points, Meeting::LoadWhileChangeOut, false, EarningsShop::Answer::Taken},
        RaceRow{"an exchange out, my assets opened: its load read before, answered first", ZJRequestExchange,
                Loader::Assets, Meeting::LoadWhileChangeOut, true, EarningsShop::Answer::Taken},
        RaceRow{"an exchange whose answer does not read, the form shown again: its load answered last",
                ZJRequestExchange, Loader::Exchange, Meeting::LoadWhileChangeOut, false,
                EarningsShop::Answer::Unreadable},
        RaceRow{"an application sent under the form's own load, its answer unreadable, the load answered first",
                ZJRequestCashApply, Loader::Cash, Meeting::ChangeWhileLoadOut, true,
                EarningsShop::Answer::Unreadable},
        RaceRow{"an application sent under the form's own load, its answer unreadable, the load answered last",
                ZJRequestCashApply, Loader::Cash, Meeting::ChangeWhileLoadOut, false,
                EarningsShop::Answer::Unreadable}),
    [](const ::testing::TestParamInfo<RaceRow>& info) { return SalesTests::rowName(info.param.name); });

// An application whose answer did not read leaves the earnings unsure (the
// shop took it). While they are, the next one waits for the earnings: it
// is refused with the kit's word when they cannot be read, and checked on
// what they bring when they can; it never goes a second time on earnings
// the first has spent.
TEST_F(EarningsGate, AnApplicationAskedWhileTheEarningsAreUnsureWaitsForThem)
{
    EarningsShop shop(app.shop(), 350, 40);
    ASSERT_TRUE(app.bootSignedIn());
    auto* cash = openLoaded<ZJSalesExchangeCashViewController>(ZJRequestGetShopJf);
    shop.answerChanges(EarningsShop::Answer::Unreadable);
    shop.failLoads(true);
    fillAndConfirm(cash, "300");
    ASSERT_TRUE(waitForRequests(ZJRequestCashApply, 1));
    // The form asks for the earnings again at once; that load fails.
    ASSERT_TRUE(waitForRequests(ZJRequestGetShopJf, 2));
    ASSERT_TRUE(waitUntilIdle(cash->getHub()));
    EXPECT_EQ(shop.earnings(), 50);
    EXPECT_EQ(cash->getEarningsLabel()->getText(), "350");
    app.settle(16);
    takeToast();

    // Still unreadable: the application waits for the earnings, which do
    // not come: the shopper is told.
    fillAndConfirm(cash, "300");
    ASSERT_TRUE(waitForRequests(ZJRequestGetShopJf, 3));
    EXPECT_TRUE(waitForToast(app, ZJLoadFreshness::kNotMadeText, 120));
    ASSERT_TRUE(waitUntilIdle(cash->getHub()));
    EXPECT_EQ(requestCount(ZJRequestCashApply), 1u);
    app.settle(16);
    takeToast();

    // The earnings come: 300 is more than the 50 left, and nothing goes.
    shop.failLoads(false);
    fillAndConfirm(cash, "300");
    ASSERT_TRUE(waitForRequests(ZJRequestGetShopJf, 4));
    EXPECT_TRUE(waitForToast(app, "大于现有收益!", 120));
    ASSERT_TRUE(waitUntilIdle(cash->getHub()));
    EXPECT_EQ(requestCount(ZJRequestCashApply), 1u);
    EXPECT_EQ(cash->getEarningsLabel()->getText(), "50");
    EXPECT_EQ(shop.earnings(), 50);
}

// An order paid partly with points and a scanned points code change the
// points as the promotion's changes do: my assets or the points page, whose
// load the shop read before the change, drop its answer and ask again, and
// end with the points the shop holds.
TEST_P(PointsChangedElsewhere, ThePointsShownEndAsTheShopHoldsThem)
{
    const PointsRow& row = GetParam();
    EarningsShop shop(app.shop(), 350, 40);
    const ZJRequestType load = loadOf(row.loader);
    const ZJRequestType change =
        row.change == PointsChange::Order ? ZJRequestAddOrder : ZJRequestScanCreditExchange;
    CAViewController* loader = makeLoader(row.loader);
    if (row.change == PointsChange::Order)
    {
        // The loader's load is read and held; the order goes from the form
        // pushed over it and is answered; back on the loader, its load
        // answers.
        ASSERT_FALSE(row.loadAnsweredFirst) << "a load answered while covered is withheld: nothing to weigh";
        shop.holdNextLoad(load);
        open(loader);
        ASSERT_TRUE(app.waitForHeld(1));
        orderWithPoints();
        EXPECT_TRUE(app.cameBefore(load, change));
        EXPECT_EQ(shop.points(), 40 - EarningsShop::kOrderPoints);
        app.navigation()->popViewControllerAnimated(false);
        app.navigation()->popViewControllerAnimated(false);
        ASSERT_TRUE(waitForTop(loader));
        // Its appearance's load, refused while the same is on its way.
        app.settle(30);
        ASSERT_TRUE(waitForAnswers());
        shop.answerHeldLoad(load);
        ASSERT_TRUE(waitForAnswers());
    }
    else
    {
        // The credit is held before the shop takes it; the loader opened
        // meanwhile sends its load, read and held too.
        auto* home = dynamic_cast<ZJHomeViewController*>(app.tabBar()->getViewControllerAtIndex(0));
        ASSERT_NE(home, nullptr);
        shop.holdNextChange();
        home->onScanResult(getPartnerBaseUrl() + "/jf/scan.htm?code=ABC123");
        ASSERT_TRUE(waitForRequests(change, 1));
        ASSERT_TRUE(app.waitForHeld(1));
        shop.holdNextLoad(load);
        const std::size_t loads = requestCount(load);
        open(loader);
        ASSERT_TRUE(app.runUntil([&] { return requestCount(load) > loads; }, 60));
        ASSERT_TRUE(app.waitForHeld(2));
        EXPECT_TRUE(app.cameBefore(change, load));
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(answerHeldInTurn(shop, load, row.loadAnsweredFirst));
        EXPECT_EQ(shop.points(), 40 + EarningsShop::kCodePoints);
    }
    ASSERT_EQ(app.topScreen(), loader);
    ASSERT_TRUE(waitUntilIdle(hubOf(loader)));
    EXPECT_EQ(shownBy(loader), heldBy(shop, row.loader));
    EXPECT_GT(requestCount(load), 1u) << "the answer read before the change was asked again";
    EXPECT_EQ(requestCount(change), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PointsChangedElsewhere,
    ::testing::Values(
        PointsRow{"an order paid with points while my assets load: the load answered after it", PointsChange::Order,
                  Loader::Assets, false},
        PointsRow{"an order paid with points while the points page loads: the load answered after it",
                  PointsChange::Order, Loader::Points, false},
        PointsRow{"a scanned code's credit out, my assets opened: its load answered last", PointsChange::ScannedCode,
                  Loader::Assets, false},
        PointsRow{"a scanned code's credit out, the points page opened: its page answered first",
                  PointsChange::ScannedCode, Loader::Points, true}),
    [](const ::testing::TestParamInfo<PointsRow>& info) { return SalesTests::rowName(info.param.name); });
