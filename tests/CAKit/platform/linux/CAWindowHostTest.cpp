// The window host under a real X server: the test starts its own Xvfb (and
// skips when none can be started), then the host opens an SDL window with a
// GL ES 2.0 context, draws, takes mouse input as a touch, takes text, input
// method and key events while the keyboard is open, takes back the keyboard
// it held when it shows again after another client hid it, and ends when the
// tick limit is reached or the window is closed.

#include <SDL.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/basics/CCSet.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDelegate.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/drawing/CCEGLTouchDelegate.h"
#include "CAKit/platform/linux/CASDLWindowSurface.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "tests/CAKit/platform/linux/KeyboardLog.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitXClient.h"
#include "tests/support/TestKitXvfb.h"

using namespace CAKit;
using CAKit::TestKit::XClient;
using CAKit::TestKit::XvfbServer;
using CAKit::TestKit::afterUpdates;
using CAKit::TestKit::keepXLibrariesLoaded;
using CAKit::TestKit::pushEditing;
using CAKit::TestKit::pushKey;
using CAKit::TestKit::pushMouse;
using CAKit::TestKit::pushText;
using CAKit::TestKit::pushWindowEvent;

namespace {

class TestApplication : public CCApplication
{
public:
    std::function<bool()> launch;
    std::vector<std::string> hooks;
    bool applicationDidFinishLaunching() override { return launch(); }
    void applicationDidEnterBackground() override { hooks.push_back("background"); }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }
};

class TouchLog : public CCEGLTouchDelegate
{
public:
    void touchesBegan(CCSet* t, CAEvent*) override { add("began", t); }
    void touchesMoved(CCSet* t, CAEvent*) override { add("moved", t); }
    void touchesEnded(CCSet* t, CAEvent*) override { add("ended", t); }
    void touchesCancelled(CCSet* t, CAEvent*) override { add("cancelled", t); }
    std::vector<std::string> phases;
    std::vector<DPoint> points;
    std::vector<int> slots;

private:
    void add(const char* phase, CCSet* touches)
    {
        for (CAObject* o : *touches)
        {
            phases.push_back(phase);
            points.push_back(static_cast<CATouch*>(o)->getPoint());
            slots.push_back(static_cast<CATouch*>(o)->getID());
        }
    }
};

void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x; // fractions of the window
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

bool startRedWindow()
{
    CAApplication* application = CAApplication::getApplication();
    application->setEGLView(CCEGLView::sharedEGLView());
    CAWindow* window = CAWindow::create();
    window->setColor(CAColorRGBA8{0, 0, 64, 255});
    CAView* red = CAView::createWithColor(CAColorRGBA8{255, 0, 0, 255});
    red->setFrame(DRect(0, 0, 100, 100));
    window->addSubview(red);
    application->startWithRootWindow(window);
    return true;
}

CAHostOptions windowOptions()
{
    CAHostOptions options;
    options.headless = false;
    options.widthPoints = 160;
    options.heightPoints = 120;
    options.scale = 1.0f; // 160 x 120 pixels, 320 x 240 units
    options.title = "host test";
    return options;
}

} // namespace

class WindowHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string reason;
        keepXLibrariesLoaded();
        if (!xvfb.start(&reason))
        {
            ZJ_SKIP_MISSING_TOOL("window host not tested: no X server could be started (" << reason << ")");
        }
    }
    XvfbServer xvfb;
};

TEST_F(WindowHost, OpensDrawsTakesTheMouseAsATouchAndEndsAtTheTickLimit)
{
    const CADeviceConfiguration savedDevice = getDeviceConfiguration();
    const std::string path = TestKit::tempPath("window.png");
    TouchLog touches;
    std::string clipboard;
    TestApplication app;
    CAHostOptions options = windowOptions();
    options.maxTicks = 30;
    options.capturePath = path;
    app.setHostOptions(options);
    app.launch = [&] {
        startRedWindow();
        CCEGLView::sharedEGLView()->setTouchDelegate(&touches);
        afterUpdates(3, [] {
            pushMouse(SDL_MOUSEMOTION, 5, 5); // no button down: no touch
            pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
            pushMouse(SDL_MOUSEMOTION, 30, 20);
            pushMouse(SDL_MOUSEBUTTONUP, 30, 25);
            pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
            pushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
            pushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
            pushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
        });
        afterUpdates(4, [&] {
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            // The window backs the device clipboard with the desktop's.
            setClipboardText("复制 text");
            clipboard = getClipboardText();
        });
        return true;
    };
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    EXPECT_FALSE(CCEGLView::sharedEGLView()->isOpenGLReady());

    EXPECT_EQ(touches.phases,
              (std::vector<std::string>{"began", "moved", "ended", "began", "began", "ended", "ended"}));
    ASSERT_EQ(touches.points.size(), 7u);
    EXPECT_EQ(touches.points[0], DPoint(20, 40)); // a pixel is two units at scale 1
    EXPECT_EQ(touches.points[2], DPoint(60, 50));
    EXPECT_EQ(touches.points[3], DPoint(160, 60));
    EXPECT_EQ(touches.points[5], DPoint(160, 120));
    EXPECT_EQ(touches.slots, (std::vector<int>{0, 0, 0, 0, 1, 0, 1})); // the mouse's slot is free again
    EXPECT_EQ(clipboard, "复制 text");
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"background", "foreground"}));

    CACapturedFrame frame;
    ASSERT_TRUE(frame.readPNG(path));
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 120);
    EXPECT_TRUE(TestKit::colorInRect(frame, 0, 0, 50, 50, CAColorRGBA8{255, 0, 0, 255}));
    EXPECT_TRUE(TestKit::colorInRect(frame, 60, 60, 100, 60, CAColorRGBA8{0, 0, 64, 255}));
    setDeviceConfiguration(savedDevice);
}

// A press still held when the window is hidden (another client hides it, a
// window manager iconifies it) ends there, where it was: its release goes
// elsewhere and SDL keeps the button down, so the moves that follow, with no
// button held, would otherwise drag it on until the next release.
TEST_F(WindowHost, APressHeldWhenTheWindowIsHiddenEndsWhereItWas)
{
    const CADeviceConfiguration savedDevice = getDeviceConfiguration();
    TouchLog touches;
    TestApplication app;
    CAHostOptions options = windowOptions();
    options.maxTicks = 8;
    app.setHostOptions(options);
    app.launch = [&] {
        startRedWindow();
        CCEGLView::sharedEGLView()->setTouchDelegate(&touches);
        afterUpdates(3, [] {
            pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
            pushMouse(SDL_MOUSEMOTION, 30, 20);
            pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
            pushMouse(SDL_MOUSEMOTION, 50, 40);
            pushMouse(SDL_MOUSEBUTTONUP, 50, 40);
        });
        return true;
    };
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(touches.phases, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(touches.points, (std::vector<DPoint>{DPoint(20, 40), DPoint(60, 40), DPoint(60, 40)}));
    setDeviceConfiguration(savedDevice);
}

TEST_F(WindowHost, ClosingTheWindowEndsTheLoop)
{
    const CADeviceConfiguration savedDevice = getDeviceConfiguration();
    TestApplication app;
    app.setHostOptions(windowOptions()); // no tick limit
    int updates = 0;
    app.launch = [&] {
        startRedWindow();
        std::function<void()> count = [&] { ++updates; };
        for (int i = 1; i <= 5; ++i)
        {
            afterUpdates(i, count);
        }
        afterUpdates(5, [] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        return true;
    };
    // Without a tick limit only the close ends the run: a loop that missed
    // it would never return.
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    setDeviceConfiguration(savedDevice);
}

TEST_F(WindowHost, TheOpenKeyboardTakesTextCompositionsAndKeysUnlessTheInputMethodHoldsThem)
{
    const CADeviceConfiguration savedDevice = getDeviceConfiguration();
    TestApplication app;
    CAHostOptions options = windowOptions(); // 160 x 120 points, 320 x 240 units
    options.maxTicks = 20;
    options.keyboardHeight = 40;
    app.setHostOptions(options);
    std::unique_ptr<TestKit::KeyboardLog> log;
    bool activeWhileOpen = false;
    bool activeAfterClose = true;
    std::vector<std::string> beforeClose;
    app.launch = [&] {
        startRedWindow();
        log.reset(new TestKit::KeyboardLog());
        afterUpdates(2, [] {
            // The keyboard is closed: no text input, no keys.
            pushText("z");
            pushKey(SDLK_RETURN);
            pushKey(SDLK_BACKSPACE);
        });
        afterUpdates(3, [&] {
            CCEGLView::sharedEGLView()->setKeyboardOpen(true);
            activeWhileOpen = SDL_IsTextInputActive() == SDL_TRUE;
            pushText("a好");
            pushEditing("n");
            pushEditing("ni");
            pushEditing("ni");
            // The input method shows a composition and owns these keys.
            pushKey(SDLK_RETURN);
            pushKey(SDLK_KP_ENTER);
            pushKey(SDLK_BACKSPACE);
            pushText("你"); // the candidate chosen: the composition is gone
            pushKey(SDLK_RETURN);
            pushKey(SDLK_KP_ENTER);
            pushKey(SDLK_BACKSPACE);
            pushEditing(""); // no composition shows: says nothing
            pushEditing("hao");
            pushEditing(""); // the composition cancelled
            pushKey(SDLK_RETURN);
        });
        afterUpdates(5, [&] {
            beforeClose = log->rec.calls();
            log->rec.clear();
            CCEGLView::sharedEGLView()->setKeyboardOpen(false);
            activeAfterClose = SDL_IsTextInputActive() == SDL_TRUE;
            pushText("b");
            pushKey(SDLK_RETURN);
        });
        return true;
    };
    ASSERT_EQ(app.run(), 0);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(activeWhileOpen);
    EXPECT_FALSE(activeAfterClose);
    // A keyboard 40 points high at the window's bottom: 80 units, 40 pixels.
    EXPECT_EQ(beforeClose, (std::vector<std::string>{
                               "height:40",
                               "WillShow (0,-80,320,80)->(0,0,320,80) 0.25",
                               "DidShow (0,-80,320,80)->(0,0,320,80) 0.25",
                               "insert:a好",
                               "marked:n",
                               "marked:ni",
                               "insert:你",
                               "insert:\n",
                               "insert:\n",
                               "delete",
                               "marked:hao",
                               "marked:",
                               "insert:\n",
                           }));
    EXPECT_EQ(log->rec.calls(), (std::vector<std::string>{
                                    "WillHide (0,0,320,80)->(0,-80,320,80) 0.25",
                                    "DidHide (0,0,320,80)->(0,-80,320,80) 0.25",
                                }));
    log.reset();
    setDeviceConfiguration(savedDevice);
}

namespace {

class BackKeyCount : public CAKeypadDelegate
{
public:
    void keyBackClicked() override { ++presses; }
    int presses = 0;
};

// The window events SDL queues, as they are queued (the host handles them in
// the same pump).
int noteWindowEvent(void* seen, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT)
    {
        static_cast<std::vector<int>*>(seen)->push_back(event->window.event);
    }
    return 0;
}

} // namespace

// Another client hides the window and shows it again (a desktop's tool, a
// kiosk's session), on an X server with no window manager: the server gives
// the keyboard of a hidden window to nobody, and nobody gives it back. The
// window takes back the keyboard it held, so the back key typed next reaches
// the app; it takes none it did not hold, and leaves the keyboard to a
// window manager that has announced itself.
TEST_F(WindowHost, AWindowShownAgainTakesBackTheKeyboardItHeldUnlessAWindowManagerHandsItOut)
{
    struct Case {
        const char* what;
        bool heldWhenHidden;
        bool managerAnnounced;
        bool takesItBack;
    };
    const Case cases[] = {
        {"held the keyboard, no window manager", true, false, true},
        {"did not hold the keyboard", false, false, false},
        {"held the keyboard, a window manager announced", true, true, false},
    };
    const int count = static_cast<int>(sizeof(cases) / sizeof(cases[0]));

    const CADeviceConfiguration savedDevice = getDeviceConfiguration();
    XClient outside;
    ASSERT_TRUE(outside.isOpen());
    TestApplication app;
    CAHostOptions options = windowOptions();
    options.maxTicks = 1200; // only stops a run that hangs: each case ends on what it waits for
    app.setHostOptions(options);

    BackKeyCount backKeys;
    std::vector<int> seen;
    SDL_AddEventWatch(&noteWindowEvent, &seen);
    std::vector<unsigned long> focusAfterShown(count, 0);
    std::vector<int> backKeysAfterShown(count, -1);
    int index = 0;
    enum Step { Prepare, Held, Hidden, Shown, Typed, Done } step = Prepare;
    SDL_Window* window = nullptr;
    unsigned long id = 0;
    int keysBefore = 0;

    auto saw = [&](int windowEvent) { return std::find(seen.begin(), seen.end(), windowEvent) != seen.end(); };
    std::function<void()> advance = [&] {
        const Case& c = cases[index];
        switch (step)
        {
        case Prepare:
            if (c.managerAnnounced)
            {
                outside.announceWindowManager(true);
            }
            outside.setFocus(c.heldWhenHidden ? id : XClient::kNobody);
            step = Held;
            break;
        case Held:
            // SDL tells the window its focus a moment after the server.
            if ((SDL_GetKeyboardFocus() == window) == c.heldWhenHidden)
            {
                seen.clear();
                outside.unmap(id);
                step = Hidden;
            }
            break;
        case Hidden:
            if (saw(SDL_WINDOWEVENT_HIDDEN))
            {
                seen.clear();
                outside.map(id);
                step = Shown;
            }
            break;
        case Shown:
            // The exposure of the window shown again has been handled.
            if (saw(SDL_WINDOWEVENT_EXPOSED))
            {
                focusAfterShown[index] = outside.focus();
                keysBefore = backKeys.presses;
                outside.sendKeyToFocus(XK_Escape);
                step = c.takesItBack ? Typed : Done;
            }
            break;
        case Typed:
            if (backKeys.presses > keysBefore)
            {
                step = Done;
            }
            break;
        case Done:
            backKeysAfterShown[index] = backKeys.presses - keysBefore;
            outside.announceWindowManager(false);
            if (++index == count)
            {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return;
            }
            step = Prepare;
            break;
        }
        afterUpdates(1, advance);
    };

    app.launch = [&] {
        startRedWindow();
        CAApplication::getApplication()->getKeypadDispatcher()->addDelegate(&backKeys);
        window = CCEGLView::sharedEGLView()->getWindowSurface()->getWindow();
        id = XClient::windowOf(window);
        afterUpdates(1, advance);
        return true;
    };
    ASSERT_EQ(app.run(), 0);
    SDL_DelEventWatch(&noteWindowEvent, &seen);
    advance = nullptr;

    ASSERT_NE(id, 0u);
    ASSERT_EQ(index, count) << "the run ended at its tick limit in case " << index << ": "
                            << (index < count ? cases[index].what : "") << ", step " << step;
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(focusAfterShown[i], cases[i].takesItBack ? id : XClient::kNobody);
        EXPECT_EQ(backKeysAfterShown[i], cases[i].takesItBack ? 1 : 0);
    }
    setDeviceConfiguration(savedDevice);
}
