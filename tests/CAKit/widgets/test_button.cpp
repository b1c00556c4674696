// The button: its layout of image and title, its look per state, and the
// control events that injected touches produce on the virtual clock.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "tests/CAKit/widgets/test_controls_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::ControlEventLog;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::SlidingView;
using CAKit::TestKit::solidImage;

namespace {

const CAColorRGBA8 kRed = {220, 30, 30, 255};
// kBlue is the highlighted background in the pixel checks; kGrey is a highlighted image tint;
// kWhite is the tint the image view reports when a state has no tint of its own.
const CAColorRGBA8 kBlue = {30, 30, 220, 255};
const CAColorRGBA8 kGrey = {127, 127, 127, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};

// The button's frame in the window, centred on the window's centre (where
// window points convert into views without a rounding slip), and its centre.
const DRect kFrame(220, 528, 200, 80);
// The centre of kFrame: 220 + 200 / 2 = 320 and 528 + 80 / 2 = 568. Control events report
// button-local points, so a touch here reads (100,40).
const DPoint kCentre(320, 568);

// The base fixture provides app and log; log records every control event it listens to as text
// such as "TouchDown(100,40)".
class ButtonTest : public CAKit::TestKit::ControlTest
{
protected:
    // A Custom button at kFrame in the window, every event logged.
    CAButton* addButton()
    {
        CAButton* button = CAButton::createWithFrame(kFrame, CAButtonTypeCustom);
        // Listening is set up before the button enters the window.
        log->listenTo(button);
        app.window()->addSubview(button);
        return button;
    }
};

// ---------------------------------------------------------------------------
// Layout

struct LayoutCase {
    const char* name;
    float width, height;
    // solidImage with a zero side makes the image without pixels that the layout must not place.
    unsigned int imageW, imageH; // 0 x 0: no image; one side 0: an empty image
    bool withImage;
    const char* title;
    // Expected: image centre and size (size 0: not placed), title centre,
    // font size (0: no title).
    float imageX, imageY, imageSizeW, imageSizeH;
    float titleX, titleY;
    int fontSize;
};

// The table gives the rule by example. A 100 x 100 button with a 50 x 50 image places the image at
// (50,35) at 45 x 45, with the title at (50,75) in size 20. A 200 x 100 image in a 100 x 100
// button is fitted to 75 x 37.5, keeping its 2:1 shape. With no placed image the title sits in the
// centre at 0.4 of the height: 80 gives 32 and 100 gives 40.
TEST_F(ButtonTest, ImageAndTitleAreLaidOutByFixedProportions)
{
    const LayoutCase cases[] = {
        {"image and title", 100, 100, 50, 50, true, "OK", 50, 35, 45, 45, 50, 75, 20},
        {"image only", 100, 100, 200, 100, true, "", 50, 50, 75, 37.5f, 0, 0, 0},
        {"title only", 200, 80, 0, 0, false, "确定", 0, 0, 0, 0, 100, 40, 32},
        {"title and an image without pixels", 100, 100, 0, 20, true, "OK", 0, 0, 0, 0, 50, 50, 40},
        {"an image without pixels alone", 100, 100, 0, 0, true, "", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh button per case, removed at the end, so no case inherits another's look.
        CAButton* button = CAButton::createWithFrame(DRect(0, 0, c.width, c.height), CAButtonTypeCustom);
        app.window()->addSubview(button);
        if (c.withImage)
        {
            button->setImageForState(CAControlStateNormal, solidImage(c.imageW, c.imageH, kRed));
        }
        button->setTitleForState(CAControlStateNormal, c.title);

        CAImageView* imageView = button->getImageView();
        // The image view holds the Normal image even when it is not placed (size 0).
        EXPECT_EQ(imageView->getImage(), button->getImageForState(CAControlStateNormal));
        EXPECT_NEAR(imageView->getFrame().size.width, c.imageSizeW, 0.01f);
        EXPECT_NEAR(imageView->getFrame().size.height, c.imageSizeH, 0.01f);
        // A centre is checked only for a placed image.
        if (c.imageSizeW > 0)
        {
            EXPECT_NEAR(imageView->getCenterOrigin().x, c.imageX, 0.01f);
            EXPECT_NEAR(imageView->getCenterOrigin().y, c.imageY, 0.01f);
        }
        CALabel* label = button->getTitleLabel();
        EXPECT_EQ(label->getText(), c.title);
        if (c.fontSize > 0)
        {
            EXPECT_NEAR(label->getCenterOrigin().x, c.titleX, 0.01f);
            EXPECT_NEAR(label->getCenterOrigin().y, c.titleY, 0.01f);
            // The label spans the whole button; only its centre moves.
            EXPECT_EQ(label->getFrame().size, DExtent(c.width, c.height));
            EXPECT_EQ(label->getFontSize(), c.fontSize);
            EXPECT_FLOAT_EQ(button->getTitleFontSize(), static_cast<float>(c.fontSize));
        }
        else
        {
            // With no title the button reports a font size of 0.
            EXPECT_FLOAT_EQ(button->getTitleFontSize(), 0.0f);
        }
        button->removeFromSuperview();
    }
}

TEST_F(ButtonTest, FontSizeIsChosenOnceAndTheTitleFollowsResizesAndOffsets)
{
    CAButton* button = CAButton::createWithFrame(DRect(0, 0, 200, 80), CAButtonTypeCustom);
    // Set before the button runs: the look is built when it enters.
    button->setTitleForState(CAControlStateAll, "确定");
    // Outside the window the label stays empty; the title appears only once the button has
    // entered.
    EXPECT_EQ(button->getTitleLabel()->getText(), "");
    app.window()->addSubview(button);
    EXPECT_EQ(button->getTitleLabel()->getText(), "确定");
    // 32 is 0.4 of the 80-point height.
    EXPECT_EQ(button->getTitleLabel()->getFontSize(), 32);

    // At 100 high, 0.4 would give 40, yet 32 stays: the size is chosen only once, while the centre
    // still follows the new height.
    button->setFrame(DRect(0, 0, 200, 100));
    EXPECT_EQ(button->getTitleLabel()->getFontSize(), 32);
    EXPECT_NEAR(button->getTitleLabel()->getCenterOrigin().y, 50.0f, 0.01f);

    // 20.9 becomes 20: the label's integer size drops the fraction.
    button->setTitleFontSize(20.9f);
    EXPECT_EQ(button->getTitleLabel()->getFontSize(), 20);
    button->setControlState(CAControlStateHighlighted);
    EXPECT_EQ(button->getTitleLabel()->getFontSize(), 20);

    // The offset moves the title at once and stays through later layouts.
    button->setTitleOffset(DExtent(10, -20));
    // The centre (100,50) plus the offset (10,-20) gives (110,30).
    EXPECT_NEAR(button->getTitleLabel()->getCenterOrigin().x, 110.0f, 0.01f);
    EXPECT_NEAR(button->getTitleLabel()->getCenterOrigin().y, 30.0f, 0.01f);
    // At 100 wide the centre is (50,50), so the offset gives (60,30).
    button->setFrame(DRect(0, 0, 100, 100));
    EXPECT_NEAR(button->getTitleLabel()->getCenterOrigin().x, 60.0f, 0.01f);
    EXPECT_NEAR(button->getTitleLabel()->getCenterOrigin().y, 30.0f, 0.01f);
}

TEST_F(ButtonTest, AStateWithoutALookOfItsOwnBorrowsOne)
{
    CAButton* button = addButton();
    CAImage* normal = solidImage(10, 10, kRed);
    CAImage* selected = solidImage(20, 20, kRed);
    button->setImageForState(CAControlStateNormal, normal);
    button->setTitleForState(CAControlStateNormal, "普通");
    // Only Highlighted gets a tint; every other state reports white.
    button->setImageColorForState(CAControlStateHighlighted, kGrey);

    struct Step {
        CAControlState state;
        CAImage* image;
        const char* title;
        CAColorRGBA8 tint;
    };
    // Without a Selected look every state shows the Normal one.
    const Step plain[] = {
        {CAControlStateHighlighted, normal, "普通", kGrey},
        {CAControlStateSelected, normal, "普通", kWhite},
        {CAControlStateDisabled, normal, "普通", kWhite},
    };
    for (const Step& s : plain)
    {
        SCOPED_TRACE(s.state);
        button->setControlState(s.state);
        EXPECT_EQ(button->getImageView()->getImage(), s.image);
        EXPECT_EQ(button->getTitleLabel()->getText(), s.title);
        EXPECT_EQ(button->getImageView()->getColor(), s.tint);
    }

    // With one, a selected button shows it in the states that have none; a
    // Highlighted look keeps the selected flag.
    button->setImageForState(CAControlStateSelected, selected);
    button->setTitleForState(CAControlStateSelected, "已选");
    const Step withSelected[] = {
        {CAControlStateSelected, selected, "已选", kWhite},
        {CAControlStateHighlighted, selected, "已选", kGrey},
        {CAControlStateDisabled, normal, "普通", kWhite},
        {CAControlStateNormal, normal, "普通", kWhite},
    };
    for (const Step& s : withSelected)
    {
        SCOPED_TRACE(s.state);
        button->setControlState(s.state);
        EXPECT_EQ(button->getImageView()->getImage(), s.image);
        EXPECT_EQ(button->getTitleLabel()->getText(), s.title);
        EXPECT_EQ(button->getImageView()->getColor(), s.tint);
    }
    // Setting states directly, the last being Normal, leaves the selected flag off.
    EXPECT_FALSE(button->isSelected());
}

TEST_F(ButtonTest, BackgroundViewsSizeTheButtonAndFollowTheState)
{
    // Made without a frame, the button starts at zero bounds.
    CAButton* button = CAButton::create(CAButtonTypeCustom);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getBounds(), DRectZero);
    CAView* normal = CAView::createWithFrameAndColor(DRect(0, 0, 200, 80), kRed);
    CAView* highlighted = CAView::createWithFrameAndColor(DRect(0, 0, 30, 30), kBlue);
    button->setBackgroundViewForState(CAControlStateNormal, normal);
    // The first Normal background sizes an empty button to its own 200 x 80.
    EXPECT_EQ(button->getBounds().size, DExtent(200, 80));
    button->setBackgroundViewForState(CAControlStateHighlighted, highlighted);
    // A later background is framed to the button, not kept at its own 30 x 30.
    EXPECT_EQ(highlighted->getFrame(), DRect(0, 0, 200, 80));
    button->setFrameOrigin(kFrame.origin);
    log->listenTo(button);
    app.window()->addSubview(button);
    EXPECT_EQ(normal->getSuperview(), button);
    // Only the background of the current state is attached, at z-order -1 so it sits behind the
    // image and title.
    EXPECT_EQ(normal->getZOrder(), -1);
    EXPECT_EQ(highlighted->getSuperview(), nullptr);

    // The look on screen while a finger is down, and after.
    CACapturedFrame frame;
    app.touchDown(1, kCentre);
    app.tick();
    EXPECT_EQ(button->getControlState(), CAControlStateHighlighted);
    EXPECT_EQ(highlighted->getSuperview(), button);
    EXPECT_EQ(normal->getSuperview(), nullptr);
    ASSERT_TRUE(app.capture(frame));
    // The blue highlighted background is what is drawn under the finger.
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(kCentre.x), app.toPixelY(kCentre.y), kBlue));
    app.touchUp(1, kCentre);
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(kCentre.x), app.toPixelY(kCentre.y), kRed));

    // A state without a background shows the Normal one; resizing frames
    // every background.
    button->setControlState(CAControlStateDisabled);
    EXPECT_EQ(normal->getSuperview(), button);
    // Every stored background is framed to the new size, even one that is not attached.
    button->setFrame(DRect(0, 0, 120, 40));
    EXPECT_EQ(normal->getFrame(), DRect(0, 0, 120, 40));
    EXPECT_EQ(highlighted->getFrame(), DRect(0, 0, 120, 40));

    // Replacing a background lets the old one go.
    CAView* other = CAView::createWithFrame(DRect(0, 0, 5, 5));
    // The extra retain keeps the old background alive so its count can be read after the button
    // lets it go.
    normal->retain();
    button->setBackgroundViewForState(CAControlStateNormal, other);
    EXPECT_EQ(normal->getSuperview(), nullptr);
    // Only the test's reference remains beyond the pool's.
    EXPECT_EQ(normal->retainCount(), 1u + normal->getAutoreleaseCount());
    EXPECT_EQ(other->getSuperview(), button);
    normal->release();
}

TEST_F(ButtonTest, BuiltInTypesDrawTheFrameworkImages)
{
    struct Case {
        CAButtonType type;
        // Indexed by the state's value 0..3, as the cast below assumes: normal, highlighted,
        // disabled, selected.
        const char* images[4];
    };
    const Case cases[] = {
        {CAButtonTypeSquareRect,
         {"source_material/btn_square_normal.png", "source_material/btn_square_highlighted.png",
          "source_material/btn_square_disabled.png", "source_material/btn_square_selected.png"}},
        {CAButtonTypeRoundedRect,
         {"source_material/btn_rounded_normal.png", "source_material/btn_rounded_highlighted.png",
          "source_material/btn_rounded_disabled.png", "source_material/btn_rounded_selected.png"}},
    };
    const CAColorRGBA8 kBlack = {0, 0, 0, 255};
    // A black backdrop over the whole 640 x 1136 window, so an undrawn centre pixel reads black.
    app.window()->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 640, 1136), kBlack));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CAButton* button = CAButton::createWithFrame(kFrame, c.type);
        ASSERT_NE(button, nullptr);
        for (int s = 0; s < 4; ++s)
        {
            CAScale9ImageView* bg = dynamic_cast<CAScale9ImageView*>(
                button->getBackgroundViewForState(static_cast<CAControlState>(s)));
            ASSERT_NE(bg, nullptr);
            ASSERT_NE(CAImage::create(c.images[s]), nullptr) << c.images[s];
            // The comparison is by pointer, so it passes only if both calls give the same image
            // object.
            EXPECT_EQ(bg->getImage(), CAImage::create(c.images[s]));
            EXPECT_EQ(bg->getFrame(), DRect(0, 0, 200, 80));
        }
        // The built-in types draw the Normal title in this blue and every other state in white.
        EXPECT_EQ(button->getTitleColorForState(CAControlStateNormal), (CAColorRGBA8{46, 192, 255, 255}));
        EXPECT_EQ(button->getTitleColorForState(CAControlStateHighlighted), kWhite);
        EXPECT_EQ(button->getTitleColorForState(CAControlStateDisabled), kWhite);
        EXPECT_EQ(button->getTitleColorForState(CAControlStateSelected), kWhite);

        // Drawn over the black backdrop, with another face while pressed.
        app.window()->addSubview(button);
        app.tick();
        CACapturedFrame frame;
        ASSERT_TRUE(app.capture(frame));
        // The pixel under the button's centre in the Normal look.
        const CAColorRGBA8 normal = frame.pixelAt(app.toPixelX(kCentre.x), app.toPixelY(kCentre.y));
        EXPECT_NE(normal, kBlack);
        app.touchDown(1, kCentre);
        app.tick();
        ASSERT_TRUE(app.capture(frame));
        const CAColorRGBA8 pressed = frame.pixelAt(app.toPixelX(kCentre.x), app.toPixelY(kCentre.y));
        EXPECT_NE(pressed, kBlack);
        // Pressing shows a different face from the Normal one.
        EXPECT_NE(pressed, normal);
        app.touchUp(1, kCentre);
        app.tick();
        button->removeFromSuperview();
    }
    CAButton* custom = CAButton::create(CAButtonTypeCustom);
    // A Custom button has no stored background and a black Normal title.
    EXPECT_EQ(custom->getBackgroundViewForState(CAControlStateNormal), nullptr);
    EXPECT_EQ(custom->getTitleColorForState(CAControlStateNormal), (CAColorRGBA8{0, 0, 0, 255}));
}

// ---------------------------------------------------------------------------
// Events

struct EventCase {
    const char* name;
    std::function<void(HeadlessApp&)> touches;
    const char* expected;
};

// Window points map into the button by subtracting (220,528): (350,568) reads (130,40) and
// (320,728) reads (100,200), below the 80-point bottom.
TEST_F(ButtonTest, TouchesBecomeControlEvents)
{
    const EventCase cases[] = {
        {"tap",
         [](HeadlessApp& a) { TestKit::tapAt(a, kCentre); },
         "TouchDown(100,40),TouchUpInside(100,40)"},
        {"move inside",
         [](HeadlessApp& a) { TestKit::drag(a, {kCentre, DPoint(350, 568)}, 1); },
         "TouchDown(100,40),TouchMoved(130,40),TouchUpInside(130,40)"},
        {"leave and let go outside",
         [](HeadlessApp& a) { TestKit::drag(a, {kCentre, DPoint(320, 728)}, 1); },
         "TouchDown(100,40),TouchMovedOutside(100,200),TouchUpOutside(100,200)"},
        {"leave and come back",
         [](HeadlessApp& a) { TestKit::drag(a, {kCentre, DPoint(320, 728), kCentre}, 2); },
         "TouchDown(100,40),TouchMovedOutside(100,200),TouchMoved(100,40),TouchUpInside(100,40)"},
        {"let go just outside without a delivered move",
         [](HeadlessApp& a) {
             // (415,568) reads (195,40), just inside the 200-point width; the end at (425,568)
             // reads (205,40), just outside, and no move comes between them.
             a.touchDown(1, DPoint(415, 568));
             a.tick();
             a.touchUp(1, DPoint(425, 568));
             a.tick();
         },
         "TouchDown(195,40),TouchUpOutside(205,40)"},
    };
    // One button serves every case, so each case must leave it Normal and not tracking.
    CAButton* button = addButton();
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        log->rec.clear();
        c.touches(app);
        EXPECT_EQ(log->joined(), c.expected);
        EXPECT_EQ(button->getControlState(), CAControlStateNormal);
        EXPECT_FALSE(button->isTracking());
    }
    EXPECT_TRUE(button->isTouchDownAccepted());
}

TEST_F(ButtonTest, AHeldTouchLongPressesOnceAfterHalfASecond)
{
    CAButton* button = addButton();
    app.touchDown(1, kCentre);
    // Time on the virtual clock, in microseconds.
    const std::int64_t down = app.nowMicros();
    // At most 60 ticks of waiting for the first long press.
    ASSERT_TRUE(app.runUntil([&] { return log->rec.count("TouchLongPress(0,0)") == 1; }, 60));
    const std::int64_t held = app.nowMicros() - down;
    // It fires at half a second at the earliest and within two frames of 16667 µs after that.
    EXPECT_GE(held, 500000);
    EXPECT_LT(held, 500000 + 2 * 16667);
    EXPECT_EQ(button->getControlState(), CAControlStateHighlighted);
    // Two more seconds of holding add no second long press, as the joined log shows.
    app.tick(120);
    app.touchUp(1, kCentre);
    app.tick();
    EXPECT_EQ(log->joined(), "TouchDown(100,40),TouchLongPress(0,0),TouchUpInside(100,40)");

    // A delivered move, or an end, before the half second disarms it.
    log->rec.clear();
    app.touchDown(1, kCentre);
    // The move comes after 10 ticks, well before half a second.
    app.tick(10);
    app.touchMove(1, DPoint(350, 568));
    app.tick(60);
    app.touchUp(1, DPoint(350, 568));
    TestKit::tapAt(app, kCentre, 25);
    app.tick(60);
    EXPECT_EQ(log->rec.count("TouchLongPress(0,0)"), 0);
}

TEST_F(ButtonTest, AScrollingViewTakingTheDragCancelsTheTouch)
{
    SlidingView* list = SlidingView::create(DRect(0, 0, 640, 1000), false);
    app.window()->addSubview(list);
    CAButton* button = CAButton::createWithFrame(kFrame, CAButtonTypeCustom);
    log->listenTo(button);
    list->addSubview(button);

    // The button sits inside a list that can scroll, so the list may take the drag.
    app.touchDown(1, kCentre);
    app.tick(5); // the began delivery waits 0.05 s under a scrolling view
    EXPECT_EQ(button->getControlState(), CAControlStateHighlighted);
    // A 50-point move down is taken by the list, so the button gets a cancel at (100,90) and
    // returns to Normal.
    app.touchMove(1, DPoint(320, 618));
    app.tick();
    EXPECT_EQ(log->joined(), "TouchDown(100,40),TouchCancelled(100,90)");
    EXPECT_EQ(button->getControlState(), CAControlStateNormal);
    // The list has begun its own drag once.
    EXPECT_EQ(list->began, 1);
    app.tick(60);
    // After the cancel, the end reaches the button no more.
    app.touchUp(1, DPoint(320, 618));
    app.tick();
    EXPECT_EQ(log->joined(), "TouchDown(100,40),TouchCancelled(100,90)");
}

TEST_F(ButtonTest, ADragThatNeverBeganOnTheButtonDoesNotPressIt)
{
    // Sideways on a list that scrolls vertically only: the list does not
    // take the drag, and the view deepest under the finger gets its moves
    // and its end although the began delivery was dropped. A button without
    // a look of its own (an invisible tap area over other views) is that
    // view.
    SlidingView* list = SlidingView::create(DRect(0, 0, 640, 1000), false);
    app.window()->addSubview(list);
    CAButton* button = CAButton::createWithFrame(kFrame, CAButtonTypeCustom);
    log->listenTo(button);
    list->addSubview(button);
    // A plain tap still reaches the button inside the list.
    TestKit::tapAt(app, kCentre);
    ASSERT_EQ(log->joined(), "TouchDown(100,40),TouchUpInside(100,40)");
    log->rec.clear();

    // The move comes before any tick, while the began delivery is still held back.
    app.touchDown(2, kCentre);
    app.touchMove(2, DPoint(380, 568));
    app.tick();
    app.touchMove(2, kCentre);
    app.tick();
    app.touchUp(2, kCentre);
    app.tick(40);
    // With no TouchDown, the later moves and the end press nothing and log nothing.
    EXPECT_EQ(log->joined(), "");
    EXPECT_EQ(button->getControlState(), CAControlStateNormal);
}

TEST_F(ButtonTest, ToggleFlipsOnlyOnATapEndingInside)
{
    CAButton* button = addButton();
    button->setToggleEnabled(true);

    // A tap ending inside turns selection on and shows Selected.
    TestKit::tapAt(app, kCentre);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->getControlState(), CAControlStateSelected);

    // Held down, a selected button shows Highlighted and stays selected.
    app.touchDown(1, kCentre);
    app.tick();
    EXPECT_EQ(button->getControlState(), CAControlStateHighlighted);
    EXPECT_TRUE(button->isSelected());
    // Leaving returns it to Selected; letting go outside changes nothing.
    app.touchMove(1, DPoint(320, 728));
    app.tick();
    EXPECT_EQ(button->getControlState(), CAControlStateSelected);
    app.touchUp(1, DPoint(320, 728));
    app.tick();
    EXPECT_TRUE(button->isSelected());

    // An end just outside, without a delivered move, leaves it selected too.
    app.touchDown(1, DPoint(415, 568));
    app.touchUp(1, DPoint(425, 568));
    app.tick();
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->getControlState(), CAControlStateSelected);

    TestKit::tapAt(app, kCentre);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(button->getControlState(), CAControlStateNormal);
    // Two taps ended inside; the outside ends were at (100,200) and (205,40).
    EXPECT_EQ(log->rec.count("TouchUpInside(100,40)"), 2);
    EXPECT_EQ(log->rec.count("TouchUpOutside(100,200)"), 1);
    EXPECT_EQ(log->rec.count("TouchUpOutside(205,40)"), 1);
}

TEST_F(ButtonTest, ALockedButtonShowsNormalAndNeverToggles)
{
    CAButton* button = addButton();
    CAView* normal = CAView::createWithColor(kRed);
    CAView* highlighted = CAView::createWithColor(kBlue);
    button->setBackgroundViewForState(CAControlStateNormal, normal);
    button->setBackgroundViewForState(CAControlStateHighlighted, highlighted);
    button->setToggleEnabled(true);
    // Locked, the button keeps showing Normal, and toggling is off even though it is enabled.
    button->setStateLocked(true);

    app.touchDown(1, kCentre);
    app.tick();
    EXPECT_EQ(button->getControlState(), CAControlStateNormal);
    EXPECT_EQ(normal->getSuperview(), button);
    EXPECT_EQ(highlighted->getSuperview(), nullptr);
    app.touchUp(1, kCentre);
    app.tick();
    EXPECT_FALSE(button->isSelected());
    // Events are still sent while locked.
    EXPECT_EQ(log->joined(), "TouchDown(100,40),TouchUpInside(100,40)");

    // Unlocked, the next state change shows the stored looks again.
    button->setStateLocked(false);
    // The first state change after unlocking attaches the stored Highlighted look.
    button->setControlState(CAControlStateHighlighted);
    EXPECT_EQ(highlighted->getSuperview(), button);
}

TEST_F(ButtonTest, DisabledAndHighlightedButtonsRefuseNewTouches)
{
    CAButton* button = addButton();
    // A Disabled button takes no touch: no event, not even a long press in the 40 ticks.
    button->setControlState(CAControlStateDisabled);
    TestKit::tapAt(app, kCentre);
    app.tick(40);
    EXPECT_EQ(log->joined(), "");
    EXPECT_EQ(button->getControlState(), CAControlStateDisabled);

    // A second finger on a button that is held down is not taken.
    button->setControlState(CAControlStateNormal);
    app.touchDown(1, kCentre);
    // A second finger lands at (270,558), inside the button, while the first is still down.
    app.touchDown(2, DPoint(270, 558));
    app.touchUp(2, DPoint(270, 558));
    app.touchUp(1, kCentre);
    app.tick();
    // Only the first finger's touch makes events.
    EXPECT_EQ(log->joined(), "TouchDown(100,40),TouchUpInside(100,40)");
}

TEST_F(ButtonTest, TargetTableHoldsOneEntryPerEvent)
{
    CAButton* button = addButton();
    const CAControlEvents all[] = {
        CAControlEventTouchDown,      CAControlEventTouchMoved,        CAControlEventTouchMovedOutside,
        CAControlEventTouchUpInside,  CAControlEventTouchUpOutside,    CAControlEventValueChanged,
        CAControlEventTouchLongPress, CAControlEventTouchCancelled,
    };
    for (CAControlEvents e : all)
    {
        // listenTo made log the target of every event in the list.
        EXPECT_EQ(button->getTarget(e), log) << e;
    }

    // A later target replaces the earlier one for its event only.
    ControlEventLog* other = new ControlEventLog();
    button->addTarget(other, control_selector(ControlEventLog::onTouchUpInside), CAControlEventTouchUpInside);
    TestKit::tapAt(app, kCentre);
    // log lost TouchUpInside to other but kept TouchDown.
    EXPECT_EQ(log->joined(), "TouchDown(100,40)");
    EXPECT_EQ(other->joined(), "TouchUpInside(100,40)");

    // removeTarget clears the entry whatever target and selector it is given.
    button->removeTarget(log, nullptr, CAControlEventTouchUpInside);
    EXPECT_EQ(button->getTarget(CAControlEventTouchUpInside), nullptr);
    EXPECT_EQ(button->getTarget(CAControlEventTouchDown), log);
    // Events outside the table are ignored.
    button->addTarget(other, control_selector(ControlEventLog::onTouchDown), static_cast<CAControlEvents>(9));
    button->removeTarget(other, nullptr, static_cast<CAControlEvents>(-1));

    // removeAllTargets clears all nine: no long press and no cancel either.
    button->removeAllTargets();
    for (CAControlEvents e : all)
    {
        EXPECT_EQ(button->getTarget(e), nullptr) << e;
    }
    log->rec.clear();
    app.touchDown(1, kCentre);
    app.tick(40);
    app.touchUp(1, kCentre);
    app.tick();
    EXPECT_EQ(log->joined(), "");
    // other was made with new and is released here by the test.
    other->release();
}

TEST_F(ButtonTest, AButtonLeavingTheTreeForgetsItsTouch)
{
    CAButton* button = addButton();
    // The extra retain keeps the button alive once it leaves the window.
    button->retain();
    // A second listener takes over every target entry, as a screen owning the button would.
    ControlEventLog* screen = new ControlEventLog();
    screen->listenTo(button);
    app.touchDown(1, kCentre);
    app.tick();
    ASSERT_EQ(screen->joined(), "TouchDown(100,40)");

    // The screen goes while the finger is still down; the dispatcher keeps
    // the button alive, but neither the long press nor the end reaches the
    // freed target.
    button->removeFromSuperview();
    // The target is freed while its button still holds the touch.
    screen->release();
    // 40 ticks pass the long-press time, yet nothing may reach the freed screen.
    app.tick(40);
    app.touchUp(1, kCentre);
    app.tick();
    // The end puts the button back to Normal.
    EXPECT_EQ(button->getControlState(), CAControlStateNormal);

    // Back in the tree it takes touches again.
    log->listenTo(button);
    app.window()->addSubview(button);
    TestKit::tapAt(app, kCentre);
    EXPECT_EQ(log->joined(), "TouchDown(100,40),TouchUpInside(100,40)");
    button->release();
}

} // namespace
