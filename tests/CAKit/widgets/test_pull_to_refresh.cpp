// Pull-to-refresh views under a scroll view, driven by injected touches:
// pulled past 128 points and short of it, one trigger, the refreshing rest
// until the pull views are laid out again, one trigger however soon the
// refresh ends; their texts, arrow and spinner per state (as views and as
// pixels), a shortened arrow turn, and the view without a spinner.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "tests/CAKit/widgets/scroll_test_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Drives the pull-to-refresh header and footer of a scroll view through injected touches and
// ticked frames, then checks their state, texts, arrow, spinner, content offset and captured
// pixels. PullToRefreshTest hands kFrame to ScrollWindowTest, and its prepareScroll override
// attaches a header and a footer to the scroll view and lays them out, so every test starts with
// both views at rest around the content. Refresh triggers are counted by name in rec, which each
// pull case clears after settling at its start offset, so only that pull's triggers are counted.
// The pixel tests build their own header on the window, capture frames, and count non-white pixels
// with inkIn.
const DRect kFrame(100, 100, 400, 600);
// Lies inside kFrame (x 100 to 500, y 100 to 700), so every finger that starts here pulls the
// fixture's scroll view.
const DPoint kInside(300, 400);

// Label texts are compared as std::string, so the wide Chinese literals are converted to UTF-8
// first.
std::string u8(const wchar_t* text)
{
    return unicode_to_utf8(text);
}

class PullToRefreshTest : public ScrollWindowTest
{
protected:
    PullToRefreshTest() : ScrollWindowTest(kFrame) {}

    // layoutPullViews is what marks the views as laid out; APullViewNotYetLaidOutNeverTriggers
    // shows that a pull view left unlaid never triggers.
    void prepareScroll() override
    {
        header = CAPullToRefreshView::create(CAPullToRefreshView::Header);
        footer = CAPullToRefreshView::create(CAPullToRefreshView::Footer);
        scroll->setPullHeaderView(header);
        scroll->setPullFooterView(footer);
        scroll->layoutPullViews();
    }

    // The label of the view that is visible; null when none or several are.
    static CALabel* shownLabel(CAPullToRefreshView* view)
    {
        CALabel* shown = nullptr;
        // A null label is skipped, so a view that lacks one of the three labels is still judged by
        // the others.
        for (CALabel* label : {view->getPullLabel(), view->getReleaseLabel(), view->getRefreshingLabel()})
        {
            if (label && label->isVisible())
            {
                // A second visible label means two texts overlap, so null is returned and the
                // callers' ASSERT_NE fails.
                if (shown)
                {
                    return nullptr;
                }
                shown = label;
            }
        }
        return shown;
    }

    // Set by prepareScroll and reused by every test that does not build its own view.
    CAPullToRefreshView* header = nullptr;
    CAPullToRefreshView* footer = nullptr;
};

} // namespace

TEST_F(PullToRefreshTest, PullViewsArePlacedAroundTheContent)
{
    EXPECT_EQ(header->getSuperview(), scroll->container());
    EXPECT_EQ(header->getFrame(), DRect(0, -128, 400, 128));
    // The footer at y 2000 puts the end of the content there; with a 600-point view, the bottom
    // offset is 2000 - 600 = 1400, the footer cases' start.
    EXPECT_EQ(footer->getFrame(), DRect(0, 2000, 400, 128));
    EXPECT_TRUE(header->isLaidOut());
    EXPECT_EQ(header->getPullToRefreshState(), CAPullToRefreshView::StateNone);
    ASSERT_NE(shownLabel(header), nullptr);
    EXPECT_EQ(shownLabel(header)->getText(), u8(L"下拉可以刷新"));
    EXPECT_EQ(shownLabel(footer)->getText(), u8(L"上拉可以加载更多数据"));
}

struct PullCase {
    const char* name;
    CAPullToRefreshView::RefreshType type;
    float start;    // content offset y before the pull
    float step;     // finger movement per frame
    // Twelve steps of 40 give 480 points of finger travel, far past 128; three steps give 120,
    // already short of it.
    int steps;
    bool triggers;
    float rest;     // offset y while refreshing (or at rest)
};

TEST_F(PullToRefreshTest, PulledPastTheViewRefreshesOnceAndRestsThere)
{
    // A footer that triggers rests with the content 128 past its end, so 1400 + 128 = 1528.
    const PullCase cases[] = {
        {"header pulled past 128", CAPullToRefreshView::Header, 0, 40, 12, true, -128},
        {"header pulled short of 128", CAPullToRefreshView::Header, 0, 40, 3, false, 0},
        {"footer pulled past 128", CAPullToRefreshView::Footer, 1400, -40, 12, true, 1400 + 128},
        {"footer pulled short of 128", CAPullToRefreshView::Footer, 1400, -40, 3, false, 1400},
    };
    for (const PullCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAPullToRefreshView* view = c.type == CAPullToRefreshView::Header ? header : footer;
        const std::string trigger = c.type == CAPullToRefreshView::Header ? "headerRefresh" : "footerRefresh";
        const wchar_t* releaseText = c.type == CAPullToRefreshView::Header ? L"松开立即刷新" : L"松开立即加载更多数据";
        const wchar_t* pullText = c.type == CAPullToRefreshView::Header ? L"下拉可以刷新" : L"上拉可以加载更多数据";
        const wchar_t* refreshingText =
            c.type == CAPullToRefreshView::Header ? L"正在帮你刷新..." : L"正在帮你加载数据...";
        // The jump is not animated and settle finishes it; clearing rec afterwards leaves only
        // this pull's triggers in the record.
        scroll->setContentOffset(DPoint(0, c.start), false);
        ASSERT_TRUE(settle(app, scroll));
        rec.clear();

        fingerDown(app, kInside);
        // fingerMoves returns the finger's last point, which fingerUp needs later so the release
        // happens where the finger stopped.
        const DPoint at = fingerMoves(app, kInside, DPoint(0, c.step), c.steps);
        // At 60 frames a second, twelve frames cover the whole turn, so the rotation is compared
        // exactly against its end value.
        app.tick(12); // the arrow's half turn takes 0.2 s
        ASSERT_NE(shownLabel(view), nullptr);
        if (c.triggers)
        {
            EXPECT_EQ(view->getPullToRefreshState(), CAPullToRefreshView::StateRelease);
            EXPECT_EQ(shownLabel(view)->getText(), u8(releaseText));
            EXPECT_EQ(view->getArrowView()->getRotation(), 180.0f);
        }
        else
        {
            EXPECT_EQ(view->getPullToRefreshState(), CAPullToRefreshView::StatePull);
            EXPECT_EQ(shownLabel(view)->getText(), u8(pullText));
            EXPECT_EQ(view->getArrowView()->getRotation(), 0.0f);
        }
        EXPECT_TRUE(view->getArrowView()->isVisible());

        fingerUp(app, at);
        ASSERT_TRUE(settle(app, scroll));
        // Sixty more frames let any late trigger reach rec before the counts are read.
        app.tick(60);
        EXPECT_NEAR(scroll->getContentOffset().y, c.rest, 0.01f);
        EXPECT_EQ(rec.count(trigger), c.triggers ? 1 : 0);
        // The summed count catches the other pull view firing as well.
        EXPECT_EQ(rec.count("headerRefresh") + rec.count("footerRefresh"), c.triggers ? 1 : 0);
        if (!c.triggers)
        {
            EXPECT_FALSE(view->getRefreshingLabel()->isVisible());
            continue;
        }
        EXPECT_TRUE(view->isRefreshing());
        ASSERT_NE(shownLabel(view), nullptr);
        EXPECT_EQ(shownLabel(view)->getText(), u8(refreshingText));
        EXPECT_FALSE(view->getArrowView()->isVisible());
        // While refreshing, the spinner is a subview of the pull view and is animating.
        CAActivityIndicatorView* spinner = view->getLoadingView();
        EXPECT_EQ(spinner->getSuperview(), view);
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_TRUE(spinner->isAnimating());

        // The reply has been applied: the pull views go back to rest and the
        // content springs back.
        scroll->layoutPullViews();
        scroll->startDeceleration();
        ASSERT_TRUE(settle(app, scroll));
        // The content returns to where the pull began, for example from 1528 back to 1400 for the
        // footer.
        EXPECT_NEAR(scroll->getContentOffset().y, c.start, 0.01f);
        EXPECT_EQ(view->getPullToRefreshState(), CAPullToRefreshView::StateNone);
        EXPECT_EQ(shownLabel(view)->getText(), u8(pullText));
        // The spinner's visibility is checked only after two frames have run.
        app.tick(2);
        EXPECT_FALSE(spinner->isVisible());
        EXPECT_EQ(rec.count(trigger), 1);
    }
}

namespace {

// A recording delegate that runs a hook inside each refresh trigger, as an
// app whose request is answered (or refused) on the spot.
class EndingScrollDelegate : public RecordingScrollDelegate
{
public:
    using RecordingScrollDelegate::RecordingScrollDelegate;

    // The base call records the trigger before the hook runs, so a hook that ends the refresh
    // inside the trigger still leaves exactly one record.
    void scrollViewHeaderRefreshTriggered(CAScrollView* view) override
    {
        RecordingScrollDelegate::scrollViewHeaderRefreshTriggered(view);
        if (onTrigger)
        {
            onTrigger();
        }
    }
    void scrollViewFooterRefreshTriggered(CAScrollView* view) override
    {
        RecordingScrollDelegate::scrollViewFooterRefreshTriggered(view);
        if (onTrigger)
        {
            onTrigger();
        }
    }

    // When empty, the delegate only records.
    std::function<void()> onTrigger;
};

} // namespace

// A refresh that ends before the content has reached its refreshing place
// (inside the trigger itself, on the next frame, half-way through the
// 0.25 s run) is the one refresh of that pull: the rest of the run does not
// arm the pull view again, its end triggers nothing, and the content
// springs back, whether the app ends it with layoutPullViews alone or
// follows it with startDeceleration.
TEST_F(PullToRefreshTest, ARefreshEndedBeforeTheContentSettlesTriggersOnce)
{
    enum When { InTheTrigger, NextFrame, HalfWay };
    const std::pair<When, const char*> whens[] = {
        {InTheTrigger, "in the trigger"}, {NextFrame, "on the next frame"}, {HalfWay, "half-way"}};
    EndingScrollDelegate ending(&rec);
    scroll->setScrollViewDelegate(&ending);
    for (CAPullToRefreshView::RefreshType type : {CAPullToRefreshView::Header, CAPullToRefreshView::Footer})
    {
        for (const auto& when : whens)
        {
            for (bool decelerate : {false, true})
            {
                const bool isHeader = type == CAPullToRefreshView::Header;
                SCOPED_TRACE(std::string(isHeader ? "header, " : "footer, ") + when.second +
                             (decelerate ? ", with startDeceleration" : ", layoutPullViews alone"));
                CAPullToRefreshView* view = isHeader ? header : footer;
                const float start = isHeader ? 0.0f : 1400.0f;
                scroll->setContentOffset(DPoint(0, start), false);
                ASSERT_TRUE(settle(app, scroll));
                rec.clear();
                // The lambda captures decelerate by reference from the current loop pass.
                const auto end = [&] {
                    scroll->layoutPullViews();
                    if (decelerate)
                    {
                        scroll->startDeceleration();
                    }
                };
                // Only the in-trigger case installs the hook; the explicit conversion is needed
                // because the other branch is nullptr.
                ending.onTrigger = when.first == InTheTrigger ? std::function<void()>(end) : nullptr;

                fingerDown(app, kInside);
                // These are the same 12 steps of 40 that trigger in the pull cases, so this pull
                // always fires.
                fingerUp(app, fingerMoves(app, kInside, DPoint(0, isHeader ? 40 : -40), 12));
                // The trigger has already fired when fingerUp returns, before any frame is ticked.
                ASSERT_EQ(rec.count("headerRefresh") + rec.count("footerRefresh"), 1);
                if (when.first != InTheTrigger)
                {
                    ASSERT_TRUE(scroll->isAnimatingOffset());
                    ASSERT_TRUE(view->isRefreshing());
                    // The 0.25 s run lasts about 15 frames at 60 a second, so seven frames end it
                    // part-way, with the offset still animating.
                    if (when.first == HalfWay)
                    {
                        app.tick(7);
                        ASSERT_TRUE(scroll->isAnimatingOffset());
                    }
                    end();
                }
                // The hook captures this pass's locals by reference, so it is cleared before the
                // pass ends and cannot run later.
                ending.onTrigger = nullptr;

                // A second refresh would come at the end of the run, which
                // settle waits for.
                ASSERT_TRUE(settle(app, scroll));
                app.tick(2);
                EXPECT_EQ(rec.count(isHeader ? "headerRefresh" : "footerRefresh"), 1);
                EXPECT_EQ(rec.count("headerRefresh") + rec.count("footerRefresh"), 1);
                EXPECT_EQ(view->getPullToRefreshState(), CAPullToRefreshView::StateNone);
                EXPECT_NEAR(scroll->getContentOffset().y, start, 0.01f);
                // With the offset back at its start, the content is not left hanging past its
                // bounds.
                EXPECT_FALSE(scroll->isContentOutOfBounds());
            }
        }
    }
    scroll->setScrollViewDelegate(&delegate);
}

TEST_F(PullToRefreshTest, APullViewNotYetLaidOutNeverTriggers)
{
    // The second scroll view sits below the fixture's, y 720 to 1020, so touches at y 800 reach
    // only it.
    ProbeScrollView* other = keep(ProbeScrollView::create(DRect(100, 720, 400, 300)));
    other->setScrollViewDelegate(&delegate);
    // The header is attached but layoutPullViews is never called, so it stays unlaid.
    CAPullToRefreshView* loose = CAPullToRefreshView::create(CAPullToRefreshView::Header);
    other->setPullHeaderView(loose);
    tapAt(app, DPoint(300, 800));
    fingerDown(app, DPoint(300, 800));
    fingerUp(app, fingerMoves(app, DPoint(300, 800), DPoint(0, 40), 6));
    ASSERT_TRUE(settle(app, other));
    EXPECT_FALSE(rec.contains("headerRefresh"));
    EXPECT_EQ(loose->getPullToRefreshState(), CAPullToRefreshView::StateNone);
    // Exactly 0: the content springs back fully, with no refreshing rest above it.
    EXPECT_EQ(other->getContentOffset().y, 0.0f);
    // The delegate is detached so the second view no longer reports to the fixture's recorder.
    other->setScrollViewDelegate(nullptr);
}

TEST_F(PullToRefreshTest, StatesShowTheirTextArrowAndSpinner)
{
    struct StateCase {
        int state;
        int expected; // the state it ends in
        const wchar_t* text;
        bool arrow;
        bool spinning;
    };
    // From pull, in this order: a refresh only ends with none.
    const StateCase steps[] = {
        {CAPullToRefreshView::StateRelease, CAPullToRefreshView::StateRelease, L"松开立即刷新", true, false},
        {CAPullToRefreshView::StateRefreshing, CAPullToRefreshView::StateRefreshing, L"正在帮你刷新...", false, true},
        {CAPullToRefreshView::StateRelease, CAPullToRefreshView::StateRefreshing, L"正在帮你刷新...", false, true},
        {CAPullToRefreshView::StatePull, CAPullToRefreshView::StateRefreshing, L"正在帮你刷新...", false, true},
        {CAPullToRefreshView::StateNone, CAPullToRefreshView::StateNone, L"下拉可以刷新", true, false},
        {7, 7, L"下拉可以刷新", true, false}, // stored, changes nothing
    };
    // Starting from pull makes the first row a pull-to-release change, as a real drag would make.
    header->setPullToRefreshState(CAPullToRefreshView::StatePull);
    for (const StateCase& s : steps)
    {
        SCOPED_TRACE(s.state);
        header->setPullToRefreshState(s.state);
        app.tick(2);
        EXPECT_EQ(header->getPullToRefreshState(), s.expected);
        ASSERT_NE(shownLabel(header), nullptr);
        EXPECT_EQ(shownLabel(header)->getText(), u8(s.text));
        EXPECT_EQ(header->getArrowView()->isVisible(), s.arrow);
        // The spinner counts as spinning only when it is both visible and attached to the header.
        EXPECT_EQ(header->getLoadingView()->isVisible() && header->getLoadingView()->getSuperview() == header,
                  s.spinning);
    }
}

TEST_F(PullToRefreshTest, WithoutASpinnerRefreshingStillShowsItsText)
{
    // With the spinner removed, the view enters refreshing the same way as the table above, from
    // release.
    header->setLoadingView(nullptr);
    header->setPullToRefreshState(CAPullToRefreshView::StateRelease);
    header->setPullToRefreshState(CAPullToRefreshView::StateRefreshing);
    EXPECT_TRUE(header->isRefreshing());
    ASSERT_NE(shownLabel(header), nullptr);
    EXPECT_EQ(shownLabel(header)->getText(), u8(L"正在帮你刷新..."));
    EXPECT_FALSE(header->getArrowView()->isVisible());
    header->setPullToRefreshState(CAPullToRefreshView::StateNone);
    EXPECT_EQ(shownLabel(header)->getText(), u8(L"下拉可以刷新"));
}

TEST_F(PullToRefreshTest, AnInterruptedTurnFinishesSooner)
{
    // A whole half turn back to 0 takes 0.2 s (12 frames) ...
    header->setPullToRefreshState(CAPullToRefreshView::StateRelease);
    app.tick(14);
    ASSERT_EQ(header->getArrowView()->getRotation(), 180.0f);
    header->setPullToRefreshState(CAPullToRefreshView::StatePull);
    int full = 0;
    // The 60-frame cap ends the loop if the rotation never reaches 0.
    while (header->getArrowView()->getRotation() != 0.0f && full < 60)
    {
        app.tick();
        ++full;
    }
    EXPECT_GE(full, 11);
    EXPECT_LE(full, 14);

    // ... turned back half-way, the rest takes half that.
    header->setPullToRefreshState(CAPullToRefreshView::StateRelease);
    // Seven of the twelve frames leave the arrow roughly 105 degrees along, and the bounds allow
    // for easing.
    app.tick(7);
    const float halfway = header->getArrowView()->getRotation();
    EXPECT_GT(halfway, 60.0f);
    EXPECT_LT(halfway, 130.0f);
    header->setPullToRefreshState(CAPullToRefreshView::StatePull);
    int rest = 0;
    while (header->getArrowView()->getRotation() != 0.0f && rest < 60)
    {
        app.tick();
        ++rest;
    }
    // For example, with full 12 and halfway 105, the remaining turn may take at most 12 × 105 /
    // 180 + 2 = 9 frames.
    EXPECT_LE(rest, full * halfway / 180.0f + 2);
    EXPECT_LT(rest, full - 3);
}

TEST_F(PullToRefreshTest, TheFirstLayoutReadsTheSettingsOnce)
{
    CAPullToRefreshView* view = keep(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->setFrame(DRect(0, 200, 640, 300));
    view->setLayoutOrientation(1);
    view->setPullToRefreshText("first");
    // The first layout moves the state from none to pull and places the subviews with the settings
    // given above.
    view->layoutViews();
    EXPECT_EQ(view->getPullToRefreshState(), CAPullToRefreshView::StatePull);
    EXPECT_EQ(view->getArrowView()->getCenterOrigin(), DPoint(160, 170));
    EXPECT_EQ(view->getArrowView()->getContentSize(), DExtent(120, 25));
    EXPECT_EQ(view->getPullLabel()->getCenterOrigin(), DPoint(320, 150));
    EXPECT_EQ(view->getPullLabel()->getContentSize(), DExtent(80, 256));
    EXPECT_EQ(view->getArrowView()->getImageViewScaleType(), CAImageViewScaleTypeFitImageInside);
    EXPECT_EQ(view->getLoadingView()->getCenterOrigin(), DPoint(160, 170));
    view->setPullToRefreshText("second");
    view->setLayoutOrientation(0);
    // The second layout runs after new settings are given, yet the label keeps "first", so the
    // settings are read only on the first layout.
    view->layoutViews();
    EXPECT_EQ(view->getPullLabel()->getText(), "first");

    // A type that is neither header nor footer: no arrow image, no texts,
    // still a spinner.
    CAPullToRefreshView* odd = CAPullToRefreshView::create(2);
    EXPECT_EQ(odd->getPullToImage(), nullptr);
    EXPECT_TRUE(odd->getPullToRefreshText().empty());
    EXPECT_TRUE(odd->getReleaseToRefreshText().empty());
    EXPECT_TRUE(odd->getRefreshingText().empty());
    ASSERT_NE(odd->getLoadingView(), nullptr);
    // The type value 2 still gets a spinner, in the Gray style.
    EXPECT_EQ(odd->getLoadingView()->getStyle(), CAActivityIndicatorView::Gray);
}

// ---------------------------------------------------------------------------
// Pixels: a header on the window, 640 x 128 at y 300.

namespace {

const CAColorRGBA8 kWhite{255, 255, 255, 255};

// Pixels of the rectangle that differ from white.
int inkIn(const CACapturedFrame& frame, int x, int y, int w, int h)
{
    int ink = 0;
    for (int j = y; j < y + h; ++j)
    {
        for (int i = x; i < x + w; ++i)
        {
            const CAColorRGBA8 p = frame.pixelAt(i, j);
            // The summed distance from white must pass 48: (230, 230, 230) counts as ink with 75,
            // while (245, 245, 245) does not with 30; alpha is ignored.
            if (std::abs(p.r - 255) + std::abs(p.g - 255) + std::abs(p.b - 255) > 48)
            {
                ++ink;
            }
        }
    }
    return ink;
}

} // namespace

TEST_F(PullToRefreshTest, EachStateDrawsItsOwnText)
{
    CAPullToRefreshView* view = keep(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->setFrame(DRect(0, 300, 640, 128));
    view->layoutViews();
    // The labels sit 256 x 80 around (320, 64).
    const int lx = app.toPixelX(192);
    const int ly = app.toPixelY(300 + 24);
    // Fourteen frames cover the twelve-frame arrow turn, so the captured frame shows a finished
    // state.
    app.tick(14);
    const CACapturedFrame pull = frame();
    view->setPullToRefreshState(CAPullToRefreshView::StateRelease);
    app.tick(14);
    const CACapturedFrame release = frame();
    EXPECT_GT(inkIn(pull, lx, ly, 256, 80), 100);
    EXPECT_GT(inkIn(release, lx, ly, 256, 80), 100);
    int differ = 0;
    for (int j = ly; j < ly + 80; ++j)
    {
        for (int i = lx; i < lx + 256; ++i)
        {
            // Each pixel is compared exactly, and any change counts toward the total.
            differ += pull.pixelAt(i, j) != release.pixelAt(i, j) ? 1 : 0;
        }
    }
    EXPECT_GT(differ, 50) << "the release text replaces the pull text";
    // Above and below the strip nothing is drawn.
    EXPECT_TRUE(colorInRect(release, 0, app.toPixelY(200), 640, 90, kWhite));
}

TEST_F(PullToRefreshTest, TheArrowTurnsOverAndTheSpinnerShowsWhileRefreshing)
{
    // Both images must load first, so a missing asset fails here rather than as a pixel mismatch
    // below.
    ASSERT_NE(CAImage::create("source_material/grayArrow_header.png"), nullptr);
    ASSERT_NE(CAImage::create("source_material/loading_black.png"), nullptr);
    CAPullToRefreshView* view = keep(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->setFrame(DRect(0, 300, 640, 128));
    view->layoutViews();
    // The arrow: 25 x 120 around (160, 64).
    const int cx = app.toPixelX(160);
    // The arrow's centre at (160, 64) inside the header becomes y 300 + 64 = 364 on the window.
    const int cy = app.toPixelY(364);
    app.tick(14);
    const CACapturedFrame pull = frame();
    view->setPullToRefreshState(CAPullToRefreshView::StateRelease);
    app.tick(14);
    const CACapturedFrame release = frame();
    ASSERT_GT(inkIn(pull, cx - 12, cy - 60, 25, 120), 20) << "the arrow is drawn";
    // Turned by 180 degrees about its centre: each pixel of the pull arrow
    // is found mirrored through the centre.
    int samples = 0;
    int matches = 0;
    // The grid takes 29 rows by 11 columns, 319 samples in all, so at least 288 must match to
    // reach 90 percent.
    for (int dy = -56; dy <= 56; dy += 4)
    {
        for (int dx = -10; dx <= 10; dx += 2)
        {
            ++samples;
            if (colorNear(release, cx - dx, cy - dy, pull.pixelAt(cx + dx, cy + dy), 40, 1))
            {
                ++matches;
            }
        }
    }
    EXPECT_GE(matches * 10, samples * 9);

    view->setPullToRefreshState(CAPullToRefreshView::StateRefreshing);
    // Three frames are enough for the spinner to show and the arrow to be hidden.
    app.tick(3);
    const CACapturedFrame refreshing = frame();
    // The spinner (40 x 40) takes the arrow's place.
    EXPECT_GT(inkIn(refreshing, cx - 20, cy - 20, 40, 40), 20);
    // These are the top 30 rows of the arrow's box, from cy - 60 to cy - 30, which lie above the
    // 40 x 40 spinner (cy - 20 to cy + 20), so any ink there would have to come from the arrow.
    EXPECT_EQ(inkIn(refreshing, cx - 12, cy - 60, 25, 30), 0) << "the arrow's tail is gone";
}
