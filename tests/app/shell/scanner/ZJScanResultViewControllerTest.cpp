// The scan result page by frames: the bar titled "扫码结果", the scanned
// text in grey in the middle (nothing there for an empty text), the text
// read once when the page is built, and back.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/scanner/ZJScanResultViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/shell/ShellScreenTest.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Pixels in a window rectangle with every channel at most limit: the ink of
// grey text on white.
int inkIn(HeadlessApp& app, const CACapturedFrame& frame, const DRect& units, int limit = 200)
{
    int count = 0;
    for (int y = app.toPixelY(units.origin.y); y < app.toPixelY(units.origin.y + units.size.height); ++y)
    {
        for (int x = app.toPixelX(units.origin.x); x < app.toPixelX(units.origin.x + units.size.width); ++x)
        {
            const CAColorRGBA8 p = frame.pixelAt(x, y);
            if (p.r <= limit && p.g <= limit && p.b <= limit)
            {
                ++count;
            }
        }
    }
    return count;
}

class ScanResultTest : public ShellScreens::ShellScreenTest
{
protected:
    ZJScanResultViewController* open(const std::string& text)
    {
        ZJScanResultViewController* page = new ZJScanResultViewController();
        page->setScanResult(text);
        return push(page);
    }

    CACapturedFrame drawn()
    {
        app.app()->requestRedraw();
        app.tick(1);
        CACapturedFrame frame;
        EXPECT_TRUE(app.capture(frame));
        return frame;
    }
};

TEST_F(ScanResultTest, TheScannedTextInTheMiddleUnderTheBar)
{
    struct Case {
        const char* name;
        std::string text;
        bool ink;
    };
    const std::vector<Case> cases = {
        {"a code's text", "6901234567892 奶粉", true},
        {"an empty text", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJScanResultViewController* page = open(c.text);
        ASSERT_EQ(navigation->getTopViewController(), page);

        ZJNavigationBar* bar = page->getNavigationBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->getTitleLabel(), nullptr);
        EXPECT_EQ(bar->getTitleLabel()->getText(), "扫码结果");
        EXPECT_TRUE(bar->getLeftButton()->isVisible());
        EXPECT_TRUE(bar->getBottomLine()->isVisible());

        CALabel* label = page->getResultLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.text);
        EXPECT_EQ(label->getFrame().origin.x, 80.0f);
        EXPECT_EQ(label->getFrame().origin.y, 142.0f);
        EXPECT_EQ(label->getFrame().size.width, 480.0f);
        EXPECT_EQ(label->getFrame().size.height, 852.0f);

        const CACapturedFrame frame = drawn();
        // The text, grey, about the middle of the page; nothing for an
        // empty one.
        const int ink = inkIn(app, frame, DRect(80, 520, 480, 96));
        EXPECT_EQ(ink > 50, c.ink) << ink;
        EXPECT_EQ(inkIn(app, frame, DRect(0, 140, 640, 360)), 0);
        EXPECT_EQ(inkIn(app, frame, DRect(0, 640, 640, 496)), 0);
        if (c.ink)
        {
            // The darkest ink is the label's grey, not black.
            int darkest = 255;
            for (int y = app.toPixelY(520); y < app.toPixelY(616); ++y)
            {
                for (int x = app.toPixelX(80); x < app.toPixelX(560); ++x)
                {
                    darkest = std::min(darkest, static_cast<int>(frame.pixelAt(x, y).r));
                }
            }
            EXPECT_NEAR(darkest, 90, 12);
            EXPECT_TRUE(ShellScreens::writeScreenshot(app, "scan_result"));
        }
        // The bar's title, in the band beside the back button.
        EXPECT_GT(inkIn(app, frame, DRect(220, 50, 200, 68), 120), 50);

        navigation->popViewControllerAnimated(false);
        app.tick(2);
    }
}

TEST_F(ScanResultTest, TheTextIsReadOnceAndBackLeaves)
{
    ZJScanResultViewController* page = open("ABC");
    page->setScanResult("later");
    app.tick(1);
    EXPECT_EQ(page->getResultLabel()->getText(), "ABC");

    tap(app, page->getNavigationBar()->getLeftButton());
    EXPECT_EQ(navigation->getViewControllerCount(), 1u);
    EXPECT_EQ(navigation->getTopViewController(), tabs);
}

} // namespace
