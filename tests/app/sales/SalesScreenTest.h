#pragma once

// The fixture of the promotion screens' tests: the whole app booted
// headless with member "M1"/"T1" against the demo shop, screens pushed the
// way the sales home pushes them, and the probes the tests share (requests
// of a kind, the hub, the pull views, a table's shown rows).

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/ReplyBuildersSales.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

namespace SalesTests {

using CAKit::TestKit::ScreenApp;

// The failures every main request is put through, and what the member sees.
struct FailureCase
{
    const char* name;
    std::function<TestServer::Reply()> reply;
    const char* toast;  // "" for none
    bool login;         // the login screen is pushed
};

inline std::vector<FailureCase> failureCases()
{
    return {
        {"server error 500", [] { return TestServer::Reply::text("boom", 500); }, "网络请求超时!", false},
        {"empty body", [] { return TestServer::Reply::empty(200); }, "", false},
        {"invalid JSON", [] { return TestServer::Reply::invalidJson(); }, "网络请求超时!", false},
        {"connection reset", [] { return TestServer::Reply::connectionReset(); }, "网络请求超时!", false},
        {"refused", [] { return TestServer::Reply::json(SalesReplies::command("n", "请稍后再试")); }, "请稍后再试",
         false},
        // A refusal's text of blanks, or none, would be an empty bubble.
        {"refused with blanks", [] { return TestServer::Reply::json(SalesReplies::command("n", "   ")); },
         "网络请求超时!", false},
        {"refused without a text", [] { return TestServer::Reply::json(SalesReplies::command("n", "")); },
         "网络请求超时!", false},
        {"NOLOGIN", [] { return TestServer::Reply::json(SalesReplies::noLogin("登录已失效")); }, "登录已失效", true},
    };
}

// The test name of a table's row: its description with every character
// that is not a letter or a digit made '_'.
inline std::string rowName(const char* description)
{
    std::string name;
    for (const char* c = description; *c != '\0'; ++c)
    {
        name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
    }
    return name;
}

class SalesScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.bootSignedIn()); }

    // Pushes the screen (the stack keeps it) and waits until it shows.
    template <class T>
    T* open(T* screen)
    {
        EXPECT_TRUE(app.push(screen));
        screen->release();
        return screen;
    }

    std::size_t requestCount(ZJRequestType kind) { return app.requestsOf(kind).size(); }

    // Ticks (waiting on the loopback shop) until the shop has seen count
    // requests of the kind.
    bool waitForRequests(ZJRequestType kind, std::size_t count)
    {
        return app.runUntil([&] { return app.requestsOf(kind).size() >= count; });
    }

    // The last request of a kind the shop saw.
    TestServer::Request lastRequest(ZJRequestType kind)
    {
        const auto log = app.requestsOf(kind);
        return log.empty() ? TestServer::Request() : log.back().request;
    }

    // Ticks (waiting on the shop in real time) until the request manager
    // has no data request out, then two frames more for the delivery.
    void settle()
    {
        app.runUntil([] {
            CommonHttpManager* manager = CommonHttpManager::peekInstance();
            return manager == nullptr || (manager->getDataInFlight().empty() && manager->getDataWaiting().empty());
        });
        app.tick(2);
    }

    // Ticks until the screen is on top and shown (a push or pop animating).
    bool waitForTop(CAKit::CAViewController* screen)
    {
        return app.runUntil([&] { return app.topScreen() == screen && CAKit::TestKit::isVisibleInWindow(screen->getView()); },
                            120);
    }

    // Pulls the content down past the header's threshold and lets go; a
    // list scrolled away (after a pull-up) is brought back to its top first,
    // as a shopper scrolls up before pulling.
    void pullDown(CAKit::CAScrollView* view)
    {
        if (view->getContentOffset().y > 0.0f)
        {
            view->setContentOffset(CAKit::DPoint(view->getContentOffset().x, 0.0f), false);
            atRest(view);
        }
        const CAKit::DRect r = CAKit::TestKit::rectInWindow(view);
        const float x = r.origin.x + r.size.width / 2;
        CAKit::TestKit::drag(app, {CAKit::DPoint(x, r.origin.y + 60), CAKit::DPoint(x, r.origin.y + 560)}, 12);
    }
    // Pulls the content down as the screen comes, and lets go only once its
    // load has gone out (held by the shop) with the hub up: the pull's send
    // is then a copy of the load.
    ::testing::AssertionResult pullDownAsTheLoadGoesOut(CAKit::CAScrollView* view, ZJProgressHub* hub)
    {
        const CAKit::DRect r = CAKit::TestKit::rectInWindow(view);
        const CAKit::DPoint to(r.origin.x + r.size.width / 2, r.origin.y + 560);
        CAKit::TestKit::drag(app, {CAKit::DPoint(to.x, r.origin.y + 60), to}, 8, 1, false);
        if (hub->isVisible())
        {
            return ::testing::AssertionFailure() << "the load went before the pull began";
        }
        if (!app.waitForHeld(1) || !hub->isVisible())
        {
            return ::testing::AssertionFailure() << "no load went out with the hub up";
        }
        app.touchUp(1, to);
        app.tick(5);
        return ::testing::AssertionSuccess();
    }
    // Pushes the content up past its end (and the footer's threshold); a
    // long list is first scrolled to its end, as a shopper does.
    void pullUp(CAKit::CAScrollView* view)
    {
        const float end = view->getScrollContentSize().height - view->getFrame().size.height;
        if (end > view->getContentOffset().y)
        {
            view->setContentOffset(CAKit::DPoint(view->getContentOffset().x, end), false);
            atRest(view);
        }
        const CAKit::DRect r = CAKit::TestKit::rectInWindow(view);
        const float x = r.origin.x + r.size.width / 2;
        const float bottom = r.origin.y + r.size.height;
        CAKit::TestKit::drag(app, {CAKit::DPoint(x, bottom - 60), CAKit::DPoint(x, bottom - 760)}, 12);
    }
    // The toast shown now ("" for none), taken away at once so the next tap
    // reaches what lies under it.
    std::string takeToast()
    {
        const std::string text = CAKit::TestKit::toastText();
        for (ZJToastView* toast : CAKit::TestKit::toastsIn())
        {
            toast->removeSelf(0);
        }
        return text;
    }

    // The input dialog of a form: taps the row, types text over what the
    // dialog holds and presses ok; answers the toast it gave ("" for none).
    std::string enter(CAKit::CAView* row, ZJDialogView* dialog, const std::string& text)
    {
        takeToast();
        CAKit::TestKit::tap(app, row);
        EXPECT_TRUE(dialog->isVisible());
        // The cursor goes where the finger is: at the field's right end, after
        // the text it holds.
        const CAKit::DRect field = CAKit::TestKit::rectInWindow(dialog->getTextField());
        CAKit::TestKit::tapAt(app, CAKit::DPoint(field.origin.x + field.size.width - 4,
                                                 field.origin.y + field.size.height / 2));
        for (std::size_t i = dialog->getTextField()->getText().size(); i > 0; --i)
        {
            app.pressBackspace();
        }
        app.typeText(text);
        CAKit::TestKit::tap(app, dialog->getOkButton());
        app.tick(2);
        const std::string shown = takeToast();
        // A refused amount leaves the dialog closed all the same.
        EXPECT_FALSE(dialog->isVisible());
        return shown;
    }

    // Taps a button; answers the toast it gave ("" for none).
    std::string press(CAKit::CAButton* button)
    {
        takeToast();
        CAKit::TestKit::tap(app, button);
        app.tick(2);
        return takeToast();
    }

    // The confirm alert shown now; its answer by button index.
    CAKit::CAAlertView* shownAlert() { return CAKit::TestKit::findViewByClass<CAKit::CAAlertView>(app.window()); }
    void answerAlert(int index)
    {
        CAKit::CAAlertView* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        app.tick(15);  // faded in
        CAKit::TestKit::tap(app, alert->getButton(static_cast<unsigned int>(index)));
        app.tick(15);
    }

    // Ticks until the content is at rest (a pull sprung back).
    bool atRest(CAKit::CAScrollView* view) { return CAKit::TestKit::settle(app, view, 240); }

    static bool isRefreshing(CAKit::CAScrollView* view)
    {
        CAKit::CAPullToRefreshView* header = view->getPullHeaderView();
        CAKit::CAPullToRefreshView* footer = view->getPullFooterView();
        return (header != nullptr && header->isRefreshing()) || (footer != nullptr && footer->isRefreshing());
    }

    ScreenApp app;
};

} // namespace SalesTests
