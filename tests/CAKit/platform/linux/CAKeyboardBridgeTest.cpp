// The GL view's keyboard bridge on the headless host: keyboard frames in
// points converted to framework units and the height to pixels, the
// composition path (the same text twice passes once, commit, drop), the
// return key, and the GL view's keyboard calls, which headless report
// nothing of their own.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CAKeyboardBridge.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "tests/CAKit/platform/linux/KeyboardLog.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;
using TestKit::KeyboardLog;
using TestKit::rectText;

namespace {

// A phone screen of 375 x 667 points at the given scale.
TestKit::AppOptions phone(float scale)
{
    TestKit::AppOptions options;
    options.widthUnits = 750.0f;
    options.heightUnits = 1334.0f;
    options.scale = scale;
    options.startWindow = false;
    return options;
}

} // namespace

TEST(KeyboardBridge, NoticesCarryFramesInUnitsAndWillShowFirstTheHeightInPixels)
{
    // The keyboard of a 375 x 667 point portrait screen, 216 points high.
    const DRect below(0, 667, 375, 216);
    const DRect raised(0, 451, 375, 216);
    struct Case {
        float scale;
        const char* height;
    } cases[] = {
        // The same frames in units on both screens; the height is in pixels.
        {2.0f, "height:432"},
        {3.0f, "height:648"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        TestKit::HeadlessApp app;
        ASSERT_TRUE(app.start(phone(c.scale)));
        KeyboardLog log;
        CAKeyboardBridge& bridge = app.view()->getKeyboardBridge();

        app.keyboardNotice(CAKeyboardNotice::WillShow, below, raised, 0.25f);
        app.keyboardNotice(CAKeyboardNotice::DidShow, below, raised, 0.25f);
        EXPECT_TRUE(bridge.isKeyboardShown());
        // Just above the keyboard, in points, for the input method.
        EXPECT_EQ(bridge.getCaretRect(), DRect(0, 667 - 216 - CAKeyboardBridge::kCaretLift, 375, 0))
            << rectText(bridge.getCaretRect());
        app.keyboardNotice(CAKeyboardNotice::WillHide, raised, below, 0.3f);
        EXPECT_TRUE(bridge.isKeyboardShown());
        app.keyboardNotice(CAKeyboardNotice::DidHide, raised, below, 0.3f);
        EXPECT_FALSE(bridge.isKeyboardShown());
        EXPECT_EQ(bridge.getCaretRect(), DRect());

        EXPECT_EQ(log.rec.calls(), (std::vector<std::string>{
                                       c.height,
                                       "WillShow (0,-432,750,432)->(0,0,750,432) 0.25",
                                       "DidShow (0,-432,750,432)->(0,0,750,432) 0.25",
                                       "WillHide (0,0,750,432)->(0,-432,750,432) 0.3",
                                       "DidHide (0,0,750,432)->(0,-432,750,432) 0.3",
                                   }));
        DRect begin;
        DRect end;
        float duration = 0.0f;
        ASSERT_TRUE(bridge.getLastShowNotice(&begin, &end, &duration));
        EXPECT_EQ(end, raised);
        EXPECT_FLOAT_EQ(duration, 0.25f);
    }
}

TEST(KeyboardBridge, FramesAreReExpressedForTheInterfaceOrientation)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start(phone(2.0f))); // 375 x 667 points, two units a point
    const CAInterfaceOrientation saved = getInterfaceOrientation();
    struct Case {
        CAInterfaceOrientation orientation;
        DRect expected;
    } cases[] = {
        // (10, 20, 30, 40) in points, W 375, H 667.
        {CAInterfaceOrientation::Portrait, DRect(20, 1214, 60, 80)},          // (x, H - y - h, w, h)
        {CAInterfaceOrientation::PortraitUpsideDown, DRect(670, 40, 60, 80)}, // (W - x - w, y, w, h)
        {CAInterfaceOrientation::LandscapeRight, DRect(40, 20, 80, 60)},      // (y, x, h, w)
        {CAInterfaceOrientation::LandscapeLeft, DRect(40, 670, 80, 60)},      // (y, W - x - w, h, w)
    };
    for (const Case& c : cases)
    {
        setInterfaceOrientation(c.orientation);
        const DRect units = app.view()->getKeyboardBridge().convertFrame(DRect(10, 20, 30, 40));
        EXPECT_EQ(units, c.expected) << static_cast<int>(c.orientation) << " gave " << rectText(units);
    }
    setInterfaceOrientation(saved);
}

TEST(KeyboardBridge, CompositionPassesOnceCommitsOnUnmarkAndIsDroppedByInput)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start(phone(2.0f)));
    KeyboardLog log;
    CAKeyboardBridge& bridge = app.view()->getKeyboardBridge();

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> passed;
    } steps[] = {
        {"a composition grows", [&] { app.setMarkedText("n"); app.setMarkedText("ni"); }, {"marked:n", "marked:ni"}},
        {"the same text again", [&] { app.setMarkedText("ni"); }, {}},
        {"commit", [&] { app.unmarkText(); }, {"insert:ni"}},
        {"nothing left to commit", [&] { app.unmarkText(); }, {}},
        {"an empty composition passes once", [&] { app.setMarkedText(""); app.setMarkedText(""); }, {"marked:"}},
        {"typed text drops the composition",
         [&] { app.setMarkedText("hao"); app.typeText("好"); app.unmarkText(); },
         {"marked:hao", "insert:好"}},
        {"backspace drops it too, so it passes again",
         [&] { app.setMarkedText("x"); app.pressBackspace(); app.setMarkedText("x"); },
         {"marked:x", "delete", "marked:x"}},
        {"the return key", [&] { app.unmarkText(); app.pressReturn(); }, {"insert:x", "insert:\n"}},
        {"opening the keyboard drops it, also when open",
         [&] {
             app.setMarkedText("y");
             app.view()->setKeyboardOpen(true);
             app.setMarkedText("y");
             app.view()->setKeyboardOpen(true);
             app.unmarkText();
         },
         {"marked:y", "marked:y"}},
    };
    for (Step& s : steps)
    {
        log.rec.clear();
        s.act();
        EXPECT_EQ(log.rec.calls(), s.passed) << s.what;
    }
    EXPECT_FALSE(bridge.hasMarkedText());
    app.view()->setKeyboardOpen(false);
}

TEST(KeyboardBridge, HeadlessKeyboardCallsReportNothingAndClosedKeyboardsTakeNoKeys)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start(phone(2.0f)));
    KeyboardLog log;
    CCEGLView* view = app.view();

    // The window's events reach the bridge only while the keyboard is open.
    view->platformTextInput("a");
    view->platformTextEditing("ni");
    view->platformDeleteBackward();
    view->platformReturnKey();
    EXPECT_TRUE(log.rec.empty()) << log.rec.joined();

    view->setKeyboardTypeEmail();
    view->setReturnKeySearch();
    view->setKeyboardOpen(true);
    EXPECT_TRUE(view->isKeyboardOpen());
    EXPECT_EQ(view->getKeyboardType(), CCEGLView::kKeyboardTypeEmail);
    EXPECT_EQ(view->getReturnKeyType(), CCEGLView::kReturnKeySearch);
    view->platformTextEditing("ni");
    view->platformTextInput("你");
    view->platformReturnKey();
    view->platformDeleteBackward();
    view->setKeyboardOpen(false);
    view->platformTextInput("b");
    // No notices of its own headless: only the text that went in.
    EXPECT_EQ(log.rec.joined("|"), "marked:ni|insert:你|insert:\n|delete");

    view->setKeyboardTypeNumberPad();
    view->setReturnKeyDone();
    view->setKeyboardOpen(true);
    app.finish();
    // Closing the surface closes the keyboard and forgets its settings.
    EXPECT_FALSE(view->isKeyboardOpen());
    EXPECT_EQ(view->getKeyboardType(), CCEGLView::kKeyboardTypeDefault);
    EXPECT_EQ(view->getReturnKeyType(), CCEGLView::kReturnKeyDefault);
    EXPECT_EQ(view->getKeyboardDelegate(), &log);
}
