// A text field in the SDL window under a real X server (skipped when none
// can be started): a click focuses it and opens the keyboard, SDL's text,
// composition and key events type into it, the return key closes it.

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CATextField.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitXvfb.h"

using namespace CAKit;
using CAKit::TestKit::afterUpdates;
using CAKit::TestKit::pushEditing;
using CAKit::TestKit::pushKey;
using CAKit::TestKit::pushMouse;
using CAKit::TestKit::pushText;

namespace {

class WindowApplication : public CCApplication
{
public:
    std::function<bool()> launch;
    bool applicationDidFinishLaunching() override { return launch(); }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace

class TextWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string reason;
        TestKit::keepXLibrariesLoaded();
        if (!xvfb.start(&reason))
        {
            ZJ_SKIP_MISSING_TOOL("window not tested: no X server could be started (" << reason << ")");
        }
    }
    TestKit::XvfbServer xvfb;
};

TEST_F(TextWindowTest, AClickedFieldTakesTypingAndTheInputMethodFromTheWindow)
{
    const CADeviceConfiguration savedDevice = getDeviceConfiguration();
    WindowApplication app;
    CAHostOptions options;
    options.headless = false;
    options.widthPoints = 160; // 320 x 240 units, a pixel two units
    options.heightPoints = 120;
    options.scale = 1.0f;
    options.title = "text field";
    options.maxTicks = 40;
    app.setHostOptions(options);

    CATextField* field = nullptr;
    std::string typed;
    std::string afterBackspace;
    bool openAfterClick = false;
    bool openAfterReturn = true;
    app.launch = [&] {
        CAApplication* application = CAApplication::getApplication();
        application->setEGLView(CCEGLView::sharedEGLView());
        CAWindow* window = CAWindow::create();
        field = CATextField::createWithFrame(DRect(20, 100, 280, 40));
        field->retain();
        window->addSubview(field);
        application->startWithRootWindow(window);
        // A click on the field's middle (160, 120) units: pixel (80, 60).
        afterUpdates(3, [] {
            pushMouse(SDL_MOUSEBUTTONDOWN, 80, 60);
            pushMouse(SDL_MOUSEBUTTONUP, 80, 60);
        });
        afterUpdates(6, [&] {
            openAfterClick = CCEGLView::sharedEGLView()->isKeyboardOpen();
            pushText("a");
            pushEditing("ni");
            pushEditing("nih");
            pushText("你好");
            pushKey(SDLK_BACKSPACE);
        });
        afterUpdates(8, [&] {
            typed = field->getText();
            pushKey(SDLK_BACKSPACE);
        });
        afterUpdates(10, [&] {
            afterBackspace = field->getText();
            pushKey(SDLK_RETURN);
        });
        afterUpdates(12, [&] { openAfterReturn = CCEGLView::sharedEGLView()->isKeyboardOpen(); });
        return true;
    };
    ASSERT_EQ(app.run(), 0);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(openAfterClick);
    // The composition showed and was replaced by the chosen characters; the
    // first backspace went with them (after the commit).
    EXPECT_EQ(typed, "a你");
    EXPECT_EQ(afterBackspace, "a");
    EXPECT_FALSE(openAfterReturn);
    EXPECT_EQ(field->getText(), "a");
    field->release();
    setDeviceConfiguration(savedDevice);
}
