// The text-editing support views: the edit menu's panel, buttons and
// separators, closing it by a tap outside, the label's copy menu, the
// selection overlay's handles (grabbable 8 units out) and the cursor arrow
// (5 units out, gone by itself after 3 s), with a recording keyboard
// receiver standing in for the text input.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAIMEDelegate.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextArrowView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextSelectView.h"
#include "CAKit/widgets/CATextToolBarView.h"
#include "tests/CAKit/widgets/test_text_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Counts the menu actions it is asked for.
class ActionTarget : public CAObject
{
public:
    // Each action logs its own name into rec, so rec.joined() shows which entries ran, how often
    // and in what order.
    void first() { rec.log("first"); }
    void second() { rec.log("second"); }
    void third() { rec.log("third"); }
    Recorder rec;
};

// A keyboard receiver that logs what the support views dispatch.
class DragReceiver : public CAIMEDelegate
{
public:
    // Both answers are yes, so this receiver never refuses being attached to or detached from the
    // keyboard input dispatcher.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Only which handle moved is logged; the point is dropped, so the tests can check counts of
    // "start" and "end" but not positions.
    void moveSelectionHandle(bool start, const DPoint&) override { rec.log(start ? "start" : "end"); }
    // The last point is kept so a test can check where a drag ended; the arrow test expects its y
    // near 680.
    void moveCursorToPoint(const DPoint& point) override
    {
        rec.log("cursor");
        last = point;
    }
    void copyToClipboard() override { rec.log("copy"); }
    Recorder rec;
    DPoint last;
};

class TextMenuTest : public ::testing::Test
{
protected:
    // The clipboard is emptied before each test so copy checks see only text that test put there.
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        // Created with new and freed by release() in TearDown, after the app has finished.
        target = new ActionTarget();
        setClipboardText("");
    }
    // Animations are dropped before the app finishes, and the clipboard is emptied again so no
    // test leaves text for the next.
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
        target->release();
        setClipboardText("");
    }

    // Builds a menu from the first entries rows of the title and action tables, shows it for owner
    // (null by default), and ticks once so it is laid out before the caller looks at it. entries
    // must lie between 0 and 3, the tables' size.
    CATextToolBarView* showMenu(int entries, CAView* owner = nullptr)
    {
        static const char* const titles[] = {"甲", "乙", "丙"};
        // Paired with titles by index, so button i runs action i and its tag is expected to be i.
        const SEL_CallFunc actions[] = {callfunc_selector(ActionTarget::first),
                                        callfunc_selector(ActionTarget::second),
                                        callfunc_selector(ActionTarget::third)};
        CATextToolBarView* menu = CATextToolBarView::create();
        for (int i = 0; i < entries; ++i)
        {
            menu->addButton(titles[i], target, actions[i]);
        }
        menu->show(owner);
        app.tick();
        return menu;
    }

    HeadlessApp app;
    ActionTarget* target = nullptr;
};

// ---------------------------------------------------------------------------
// Edit menu

TEST_F(TextMenuTest, PanelHoldsOneButtonPerEntryWithSeparatorsBetween)
{
    // Two thirds of the 640-unit window: about 426.67 units.
    const float panelWidth = 640.0f * 2.0f / 3.0f;
    // One entry checks the case with no separator; three checks two separators between buttons.
    for (int entries : {1, 3})
    {
        SCOPED_TRACE(entries);
        CATextToolBarView* menu = showMenu(entries);
        ASSERT_TRUE(CATextToolBarView::isShowing());
        EXPECT_EQ(menu->getTextTag(), "CATextToolBarView");
        EXPECT_TRUE(menu->isFirstResponder());
        // The dimmed screen covers the window.
        EXPECT_EQ(menu->getFrame(), DRect(0, 0, 640, 1136));
        EXPECT_EQ(menu->getColor(), (CAColorRGBA8{135, 135, 135, 190}));

        CAClippingView* panel = menu->getPanel();
        ASSERT_NE(panel, nullptr);
        // Worked numbers: x = (640 - 426.67) / 2 = 106.67, and y = 568 - 88 - 44 = 436, so the
        // panel spans 436 to 524 vertically.
        EXPECT_NEAR(panel->getFrame().origin.x, (640.0f - panelWidth) / 2.0f, 0.01f);
        EXPECT_NEAR(panel->getFrame().origin.y, 1136.0f / 2.0f - 88.0f - 44.0f, 0.01f);
        EXPECT_NEAR(panel->getFrame().size.width, panelWidth, 0.01f);
        EXPECT_FLOAT_EQ(panel->getFrame().size.height, 88.0f);
        EXPECT_NE(panel->getStencil(), nullptr);

        // Buttons are found anywhere under the panel, but separators only among its direct
        // subviews: any non-button exactly 1 unit wide.
        std::vector<CAButton*> buttons = findAllViewsByClass<CAButton>(panel);
        ASSERT_EQ(static_cast<int>(buttons.size()), entries);
        std::vector<float> separators;
        for (CAView* view : panel->getSubviews())
        {
            if (dynamic_cast<CAButton*>(view) == nullptr && view->getFrame().size.width == 1.0f)
            {
                separators.push_back(view->getFrame().origin.x);
                EXPECT_EQ(view->getColor(), (CAColorRGBA8{206, 206, 211, 255}));
            }
        }
        ASSERT_EQ(static_cast<int>(separators.size()), entries - 1);
        for (int i = 0; i < entries; ++i)
        {
            EXPECT_EQ(buttons[i]->getTag(), i);
            // With three entries each button is 142.22 wide, placed at 0, 142.22 and 284.44.
            EXPECT_NEAR(buttons[i]->getFrame().origin.x, panelWidth * i / entries, 0.01f);
            EXPECT_NEAR(buttons[i]->getFrame().size.width, panelWidth / entries, 0.01f);
            if (i > 0)
            {
                // Separators sit at the whole-unit part of each boundary, so for three entries at
                // 142 and 284 rather than the buttons' fractional edges.
                EXPECT_FLOAT_EQ(separators[i - 1], static_cast<float>(static_cast<int>(panelWidth / entries * i)));
            }
        }
        // The buttons' titles are the entries'.
        EXPECT_NE(findViewByLabelText(panel, "甲"), nullptr);

        // Drawn: a white panel with rounded corners on the dimmed screen.
        app.window()->setColor(CAColorRGBA8{255, 255, 255, 255});
        // A redraw is requested and two ticks run so the captured frame shows the menu over the
        // now white window.
        app.app()->requestRedraw();
        app.tick(2);
        CACapturedFrame frame;
        ASSERT_TRUE(app.capture(frame));
        const DRect p = panel->getFrame();
        // The colour captured where the dimmed screen lies over the white window, not the menu's
        // own colour set above.
        const CAColorRGBA8 dimmed = {166, 166, 166, 207};
        EXPECT_TRUE(colorNear(frame, app.toPixelX(320), app.toPixelY(1000), dimmed, 6));
        EXPECT_TRUE(colorNear(frame, app.toPixelX(p.origin.x + 30), app.toPixelY(p.origin.y + 10),
                              CAColorRGBA8{255, 255, 255, 255}, 6));
        // One unit in from the panel's top-left corner lies outside the rounded stencil, so the
        // dimmed screen shows through there.
        EXPECT_TRUE(colorNear(frame, app.toPixelX(p.origin.x + 1), app.toPixelY(p.origin.y + 1), dimmed, 6, 0));
        // The menu is hidden statically, and a tick lets it leave before the next round of the
        // loop.
        CATextToolBarView::hide();
        EXPECT_FALSE(CATextToolBarView::isShowing());
        app.tick();
    }
}

TEST_F(TextMenuTest, AButtonRunsItsEntryOnceAndATapOutsideRunsNone)
{
    showMenu(3);
    // Tapping the middle entry runs only ActionTarget::second and closes the menu.
    tap(app, menuButton("乙"));
    EXPECT_EQ(target->rec.joined(), "second");
    EXPECT_FALSE(CATextToolBarView::isShowing());

    showMenu(3);
    // (320, 1000) lies on the dimmed screen below the panel, which ends at 524.
    tapAt(app, DPoint(320, 1000));
    EXPECT_FALSE(CATextToolBarView::isShowing());
    // A tap on the panel between the buttons' actions does nothing either.
    EXPECT_EQ(target->rec.joined(), "second");
}

TEST_F(TextMenuTest, TheOwnerGetsFirstResponderBackWhenTheMenuGoes)
{
    CATextField* field = CATextField::createWithFrame(DRect(120, 800, 400, 60));
    app.window()->addSubview(field);
    app.tick();
    showMenu(1, field);
    // While the menu shows it holds first responder, taking it from its owner.
    EXPECT_FALSE(field->isFirstResponder());
    tapAt(app, DPoint(320, 1000));
    // Two ticks let the menu go away and hand first responder back before the checks.
    app.tick(2);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), field);
    field->removeFromSuperview();
}

TEST_F(TextMenuTest, ALabelWithCopyEnabledOffersCopyAndTheMenuOutlivesTheLabel)
{
    CALabel* label = CALabel::createWithFrame(DRect(120, 700, 400, 60));
    label->setText("订单号 12345");
    app.window()->addSubview(label);
    app.tick();
    // Copy is off by default: nothing.
    longPressAt(app, DPoint(320, 730));
    EXPECT_FALSE(CATextToolBarView::isShowing());

    label->setEnableCopy(true);
    longPressAt(app, DPoint(320, 730));
    ASSERT_EQ(menuTitles(), (std::vector<std::string>{"复制"}));
    tap(app, menuButton("复制"));
    EXPECT_EQ(getClipboardText(), "订单号 12345");

    // The label leaves (and would be freed) while its menu shows: copying
    // still works on the text it had.
    setClipboardText("");
    longPressAt(app, DPoint(320, 730));
    ASSERT_TRUE(CATextToolBarView::isShowing());
    label->removeFromSuperview();
    // Two ticks let the label's removal take effect while its menu still shows.
    app.tick(2);
    tap(app, menuButton("复制"));
    EXPECT_EQ(getClipboardText(), "订单号 12345");
    EXPECT_FALSE(CATextToolBarView::isShowing());
}

// ---------------------------------------------------------------------------
// Selection overlay

struct GrabCase {
    const char* name;
    // Measured from x = 160, the start handle's left edge, with the grab made 30 units below its
    // top.
    float dx;  // from the handle's left edge (negative: outside)
    bool grabbed;
};

TEST_F(TextMenuTest, HandlesCanBeGrabbedUpToEightUnitsOutside)
{
    // On the handle, 7 units out (within the 8-unit reach) and 9 units out (beyond it).
    const GrabCase cases[] = {
        {"on the handle", 20, true},
        {"7 units out", -7, true},
        {"9 units out", -9, false},
    };
    DragReceiver receiver;
    ASSERT_TRUE(CAIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(&receiver));
    for (const GrabCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        receiver.rec.clear();
        CATextSelectView* overlay = CATextSelectView::create();
        // For the selection rectangle (200, 500, 100, 30), both 40 by 64 handles hang below its
        // bottom at 530: the start handle ends at the rectangle's left edge, the end handle starts
        // at its right edge.
        overlay->show(DRect(200, 500, 100, 30), nullptr, true, true);
        ASSERT_EQ(CATextSelectView::getShowing(), overlay);
        const DRect handle = overlay->getStartHandle()->getFrame();
        EXPECT_EQ(handle, DRect(160, 530, 40, 64));
        EXPECT_EQ(overlay->getEndHandle()->getFrame(), DRect(300, 530, 40, 64));
        const DPoint grab(handle.origin.x + c.dx, handle.origin.y + 30);
        // The grab point is dragged 60 units left in 6 steps, so only the start handle may report
        // moving.
        drag(app, {grab, DPoint(grab.x - 60, grab.y)}, 6);
        EXPECT_EQ(receiver.rec.count("start") > 0, c.grabbed);
        EXPECT_EQ(receiver.rec.count("end"), 0);
        // A touch that grabs nothing closes the overlay.
        EXPECT_EQ(CATextSelectView::getShowing() == nullptr, !c.grabbed);
        CATextSelectView::hide();
        app.tick();
    }
    // Detached at the end so the stack-held receiver is not left with the dispatcher.
    CAIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(&receiver);
}

TEST_F(TextMenuTest, ATapOnTheHighlightOffersCutCopyPasteForTheAttachedInput)
{
    DragReceiver receiver;
    ASSERT_TRUE(CAIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(&receiver));
    CATextSelectView* overlay = CATextSelectView::create();
    // With the last two arguments false the handles stay hidden, as the next line checks.
    overlay->show(DRect(200, 700, 100, 30), nullptr, false, false);
    EXPECT_FALSE(overlay->getStartHandle()->isVisible());
    // (250, 715) is the centre of the highlighted rectangle.
    tapAt(app, DPoint(250, 715));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"剪切", "复制", "粘贴"}));
    tap(app, menuButton("复制"));
    EXPECT_EQ(receiver.rec.joined(), "copy");
    // Choosing copy also closes the overlay.
    EXPECT_EQ(CATextSelectView::getShowing(), nullptr);
    CAIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(&receiver);
}

// ---------------------------------------------------------------------------
// Cursor arrow

TEST_F(TextMenuTest, ArrowDragsTheCursorAndGoesByItselfAfterThreeSeconds)
{
    DragReceiver receiver;
    ASSERT_TRUE(CAIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(&receiver));
    CAView* container = CAView::createWithFrame(DRect(0, 0, 640, 1136));
    app.window()->addSubview(container);
    CATextArrowView* arrow = CATextArrowView::create();
    container->addSubview(arrow);
    arrow->show(DPoint(320, 600));
    app.tick();
    ASSERT_TRUE(arrow->isVisible());
    ASSERT_TRUE(arrow->getArrow()->isVisible());
    // The 30 by 62 image is centred on the shown point (320, 600): x 305 to 335, y 569 to 631.
    EXPECT_EQ(arrow->getArrow()->getFrame(), DRect(305, 569, 30, 62));
    EXPECT_FLOAT_EQ(arrow->getArrow()->getAlpha(), 0.5f);

    // Grabbed 4 units right of its image, dragged: the cursor follows.
    drag(app, {DPoint(339, 600), DPoint(339, 680)}, 8);
    EXPECT_GT(receiver.rec.count("cursor"), 0);
    EXPECT_NEAR(receiver.last.y, 680, 1.0f);

    // Shown again; still there just before 3 s, gone just after.
    arrow->show(DPoint(320, 600));
    // Taking 180 ticks as 3 s, 176 ticks falls just short and the further 8 go just past.
    app.tick(176);
    EXPECT_TRUE(arrow->getArrow()->isVisible());
    app.tick(8);
    EXPECT_FALSE(arrow->getArrow()->isVisible());
    EXPECT_FALSE(arrow->isVisible());

    // A touch 7 units outside the image does not take it: the arrow hides.
    arrow->show(DPoint(320, 600));
    receiver.rec.clear();
    // A tick after showing again lets the arrow settle before the next touch.
    app.tick();
    // 342 is 7 units right of the image's edge at 335, beyond the 5-unit reach.
    drag(app, {DPoint(342, 600), DPoint(342, 680)}, 8);
    EXPECT_EQ(receiver.rec.count("cursor"), 0);
    EXPECT_FALSE(arrow->getArrow()->isVisible());
    CAIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(&receiver);
}

} // namespace
