// The spinner on the virtual clock: its steps, the minimum showing time,
// styles and resizing, custom and back views, steps below one, entering the
// tree, and a hidden spinner that leaves the redraw counter alone.

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
#include "tests/CAKit/widgets/scroll_test_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

class ActivityIndicatorTest : public WindowTest
{
protected:
    // The style is set before keep(), so the fixture receives a spinner whose style view already
    // matches the requested style.
    CAActivityIndicatorView* spinnerAt(const DRect& frame, int style = CAActivityIndicatorView::GrayLarge)
    {
        CAActivityIndicatorView* spinner = CAActivityIndicatorView::createWithFrame(frame);
        spinner->setStyle(style);
        return keep(spinner);
    }
};

// Ticks until the spinner has hidden itself; -1 after limit ticks.
int ticksUntilHidden(HeadlessApp& app, CAActivityIndicatorView* spinner, int limit)
{
    // The visibility check comes before each tick, so 0 means it was already hidden and n means it
    // vanished after n ticks. The loop checks limit + 1 times and performs limit ticks before
    // giving up with -1.
    for (int ticks = 0; ticks <= limit; ++ticks)
    {
        if (!spinner->isVisible())
        {
            return ticks;
        }
        app.tick();
    }
    return -1;
}

} // namespace

TEST_F(ActivityIndicatorTest, ATwelveStepTurnTakesOneSecond)
{
    CAActivityIndicatorView* spinner = spinnerAt(DRect(100, 100, 100, 100));
    ASSERT_TRUE(spinner->isAnimating()); // entering the tree started it
    CAView* wheel = spinner->getActivityIndicatorView();
    ASSERT_NE(wheel, nullptr);
    std::set<float> angles;
    // Sixty ticks of the virtual clock make one second. Collecting distinct angles in a set
    // ignores how many frames each step lasts.
    for (int i = 0; i < 60; ++i)
    {
        app.tick();
        angles.insert(wheel->getRotation());
    }
    // Twelve steps of 360 / 12 = 30 degrees give 0, 30, ..., 330. The turn wraps back to 0, never
    // to 360, so exactly twelve values appear.
    EXPECT_EQ(angles.size(), 12u);
    EXPECT_EQ(*angles.begin(), 0.0f);
    EXPECT_EQ(*angles.rbegin(), 330.0f);
    for (float a : angles)
    {
        EXPECT_EQ(std::fmod(a, 30.0f), 0.0f);
    }
}

TEST_F(ActivityIndicatorTest, AStopWaitsForTheMinimumTime)
{
    struct StopCase {
        float minimum;
        int earliest;
        int latest;
    };
    // Bounds are in ticks at sixty per second: half a second is 30 ticks, and 29..33 allows for
    // the step and clock rounding.
    const StopCase cases[] = {
        {0.0f, 1, 3},    // hidden at the next step
        {0.5f, 29, 33},  // turns for about half a second
    };
    for (const StopCase& c : cases)
    {
        SCOPED_TRACE(c.minimum);
        CAActivityIndicatorView* spinner = spinnerAt(DRect(100, 100, 100, 100));
        spinner->setLoadingMinTime(c.minimum);
        spinner->startAnimating();
        spinner->stopAnimating();
        // Read right after the stop request, so a nonzero minimum time can be proven by the wheel
        // having moved since.
        const float before = spinner->getActivityIndicatorView()->getRotation();
        const int ticks = ticksUntilHidden(app, spinner, 120);
        EXPECT_GE(ticks, c.earliest);
        EXPECT_LE(ticks, c.latest);
        EXPECT_FALSE(spinner->isAnimating());
        // With no minimum the spinner may hide before another step, so the angle is only compared
        // when it must have kept turning.
        if (c.minimum > 0)
        {
            EXPECT_NE(spinner->getActivityIndicatorView()->getRotation(), before);
        }

        // A stopped spinner put in the tree again shows and turns.
        spinner->removeFromSuperview();
        // Re-entering the tree restarts the spinner and clears the pending stop, even though it
        // had finished stopping.
        app.window()->addSubview(spinner);
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_TRUE(spinner->isAnimating());
        EXPECT_FALSE(spinner->isStopRequested());
    }
}

TEST_F(ActivityIndicatorTest, StylesPickTheirSizeAndCentreInTheView)
{
    struct StyleCase {
        int style;
        DExtent size;
    };
    const StyleCase cases[] = {
        {CAActivityIndicatorView::WhiteLarge, DExtent(68, 68)},
        {CAActivityIndicatorView::GrayLarge, DExtent(68, 68)},
        {CAActivityIndicatorView::White, DExtent(40, 40)},
        {CAActivityIndicatorView::Gray, DExtent(40, 40)},
        {9, DExtent(200, 120)}, // unknown: no image, the view's own size
    };
    for (const StyleCase& c : cases)
    {
        SCOPED_TRACE(c.style);
        CAActivityIndicatorView* spinner = spinnerAt(DRect(0, 0, 200, 120), c.style);
        CAView* wheel = spinner->getActivityIndicatorView();
        ASSERT_NE(wheel, nullptr);
        // (100, 60) is the middle of the 200 x 120 frame, whatever the style's size.
        EXPECT_EQ(wheel->getCenterOrigin(), DPoint(100, 60));
        EXPECT_EQ(wheel->getContentSize(), c.size);
        EXPECT_EQ(wheel->getSuperview(), spinner);
        // Z-order 1 keeps the wheel above a back view, which sits at 0.
        EXPECT_EQ(wheel->getZOrder(), 1);
        EXPECT_EQ(spinner->getCycleSteps(), 12);
        if (c.style == 9)
        {
            EXPECT_EQ(wheel->getImage(), nullptr);
        }
    }
}

TEST_F(ActivityIndicatorTest, ResizingRemakesTheStyleViewAndKeepsCustomAndBackViews)
{
    // Made without a size it shows nothing.
    CAActivityIndicatorView* spinner = keep(CAActivityIndicatorView::create());
    // Without a frame no style view is built; the first setFrame makes one.
    EXPECT_EQ(spinner->getActivityIndicatorView(), nullptr);
    EXPECT_EQ(spinner->getStyle(), CAActivityIndicatorView::GrayLarge);

    spinner->setFrame(DRect(0, 0, 100, 100));
    CAView* first = spinner->getActivityIndicatorView();
    ASSERT_NE(first, nullptr);
    // Retained so it outlives its replacement and its detachment can still be checked.
    first->retain();
    CAView* back = CAView::createWithFrame(DRect(0, 0, 80, 80));
    spinner->setActivityBackView(back);
    EXPECT_EQ(back->getCenterOrigin(), DPoint(50, 50));
    EXPECT_EQ(back->getZOrder(), 0);

    // A new size makes a fresh style view for the new centre and detaches the old one, while the
    // back view is only re-centred.
    spinner->setFrame(DRect(0, 0, 300, 200));
    CAView* second = spinner->getActivityIndicatorView();
    second->retain();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getSuperview(), nullptr);
    EXPECT_EQ(second->getCenterOrigin(), DPoint(150, 100));
    EXPECT_EQ(second->getContentSize(), DExtent(68, 68));
    EXPECT_EQ(spinner->getActivityBackView(), back);
    EXPECT_EQ(back->getSuperview(), spinner);
    EXPECT_EQ(back->getCenterOrigin(), DPoint(150, 100));

    // A custom view: style 4, sixty steps, kept and centred on resize.
    CAView* custom = CAView::createWithFrame(DRect(0, 0, 30, 30));
    custom->retain();
    // Setting a custom view switches the style to Image and detaches both earlier style views.
    spinner->setActivityIndicatorView(custom);
    EXPECT_EQ(spinner->getStyle(), CAActivityIndicatorView::Image);
    EXPECT_EQ(spinner->getCycleSteps(), 60);
    EXPECT_EQ(first->getSuperview(), nullptr);
    EXPECT_EQ(second->getSuperview(), nullptr);
    spinner->setFrame(DRect(0, 0, 90, 60));
    EXPECT_EQ(spinner->getActivityIndicatorView(), custom);
    EXPECT_EQ(custom->getCenterOrigin(), DPoint(45, 30));
    // Six degrees a frame.
    spinner->startAnimating();
    app.tick(10);
    EXPECT_EQ(std::fmod(custom->getRotation(), 6.0f), 0.0f);
    // Ten ticks at 6 degrees each is 60. The range 48..66 (8 to 11 steps) allows the start to land
    // a step or two late or early.
    EXPECT_GE(custom->getRotation(), 48.0f);
    EXPECT_LE(custom->getRotation(), 66.0f);

    // Clearing the custom view detaches it. The retains taken above are released only after a few
    // more ticks.
    spinner->setActivityIndicatorView(nullptr);
    EXPECT_EQ(custom->getSuperview(), nullptr);
    app.tick(3);
    first->release();
    second->release();
    custom->release();
}

TEST_F(ActivityIndicatorTest, StepsBelowOneCountAsOne)
{
    // Zero, negative, fractional and NaN counts all clamp to one step. One step is a full
    // 360-degree turn, so the angle stays 0.
    const float steps[] = {0.0f, -3.0f, 0.5f, std::nanf(""), 1.0f};
    CAActivityIndicatorView* spinner = spinnerAt(DRect(100, 100, 100, 100));
    for (float n : steps)
    {
        SCOPED_TRACE(n);
        spinner->setCycleSteps(n);
        EXPECT_EQ(spinner->getCycleSteps(), 1);
        app.tick(5);
        EXPECT_EQ(spinner->getActivityIndicatorView()->getRotation(), 0.0f);
    }
    spinner->setCycleSteps(7.9f);
    // Fractions are truncated, not rounded: 7.9 gives 7.
    EXPECT_EQ(spinner->getCycleSteps(), 7);
}

TEST_F(ActivityIndicatorTest, AHiddenSpinnerTurnsNothingAndAsksForNoRedraw)
{
    CAView* parent = keep(CAView::createWithFrame(DRect(0, 0, 300, 300)));
    // Not kept by the fixture; the parent's subview list is what holds it.
    CAActivityIndicatorView* spinner = CAActivityIndicatorView::createWithFrame(DRect(100, 100, 100, 100));
    parent->addSubview(spinner);
    ASSERT_TRUE(spinner->isAnimating());
    CAView* wheel = spinner->getActivityIndicatorView();

    // Shown, it keeps the frames coming.
    app.tick(90);
    // A turning, visible spinner keeps asking for frames, so the counter is still above zero after
    // 90 ticks.
    EXPECT_GT(app.app()->getRedrawCounter(), 0);

    // Hidden itself, by an ancestor, or out of the tree: nothing turns and
    // the counter runs out.
    enum Hide { Itself, Ancestor, OutOfTree };
    for (Hide hide : {Itself, Ancestor, OutOfTree})
    {
        SCOPED_TRACE(static_cast<int>(hide));
        if (hide == Itself)
        {
            spinner->setVisible(false);
        }
        else if (hide == Ancestor)
        {
            parent->setVisible(false);
        }
        else
        {
            // Retained first, because removing it from the parent would otherwise drop its last
            // owner; the matching release follows re-adding it.
            spinner->retain();
            spinner->removeFromSuperview();
            // Started while out of the tree, so isAnimating stays true even though nothing turns.
            spinner->startAnimating();
        }
        const float angle = wheel->getRotation();
        app.tick(90);
        // Ninety ticks are enough for earlier redraw requests to run out when nothing new asks for
        // frames.
        EXPECT_EQ(app.app()->getRedrawCounter(), 0);
        EXPECT_EQ(wheel->getRotation(), angle);
        EXPECT_TRUE(spinner->isAnimating());

        // Its stop comes and goes without a frame too.
        spinner->stopAnimating();
        app.tick(3);
        EXPECT_FALSE(spinner->isAnimating());
        EXPECT_EQ(app.app()->getRedrawCounter(), 0);

        // Shown and started again, it turns.
        if (hide == Itself)
        {
            // A spinner hidden by setVisible(false) is started again while still hidden. Starting
            // it is enough for the wheel to turn again.
            spinner->startAnimating();
        }
        else if (hide == Ancestor)
        {
            parent->setVisible(true);
            spinner->startAnimating();
        }
        else
        {
            // Re-entering the tree starts it again, so no explicit startAnimating is needed here.
            parent->addSubview(spinner);
            spinner->release();
        }
        std::set<float> angles;
        for (int i = 0; i < 20; ++i)
        {
            app.tick();
            angles.insert(wheel->getRotation());
        }
        // Twenty ticks cover at least three 30-degree steps once turning resumes.
        EXPECT_GE(angles.size(), 3u);
        EXPECT_GT(app.app()->getRedrawCounter(), 0);
    }
}

TEST_F(ActivityIndicatorTest, TheSpinnerImageIsDrawnAndTurns)
{
    ASSERT_NE(CAImage::create("source_material/loading_black.png"), nullptr);
    CAActivityIndicatorView* spinner = spinnerAt(DRect(100, 100, 100, 100));
    // Four steps of 90 degrees each, a quarter second apart. The 15 ticks below make that quarter
    // second.
    spinner->setCycleSteps(4); // quarter turns, easy to compare
    app.tick(1);
    const CACapturedFrame a = frame();
    app.tick(15);
    const CACapturedFrame b = frame();
    const CAColorRGBA8 white{255, 255, 255, 255};
    // Something is drawn in the 68 x 68 square around (150, 150) ...
    int ink = 0;
    int differ = 0;
    // 116..183 is the 68 x 68 square centred on (150, 150): 150 ± 34.
    for (int y = 116; y < 184; ++y)
    {
        for (int x = 116; x < 184; ++x)
        {
            ink += a.pixelAt(x, y) != white ? 1 : 0;
            differ += a.pixelAt(x, y) != b.pixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 50);
    // ... and a quarter of a second later it has turned.
    EXPECT_GT(differ, 20);
    // The indicator itself draws nothing outside its spinning view.
    EXPECT_TRUE(colorInRect(a, 102, 102, 10, 10, white));
}
