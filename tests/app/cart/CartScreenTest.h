#ifndef ZJ_TESTS_APP_CART_CARTSCREENTEST_H
#define ZJ_TESTS_APP_CART_CARTSCREENTEST_H

// The fixture of the cart folder's screen tests: the whole app booted
// headless against the demo shop, reached the way a shopper does (the cart
// tab tapped), with helpers for the rows, the hub and the alerts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/cart/ZJShoppingCartViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/ReplyBuildersCart.h"
#include "tests/support/TestKitScreens.h"

class CartScreenTest : public ::testing::Test
{
protected:
    CAKit::TestKit::ScreenApp app;

    static std::string u8(const wchar_t* text) { return CAKit::unicode_to_utf8(text); }

    // The cart tab's screen.
    ZJShoppingCartViewController* cart()
    {
        ZJMainTabBar* tabs = app.tabBar();
        return tabs != nullptr ? dynamic_cast<ZJShoppingCartViewController*>(tabs->getViewControllerAtIndex(2))
                               : nullptr;
    }

    // Taps the cart tab's item and waits until the screen shows.
    bool tapCartTab()
    {
        CAKit::TestKit::tapAt(app, CAKit::DPoint(400, 1136 - 49));
        return app.runUntil([this] { return cart() != nullptr && app.tabBar()->getSelectedIndex() == 2 &&
                                            CAKit::TestKit::isVisibleInWindow(cart()->getView()); },
                            60);
    }

    // The shop's cart reply, then the tab, until its load has come back.
    bool openCart(const std::string& cartReply)
    {
        app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(cartReply));
        const std::size_t before = app.requestsOf(ZJRequestShoppingCart).size();
        if (!tapCartTab())
        {
            return false;
        }
        const bool loaded = app.runUntil([this, before] {
            return app.requestsOf(ZJRequestShoppingCart).size() > before && !hubShown();
        });
        // The list's first frames settle before the first touch.
        app.settle(10);
        return loaded;
    }

    bool hubShown()
    {
        ZJShoppingCartViewController* screen = cart();
        return screen != nullptr && screen->getHub() != nullptr && screen->getHub()->isVisible();
    }

    // Waits until the cart's hub is down again (a request was answered).
    bool settleCart() { return app.runUntil([this] { return !hubShown(); }); }
    // The tab shown (tapped when it is not selected) and its lines read
    // afresh; true once the load has been answered and all is settled.
    bool readCartAfresh()
    {
        const std::size_t before = app.requestsOf(ZJRequestShoppingCart).size();
        if (cart() != nullptr && app.tabBar()->getSelectedIndex() == 2)
        {
            cart()->loadCart(0);
        }
        else if (!tapCartTab())
        {
            return false;
        }
        return app.runUntil([&] { return app.requestsOf(ZJRequestShoppingCart).size() > before; }) && settled();
    }

    // Waits until the shop holds nothing back, nothing of the app's is out
    // and the cart's hub is down.
    bool settled()
    {
        return app.runUntil([this] { return app.shop().heldCount() == 0 && app.requestsIdle() && !hubShown(); });
    }

    // A button of a shown row, by its tag.
    CAKit::CAButton* rowButton(unsigned int row, int tag)
    {
        CAKit::CATableViewCell* cell = cart()->getTableView()->cellForRowAtIndexPath(0, row);
        return cell != nullptr ? dynamic_cast<CAKit::CAButton*>(cell->getSubviewByTag(tag)) : nullptr;
    }

    void tapRow(unsigned int row, int tag)
    {
        // A shopper's touch comes frames after the list was reloaded.
        app.tick(3);
        CAKit::CAButton* button = rowButton(row, tag);
        ASSERT_NE(button, nullptr) << "row " << row << " tag " << tag;
        CAKit::TestKit::tap(app, button);
    }

    std::vector<bool> marks()
    {
        std::vector<bool> result;
        for (const ZJProductInShopCartData& line : cart()->getShopCartData().cartGoodsList)
        {
            result.push_back(line.selected);
        }
        return result;
    }

    // The alert shown now on the window, or null.
    CAKit::CAAlertView* shownAlert()
    {
        return CAKit::TestKit::findViewByClass<CAKit::CAAlertView>(app.window());
    }

    // Presses the alert's button with that title.
    bool pressAlertButton(const std::string& title)
    {
        CAKit::CAAlertView* alert = shownAlert();
        if (alert == nullptr)
        {
            return false;
        }
        for (CAKit::CAButton* button : alert->getButtons())
        {
            if (button->getTitleForState(CAKit::CAControlStateNormal) == title)
            {
                app.tick(15);
                CAKit::TestKit::tap(app, button);
                app.tick(15);
                return true;
            }
        }
        return false;
    }

    // The fields of the requests of a kind the shop saw since the boot.
    std::vector<std::string> fieldsOf(ZJRequestType kind, const std::string& field)
    {
        std::vector<std::string> values;
        for (const CAKit::TestKit::LoggedRequest& logged : app.requestsOf(kind))
        {
            values.push_back(logged.request.field(field));
        }
        return values;
    }
};

#endif // ZJ_TESTS_APP_CART_CARTSCREENTEST_H
