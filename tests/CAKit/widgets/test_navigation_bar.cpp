// The navigation bar: its size, the three kinds of title, the button rows
// with their looks, and the back action, driven by injected taps on the
// headless application.

#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CABarButtonItem.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationBar.h"
#include "CAKit/widgets/CANavigationBarItem.h"
#include "tests/CAKit/widgets/test_bars_support.h"
#include "tests/CAKit/widgets/test_controls_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::ControlEventLog;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;
using CAKit::TestKit::solidImage;

namespace {

const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kRed = {220, 30, 30, 255};
const CAColorRGBA8 kBlue = {30, 30, 220, 255};

class BackListener : public CANavigationBarDelegate
{
public:
    void navigationBarBackClicked(CANavigationBar* bar, bool animated) override
    {
        rec.log(std::string("back(") + (animated ? "animated" : "still") + ")");
        lastBar = bar;
    }
    Recorder rec;
    CANavigationBar* lastBar = nullptr;
};

class NavigationBarTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
    }

    // A default bar at the top of the window showing the item.
    CANavigationBar* addBar(CANavigationBarItem* item)
    {
        CANavigationBar* bar = CANavigationBar::create(DExtentZero);
        bar->setItem(item);
        app.window()->addSubview(bar);
        return bar;
    }

    HeadlessApp app;
};

void expectCentredAt(CAView* view, float cx, float cy, float w, float h, float widthSlack = 0.01f)
{
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->getCenterOrigin().x, cx, 0.01f);
    EXPECT_NEAR(view->getCenterOrigin().y, cy, 0.01f);
    EXPECT_NEAR(view->getFrame().size.width, w, widthSlack);
    EXPECT_NEAR(view->getFrame().size.height, h, 0.01f);
}

TEST_F(NavigationBarTest, TheBarTakesTheWindowWidthAndKeepsItsContentBelowTheStatusBar)
{
    struct Case {
        float w, h;
        float expectW, expectH;
    };
    const Case cases[] = {
        {0, 0, 640, 128},    // the defaults
        {300, 50, 300, 50},  // narrower and lower than usual
        {800, 0, 640, 128},  // never wider than the window
        {640, 200, 640, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        CANavigationBar* bar = CANavigationBar::create(DExtent(c.w, c.h));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getFrame(), DRect(0, 0, c.expectW, c.expectH));
        EXPECT_EQ(bar->getColor().a, 0);
        // Title and buttons live in the 88 units below the status bar's
        // 40, whatever the bar's height.
        EXPECT_EQ(bar->getContentView()->getFrame(), DRect(0, 40, c.expectW, 88));
        EXPECT_EQ(bar->getContentView()->getSuperview(), bar);
        EXPECT_EQ(bar->getItem(), nullptr);
    }
}

TEST_F(NavigationBarTest, TheBackgroundIsLaidOutOnEntryAndShowsThroughTheContent)
{
    CANavigationBar* bar = CANavigationBar::create(DExtentZero);
    EXPECT_EQ(bar->getBackgroundView(), nullptr);
    // Stored only while the bar is not running.
    bar->setTitleColor(kRed);
    EXPECT_EQ(bar->getTitleView(), nullptr);
    bar->setItem(CANavigationBarItem::create("首页"));
    app.window()->addSubview(bar);

    CAScale9ImageView* background = dynamic_cast<CAScale9ImageView*>(bar->getBackgroundView());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getImage(), CAImage::create("source_material/navigation_bg.png"));
    EXPECT_EQ(background->getFrame(), DRect(0, 0, 640, 128));
    EXPECT_EQ(background->getZOrder(), -1);
    EXPECT_EQ(dynamic_cast<CALabel*>(bar->getTitleView())->getColor(), kRed);

    // Drawn: the accent of the built-in background in the status strip and
    // beside the back button, under the clear content view.
    const CAColorRGBA8 accent = {46, 192, 255, 255};
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(320), app.toPixelY(20), accent));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(130), app.toPixelY(84), accent));

    // A background of the caller's own takes no touches and replaces the
    // built-in one at once while the bar runs.
    CAView* plain = CAView::createWithColor(kBlue);
    background->retain();
    bar->setBackgroundView(plain);
    EXPECT_FALSE(plain->isTouchEnabled());
    EXPECT_EQ(plain->getSuperview(), bar);
    EXPECT_EQ(plain->getFrame(), DRect(0, 0, 640, 128));
    EXPECT_EQ(background->getSuperview(), nullptr);
    background->release();
    bar->setBackgroundView(nullptr);
    EXPECT_EQ(bar->getBackgroundView(), plain);
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(320), app.toPixelY(20), kBlue));
}

TEST_F(NavigationBarTest, TheTitleIsTheItemsViewImageOrText)
{
    CAImage* wide = solidImage(200, 100, kRed);
    CAImage* flat = solidImage(40, 0, kRed);
    struct Case {
        const char* name;
        float barWidth;
        CAView* titleView;
        CAImage* titleImage;
        // What is shown: 0 the label, 1 the title view, 2 an image view;
        // and where (content view coordinates).
        int kind;
        float cx, cy, w, h;
        // A label is never narrower than its font size.
        float slack = 0.01f;
    };
    const Case cases[] = {
        {"text", 0, nullptr, nullptr, 0, 320, 44, 288, 88},
        {"text on a bar too narrow for it", 300, nullptr, nullptr, 0, 150, 44, 0, 88, 32},
        {"view without a size", 0, CAView::create(), nullptr, 1, 320, 44, 288, 58.666668f},
        {"view without a height", 0, CAView::createWithFrame(DRect(0, 0, 40, 0)), nullptr, 1, 320, 44, 288,
         58.666668f},
        {"view keeps its proportions", 0, CAView::createWithFrame(DRect(0, 0, 100, 50)), nullptr, 1, 320, 44,
         117.333336f, 58.666668f},
        {"a view wins over an image", 0, CAView::createWithFrame(DRect(0, 0, 30, 30)), wide, 1, 320, 44,
         58.666668f, 58.666668f},
        {"image 200 x 100", 0, nullptr, wide, 2, 320, 44, 132, 66},
        {"image on a bar too narrow for it", 300, nullptr, wide, 2, 150, 44, 0, 66},
        {"image without height shows the text", 0, nullptr, flat, 0, 320, 44, 288, 88},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CANavigationBarItem* item = CANavigationBarItem::create("购物车");
        item->setTitleView(c.titleView);
        item->setTitleViewImage(c.titleImage);
        CANavigationBar* bar = CANavigationBar::create(DExtent(c.barWidth, 0));
        bar->setItem(item);
        CAView* title = bar->getTitleView();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getSuperview(), bar->getContentView());
        expectCentredAt(title, c.cx, c.cy, c.w, c.h, c.slack);
        switch (c.kind)
        {
        case 0: {
            CALabel* label = dynamic_cast<CALabel*>(title);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getText(), "购物车");
            EXPECT_EQ(label->getFontSize(), 32);
            EXPECT_EQ(label->getNumberOfLine(), 1u);
            EXPECT_EQ(label->getTextAlignment(), CATextAlignmentCenter);
            EXPECT_EQ(label->getVerticalTextAlignment(), CAVerticalTextAlignmentCenter);
            EXPECT_EQ(label->getColor(), kWhite);
            break;
        }
        case 1:
            EXPECT_EQ(title, c.titleView);
            break;
        default: {
            CAImageView* imageView = dynamic_cast<CAImageView*>(title);
            ASSERT_NE(imageView, nullptr);
            EXPECT_EQ(imageView->getImage(), c.titleImage);
            break;
        }
        }
    }
}

TEST_F(NavigationBarTest, ANewItemReplacesTheOldTitleAndNullShowsTheDefaultTitle)
{
    CAView* custom = CAView::createWithFrame(DRect(0, 0, 60, 30));
    CANavigationBarItem* first = CANavigationBarItem::create("一");
    first->setTitleView(custom);
    CANavigationBar* bar = addBar(first);
    EXPECT_EQ(bar->getTitleView(), custom);

    bar->setItem(nullptr);
    ASSERT_NE(bar->getItem(), nullptr);
    EXPECT_NE(bar->getItem(), first);
    EXPECT_EQ(custom->getSuperview(), nullptr);
    CALabel* label = dynamic_cast<CALabel*>(bar->getTitleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "The Title");
    EXPECT_EQ(bar->getLeftButtons().size(), 1u);
    // Only the shown title is in the content view: the back button and it.
    EXPECT_EQ(bar->getContentView()->getSubviewsCount(), 2u);

    // The title colour relays the title while the bar runs.
    bar->setTitleColor(kBlue);
    EXPECT_EQ(dynamic_cast<CALabel*>(bar->getTitleView())->getColor(), kBlue);
    EXPECT_EQ(bar->getContentView()->getSubviewsCount(), 2u);
}

TEST_F(NavigationBarTest, ButtonRowsStartAtTheEdgesAndTakeTheirEntriesWidths)
{
    CANavigationBarItem* item = CANavigationBarItem::create("编辑地址");
    CABarButtonItem* edit = CABarButtonItem::create("编辑", nullptr, nullptr);
    edit->setItemWidth(100);
    item->getLeftButtonItems().pushBack(edit);
    item->getRightButtonItems().pushBack(CABarButtonItem::create("保存", nullptr, nullptr));
    item->getRightButtonItems().pushBack(CAView::create()); // a blank button
    CANavigationBar* bar = addBar(item);

    const CAVector<CAButton*>& left = bar->getLeftButtons();
    ASSERT_EQ(left.size(), 2u);
    expectCentredAt(left.at(0), 56, 44, 80, 70.4f);
    expectCentredAt(left.at(1), 156, 44, 100, 70.4f);
    const CAVector<CAButton*>& right = bar->getRightButtons();
    ASSERT_EQ(right.size(), 2u);
    expectCentredAt(right.at(0), 584, 44, 80, 70.4f);
    expectCentredAt(right.at(1), 504, 44, 80, 70.4f);
    for (CAButton* button : left)
    {
        EXPECT_EQ(button->getSuperview(), bar->getContentView());
    }

    // The back button: the white arrow, yellowish while pressed.
    CAButton* back = left.at(0);
    EXPECT_EQ(back->getImageForState(CAControlStateNormal), CAImage::create("source_material/btn_left_white.png"));
    EXPECT_EQ(back->getImageColorForState(CAControlStateHighlighted), (CAColorRGBA8{255, 255, 200, 255}));
    EXPECT_EQ(back->getTarget(CAControlEventTouchUpInside), bar);
    // The blank button on the right has no look and no action.
    CAButton* blank = right.at(1);
    EXPECT_EQ(blank->getImageForState(CAControlStateNormal), nullptr);
    EXPECT_EQ(blank->getTitleForState(CAControlStateNormal), "");
    EXPECT_EQ(blank->getTarget(CAControlEventTouchUpInside), nullptr);

    // Laying the rows out again replaces their buttons.
    bar->setButtonColor(kRed);
    ASSERT_EQ(bar->getLeftButtons().size(), 2u);
    EXPECT_NE(bar->getLeftButtons().at(0), back);
    EXPECT_EQ(back->getSuperview(), nullptr);
    EXPECT_EQ(back->getTarget(CAControlEventTouchUpInside), nullptr);
    // Title, two left and two right buttons.
    EXPECT_EQ(bar->getContentView()->getSubviewsCount(), 5u);
}

TEST_F(NavigationBarTest, BarButtonItemsShowTheirTitleOrImageDarkerWhilePressed)
{
    CAImage* icon = solidImage(40, 40, kRed);
    CAImage* pressed = solidImage(40, 40, kBlue);
    CANavigationBarItem* item = CANavigationBarItem::create("设置");
    item->setBackButtonShown(false);
    item->getLeftButtonItems().pushBack(CABarButtonItem::create("完成", nullptr, nullptr));
    item->getLeftButtonItems().pushBack(CABarButtonItem::create("", icon, nullptr));
    item->getLeftButtonItems().pushBack(CABarButtonItem::create("", icon, pressed));
    CANavigationBar* bar = CANavigationBar::create(DExtentZero);
    bar->setButtonColor(CAColorRGBA8{200, 100, 50, 255});
    bar->setItem(item);
    app.window()->addSubview(bar);

    const CAVector<CAButton*>& buttons = bar->getLeftButtons();
    ASSERT_EQ(buttons.size(), 3u);
    CAButton* text = buttons.at(0);
    EXPECT_EQ(text->getTitleForState(CAControlStateNormal), "完成");
    EXPECT_EQ(text->getTitleForState(CAControlStateHighlighted), "完成");
    EXPECT_EQ(text->getTitleColorForState(CAControlStateNormal), (CAColorRGBA8{200, 100, 50, 255}));
    EXPECT_EQ(text->getTitleColorForState(CAControlStateHighlighted), (CAColorRGBA8{100, 50, 25, 255}));

    CAButton* darkened = buttons.at(1);
    EXPECT_EQ(darkened->getImageForState(CAControlStateNormal), icon);
    EXPECT_EQ(darkened->getImageForState(CAControlStateHighlighted), nullptr);
    EXPECT_EQ(darkened->getImageColorForState(CAControlStateHighlighted), (CAColorRGBA8{127, 127, 127, 255}));

    CAButton* swapped = buttons.at(2);
    EXPECT_EQ(swapped->getImageForState(CAControlStateHighlighted), pressed);
    EXPECT_EQ(swapped->getImageColorForState(CAControlStateHighlighted), kWhite);

    // A new button colour gives the title buttons new colours at once.
    bar->setButtonColor(CAColorRGBA8{255, 255, 255, 128});
    EXPECT_EQ(bar->getLeftButtons().at(0)->getTitleColorForState(CAControlStateHighlighted),
              (CAColorRGBA8{127, 127, 127, 255}));
}

TEST_F(NavigationBarTest, TheBackButtonTellsTheDelegateAndBarButtonsTheirTargets)
{
    CANavigationBarItem* item = CANavigationBarItem::create("订单详情");
    CABarButtonItem* share = CABarButtonItem::create("分享", nullptr, nullptr);
    ControlEventLog* target = new ControlEventLog();
    share->setTarget(target, control_selector(ControlEventLog::onTouchUpInside));
    item->getRightButtonItems().pushBack(share);
    CANavigationBar* bar = addBar(item);
    BackListener listener;

    // The back button is centred at (56, 40 + 44) in the window; the bar
    // takes the tap in the frame it was added in.
    const DPoint backPoint(56, 84);
    bar->setDelegate(&listener);
    EXPECT_EQ(bar->getDelegate(), &listener);
    TestKit::tapAt(app, backPoint);
    EXPECT_EQ(listener.rec.joined(), "back(animated)");
    EXPECT_EQ(listener.lastBar, bar);
    // Without a delegate nothing happens.
    bar->setDelegate(nullptr);
    TestKit::tapAt(app, backPoint);
    bar->setDelegate(&listener);

    // A tap beside the buttons and on the title does nothing.
    TestKit::tapAt(app, DPoint(130, 84));
    TestKit::tapAt(app, DPoint(320, 84));
    EXPECT_EQ(listener.rec.joined(), "back(animated)");

    // The bar button calls its own target.
    TestKit::tapAt(app, DPoint(584, 84));
    ASSERT_EQ(target->rec.calls().size(), 1u);
    EXPECT_EQ(target->rec.calls()[0].rfind("TouchUpInside(", 0), 0u);
    EXPECT_EQ(listener.rec.joined(), "back(animated)");
    bar->removeFromSuperview();
    target->release();
}

TEST_F(NavigationBarTest, ADelegateMayLetTheBarGoFromTheBackAction)
{
    // A navigation controller pops the screen whose bar was tapped: the bar
    // leaves the tree and loses its last reference inside the call.
    class Popper : public CANavigationBarDelegate
    {
    public:
        void navigationBarBackClicked(CANavigationBar* bar, bool) override
        {
            bar->removeFromSuperview();
            bar->release();
            ++calls;
        }
        int calls = 0;
    };
    CANavigationBar* bar = addBar(CANavigationBarItem::create("商品详情"));
    bar->retain();
    Popper popper;
    bar->setDelegate(&popper);
    TestKit::tapAt(app, DPoint(56, 84));
    app.tick(2);
    EXPECT_EQ(popper.calls, 1);
}

} // namespace
