#pragma once

// The account screens' tests: the whole app booted headless against the
// demo shop, screens reached as a shopper reaches them or pushed where the
// screen itself is the point, fields typed into through the keyboard.

#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/ZJProgressHub.h"
#include "tests/support/TestKitScreens.h"

namespace AccountTests {

using namespace CAKit;
using namespace CAKit::TestKit;

// The texts of the screens, as UTF-8.
inline std::string u8(const wchar_t* text)
{
    return unicode_to_utf8(text);
}

class AccountScreenTest : public ::testing::Test
{
protected:
    // Pushes a screen made with new; the stack keeps it.
    template <class T>
    T* open(T* screen)
    {
        EXPECT_TRUE(app.push(screen));
        screen->release();
        return screen;
    }

    // Focuses the field with a tap and types the text into it.
    void typeInto(CATextField* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        tap(app, field);
        app.typeText(text);
    }

    // Taps and lets the reply of the request kind come (or the count of
    // its requests grow, for a reply held or never sent).
    void tapAndWait(CAView* button, ZJRequestType kind)
    {
        const std::size_t before = app.requestsOf(kind).size();
        tap(app, button);
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(kind).size() > before; })) << "no request";
        app.settle(3);
    }

    // Waits for a toast with the text, then takes every toast away (the
    // next check starts on a clean window without a second of frames).
    ::testing::AssertionResult toastShown(const std::string& text, int maxTicks = 120)
    {
        const bool shown = waitForToast(app, text, maxTicks);
        const std::string last = toastText();
        for (ZJToastView* toast : toastsIn())
        {
            toast->removeFromSuperview();
        }
        app.tick();
        if (!shown)
        {
            return ::testing::AssertionFailure() << "no toast \"" << text << "\" (last: \"" << last << "\")";
        }
        return ::testing::AssertionSuccess();
    }

    // Whether the hub is up.
    static bool hubShown(ZJProgressHub* hub) { return hub != nullptr && hub->isVisible(); }

    ScreenApp app;
};

} // namespace AccountTests
