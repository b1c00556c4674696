// The tab bar: its geometry, selection by injected taps and by code, the
// badges, replacing items, its looks, and a rendered bar with a selected tab
// and a badge.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CABadgeView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATabBar.h"
#include "CAKit/widgets/CATabBarItem.h"
#include "tests/CAKit/widgets/test_bars_support.h"
#include "tests/CAKit/widgets/test_controls_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;
using CAKit::TestKit::solidImage;

namespace {

const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kRed = {220, 30, 30, 255};
const CAColorRGBA8 kBlue = {30, 30, 220, 255};
const CAColorRGBA8 kGreen = {30, 200, 30, 255};
const CAColorRGBA8 kSelectedTitle = {50, 193, 255, 255};

// Top of a bottom bar in the 1136-high window.
const float kBarTop = 1136 - 98;

class TabListener : public CATabBarDelegate
{
public:
    void tabBarDidSelectItem(CATabBar*, CATabBarItem* item, unsigned int index) override
    {
        rec.log("select(" + std::to_string(index) + "," + (item != nullptr ? item->getTitle() : "null") + ")");
    }
    void tabBarDidTapForbiddenItem(CATabBar*, CATabBarItem* item, unsigned int index) override
    {
        rec.log("forbidden(" + std::to_string(static_cast<int>(index)) + "," +
                (item != nullptr ? item->getTitle() : "null") + ")");
    }
    Recorder rec;
};

// A bar whose forbidden set a test can fill (nothing else adds to it).
class ForbiddingTabBar : public CATabBar
{
public:
    static ForbiddingTabBar* create(const CAVector<CATabBarItem*>& items)
    {
        ForbiddingTabBar* bar = new ForbiddingTabBar();
        bar->initWithItems(items, DExtentZero, 1);
        bar->autorelease();
        return bar;
    }
    void forbid(int index) { m_sForbiddenIndexes.insert(index); }
};

CAVector<CATabBarItem*> makeItems(int count)
{
    static const char* const titles[] = {"首页", "分类", "购物车", "我的", "五", "六"};
    CAVector<CATabBarItem*> items;
    for (int i = 0; i < count; ++i)
    {
        items.pushBack(CATabBarItem::create(titles[i], nullptr, nullptr));
    }
    return items;
}

class TabBarTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
    }

    // A bottom bar of the items at the bottom of the window, its delegate
    // the listener.
    CATabBar* addBar(const CAVector<CATabBarItem*>& items)
    {
        CATabBar* bar = CATabBar::create(items, DExtent(640, 0), 1);
        bar->setFrameOrigin(DPoint(0, kBarTop));
        bar->setDelegate(&listener);
        app.window()->addSubview(bar);
        return bar;
    }

    // The centre of tab i of a bottom bar of n tabs, in the window.
    static DPoint tabCentre(int i, int n = 4)
    {
        const float w = 640.0f / static_cast<float>(n);
        return DPoint(w * static_cast<float>(i) + w / 2.0f, kBarTop + 49);
    }

    // The index of the one tab showing Selected; -1 for none, -2 for more.
    static int selectedButton(CATabBar* bar)
    {
        int found = -1;
        for (unsigned long i = 0; i < bar->getButtons().size(); ++i)
        {
            if (bar->getButtons().at(i)->getControlState() == CAControlStateSelected)
            {
                found = found == -1 ? static_cast<int>(i) : -2;
            }
        }
        return found;
    }

    HeadlessApp app;
    TabListener listener;
};

TEST_F(TabBarTest, TabsShareTheContentViewBelowTheStatusStripAtTheTop)
{
    struct Case {
        const char* name;
        int items;
        DExtent size;
        int position;
        DRect frame, content;
        float itemWidth;
    };
    const Case cases[] = {
        {"four at the bottom", 4, DExtent(640, 0), 1, DRect(0, 0, 640, 98), DRect(0, 0, 640, 98), 160},
        {"four at the top", 4, DExtent(640, 0), 0, DRect(0, 0, 640, 138), DRect(0, 40, 640, 98), 160},
        {"window width by default", 3, DExtent(0, 0), 1, DRect(0, 0, 640, 98), DRect(0, 0, 640, 98),
         213.333333f},
        {"never wider than the window", 2, DExtent(900, 120), 1, DRect(0, 0, 640, 120), DRect(0, 0, 640, 98), 320},
        {"narrow", 2, DExtent(300, 0), 0, DRect(0, 0, 300, 138), DRect(0, 40, 300, 98), 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CATabBar* bar = CATabBar::create(makeItems(c.items), c.size, c.position);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getFrame(), c.frame);
        EXPECT_EQ(bar->getContentView()->getFrame(), c.content);
        EXPECT_EQ(bar->getItemSize(), DExtent(c.itemWidth, 98));
        EXPECT_EQ(bar->getPosition(), c.position);
        EXPECT_EQ(bar->getSelectedIndex(), -1);
        EXPECT_EQ(bar->getColor().a, 0);
        ASSERT_EQ(bar->getButtons().size(), static_cast<unsigned long>(c.items));
        ASSERT_EQ(bar->getBadges().size(), static_cast<unsigned long>(c.items));
        for (int i = 0; i < c.items; ++i)
        {
            CAButton* button = bar->getButtons().at(i);
            EXPECT_EQ(button->getFrame(), DRect(c.itemWidth * i, 0, c.itemWidth, 98));
            EXPECT_EQ(button->getSuperview(), bar->getContentView());
            EXPECT_EQ(button->getTag(), i);
            EXPECT_TRUE(button->isToggleEnabled());
            EXPECT_EQ(button->getTitleForState(CAControlStateNormal), bar->getItems().at(i)->getTitle());
            // The badge sits on the tab's upper right corner, hidden while
            // the item has no badge value.
            CABadgeView* badge = bar->getBadges().at(i);
            EXPECT_EQ(badge->getSuperview(), button);
            EXPECT_EQ(badge->getZOrder(), 10);
            EXPECT_EQ(badge->getFrameOrigin(), DPoint(c.itemWidth, 25));
            EXPECT_FALSE(badge->isVisible());
        }
        // The indicator waits under no tab until it is asked for.
        ASSERT_NE(bar->getSelectedIndicatorView(), nullptr);
        EXPECT_FALSE(bar->getSelectedIndicatorView()->isVisible());
    }
}

TEST_F(TabBarTest, AWideWindowCentresAContentViewOf1024)
{
    app.finish();
    TestKit::AppOptions options;
    options.widthUnits = 1200;
    options.heightUnits = 800;
    ASSERT_TRUE(app.start(options));
    CATabBar* bar = CATabBar::create(makeItems(4), DExtentZero, 1);
    EXPECT_EQ(bar->getFrame(), DRect(0, 0, 1200, 98));
    EXPECT_EQ(bar->getContentView()->getFrame(), DRect(88, 0, 1024, 98));
    EXPECT_EQ(bar->getItemSize(), DExtent(256, 98));
    EXPECT_EQ(bar->getBackgroundView()->getFrame(), DRect(0, 0, 1200, 98));
}

TEST_F(TabBarTest, ABarWithoutItemsHasNoTabs)
{
    CATabBar* bar = addBar(CAVector<CATabBarItem*>());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getButtons().empty());
    EXPECT_TRUE(bar->getBadges().empty());
    EXPECT_EQ(bar->getItemSize(), DExtent(0, 98));
    bar->setSelectedAtIndex(0);
    bar->showSelectedIndicator();
    bar->replaceItemAtIndex(0, CATabBarItem::create("x", nullptr, nullptr));
    bar->setSelectedBackgroundColor(kRed);
    TestKit::tapAt(app, DPoint(320, kBarTop + 49));
    EXPECT_EQ(bar->getSelectedIndex(), -1);
    EXPECT_TRUE(listener.rec.empty());
    const DRect indicator = bar->getSelectedIndicatorView()->getFrame();
    EXPECT_EQ(indicator, DRect(0, 90, 0, 8));
}

TEST_F(TabBarTest, TapsSelectTabsAndTellTheDelegateEvenForTheSelectedOne)
{
    CATabBar* bar = addBar(makeItems(4));
    TestKit::tapAt(app, tabCentre(2));
    EXPECT_EQ(listener.rec.joined(), "select(2,购物车)");
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    EXPECT_EQ(bar->getSelectedItem(), bar->getItems().at(2));
    EXPECT_EQ(selectedButton(bar), 2);

    TestKit::tapAt(app, tabCentre(0));
    EXPECT_EQ(selectedButton(bar), 0);
    // Again on the selected tab: it stays selected and the delegate hears
    // of it once more.
    TestKit::tapAt(app, tabCentre(0));
    EXPECT_EQ(listener.rec.joined(), "select(2,购物车),select(0,首页),select(0,首页)");
    EXPECT_EQ(selectedButton(bar), 0);
    EXPECT_TRUE(bar->getButtons().at(0)->isSelected());

    // Without a delegate the selection still follows the taps.
    bar->setDelegate(nullptr);
    TestKit::tapAt(app, tabCentre(3));
    EXPECT_EQ(selectedButton(bar), 3);
    EXPECT_EQ(listener.rec.calls().size(), 3u);
}

TEST_F(TabBarTest, SelectingByCodeKeepsWithinTheTabs)
{
    CATabBar* bar = addBar(makeItems(4));
    struct Step {
        int index;
        int expectIndex;  // getSelectedIndex afterwards
        int expectButton; // the button showing Selected
    };
    const Step steps[] = {
        {1, 1, 1},
        {4, 1, 1},   // the number of items: nothing
        {-2, 1, 1},  // below -1: nothing
        {3, 3, 3},
        {-1, 3, -1}, // no tab shows Selected; the index is kept
        {0, 0, 0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.index);
        bar->setSelectedAtIndex(s.index);
        EXPECT_EQ(bar->getSelectedIndex(), s.expectIndex);
        EXPECT_EQ(selectedButton(bar), s.expectButton);
    }
    EXPECT_TRUE(listener.rec.empty());
}

TEST_F(TabBarTest, TheIndicatorShowsOnRequestAndSlidesToTheSelectedTab)
{
    CATabBar* bar = addBar(makeItems(4));
    bar->setSelectedAtIndex(1);
    app.tick(30);
    CAView* indicator = bar->getSelectedIndicatorView();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->getFrame(), DRect(160, 90, 160, 8));
    EXPECT_EQ(indicator->getZOrder(), 1);
    CAScale9ImageView* look = dynamic_cast<CAScale9ImageView*>(indicator);
    ASSERT_NE(look, nullptr);
    // The 16 x 8 image is stretched at its middle two columns and rows.
    EXPECT_EQ(look->getCapInsets(), DRect(7, 3, 2, 2));

    bar->showSelectedIndicator();
    EXPECT_TRUE(indicator->isVisible());
    indicator->retain();
    TestKit::tapAt(app, tabCentre(3));
    app.tick(3);
    // On its way after a few frames, there after 0.3 s.
    const float midway = indicator->getFrameOrigin().x;
    EXPECT_GT(midway, 160.0f);
    EXPECT_LT(midway, 480.0f);
    app.tick(20);
    EXPECT_EQ(indicator->getFrame(), DRect(480, 90, 160, 8));
    EXPECT_TRUE(indicator->isVisible());

    // Deselecting hides it; a new colour replaces the image with a plain
    // line at the selected tab.
    bar->setSelectedAtIndex(-1);
    EXPECT_FALSE(indicator->isVisible());
    bar->setSelectedIndicatorColor(kGreen);
    EXPECT_EQ(bar->getSelectedIndicatorImage(), nullptr);
    CAView* line = bar->getSelectedIndicatorView();
    EXPECT_NE(line, indicator);
    EXPECT_EQ(indicator->getSuperview(), nullptr);
    EXPECT_EQ(line->getColor(), kGreen);
    EXPECT_EQ(line->getFrame(), DRect(480, 90, 160, 8));
    indicator->release();
}

TEST_F(TabBarTest, BadgesGrowWithTheirTextBetweenADiscAndAPill)
{
    CATabBar* bar = addBar(makeItems(1));
    CABadgeView* badge = bar->getBadges().at(0);
    EXPECT_NEAR(badge->getScale(), 0.8130081f, 1e-6f);
    // The badge keeps its zero size.
    badge->setFrame(DRect(0, 0, 100, 100));
    EXPECT_EQ(badge->getFrame().size, DExtentZero);

    struct Case {
        const char* text;
        bool visible;
    };
    const Case cases[] = {{"", false}, {"1", true}, {"99", true}, {"12345", true}, {"新品上架", true},
                          {"一二三四五六七八九十一二三四五六七八九十", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CATabBarItem* item = CATabBarItem::create("首页", nullptr, nullptr);
        item->setBadgeValue(c.text);
        bar->replaceItemAtIndex(0, item);
        EXPECT_EQ(badge->isVisible(), c.visible);
        if (!c.visible)
        {
            continue;
        }
        EXPECT_EQ(badge->getLabel()->getText(), c.text);
        EXPECT_EQ(badge->getLabel()->getFrame().size, DExtent(180, 46));
        // A text up to 30 wide sits on the 46 disc; a wider one gets 16
        // more, up to 196.
        const int measured = CAImage::getStringWidth("", 30, c.text);
        float expected = 46;
        if (measured > 30)
        {
            expected = std::min(std::max(measured + 16.0f, 46.0f), 196.0f);
        }
        const DRect disc = badge->getBackgroundView()->getCenter();
        EXPECT_FLOAT_EQ(disc.size.width, expected) << "measured " << measured;
        EXPECT_FLOAT_EQ(disc.size.height, 46);
        EXPECT_EQ(disc.origin, DPointZero);
    }
    // The table reaches both ends and the middle.
    EXPECT_LE(CAImage::getStringWidth("", 30, "1"), 30);
    EXPECT_GT(CAImage::getStringWidth("", 30, "12345") + 16, 46);
    EXPECT_LT(CAImage::getStringWidth("", 30, "12345") + 16, 196);
    EXPECT_GT(CAImage::getStringWidth("", 30, "一二三四五六七八九十一二三四五六七八九十"), 196);
}

TEST_F(TabBarTest, ReplacingAnItemPutsItOnItsTabAndBadgeValuesWaitForThat)
{
    CATabBar* bar = addBar(makeItems(4));
    TestKit::tapAt(app, tabCentre(1));
    ASSERT_EQ(bar->getSelectedIndex(), 1);
    CAImage* image = solidImage(20, 20, kRed);
    CAImage* selected = solidImage(20, 20, kBlue);

    // The selected tab's item is replaced and the old one lets go: the bar
    // names the new item as the selected one.
    CATabBarItem* fresh = CATabBarItem::create("分类新", image, selected);
    bar->replaceItemAtIndex(1, fresh);
    app.tick(); // the old item's last reference goes with the frame
    EXPECT_EQ(bar->getItems().at(1), fresh);
    EXPECT_EQ(bar->getSelectedItem(), fresh);
    CAButton* button = bar->getButtons().at(1);
    for (CAControlState state : {CAControlStateNormal, CAControlStateHighlighted, CAControlStateDisabled,
                                 CAControlStateSelected})
    {
        EXPECT_EQ(button->getTitleForState(state), "分类新");
    }
    EXPECT_EQ(button->getImageForState(CAControlStateNormal), image);
    EXPECT_EQ(button->getImageForState(CAControlStateHighlighted), selected);
    EXPECT_EQ(button->getImageForState(CAControlStateSelected), selected);
    EXPECT_EQ(button->getControlState(), CAControlStateSelected);

    // A badge value reaches the tab only when the item is put on it again.
    fresh->setBadgeValue("3");
    EXPECT_FALSE(bar->getBadges().at(1)->isVisible());
    bar->replaceItemAtIndex(1, fresh);
    EXPECT_TRUE(bar->getBadges().at(1)->isVisible());
    EXPECT_EQ(bar->getBadges().at(1)->getLabel()->getText(), "3");

    // An item without a selected image shows its image on the selected tab.
    bar->replaceItemAtIndex(2, CATabBarItem::create("购物车", image, nullptr));
    EXPECT_EQ(bar->getButtons().at(2)->getImageForState(CAControlStateSelected), image);

    // Past the items, or no item: nothing.
    bar->replaceItemAtIndex(4, CATabBarItem::create("x", nullptr, nullptr));
    bar->replaceItemAtIndex(0, nullptr);
    EXPECT_EQ(bar->getItems().size(), 4u);
    EXPECT_EQ(bar->getItems().at(0)->getTitle(), "首页");

    TestKit::tapAt(app, tabCentre(1));
    EXPECT_EQ(listener.rec.joined(), "select(1,分类),select(1,分类新)");
}

TEST_F(TabBarTest, ATapIsCheckedAgainstTheItemsAndTheForbiddenTabs)
{
    ForbiddingTabBar* bar = ForbiddingTabBar::create(makeItems(4));
    bar->setFrameOrigin(DPoint(0, kBarTop));
    bar->setDelegate(&listener);
    app.window()->addSubview(bar);
    bar->forbid(3);
    EXPECT_EQ(bar->getForbiddenIndexes(), (std::set<int>{3}));

    TestKit::tapAt(app, tabCentre(1));
    TestKit::tapAt(app, tabCentre(3));
    // The forbidden tab is not selected, and does not look it.
    EXPECT_EQ(listener.rec.joined(), "select(1,分类),forbidden(1,分类)");
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    EXPECT_EQ(selectedButton(bar), 1);

    // A button whose tag names no tab of the bar selects nothing.
    bar->getButtons().at(2)->setTag(7);
    TestKit::tapAt(app, tabCentre(2));
    EXPECT_EQ(listener.rec.calls().size(), 2u);
    EXPECT_EQ(bar->getSelectedIndex(), 1);
}

TEST_F(TabBarTest, ADelegateMayLetTheBarGoWhenATabIsSelected)
{
    // A tab bar controller that unloads takes its bar down from the call.
    class Dropper : public CATabBarDelegate
    {
    public:
        void tabBarDidSelectItem(CATabBar* bar, CATabBarItem*, unsigned int index) override
        {
            lastIndex = static_cast<int>(index);
            bar->removeFromSuperview();
            bar->release();
        }
        int lastIndex = -1;
    };
    CATabBar* bar = addBar(makeItems(4));
    bar->retain();
    Dropper dropper;
    bar->setDelegate(&dropper);
    TestKit::tapAt(app, tabCentre(2));
    app.tick(2);
    EXPECT_EQ(dropper.lastIndex, 2);
}

TEST_F(TabBarTest, LooksFollowTheImageAndColourSetters)
{
    CATabBar* bar = addBar(makeItems(2));
    // The built-in images by default.
    EXPECT_EQ(bar->getBackgroundImage(), CAImage::create("source_material/tabBar_bg.png"));
    EXPECT_EQ(bar->getSelectedBackgroundImage(), CAImage::create("source_material/tabBar_selected_bg.png"));
    EXPECT_EQ(bar->getSelectedIndicatorImage(), CAImage::create("source_material/tabBar_selected_indicator.png"));
    EXPECT_EQ(bar->getBackgroundView()->getZOrder(), -1);
    EXPECT_EQ(bar->getBackgroundView()->getFrame(), DRect(0, 0, 640, 98));
    CAButton* button = bar->getButtons().at(0);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateNormal), kWhite);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateDisabled), kWhite);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateHighlighted), kSelectedTitle);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateSelected), kSelectedTitle);
    EXPECT_EQ(button->getBackgroundViewForState(CAControlStateNormal)->getColor().a, 0);
    EXPECT_NE(dynamic_cast<CAScale9ImageView*>(button->getBackgroundViewForState(CAControlStateSelected)), nullptr);

    // A colour drops the image; an image makes the colour white again.
    bar->setBackgroundColor(kRed);
    EXPECT_EQ(bar->getBackgroundImage(), nullptr);
    EXPECT_EQ(bar->getBackgroundView()->getColor(), kRed);
    EXPECT_EQ(bar->getBackgroundView()->getFrame(), DRect(0, 0, 640, 98));
    CAImage* image = solidImage(12, 12, kBlue);
    bar->setBackgroundImage(image);
    EXPECT_EQ(bar->getBackgroundColor(), kWhite);
    EXPECT_EQ(bar->getBackgroundView()->getImage(), image);
    // Only one background at a time.
    int backgrounds = 0;
    for (CAView* view : bar->getSubviews())
    {
        backgrounds += view->getZOrder() == -1 ? 1 : 0;
    }
    EXPECT_EQ(backgrounds, 1);

    bar->setSelectedBackgroundColor(kGreen);
    EXPECT_EQ(bar->getSelectedBackgroundImage(), nullptr);
    for (CAControlState state : {CAControlStateHighlighted, CAControlStateSelected})
    {
        CAView* look = bar->getButtons().at(1)->getBackgroundViewForState(state);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(dynamic_cast<CAScale9ImageView*>(look), nullptr);
        EXPECT_EQ(look->getColor(), kGreen);
    }

    bar->setTitleColorForNormal(kBlue);
    bar->setTitleColorForSelected(kRed);
    EXPECT_EQ(bar->getTitleColorForNormal(), kBlue);
    EXPECT_EQ(bar->getTitleColorForSelected(), kRed);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateNormal), kBlue);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateHighlighted), kRed);
    EXPECT_EQ(button->getTitleColorForState(CAControlStateSelected), kRed);
}

TEST_F(TabBarTest, ARenderedBarShowsTheSelectedTabItsIndicatorAndABadge)
{
    // Four tabs with red icons that turn blue when selected; a badge on the
    // third tab.
    CAImage* icon = solidImage(40, 40, kRed);
    CAImage* iconSelected = solidImage(40, 40, kBlue);
    CAVector<CATabBarItem*> items;
    const char* const titles[] = {"首页", "分类", "购物车", "我的"};
    for (const char* title : titles)
    {
        items.pushBack(CATabBarItem::create(title, icon, iconSelected));
    }
    items.at(2)->setBadgeValue("3");
    CATabBar* bar = addBar(items);
    bar->showSelectedIndicator();
    TestKit::tapAt(app, tabCentre(1));
    app.tick(30);
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));

    auto px = [&](float x) { return app.toPixelX(x); };
    auto py = [&](float y) { return app.toPixelY(kBarTop + y); };
    const CAColorRGBA8 barColour = {40, 40, 44, 255};
    const CAColorRGBA8 barLine = {70, 70, 76, 255};
    // The built-in selected look: white at 28/255 over the bar.
    const CAColorRGBA8 selectedColour = {64, 64, 67, 255};
    const CAColorRGBA8 accent = {46, 192, 255, 255};
    const CAColorRGBA8 shopRed = {205, 20, 28, 255};

    // Bar and selected tab backgrounds, away from icons and titles.
    EXPECT_TRUE(TestKit::colorNear(frame, px(8), py(60), barColour));
    EXPECT_TRUE(TestKit::colorNear(frame, px(8), py(1), barLine));
    EXPECT_TRUE(TestKit::colorNear(frame, px(168), py(60), selectedColour));
    EXPECT_TRUE(TestKit::colorNear(frame, px(488), py(60), barColour));
    // Icons: the image on the other tabs, the selected image on tab 1 (at
    // 35 % of the height, in the middle).
    EXPECT_TRUE(TestKit::colorNear(frame, px(80), py(34), kRed));
    EXPECT_TRUE(TestKit::colorNear(frame, px(240), py(34), kBlue));
    EXPECT_TRUE(TestKit::colorNear(frame, px(560), py(34), kRed));
    // Titles: white, the selected one in the selected colour.
    EXPECT_TRUE(TestKit::anyPixelIn(frame, px(50), py(64), 60, 24, kWhite, 30));
    EXPECT_TRUE(TestKit::anyPixelIn(frame, px(210), py(64), 60, 24, kSelectedTitle, 30));
    EXPECT_FALSE(TestKit::anyPixelIn(frame, px(50), py(64), 60, 24, kSelectedTitle, 30));
    // The indicator under the selected tab only.
    EXPECT_TRUE(TestKit::colorNear(frame, px(240), py(94), accent));
    EXPECT_TRUE(TestKit::colorNear(frame, px(80), py(94), barColour));
    // The badge: a red disc (0.81 of 46 across) on tab 2's upper right
    // corner with its white text, none on the other tabs.
    EXPECT_TRUE(TestKit::colorNear(frame, px(480 - 13), py(25), shopRed, 12));
    EXPECT_TRUE(TestKit::colorNear(frame, px(480 + 13), py(25), shopRed, 12));
    EXPECT_TRUE(TestKit::anyPixelIn(frame, px(474), py(15), 12, 20, kWhite, 30));
    EXPECT_FALSE(TestKit::anyPixelIn(frame, px(140), py(10), 40, 30, shopRed, 12));
    EXPECT_FALSE(TestKit::anyPixelIn(frame, px(300), py(10), 40, 30, shopRed, 12));
}

} // namespace
