// The home tab's blocks: their frames and the page's height for any number
// of meetings and floors, a late meetings reply moving (not rebuilding) the
// blocks below, floors of three and of six goods, and the carousel: its
// dots, its timer and its wrap-around.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPageControl.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/home/ZJHomeViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/TestKitScroll.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

// The window is 640 wide: the carousel is 350 high, a block 290.
const float kCarousel = 350.0f;
const float kBlock = 290.0f;

float floorHeight()
{
    const float bigWidth = 635.0f * 19.0f / 32.0f;
    return 640.0f * 55.0f / 640.0f + 240.0f + 5.0f + 2.0f * (bigWidth * 190.0f / 380.0f) + 5.0f;
}

::testing::AssertionResult sameRect(const DRect& a, const DRect& b)
{
    const float tolerance = 0.01f;
    if (std::fabs(a.origin.x - b.origin.x) <= tolerance && std::fabs(a.origin.y - b.origin.y) <= tolerance &&
        std::fabs(a.size.width - b.size.width) <= tolerance && std::fabs(a.size.height - b.size.height) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << ", "
                                         << a.size.height << ") is not (" << b.origin.x << ", " << b.origin.y
                                         << ", " << b.size.width << ", " << b.size.height << ")";
}

class HomeBlocksTest : public HomeScreenTest
{
protected:
    bool carouselTimerRuns()
    {
        return CAScheduler::isScheduled(schedule_selector(ZJHomeViewController::onCarouselTimer), home());
    }

    // The carousel at rest (the end of a paging is reported a frame after
    // the motion stops, and a wrap jumps then), then its page.
    int restingPage()
    {
        CAPageView* carousel = home()->getCarouselPageView();
        settle(app, carousel);
        app.tick(3);
        settle(app, carousel);
        return carousel->getCurrentPage();
    }

    // The virtual clock moved on to `seconds` after `start`: frames for
    // the last half second, one frame for the quiet time before it (the
    // timers see the whole time pass).
    void tickUntil(std::int64_t start, float seconds)
    {
        const std::int64_t until = start + static_cast<std::int64_t>(seconds * 1e6f);
        const std::int64_t framed = 500000;
        if (until - app.nowMicros() > framed)
        {
            app.advance(until - app.nowMicros() - framed);
        }
        while (app.nowMicros() < until)
        {
            app.tick();
        }
    }
};

TEST_F(HomeBlocksTest, BlockFramesAndThePageHeightFollowTheMeetingsAndFloors)
{
    struct Case {
        int meetings;
        std::vector<int> floors;
    };
    const std::vector<Case> cases = {
        {0, {}}, {1, {4}}, {2, {4, 3, 6}}, {3, {}}, {0, {4, 4}},
    };
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    EXPECT_TRUE(sameRect(tab->getQuickEntryView()->getFrame(), DRect(0, kCarousel + 10, 640, 160)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.meetings << " meetings, " << c.floors.size() << " floors");
        app.shop().on(ZJRequestGetMeetingInfo, TestServer::Reply::json(meetings(c.meetings)));
        app.shop().on(ZJRequestGetIndexFloorInfo, TestServer::Reply::json(floors(c.floors)));
        ASSERT_TRUE(reloadHome());

        const float meetingsHeight = c.meetings == 0 ? 0.0f : c.meetings * (kBlock + 5) - 5;
        const float floorsHeight = static_cast<float>(c.floors.size()) * floorHeight();
        const float meetingsTop = kCarousel + 180;
        const float flashTop = meetingsTop + meetingsHeight + 10;
        const float floorsTop = flashTop + kBlock + 10;
        EXPECT_TRUE(sameRect(tab->getMeetingsView()->getFrame(), DRect(0, meetingsTop, 640, meetingsHeight)));
        EXPECT_EQ(tab->getMeetingsView()->getSubviewsCount(), static_cast<unsigned int>(c.meetings));
        EXPECT_TRUE(sameRect(tab->getFlashSaleButton()->getFrame(), DRect(0, flashTop, 640, kBlock)));
        EXPECT_TRUE(sameRect(tab->getFloorsView()->getFrame(), DRect(0, floorsTop, 640, floorsHeight)));
        EXPECT_EQ(tab->getFloorsView()->getSubviewsCount(), static_cast<unsigned int>(c.floors.size()));
        // Never shorter than the page itself.
        EXPECT_NEAR(tab->getScrollView()->getScrollContentSize().height,
                    std::max(tab->getView()->getFrame().size.height,
                             kCarousel + 10 + 160 + 10 + meetingsHeight + 10 + kBlock + 10 + floorsHeight + 20),
                    0.01);
        for (int i = 0; i < c.meetings; ++i)
        {
            CAView* row = tab->getMeetingsView()->getSubviews().at(static_cast<unsigned int>(i));
            EXPECT_TRUE(sameRect(row->getFrame(), DRect(0, (kBlock + 5) * i, 640, kBlock)));
        }
    }
}

TEST_F(HomeBlocksTest, ALateMeetingsReplyMovesTheBlocksBelowWithoutRebuildingThem)
{
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();

    app.shop().on(ZJRequestGetMeetingInfo, TestServer::Reply::json(meetings(4)).hold());
    tab->loadHomeData();
    ASSERT_TRUE(app.runUntil([&] {
        return app.requestsOf(ZJRequestGetMeetingInfo).size() == 2 && app.shop().heldCount() == 1 &&
               app.requestsOf(ZJRequestGetIndexFloorInfo).size() == 2;
    }));
    app.settle(10);
    ASSERT_FALSE(tab->isLoadEnded());
    const float flashTop = tab->getFlashSaleButton()->getFrame().origin.y;
    const float floorsTop = tab->getFloorsView()->getFrame().origin.y;
    const float height = tab->getScrollView()->getScrollContentSize().height;
    const CAVector<CAView*> floorViews = tab->getFloorsView()->getSubviews();
    const std::string flashUrl = tab->getFlashSaleImageView()->getUrl();
    ASSERT_EQ(floorViews.size(), 5u);

    app.shop().releaseHeld();
    ASSERT_TRUE(waitForHomeLoad());
    // Two more meetings: everything below moves down by two rows.
    const float moved = 2 * (kBlock + 5);
    EXPECT_FLOAT_EQ(tab->getFlashSaleButton()->getFrame().origin.y, flashTop + moved);
    EXPECT_FLOAT_EQ(tab->getFloorsView()->getFrame().origin.y, floorsTop + moved);
    EXPECT_FLOAT_EQ(tab->getScrollView()->getScrollContentSize().height, height + moved);
    // The same floor views and picture: moved, not rebuilt.
    ASSERT_EQ(tab->getFloorsView()->getSubviewsCount(), 5u);
    for (unsigned int i = 0; i < floorViews.size(); ++i)
    {
        EXPECT_EQ(tab->getFloorsView()->getSubviews().at(i), floorViews.at(i));
    }
    EXPECT_EQ(tab->getFlashSaleImageView()->getUrl(), flashUrl);

    // A flash-sale reply after the floors keeps their height in the page.
    const float fullHeight = tab->getScrollView()->getScrollContentSize().height;
    int status = 0;
    const std::string body = flashSale(app.shop().baseUrl() + "upload/seckill/later.jpg").toStyledString();
    tab->onFlashSaleReply(&status, body.c_str());
    EXPECT_FLOAT_EQ(tab->getScrollView()->getScrollContentSize().height, fullHeight);
    EXPECT_EQ(tab->getFlashSaleImageView()->getUrl(), app.shop().baseUrl() + "upload/seckill/later.jpg");
}

TEST_F(HomeBlocksTest, AFloorShowsItsFirstFourGoodsAndNoneWithFewer)
{
    app.shop().on(ZJRequestGetIndexFloorInfo, TestServer::Reply::json(floors(std::vector<int>{3, 6})));
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    const std::string base = app.shop().baseUrl();
    ASSERT_EQ(tab->getFloorsView()->getSubviewsCount(), 2u);
    for (int slot = 0; slot < ZJHomeViewController::kFloorSlots; ++slot)
    {
        SCOPED_TRACE(slot);
        // Three goods: four buttons with no picture.
        CAButton* empty = tab->getFloorButton(0, slot);
        ASSERT_NE(empty, nullptr);
        CommonUrlImageView* emptyPicture = findViewByClass<CommonUrlImageView>(empty);
        ASSERT_NE(emptyPicture, nullptr);
        EXPECT_EQ(emptyPicture->getUrl(), "");
        // Six goods: goods 0 to 3 in the banner and the three cells.
        CAButton* full = tab->getFloorButton(1, slot);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(findViewByClass<CommonUrlImageView>(full)->getUrl(), base + floorGoodsPicture(1, slot));
    }
    // The floor's title picture, then the banner across, the two left cells
    // and the tall right one.
    const float bigWidth = 635.0f * 19.0f / 32.0f;
    const float cell = bigWidth / 2;
    EXPECT_TRUE(sameRect(tab->getFloorButton(1, 0)->getFrame(), DRect(0, 55, 640, 240)));
    EXPECT_TRUE(sameRect(tab->getFloorButton(1, 1)->getFrame(), DRect(0, 300, bigWidth, cell)));
    EXPECT_TRUE(sameRect(tab->getFloorButton(1, 2)->getFrame(), DRect(0, 305 + cell, bigWidth, cell)));
    EXPECT_TRUE(sameRect(tab->getFloorButton(1, 3)->getFrame(), DRect(bigWidth + 5, 300, 635.0f * 13.0f / 32.0f, 2 * cell + 5)));

    // On screen: the goods' colours in the second floor, the placeholder
    // (no picture colour) in the first; goods 4 and 5 are never fetched.
    CAScrollView* page = tab->getScrollView();
    page->setContentOffset(DPoint(0, tab->getFloorsView()->getFrame().origin.y), false);
    ASSERT_TRUE(waitForPictures(tab->getFloorsView()));
    const CACapturedFrame frame = drawn();
    const float floorTop = 0.0f;
    EXPECT_FALSE(near(pixelAt(frame, DPoint(100, floorTop + 80)), pictureColour(floorGoodsPicture(0, 0)), 30));
    const float second = floorTop + floorHeight();
    EXPECT_TRUE(near(pixelAt(frame, DPoint(320, second + 55 + 120)), pictureColour(floorGoodsPicture(1, 0))));
    EXPECT_TRUE(near(pixelAt(frame, DPoint(100, second + 300 + 40)), pictureColour(floorGoodsPicture(1, 1))));
    EXPECT_TRUE(near(pixelAt(frame, DPoint(500, second + 300 + 40)), pictureColour(floorGoodsPicture(1, 3))));
    for (const TestServer::Request& request : app.shop().pictureRequests())
    {
        EXPECT_EQ(request.path.find(floorGoodsPicture(1, 4)), std::string::npos);
        EXPECT_EQ(request.path.find(floorGoodsPicture(1, 5)), std::string::npos);
    }
}

TEST_F(HomeBlocksTest, TheDotsFollowTheAdverts)
{
    struct Case {
        int adverts;
        // The dots' width; negative: no dots at all.
        float width;
        bool timer;
    };
    const std::vector<Case> cases = {{1, 14, false}, {3, 14 * 3 + 40, true}, {0, -1, false}, {2, 48, true}};
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.adverts);
        app.shop().on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(adverts(c.adverts)));
        ASSERT_TRUE(reloadHome());
        EXPECT_EQ(tab->getCarouselPageView()->getPageCount(), static_cast<unsigned int>(c.adverts));
        EXPECT_EQ(carouselTimerRuns(), c.timer);
        CAPageControl* dots = tab->getPageControl();
        if (c.width < 0)
        {
            EXPECT_EQ(dots, nullptr);
            EXPECT_EQ(findViewByClass<CAPageControl>(tab->getScrollView()), nullptr);
            continue;
        }
        ASSERT_NE(dots, nullptr);
        EXPECT_EQ(dots->getNumberOfPages(), c.adverts);
        EXPECT_EQ(dots->getCurrentPage(), 0);
        EXPECT_FLOAT_EQ(dots->getFrame().size.width, c.width);
        EXPECT_FLOAT_EQ(dots->getFrame().size.height, 14);
        EXPECT_FLOAT_EQ(dots->getFrame().origin.x + c.width / 2, 320);
        EXPECT_FLOAT_EQ(dots->getFrame().origin.y + 7, kCarousel - 13);
        EXPECT_EQ(findAllViewsByClass<CAPageControl>(tab->getScrollView()).size(), 1u);
    }
}

TEST_F(HomeBlocksTest, TheCarouselTurnsEverySixSecondsAndWrapsAtTheEnd)
{
    app.shop().on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(adverts(3)));
    ASSERT_TRUE(app.boot());
    ASSERT_TRUE(app.runUntil([&] { return home()->getCarouselPageView()->getPageCount() == 3; }));
    // The frame that built the carousel.
    const std::int64_t built = app.nowMicros();
    ZJHomeViewController* tab = home();
    CAPageView* carousel = tab->getCarouselPageView();

    struct Step {
        float at;
        int page;
    };
    // Steps at 2, 8, 14 (the last page stays, then wraps to the first) and
    // 20 seconds; each paging takes a quarter of a second.
    const std::vector<Step> steps = {{1.9f, 0}, {2.4f, 1}, {7.9f, 1}, {8.4f, 2}, {13.9f, 2},
                                     {14.4f, 0}, {19.9f, 0}, {20.4f, 1}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.at);
        tickUntil(built, step.at);
        EXPECT_EQ(carousel->getCurrentPage(), step.page);
        EXPECT_EQ(tab->getPageControl()->getCurrentPage(), step.page);
    }
}

TEST_F(HomeBlocksTest, PagingPastEitherEndWraps)
{
    app.shop().on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(adverts(3)));
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    tab->stopCarouselTimer();
    CAPageView* carousel = tab->getCarouselPageView();
    ASSERT_EQ(restingPage(), 0);

    // A swipe ends in the pager's move to the neighbour it points at, kept
    // within the pages (a swipe that cannot move the pager at all is handed
    // to the page below it): going past an end is that move with the page
    // clamped.
    struct Paging {
        const char* name;
        int step;
        int page;
    };
    const std::vector<Paging> pagings = {
        {"back from the first page", -1, 2},
        {"on from the last page", +1, 0},
        {"on", +1, 1},
        {"back", -1, 0},
        {"back from the first again", -1, 2},
    };
    for (const Paging& paging : pagings)
    {
        SCOPED_TRACE(paging.name);
        carousel->setCurrentPage(carousel->getCurrentPage() + paging.step, true, true);
        EXPECT_EQ(restingPage(), paging.page);
        EXPECT_EQ(tab->getPageControl()->getCurrentPage(), paging.page);
        // The page is shown where it is.
        EXPECT_FLOAT_EQ(carousel->getContentOffset().x,
                        paging.page * (640.0f + static_cast<float>(carousel->getSpacing())));
    }

    // A real swipe from the first page moves on, with the dots.
    drag(app, {DPoint(500, 250), DPoint(100, 250)}, 8);
    EXPECT_EQ(restingPage(), 0);
    drag(app, {DPoint(500, 250), DPoint(100, 250)}, 8);
    EXPECT_EQ(restingPage(), 1);
    EXPECT_EQ(tab->getPageControl()->getCurrentPage(), 1);
}

TEST_F(HomeBlocksTest, NoTimerBeforeTheAdvertReply)
{
    app.shop().on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(adverts(3)).hold());
    ASSERT_TRUE(app.boot());
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }));
    // Shown again before the adverts came: no timer.
    selectTab(1);
    selectTab(0);
    EXPECT_FALSE(carouselTimerRuns());
    app.shop().releaseHeld();
    ASSERT_TRUE(waitForHomeLoad());
    EXPECT_TRUE(carouselTimerRuns());
    // Away, it stops; back, it runs again.
    selectTab(1);
    EXPECT_FALSE(carouselTimerRuns());
    selectTab(0);
    EXPECT_TRUE(carouselTimerRuns());
}

} // namespace
} // namespace HomeTests
