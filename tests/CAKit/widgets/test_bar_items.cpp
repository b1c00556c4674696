// Bar items (the models behind the navigation and tab bars) and how a view
// controller keeps them.

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CABarButtonItem.h"
#include "CAKit/widgets/CANavigationBarItem.h"
#include "CAKit/widgets/CATabBarItem.h"
#include "CAKit/widgets/CAViewController.h"
#include "tests/CAKit/widgets/test_bars_support.h"
#include "tests/CAKit/widgets/test_view_controller_support.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;
using CAKit::TestKit::RecordingController;
using CAKit::TestKit::solidImage;

namespace {

// Any colour serves here: these tests only count references to the images made from it.
const CAColorRGBA8 kRed = {220, 30, 30, 255};

// Each test runs inside a started headless app, which is finished afterwards; because the start is
// asserted in SetUp, a test body does not run when the app fails to start.
class BarItemsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.finish(); }

    // References held by others than the autorelease pool.
    static unsigned int held(CAObject* object) { return object->retainCount() - object->getAutoreleaseCount(); }

    // Its tick drains the autorelease pool, which is why the tests tick before checking counts
    // after a release.
    HeadlessApp app;
};

// Whether the left row starts with the back button's entry.
bool startsWithBackButton(CANavigationBarItem* item)
{
    // The back button's entry is any non-null object in the left row that is not a
    // CABarButtonItem; callers assert or expect a non-empty row before asking.
    CAObject* front = item->getLeftButtonItems().front();
    return front != nullptr && dynamic_cast<CABarButtonItem*>(front) == nullptr;
}

TEST_F(BarItemsTest, ItemsRetainTheirImagesAndViews)
{
    // Created images and views are autoreleased, so each counts one held reference for the retain
    // below and one more for each item that keeps it.
    CAImage* image = solidImage(4, 4, kRed);
    CAImage* other = solidImage(4, 4, kRed);
    CAView* view = CAView::create();
    // Kept past the frame, whose end lets the items go.
    image->retain();
    other->retain();
    view->retain();
    {
        // The tab item keeps both images, so each reads 2: the test's retain plus the tab's.
        CATabBarItem* tab = CATabBarItem::create("首页", image, other);
        tab->retain();
        EXPECT_EQ(tab->getTitle(), "首页");
        EXPECT_EQ(tab->getImage(), image);
        EXPECT_EQ(tab->getSelectedImage(), other);
        EXPECT_TRUE(tab->isTouchEnabled());
        EXPECT_EQ(tab->getBadgeValue(), "");
        EXPECT_EQ(held(image), 2u);
        EXPECT_EQ(held(other), 2u);
        // The same image again changes nothing; a new one lets the old go.
        tab->setImage(image);
        EXPECT_EQ(held(image), 2u);
        // Clearing the selected image drops the tab's reference, leaving only the test's.
        tab->setSelectedImage(nullptr);
        EXPECT_EQ(held(other), 1u);

        CANavigationBarItem* nav = CANavigationBarItem::create("设置");
        nav->retain();
        // The view is set, the image is set, then the same view is set again; it still reads 2, so
        // the item holds one reference however often it is set.
        nav->setTitleView(view);
        nav->setTitleViewImage(image);
        nav->setTitleView(view);
        EXPECT_EQ(held(view), 2u);
        // Three holders of the image so far: the test, the tab and the navigation item.
        EXPECT_EQ(held(image), 3u);

        CABarButtonItem* button = CABarButtonItem::create("完成", image, other);
        button->retain();
        // A button item made with a title and images reports a width of 80.
        EXPECT_EQ(button->getItemWidth(), 80u);
        EXPECT_EQ(button->getHighlightedImage(), other);
        // The button item is the fourth holder of the image.
        EXPECT_EQ(held(image), 4u);

        // Only the test's own retains go here; the items were autoreleased at creation, so they
        // are freed only when the pool drains on the tick below.
        tab->release();
        nav->release();
        button->release();
    }
    app.tick();
    // Freeing the three items took back every reference they held, leaving only the test's.
    EXPECT_EQ(held(image), 1u);
    EXPECT_EQ(held(other), 1u);
    EXPECT_EQ(held(view), 1u);
    image->release();
    other->release();
    view->release();
}

TEST_F(BarItemsTest, TheBackButtonEntryComesAndGoesAtTheFrontOfTheLeftRow)
{
    // A fresh navigation item shows the bar and the back button, with the back entry as the sole
    // left entry and no right entries.
    CANavigationBarItem* item = CANavigationBarItem::create("标题");
    EXPECT_FALSE(item->isNavigationBarHidden());
    EXPECT_TRUE(item->isBackButtonShown());
    ASSERT_EQ(item->getLeftButtonItems().size(), 1u);
    EXPECT_TRUE(startsWithBackButton(item));
    EXPECT_TRUE(item->getRightButtonItems().empty());

    CABarButtonItem* mine = CABarButtonItem::create("编辑", nullptr, nullptr);
    item->getLeftButtonItems().pushBack(mine);
    // The row was [back, mine]; turning the back button off removes only the front back entry and
    // leaves [mine].
    item->setBackButtonShown(false);
    ASSERT_EQ(item->getLeftButtonItems().size(), 1u);
    EXPECT_EQ(item->getLeftButtonItems().front(), mine);
    // Unchanged: nothing.
    item->setBackButtonShown(false);
    EXPECT_EQ(item->getLeftButtonItems().size(), 1u);
    // Turning it on again puts the back entry in front, so mine moves to index 1.
    item->setBackButtonShown(true);
    ASSERT_EQ(item->getLeftButtonItems().size(), 2u);
    EXPECT_TRUE(startsWithBackButton(item));
    EXPECT_EQ(item->getLeftButtonItems().at(1), mine);

    // Turning the back button off never takes an entry that is not the back
    // button's, and an emptied row stays empty.
    struct Case {
        const char* name;
        bool withOwnButtonFirst;
    };
    // Each case clears the row first, so the back entry is already gone while the item still
    // counts it as shown.
    const Case cases[] = {{"emptied row", false}, {"own button first", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CANavigationBarItem* edited = CANavigationBarItem::create("标题");
        edited->getLeftButtonItems().clear();
        if (c.withOwnButtonFirst)
        {
            edited->getLeftButtonItems().pushBack(mine);
        }
        // Turning it off must not pop the caller's own button from the front, nor fail on an empty
        // row.
        edited->setBackButtonShown(false);
        EXPECT_FALSE(edited->isBackButtonShown());
        EXPECT_EQ(edited->getLeftButtonItems().size(), c.withOwnButtonFirst ? 1u : 0u);
        // Turning it on puts a back entry at the front again in both cases.
        edited->setBackButtonShown(true);
        EXPECT_TRUE(startsWithBackButton(edited));
    }
}

TEST_F(BarItemsTest, AControllerRetainsItsItemsAndLetsThemGo)
{
    Recorder rec;
    CANavigationBarItem* nav = CANavigationBarItem::create("首页");
    CATabBarItem* tab = CATabBarItem::create("首页", nullptr, nullptr);
    nav->retain();
    tab->retain();
    {
        // The controller writes its events into rec under the name "vc"; its destruction shows up
        // as "vc.destroyed".
        RecordingController* controller = RecordingController::create(&rec, "vc");
        controller->retain();
        controller->setNavigationBarItem(nav);
        controller->setTabBarItem(tab);
        EXPECT_EQ(controller->getNavigationBarItem(), nav);
        EXPECT_EQ(controller->getTabBarItem(), tab);
        // Two each: the test's retain and the controller's.
        EXPECT_EQ(held(nav), 2u);
        EXPECT_EQ(held(tab), 2u);

        // The same item again keeps it; null lets it go.
        controller->setNavigationBarItem(nav);
        controller->setTabBarItem(tab);
        EXPECT_EQ(held(nav), 2u);
        EXPECT_EQ(held(tab), 2u);
        // A null item drops the controller's reference, and the getter then returns null.
        controller->setNavigationBarItem(nullptr);
        EXPECT_EQ(held(nav), 1u);
        EXPECT_EQ(controller->getNavigationBarItem(), nullptr);

        // The controller's end lets the items it still has go.
        controller->release();
    }
    // The tick drains the pool, freeing the controller, which releases the tab item it still
    // holds.
    app.tick();
    EXPECT_EQ(rec.joined(), "vc.destroyed");
    // The tab item is back to the test's reference alone.
    EXPECT_EQ(held(tab), 1u);
    nav->release();
    tab->release();
}

} // namespace
