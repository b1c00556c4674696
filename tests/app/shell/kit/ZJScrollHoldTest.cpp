// The hold at the top of a screen's content: an offset above the top goes
// back to it at once, and with stopMotion a fling against the top ends there.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAScrollView.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Holds its scroll view at the top whenever it scrolls, as a screen does.
class HoldingDelegate : public CAScrollViewDelegate
{
public:
    explicit HoldingDelegate(bool stopMotion) : m_bStopMotion(stopMotion) {}
    void scrollViewDidScroll(CAScrollView* view) override
    {
        ZJScrollHold::holdAtTop(view, m_bStopMotion);
        lowest = std::min(lowest, view->getContentOffset().y);
    }
    float lowest = 0.0f;

private:
    bool m_bStopMotion;
};

class ZJScrollHoldTest : public WindowTest
{
protected:
    void TearDown() override
    {
        if (scroll != nullptr)
        {
            scroll->setScrollViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }
    // A 640 x 400 view of 1600 units of content, at offset.
    CAScrollView* makeScroll(const DPoint& offset)
    {
        scroll = keep(CAScrollView::createWithFrame(DRect(0, 0, 640, 400)));
        scroll->setScrollContentSize(DExtent(640, 1600));
        scroll->setContentOffset(offset, false);
        return scroll;
    }
    CAScrollView* scroll = nullptr;
};

} // namespace

TEST_F(ZJScrollHoldTest, AnOffsetAboveTheTopGoesBackToItAtOnce)
{
    struct Case
    {
        const char* name;
        DPoint offset;
        DPoint held;
    };
    const std::vector<Case> cases = {
        {"pulled past the top", DPoint(30, -45), DPoint(30, 0)},
        {"at the top", DPoint(30, 0), DPoint(30, 0)},
        {"scrolled down", DPoint(30, 200), DPoint(30, 200)},
    };
    makeScroll(DPointZero);
    for (bool stopMotion : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.name << (stopMotion ? ", stopping motion" : ""));
            scroll->setContentOffset(c.offset, false);
            ZJScrollHold::holdAtTop(scroll, stopMotion);
            EXPECT_EQ(scroll->getContentOffset().x, c.held.x);
            EXPECT_EQ(scroll->getContentOffset().y, c.held.y);
        }
    }
    ZJScrollHold::holdAtTop(nullptr);
    ZJScrollHold::holdAtTop(nullptr, true);
}

TEST_F(ZJScrollHoldTest, AFlingAgainstTheTopIsHeldThereAndEndsWithStopMotion)
{
    for (bool stopMotion : {false, true})
    {
        SCOPED_TRACE(stopMotion ? "stopping motion" : "holding only");
        HoldingDelegate delegate(stopMotion);
        makeScroll(DPoint(0, 100));
        scroll->setScrollViewDelegate(&delegate);
        // A quick pull down: the content runs into its top while the finger
        // moves and keeps going after the lift.
        drag(app, {DPoint(320, 100), DPoint(320, 380)}, 4);
        // The first step of the fling's motion meets the hold.
        app.tick();
        EXPECT_EQ(scroll->isDecelerating(), !stopMotion);
        EXPECT_TRUE(settle(app, scroll));
        EXPECT_EQ(scroll->getContentOffset().y, 0.0f);
        EXPECT_GE(delegate.lowest, 0.0f) << "the content was seen above its top after a hold";
        scroll->setScrollViewDelegate(nullptr);
        scroll->removeFromSuperview();
        scroll = nullptr;
    }
}
