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
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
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

    // The screen's top bar shows whole on the frame drawn now: the dark
    // pixels of the title and of the back arrow reach into the bar's lowest
    // 40 units, which a view laid over the bar would hide.
    ::testing::AssertionResult barShownWhole(CAView* screenView)
    {
        ZJNavigationBar* bar = findViewByClass<ZJNavigationBar>(screenView);
        if (bar == nullptr || bar->getTitleLabel() == nullptr || bar->getLeftButton() == nullptr)
        {
            return ::testing::AssertionFailure() << "no bar with a title and a back button";
        }
        CACapturedFrame frame;
        if (!app.capture(frame))
        {
            return ::testing::AssertionFailure() << "no frame";
        }
        auto darkBelow88 = [&](CAView* part) {
            const DRect r = rectInWindow(part);
            long count = 0;
            for (int y = app.toPixelY(88); y < app.toPixelY(128); ++y)
            {
                for (int x = app.toPixelX(r.origin.x); x < app.toPixelX(r.origin.x + r.size.width); ++x)
                {
                    const CAColorRGBA8 p = frame.pixelAt(x, y);
                    count += p.r < 128 && p.g < 128 && p.b < 128 ? 1 : 0;
                }
            }
            return count;
        };
        const long title = darkBelow88(bar->getTitleLabel());
        const long arrow = darkBelow88(bar->getLeftButton());
        if (title < 50 || arrow < 10)
        {
            return ::testing::AssertionFailure() << "below y 88 the title has " << title << " dark pixels, the arrow "
                                                 << arrow;
        }
        return ::testing::AssertionSuccess();
    }

    ScreenApp app;
};

} // namespace AccountTests
