#ifndef ZJ_TESTS_APP_ORDER_ORDERSCREENTEST_H
#define ZJ_TESTS_APP_ORDER_ORDERSCREENTEST_H

// The fixture of the order screens' tests: the whole app booted headless
// against the demo shop (the screen kit), with helpers to open the order
// screens, wait for their replies, read their views and answer their
// alerts.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "app/order/ZJMyOrderDetailViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJOrderCell.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/ReplyBuildersOrder.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

namespace OrderTests {

using namespace CAKit;
using namespace CAKit::TestKit;

// Ticks of the 0.3 s between an appearance and a screen's load, with room.
constexpr int kLoadTicks = 30;

class OrderScreenTest : public ::testing::Test
{
protected:
    // No data request of the app waiting or in flight (every reply handed
    // over).
    static bool dataIdle()
    {
        CommonHttpManager* manager = CommonHttpManager::peekInstance();
        return manager == nullptr || (manager->getDataInFlight().empty() && manager->getDataWaiting().empty());
    }

    // Ticks until every data reply has been handed to its screen.
    bool runToIdle(int maxTicks = 300) { return app.runUntil([] { return dataIdle(); }, maxTicks); }

    // Ticks until the shop has seen count requests of the kind, then until
    // their replies are handled.
    bool waitForRequests(ZJRequestType kind, std::size_t count, int maxTicks = 120)
    {
        if (!app.runUntil([&] { return app.requestsOf(kind).size() >= count; }, maxTicks))
        {
            return false;
        }
        return runToIdle();
    }

    // Pushes the screen (the stack keeps the only reference) and ticks until
    // it shows.
    template <class T>
    T* pushScreen(T* screen)
    {
        EXPECT_TRUE(app.push(screen));
        screen->release();
        return screen;
    }

    // An order list of the type, pushed, with its first page loaded.
    ZJMyOrderListViewController* openList(int orderType = 0)
    {
        const std::size_t before = app.requestsOf(ZJRequestGetOrderList).size();
        ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
        list->setOrderType(orderType);
        pushScreen(list);
        EXPECT_TRUE(waitForRequests(ZJRequestGetOrderList, before + 1));
        // Rows take taps once the table rests.
        EXPECT_TRUE(settle(app, list->getTableView()));
        app.tick(2);
        return list;
    }

    // An order detail, pushed, with its order loaded.
    ZJMyOrderDetailViewController* openDetail(int orderId)
    {
        const std::size_t before = app.requestsOf(ZJRequestGetOrder).size();
        ZJMyOrderDetailViewController* detail = new ZJMyOrderDetailViewController();
        detail->setOrderId(orderId);
        pushScreen(detail);
        EXPECT_TRUE(waitForRequests(ZJRequestGetOrder, before + 1));
        return detail;
    }

    // The order list answered with these orders on every page-1 request.
    void serveOrders(const std::vector<OrderReplies::Order>& orders, bool hasNext = false, int nextPage = 1)
    {
        app.shop().on(ZJRequestGetOrderList,
                      TestServer::Reply::json(OrderReplies::orderList(orders, 1, hasNext, nextPage)));
    }

    void serveDetail(const OrderReplies::Detail& detail)
    {
        app.shop().on(ZJRequestGetOrder, TestServer::Reply::json(OrderReplies::orderDetail(detail)));
    }

    // The order list's cell of a section, shown now; null when none is.
    static ZJOrderCell* cellOf(ZJMyOrderListViewController* list, unsigned int section)
    {
        return dynamic_cast<ZJOrderCell*>(list->getTableView()->cellForRowAtIndexPath(section, 0));
    }

    // The label of a cell part (ZJOrderCell::kTag...).
    static std::string partText(ZJOrderCell* cell, int tag)
    {
        CALabel* label = cell != nullptr ? cell->getLabel(tag) : nullptr;
        return label != nullptr ? label->getText() : std::string("<none>");
    }

    static std::string titleOf(CAButton* button)
    {
        return button != nullptr ? button->getTitleForState(CAControlStateNormal) : std::string("<none>");
    }

    // What a tap on the button does, called directly: for presses the hub
    // would otherwise take while a request is out.
    static void press(CAButton* button)
    {
        CAObject* target = button->getTarget(CAControlEventTouchUpInside);
        SEL_CAControl selector = button->getSelector(CAControlEventTouchUpInside);
        if (target != nullptr && selector != nullptr)
        {
            (target->*selector)(button, DPoint());
        }
    }

    // The alert on the window, or null.
    CAAlertView* shownAlert() { return findViewByClass<CAAlertView>(app.window()); }

    // Presses the button of the shown alert with that title ("取消" or
    // "确定") and ticks until the alert is gone.
    bool answerAlert(const std::string& title)
    {
        if (!app.runUntil([&] { return shownAlert() != nullptr; }, 30))
        {
            return false;
        }
        app.settle(3);
        CAAlertView* alert = shownAlert();
        CALabel* label = alert != nullptr ? findViewByLabelText(alert, title) : nullptr;
        if (label == nullptr)
        {
            return false;
        }
        tap(app, label);
        return app.runUntil([&] { return shownAlert() == nullptr; }, 60);
    }

    // Every remote picture under root shows its picture (not the
    // placeholder).
    static bool picturesShown(CAView* root)
    {
        for (CommonUrlImageView* picture : findAllViewsByClass<CommonUrlImageView>(root))
        {
            if (picture->getPlaceholder() != nullptr && picture->getPlaceholder()->isVisible())
            {
                return false;
            }
        }
        return true;
    }

    bool waitForPictures(CAView* root) { return app.runUntil([&] { return picturesShown(root); }, 600); }

    // The fields of the last request of a kind the shop saw.
    TestServer::Request lastRequest(ZJRequestType kind)
    {
        std::vector<LoggedRequest> log = app.requestsOf(kind);
        return log.empty() ? TestServer::Request() : log.back().request;
    }

    // Names of the form fields of a request, in the order sent.
    static std::string fieldOrder(const TestServer::Request& request)
    {
        std::string names;
        for (const TestServer::Header& field : request.form)
        {
            names += (names.empty() ? "" : ",") + field.first;
        }
        return names;
    }

    ScreenApp app;
};

} // namespace OrderTests

#endif // ZJ_TESTS_APP_ORDER_ORDERSCREENTEST_H
