// The page view driven by injected touches on the virtual clock: flings,
// slow drags past and short of half a page, taps, the delegate's order,
// clamping, pages without views, vertical pages, and replacing the pages
// with lists that share views with the current ones.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAPageView.h"
#include "tests/CAKit/widgets/scroll_test_support.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// 400 x 300 at (100, 100); four pages 40 apart.
const DRect kFrame(100, 100, 400, 300);
const int kPages = 4;
// Window points reach a view through the window's projection, within about
// a unit.
const float kTouchTolerance = 1.0f;

class RecordingPageDelegate : public CAPageViewDelegate
{
public:
    explicit RecordingPageDelegate(Recorder* rec) : m_rec(rec) {}

    void pageViewDidChangePage(CAPageView* view) override
    {
        m_rec->log("change:" + std::to_string(view->getCurrentPage()));
    }
    void pageViewDidFinishPaging(CAPageView* view) override
    {
        m_rec->log("finish:" + std::to_string(view->getCurrentPage()));
    }
    void pageViewDidTapPage(CAPageView*, int page, const DPoint& point) override
    {
        m_rec->log("tap:" + std::to_string(page));
        taps.push_back(point);
    }

    std::vector<DPoint> taps;

private:
    Recorder* m_rec;
};

// Counts how many page views are alive, so that a page freed too early or
// never freed shows.
int g_liveProbes = 0;

class ProbePage : public CAView
{
public:
    static ProbePage* create()
    {
        ProbePage* v = new ProbePage();
        v->init();
        v->autorelease();
        return v;
    }
    ~ProbePage() override { --g_liveProbes; }

private:
    ProbePage() { ++g_liveProbes; }
};

class PageViewTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        makePages(CAPageView::Horizontal);
    }

    void TearDown() override
    {
        if (pages)
        {
            pages->setPageViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }

    void makePages(int orientation)
    {
        if (pages)
        {
            pages->setPageViewDelegate(nullptr);
            pages->removeFromSuperview();
        }
        pages = keep(CAPageView::createWithFrame(kFrame, orientation));
        CAVector<CAView*> views;
        for (int i = 0; i < kPages; ++i)
        {
            views.pushBack(ProbePage::create());
        }
        pages->setViews(views);
        pages->setPageViewDelegate(&delegate);
        app.tick();
    }

    // Rests on page without telling the delegate.
    void startOn(int page)
    {
        pages->setCurrentPage(page, false, false);
        ASSERT_TRUE(settle(app, pages));
        app.tick(2);
        rec.clear();
        delegate.taps.clear();
    }

    float pageOffset(int page) const { return page * (kFrame.size.width + CAPageView::kDefaultSpacing); }

    Recorder rec;
    RecordingPageDelegate delegate{&rec};
    CAPageView* pages = nullptr;
};

struct ReleaseCase {
    const char* name;
    int startPage;
    DPoint from;   // window point where the finger goes down
    DPoint step;   // finger movement per frame
    int steps;
    bool hold;     // a still finger before the lift: no speed
    int page;      // page at rest
    const char* atLift; // delegate calls when the finger lifts
    const char* atRest; // and once the motion is over
};

} // namespace

TEST_F(PageViewTest, ReleasesPickThePageAndReportInOrder)
{
    const ReleaseCase cases[] = {
        {"a fling forward moves one page on", 1, DPoint(450, 250), DPoint(-30, 0), 5, false, 2, "change:2",
         "change:2,finish:2"},
        {"a fling back moves one page back", 1, DPoint(150, 250), DPoint(30, 0), 5, false, 0, "change:0",
         "change:0,finish:0"},
        {"a slow drag past half a page moves on", 1, DPoint(480, 250), DPoint(-25, 0), 10, true, 2, "change:2",
         "change:2,finish:2"},
        {"a slow drag short of half a page returns", 1, DPoint(480, 250), DPoint(-15, 0), 10, true, 1, "",
         "finish:1"},
        {"a slow drag back past half a page", 2, DPoint(120, 250), DPoint(25, 0), 10, true, 1, "change:1",
         "change:1,finish:1"},
        {"a fling forward on the last page stays", 3, DPoint(450, 250), DPoint(-30, 0), 5, false, 3, "",
         "finish:3"},
        {"a fling back on the first page stays", 0, DPoint(150, 250), DPoint(30, 0), 5, false, 0, "", "finish:0"},
    };
    for (const ReleaseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        startOn(c.startPage);
        fingerDown(app, c.from);
        DPoint at = fingerMoves(app, c.from, c.step, c.steps);
        // Bounces are off: the content never leaves the first and last pages.
        EXPECT_GE(pages->getContentOffset().x, 0.0f);
        EXPECT_LE(pages->getContentOffset().x, pageOffset(kPages - 1));
        if (c.hold)
        {
            at = fingerHold(app, at, DPoint(c.step.x < 0 ? -1 : 1, 0));
        }
        app.touchUp(1, at);
        EXPECT_EQ(rec.joined(), c.atLift);
        EXPECT_EQ(pages->getCurrentPage(), c.page);
        ASSERT_TRUE(settle(app, pages));
        app.tick(2);
        EXPECT_EQ(rec.joined(), c.atRest);
        EXPECT_NEAR(pages->getContentOffset().x, pageOffset(c.page), 0.01f);
        EXPECT_EQ(pages->getContentOffset().y, 0.0f);
        EXPECT_FALSE(pages->isDecelerating());
    }
}

TEST_F(PageViewTest, ATouchUnder32UnitsIsATapOnTheCurrentPage)
{
    startOn(2);
    const DPoint from(300, 250);
    fingerDown(app, from);
    // 20 units: the content follows, yet the touch never counted as moved.
    DPoint at = fingerMoves(app, from, DPoint(-20, 0), 1);
    EXPECT_NEAR(pages->getContentOffset().x, pageOffset(2) + 20, kTouchTolerance);
    at = fingerHold(app, at, DPoint(-1, 0));
    fingerUp(app, at);
    EXPECT_EQ(rec.joined(), "tap:2");
    ASSERT_EQ(delegate.taps.size(), 1u);
    // In the page view's own coordinates.
    EXPECT_NEAR(delegate.taps[0].x, at.x - kFrame.origin.x, kTouchTolerance);
    EXPECT_NEAR(delegate.taps[0].y, at.y - kFrame.origin.y, kTouchTolerance);
    ASSERT_TRUE(settle(app, pages));
    app.tick(2);
    // Back on the page; a tap is no paging, so nothing more is reported.
    EXPECT_EQ(rec.joined(), "tap:2");
    EXPECT_NEAR(pages->getContentOffset().x, pageOffset(2), 0.01f);

    // A plain tap: no movement at all.
    rec.clear();
    tapAt(app, DPoint(200, 200));
    EXPECT_EQ(rec.joined(), "tap:2");
}

TEST_F(PageViewTest, SetCurrentPageClampsAndReportsOnlyWithListener)
{
    struct Case {
        int asked;
        bool animated;
        bool listener;
        int page;
        const char* calls;
    };
    const Case cases[] = {
        {-1, false, true, 0, "finish:0"},
        {kPages + 5, false, true, kPages - 1, "change:3,finish:3"},
        {2, true, false, 2, ""},
        {1, true, true, 1, "change:1,finish:1"},
        {1, false, true, 1, "finish:1"},
    };
    startOn(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        rec.clear();
        pages->setCurrentPage(c.asked, c.animated, c.listener);
        EXPECT_EQ(pages->getCurrentPage(), c.page);
        ASSERT_TRUE(settle(app, pages));
        app.tick(2);
        EXPECT_EQ(rec.joined(), c.calls);
        EXPECT_NEAR(pages->getContentOffset().x, pageOffset(c.page), 0.01f);
    }
    EXPECT_EQ(pages->getPageViewAtIndex(-1), nullptr);
    EXPECT_EQ(pages->getPageViewAtIndex(kPages), nullptr);
    ASSERT_NE(pages->getPageViewAtIndex(3), nullptr);
    EXPECT_EQ(pages->getPageViewAtIndex(3)->getFrame(), DRect(3 * 440, 0, 400, 300));
    EXPECT_EQ(pages->getScrollContentSize(), DExtent(4 * 400 + 3 * 40, 300));
}

TEST_F(PageViewTest, WithoutPagesNothingMoves)
{
    pages->setViews(CAVector<CAView*>());
    EXPECT_EQ(pages->getPageCount(), 0u);
    EXPECT_EQ(pages->getScrollContentSize(), kFrame.size);
    EXPECT_EQ(g_liveProbes, 0);
    pages->setCurrentPage(2, false, true);
    EXPECT_EQ(pages->getCurrentPage(), 0);
    fingerDown(app, DPoint(450, 250));
    const DPoint at = fingerMoves(app, DPoint(450, 250), DPoint(-30, 0), 5);
    EXPECT_EQ(pages->getContentOffset(), DPointZero);
    fingerUp(app, at);
    ASSERT_TRUE(settle(app, pages));
    app.tick(2);
    EXPECT_TRUE(rec.empty()) << rec.joined();
    EXPECT_EQ(pages->getContentOffset(), DPointZero);
}

TEST_F(PageViewTest, VerticalPagesStackDownAndPageUpward)
{
    makePages(CAPageView::Vertical);
    EXPECT_EQ(pages->getPageViewAtIndex(2)->getFrame(), DRect(0, 2 * 340, 400, 300));
    EXPECT_EQ(pages->getScrollContentSize(), DExtent(400, 4 * 300 + 3 * 40));
    startOn(0);
    const DPoint from(300, 380);
    fingerDown(app, from);
    fingerUp(app, fingerMoves(app, from, DPoint(0, -30), 5));
    EXPECT_EQ(rec.joined(), "change:1");
    ASSERT_TRUE(settle(app, pages));
    app.tick(2);
    EXPECT_EQ(rec.joined(), "change:1,finish:1");
    EXPECT_NEAR(pages->getContentOffset().y, 340.0f, 0.01f);
    EXPECT_EQ(pages->getContentOffset().x, 0.0f);
}

// Under the sanitizers: pages whose only owner is the page view survive
// being laid out again from the page view's own list, and a new list that
// shares views with the current pages keeps them.
TEST_F(PageViewTest, NewPagesAreHeldBeforeTheOldOnesGo)
{
    app.tick(); // the pool lets go: the page view alone holds the pages
    ASSERT_EQ(g_liveProbes, kPages);
    startOn(2);

    pages->setSpacing(10);
    EXPECT_EQ(g_liveProbes, kPages);
    ASSERT_EQ(pages->getPageCount(), static_cast<unsigned int>(kPages));
    for (int i = 0; i < kPages; ++i)
    {
        CAView* page = pages->getPageViewAtIndex(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getFrame(), DRect(i * 410, 0, 400, 300)) << i;
        EXPECT_EQ(page->getSuperview(), pages->getPageViewAtIndex(0)->getSuperview());
    }
    EXPECT_NEAR(pages->getContentOffset().x, 2 * 410, 0.01f);
    EXPECT_EQ(pages->getScrollContentSize(), DExtent(4 * 400 + 3 * 10, 300));
    EXPECT_TRUE(rec.empty()) << rec.joined();

    // A carousel reset with two of its pages, in reverse, and one new one.
    {
        CADeque<CAView*> next;
        next.pushBack(pages->getPageViewAtIndex(3));
        next.pushBack(ProbePage::create());
        next.pushBack(pages->getPageViewAtIndex(1));
        CAView* kept = pages->getPageViewAtIndex(3);
        pages->setViews(next);
        EXPECT_EQ(pages->getPageViewAtIndex(0), kept);
    }
    app.tick();
    EXPECT_EQ(g_liveProbes, 3);
    EXPECT_EQ(pages->getPageCount(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pages->getPageViewAtIndex(i)->getFrame(), DRect(i * 410, 0, 400, 300)) << i;
        EXPECT_TRUE(pages->getPageViewAtIndex(i)->isRunning()) << i;
    }
    EXPECT_EQ(pages->getSubviews().size(), 3u);

    pages->removeFromSuperview();
    owned.clear();
    pages->release();
    pages = nullptr;
    app.tick();
    EXPECT_EQ(g_liveProbes, 0);
}
