// The alert: its layout for every kind of button set and for a message that
// scrolls, one press per show, the show and hide fades on the virtual clock,
// a target that goes while the alert is up, and a rendered two-button alert.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "tests/CAKit/widgets/test_controls_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;

namespace {

constexpr std::int64_t kTickMicros = 16667;
constexpr std::int64_t kFadeMicros = 200000;

const CAColorRGBA8 kRed = {255, 0, 0, 255};
const CAColorRGBA8 kGrey = {90, 88, 88, 255};
const CAColorRGBA8 kBlue = {20, 60, 200, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kSeparator = {206, 206, 211, 255};
const CAColorRGBA8 kPressed = {226, 226, 226, 225};

// Window 640 x 1136: the panel is 0.67 of the width, the message 100
// narrower; a message takes at most half the window's height.
const float kPanelWidth = 428.8f;
const float kMessageWidth = 328.8f;
const float kHalfWindow = 568.0f;
const DPoint kWindowCentre(320, 568);

const char* const kTitle = "提示";
const char* const kMessage = "是否删除此订单?";
const char* const kBottom = "source_material/alert_back_bottom.png";
const char* const kBottomLeft = "source_material/alert_back_bottom_left.png";
const char* const kBottomRight = "source_material/alert_back_bottom_right.png";

int titleHeight()
{
    return CAImage::getFontHeight("", 35);
}

int messageHeight(const std::string& message)
{
    return CAImage::getStringHeight("", 30, message, static_cast<int>(kMessageWidth), 0, true);
}

// A screen that asks through an alert and logs the answers; like every
// screen it takes itself off its alerts when it goes.
class AskingScreen : public CAObject
{
public:
    AskingScreen(Recorder* rec, bool* gone)
        : m_rec(rec)
        , m_gone(gone)
    {
    }
    ~AskingScreen() override
    {
        CAAlertView::clearTarget(this);
        *m_gone = true;
    }
    void onAlertClicked(int index) { m_rec->log("clicked " + std::to_string(index)); }

private:
    Recorder* m_rec;
    bool* m_gone;
};

// An alert that says when it is freed.
class TrackedAlert : public CAAlertView
{
public:
    static TrackedAlert* create(bool* freed)
    {
        TrackedAlert* alert = new TrackedAlert();
        alert->init();
        alert->m_pFreed = freed;
        alert->autorelease();
        return alert;
    }
    ~TrackedAlert() override { *m_pFreed = true; }

private:
    bool* m_pFreed = nullptr;
};

// A plain view that logs the touches it is offered.
class TouchLog : public CAView
{
public:
    static TouchLog* create(Recorder* rec)
    {
        TouchLog* view = new TouchLog();
        view->initWithFrame(DRect(0, 0, 640, 1136));
        view->m_rec = rec;
        view->autorelease();
        return view;
    }
    bool touchBegan(CATouch*, CAEvent*) override
    {
        m_rec->log("under.touchBegan");
        return true;
    }

private:
    Recorder* m_rec = nullptr;
};

// The plain colour a button shows for a state, or the image of its
// nine-slice look.
struct Look {
    CAImage* image;
    CAColorRGBA8 color;
};

Look lookOf(CAButton* button, CAControlState state)
{
    CAView* view = button->getBackgroundViewForState(state);
    if (CAScale9ImageView* slices = dynamic_cast<CAScale9ImageView*>(view))
    {
        return Look{slices->getImage(), CAColorRGBA8{0, 0, 0, 0}};
    }
    return Look{nullptr, view ? view->getColor() : CAColorRGBA8{0, 0, 0, 0}};
}

// Pixels compared on colour only (the framebuffer's alpha is blended too).
::testing::AssertionResult rgbNear(const CACapturedFrame& frame, int x, int y, const CAColorRGBA8& expected,
                                   int tolerance = 6)
{
    const CAColorRGBA8 got = frame.pixelAt(x, y);
    if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
        std::abs(got.b - expected.b) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(got.r) << ", "
                                         << int(got.g) << ", " << int(got.b) << "), expected (" << int(expected.r)
                                         << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

// top drawn over bottom with top's alpha.
CAColorRGBA8 over(const CAColorRGBA8& top, const CAColorRGBA8& bottom)
{
    const float a = top.a / 255.0f;
    auto mix = [a](int t, int b) { return static_cast<GLubyte>(std::lround(t * a + b * (1.0f - a))); };
    return CAColorRGBA8{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
}

class AlertViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
    }

    // An alert with n buttons "b0".."b<n-1>", the title and the message
    // (none when empty).
    CAAlertView* make(int buttons, const std::string& title = kTitle, const std::string& message = kMessage,
                      CAAlertView* alert = nullptr)
    {
        if (alert == nullptr)
        {
            alert = CAAlertView::create();
        }
        for (int i = 0; i < buttons; ++i)
        {
            alert->addButton("b" + std::to_string(i), kRed, nullptr, nullptr);
        }
        alert->setTitle(title, kRed);
        alert->setMessage(message, kGrey);
        return alert;
    }

    // Shown, faded in and its button table (if any) filled.
    void showFully(CAAlertView* alert)
    {
        alert->show();
        app.tick(16);
    }

    // Virtual time until pred holds, or -1 after maxTicks.
    std::int64_t microsUntil(const std::function<bool()>& pred, int maxTicks = 40)
    {
        const std::int64_t start = app.nowMicros();
        return app.runUntil(pred, maxTicks) ? app.nowMicros() - start : -1;
    }

    // The plain separator lines of the panel.
    static int separatorCount(CAAlertView* alert)
    {
        int count = 0;
        for (CAView* view : alert->getPanel()->getSubviews())
        {
            if (typeid(*view) == typeid(CAView) && view->getColor() == kSeparator)
            {
                ++count;
            }
        }
        return count;
    }

    HeadlessApp app;
    Recorder rec;
};

TEST_F(AlertViewTest, LaysOutEveryButtonSet)
{
    struct Case {
        int buttons;
        bool texts;
        int separators;
    };
    const Case cases[] = {
        {0, true, 1}, {1, true, 1}, {2, true, 2}, {3, true, 4}, {4, true, 1}, {5, true, 1},
        {0, false, 1}, {1, false, 1},
    };
    const float t = static_cast<float>(titleHeight());
    const float m = static_cast<float>(messageHeight(kMessage));
    ASSERT_GT(t, 0.0f);
    ASSERT_GT(m, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("buttons " + std::to_string(c.buttons) + (c.texts ? " with" : " without") + " texts");
        CAAlertView* alert = c.texts ? make(c.buttons) : make(c.buttons, "", "");
        alert->retain();
        showFully(alert);

        EXPECT_FLOAT_EQ(alert->getPanelWidth(), kPanelWidth);
        EXPECT_FLOAT_EQ(alert->getMessageWidth(), kMessageWidth);
        EXPECT_EQ(alert->getFrame(), DRect(0, 0, 640, 1136));
        EXPECT_EQ(alert->getColor(), (CAColorRGBA8{127, 127, 127, 127}));
        const float th = c.texts ? t : 0.0f;
        const float mh = c.texts ? m : 0.0f;
        const float top = mh + th + 75.0f;
        const bool row = c.buttons == 1 || c.buttons == 2;
        const float height = 30.0f + th + 15.0f + mh + 30.0f + (row ? 88.0f : 264.0f);
        EXPECT_FLOAT_EQ(alert->getButtonTop(), top);
        EXPECT_FLOAT_EQ(alert->getAlertHeight(), height);
        const DRect panel(320.0f - kPanelWidth / 2.0f, 568.0f - height / 2.0f, kPanelWidth, height);
        EXPECT_EQ(TestKit::rectInWindow(alert->getPanel()), panel);
        EXPECT_EQ(separatorCount(alert), c.separators);

        if (c.texts)
        {
            EXPECT_EQ(alert->getTitleLabel()->getSuperview(), alert->getPanel());
            EXPECT_EQ(alert->getTitleLabel()->getFrame(), DRect(0, 30, kPanelWidth, t));
            EXPECT_EQ(alert->getTitleLabel()->getFontSize(), 35);
            EXPECT_EQ(alert->getTitleLabel()->getTextAlignment(), CATextAlignmentCenter);
            EXPECT_EQ(alert->getMessageLabel()->getSuperview(), alert->getPanel());
            EXPECT_EQ(alert->getMessageLabel()->getFrame(), DRect(50, t + 50, kMessageWidth, m));
            EXPECT_EQ(alert->getMessageLabel()->getFontSize(), 30);
            EXPECT_EQ(alert->getMessageLabel()->getTextAlignment(), CATextAlignmentLeft);
        }
        else
        {
            EXPECT_EQ(alert->getTitleLabel(), nullptr);
            EXPECT_EQ(alert->getMessageLabel(), nullptr);
        }
        EXPECT_EQ(alert->getMessageScrollView(), nullptr);
        EXPECT_EQ(alert->getButtonTable() != nullptr, c.buttons >= 4);
        if (CATableView* table = alert->getButtonTable())
        {
            EXPECT_EQ(table->getFrame(), DRect(0, top, kPanelWidth, 264));
            EXPECT_EQ(table->getSeparatorColor(), kSeparator);
            EXPECT_TRUE(table->isAllowsSelection());
        }

        // Where each button sits and how it looks pressed. The table shows
        // its first three rows (and loads the fourth just below).
        for (int i = 0; i < c.buttons; ++i)
        {
            SCOPED_TRACE("button " + std::to_string(i));
            CAButton* button = alert->getButton(static_cast<unsigned int>(i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getTag(), i);
            EXPECT_EQ(button->getTextTag(), "btn");
            EXPECT_EQ(button->getTitleForState(CAControlStateNormal), "b" + std::to_string(i));
            EXPECT_EQ(button->getTitleColorForState(CAControlStateHighlighted), kRed);
            DRect expected;
            if (c.buttons == 2)
            {
                expected = DRect(i * kPanelWidth / 2.0f, top, kPanelWidth / 2.0f, 88);
            }
            else if (CATableView* table = alert->getButtonTable())
            {
                // Table rows are parted by the table's own separators.
                expected = DRect(0, top + (88.0f + table->getSeparatorHeight()) * i, kPanelWidth, 88);
            }
            else
            {
                expected = DRect(0, top + 88.0f * i, kPanelWidth, 88);
            }
            if (i < 3)
            {
                ASSERT_NE(button->getSuperview(), nullptr);
                EXPECT_EQ(TestKit::rectInWindow(button),
                          DRect(panel.origin.x + expected.origin.x, panel.origin.y + expected.origin.y,
                                expected.size.width, expected.size.height));
            }
            const Look normal = lookOf(button, CAControlStateNormal);
            EXPECT_EQ(normal.image, nullptr);
            EXPECT_EQ(normal.color, (CAColorRGBA8{255, 255, 255, 0}));
            const Look pressed = lookOf(button, CAControlStateHighlighted);
            if (c.buttons == 2)
            {
                EXPECT_EQ(pressed.image, CAImage::create(i == 0 ? kBottomLeft : kBottomRight));
            }
            else if (i == c.buttons - 1)
            {
                EXPECT_EQ(pressed.image, CAImage::create(kBottom));
            }
            else
            {
                EXPECT_EQ(pressed.image, nullptr);
                EXPECT_EQ(pressed.color, kPressed);
            }
        }
        alert->hide();
        app.tick(16);
        EXPECT_EQ(alert->getSuperview(), nullptr);
        alert->release();
    }
}

TEST_F(AlertViewTest, ALongMessageScrollsToItsEndWithTheTitle)
{
    std::string message;
    for (int line = 1; line <= 40; ++line)
    {
        message += "第" + std::to_string(line) + "行说明文字\n";
    }
    message += "最后一行";
    const float t = static_cast<float>(titleHeight());
    const float m = static_cast<float>(messageHeight(message));
    ASSERT_GT(m, kHalfWindow);

    CAAlertView* alert = make(1, kTitle, message);
    showFully(alert);
    // The panel grows by half the window for the message, no more.
    const float top = kHalfWindow + t + 75.0f;
    EXPECT_FLOAT_EQ(alert->getButtonTop(), top);
    EXPECT_FLOAT_EQ(alert->getAlertHeight(), 30.0f + t + 15.0f + kHalfWindow + 30.0f + 88.0f);
    EXPECT_EQ(alert->getButton(0)->getFrame(), DRect(0, top, kPanelWidth, 88));

    CAScrollView* scroll = alert->getMessageScrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getSuperview(), alert->getPanel());
    EXPECT_EQ(scroll->getFrame(), DRect(0, 0, kPanelWidth, top - 30.0f));
    EXPECT_FALSE(scroll->isShowsHorizontalScrollIndicator());
    EXPECT_TRUE(scroll->isShowsVerticalScrollIndicator());
    EXPECT_FALSE(scroll->isBounceHorizontal());
    // Tall enough for the message's end, 50 below the title.
    EXPECT_FLOAT_EQ(scroll->getScrollContentSize().height, t + 50.0f + m);
    EXPECT_EQ(TestKit::findView(scroll, [&](CAView* v) { return v == alert->getTitleLabel(); }),
              alert->getTitleLabel());
    EXPECT_EQ(alert->getTitleLabel()->getFrame(), DRect(0, 30, kPanelWidth, t));
    EXPECT_EQ(alert->getMessageLabel()->getFrame(), DRect(50, t + 50, kMessageWidth, m));

    // Flung up until it stops at the end: the message's last line comes
    // into view.
    const DRect visible = TestKit::rectInWindow(scroll);
    const float end = t + 50.0f + m - visible.size.height;
    const DPoint low(320, visible.origin.y + visible.size.height - 20);
    const DPoint high(320, visible.origin.y + 20);
    for (int fling = 0; fling < 6 && scroll->getContentOffset().y < end - 0.5f; ++fling)
    {
        TestKit::drag(app, {low, high}, 6);
        app.runUntil([&] { return !scroll->isDecelerating() && !scroll->isContentOutOfBounds(); }, 300);
    }
    const DRect shown = TestKit::rectInWindow(alert->getMessageLabel());
    EXPECT_NEAR(shown.origin.y + shown.size.height, visible.origin.y + visible.size.height, 1.0f);
    EXPECT_NEAR(scroll->getContentOffset().y, end, 1.0f);
}

TEST_F(AlertViewTest, APressCountsOncePerShow)
{
    struct Case {
        int buttons;
        int pressed;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 1}, {5, 4}};
    Recorder underLog;
    app.window()->addSubview(TouchLog::create(&underLog));
    for (const Case& c : cases)
    {
        SCOPED_TRACE("button " + std::to_string(c.pressed) + " of " + std::to_string(c.buttons));
        bool gone = false;
        bool freed = false;
        AskingScreen* screen = new AskingScreen(&rec, &gone);
        CAAlertView* alert = make(c.buttons, kTitle, kMessage, TrackedAlert::create(&freed));
        alert->setTarget(screen, alertbutton_selector(AskingScreen::onAlertClicked));
        showFully(alert);
        ASSERT_TRUE(alert->isShowing());
        EXPECT_EQ(CAAlertView::getShownAlertCount(), 1u);

        // The grey mask keeps touches from what lies under it.
        TestKit::tapAt(app, DPoint(320, 40));
        EXPECT_TRUE(underLog.empty());
        EXPECT_TRUE(rec.empty());
        EXPECT_TRUE(alert->isShowing());

        if (c.pressed >= 3)
        {
            // Rows below the first three come up as the table scrolls.
            alert->getButtonTable()->setContentOffset(DPoint(0, 88.0f * (c.buttons - 3)), false);
            app.tick(4);
        }
        CAButton* button = alert->getButton(static_cast<unsigned int>(c.pressed));
        ASSERT_TRUE(TestKit::isVisibleInWindow(button));
        const DPoint at = TestKit::centerInWindow(button);
        TestKit::tapAt(app, at);
        EXPECT_EQ(rec.joined(), "clicked " + std::to_string(c.pressed));
        EXPECT_FALSE(alert->isShowing());
        EXPECT_EQ(CAAlertView::getShownAlertCount(), 0u);

        // Pressed again while it fades out: nothing more reaches the screen.
        ASSERT_EQ(alert->getSuperview(), app.window());
        TestKit::tapAt(app, at, 2);
        EXPECT_EQ(rec.joined(), "clicked " + std::to_string(c.pressed));

        // The fade's end takes it out of the window, and nothing keeps it.
        EXPECT_GT(microsUntil([&] { return freed; }), 0);
        EXPECT_TRUE(underLog.empty());
        screen->release();
        EXPECT_TRUE(gone);
        rec.clear();
    }
}

TEST_F(AlertViewTest, FadesInAndOut)
{
    CAAlertView* alert = make(2);
    alert->retain();
    alert->show();
    CAClippingView* panel = alert->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(alert->getSuperview(), app.window());
    EXPECT_EQ(alert->getZOrder(), 65535);
    EXPECT_FLOAT_EQ(alert->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);

    // Fade in: fast at first (EaseOut), the panel's zoom in step with it.
    std::vector<float> alphas;
    const std::int64_t in = microsUntil([&] {
        alphas.push_back(alert->getAlpha());
        EXPECT_NEAR(panel->getScale(), 0.5f + 0.5f * alert->getAlpha(), 0.01f);
        return alert->getAlpha() == 1.0f && panel->getScale() == 1.0f;
    });
    EXPECT_GE(in, kFadeMicros - kTickMicros);
    EXPECT_LE(in, kFadeMicros + 3 * kTickMicros);
    for (size_t i = 1; i < alphas.size(); ++i)
    {
        EXPECT_GE(alphas[i], alphas[i - 1]);
    }
    ASSERT_GT(alphas.size(), 8u);
    EXPECT_GT(alphas[7], 0.6f); // about halfway in time

    // A second show while shown changes nothing.
    alert->show();
    EXPECT_EQ(alert->getPanel(), panel);
    EXPECT_FALSE(CAViewAnimation::isAnimating(alert->getObjectIdText()));
    EXPECT_FLOAT_EQ(alert->getAlpha(), 1.0f);

    // Fade out: slow at first (EaseIn), then the alert leaves the window.
    alert->hide();
    EXPECT_FALSE(alert->isShowing());
    alphas.clear();
    const std::int64_t out = microsUntil([&] {
        alphas.push_back(alert->getAlpha());
        return alert->getSuperview() == nullptr;
    });
    EXPECT_GE(out, kFadeMicros - kTickMicros);
    EXPECT_LE(out, kFadeMicros + 3 * kTickMicros);
    ASSERT_GT(alphas.size(), 8u);
    EXPECT_LT(alphas[7], 1.0f);
    EXPECT_GT(alphas[7], 0.6f);
    EXPECT_FLOAT_EQ(alert->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
    alert->release();
}

TEST_F(AlertViewTest, EveryShowLaysOutAfresh)
{
    CAAlertView* alert = make(3);
    alert->retain();
    showFully(alert);
    const float height = alert->getAlertHeight();
    const float top = alert->getButtonTop();
    // The panel of the show before, known by its id: it goes, and the new
    // one may take its address.
    unsigned int shownBefore = alert->getPanel()->getObjectId();

    struct Step {
        const char* name;
        int ticksAfterHide;
    };
    // Shown again after the fade-out, and in the middle of it (the fade is
    // called off and the alert stays).
    const Step steps[] = {{"after the fade", 30}, {"during the fade", 3}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        alert->hide();
        app.tick(s.ticksAfterHide);
        showFully(alert);
        app.tick(30);
        EXPECT_EQ(alert->getSuperview(), app.window());
        EXPECT_TRUE(alert->isShowing());
        EXPECT_FLOAT_EQ(alert->getAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(alert->getPanel()->getScale(), 1.0f);
        EXPECT_NE(alert->getPanel()->getObjectId(), shownBefore);
        shownBefore = alert->getPanel()->getObjectId();
        EXPECT_EQ(alert->getSubviewsCount(), 1u);
        EXPECT_FLOAT_EQ(alert->getAlertHeight(), height);
        EXPECT_FLOAT_EQ(alert->getButtonTop(), top);
        EXPECT_EQ(separatorCount(alert), 4);
        for (CAButton* button : alert->getButtons())
        {
            EXPECT_EQ(button->getSuperview(), alert->getPanel());
        }
        EXPECT_EQ(alert->getTitleLabel()->getSuperview(), alert->getPanel());
        EXPECT_EQ(CAAlertView::getShownAlertCount(), 1u);
    }

    // Taken out of the window without hide (its window went): it leaves the
    // shown alerts too.
    alert->removeFromSuperview();
    EXPECT_FALSE(alert->isShowing());
    EXPECT_EQ(CAAlertView::getShownAlertCount(), 0u);
    alert->release();
}

TEST_F(AlertViewTest, ATargetThatGoesIsForgotten)
{
    struct Way {
        const char* name;
        bool byScreen; // the screen's destructor, else setTarget(nullptr, nullptr)
    };
    const Way ways[] = {{"clearTarget from the screen's destructor", true}, {"setTarget(nullptr, nullptr)", false}};
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        bool gone = false;
        bool otherGone = false;
        AskingScreen* screen = new AskingScreen(&rec, &gone);
        AskingScreen* other = new AskingScreen(&rec, &otherGone);
        CAAlertView* alert = make(2);
        alert->retain();
        alert->setTarget(screen, alertbutton_selector(AskingScreen::onAlertClicked));
        // Not shown yet, same target; and one of another screen.
        CAAlertView* waiting = make(1);
        waiting->setTarget(screen, alertbutton_selector(AskingScreen::onAlertClicked));
        waiting->retain();
        CAAlertView* others = make(1);
        others->setTarget(other, alertbutton_selector(AskingScreen::onAlertClicked));
        others->retain();
        showFully(alert);

        if (way.byScreen)
        {
            screen->release();
            EXPECT_TRUE(gone);
            EXPECT_EQ(waiting->getTarget(), nullptr);
        }
        else
        {
            alert->setTarget(nullptr, nullptr);
        }
        EXPECT_EQ(alert->getTarget(), nullptr);
        EXPECT_EQ(alert->getSelector(), nullptr);
        EXPECT_EQ(others->getTarget(), other);

        // The button now only closes the alert (a call would reach a freed
        // screen, which the address sanitizer reports).
        TestKit::tap(app, alert->getButton(1));
        EXPECT_TRUE(rec.empty());
        EXPECT_FALSE(alert->isShowing());
        EXPECT_GT(microsUntil([&] { return alert->getSuperview() == nullptr; }), 0);

        if (!way.byScreen)
        {
            screen->release();
        }
        other->release();
        alert->release();
        waiting->release();
        others->release();
    }
}

TEST_F(AlertViewTest, DrawsATwoButtonAlert)
{
    ASSERT_NE(CAImage::create("source_material/alert_back.png"), nullptr);
    app.window()->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 640, 1136), kBlue));
    CAAlertView* alert = make(2);
    alert->retain();
    showFully(alert);
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));

    const DRect panel = TestKit::rectInWindow(alert->getPanel());
    const int left = app.toPixelX(panel.origin.x);
    const int right = app.toPixelX(panel.origin.x + panel.size.width) - 1;
    const int top = app.toPixelY(panel.origin.y);
    const int bottom = app.toPixelY(panel.origin.y + panel.size.height) - 1;
    // The middle of the line above the buttons.
    const int line = app.toPixelY(panel.origin.y + alert->getButtonTop() + 1.0f);
    const int middle = app.toPixelX(kWindowCentre.x);
    const CAColorRGBA8 mask = over(CAColorRGBA8{127, 127, 127, 127}, kBlue);
    auto corners = [&](const CACapturedFrame& f) {
        EXPECT_TRUE(rgbNear(f, left + 1, top + 1, mask));
        EXPECT_TRUE(rgbNear(f, right - 1, top + 1, mask));
        EXPECT_TRUE(rgbNear(f, left + 1, bottom - 1, mask));
        EXPECT_TRUE(rgbNear(f, right - 1, bottom - 1, mask));
    };

    // The grey mask over the window, the white panel with rounded corners,
    // the line above the buttons and the one between them.
    EXPECT_TRUE(rgbNear(frame, 20, 20, mask));
    EXPECT_TRUE(rgbNear(frame, left - 4, (top + bottom) / 2, mask));
    corners(frame);
    EXPECT_TRUE(rgbNear(frame, left + 10, top + 20, kWhite));
    EXPECT_TRUE(rgbNear(frame, left + 10, bottom - 10, kWhite));
    EXPECT_TRUE(rgbNear(frame, left + 30, line, kSeparator));
    EXPECT_TRUE(rgbNear(frame, middle, (line + bottom) / 2, kSeparator));

    // Red title and grey message ink in their rows, red button titles.
    auto inkIn = [&](const DRect& rect, const CAColorRGBA8& ink) {
        int count = 0;
        for (int y = app.toPixelY(rect.origin.y); y < app.toPixelY(rect.origin.y + rect.size.height); ++y)
        {
            for (int x = app.toPixelX(rect.origin.x); x < app.toPixelX(rect.origin.x + rect.size.width); ++x)
            {
                count += rgbNear(frame, x, y, ink, 30) ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inkIn(TestKit::rectInWindow(alert->getTitleLabel()), kRed), 50);
    EXPECT_GT(inkIn(TestKit::rectInWindow(alert->getMessageLabel()), kGrey), 50);
    EXPECT_EQ(inkIn(TestKit::rectInWindow(alert->getMessageLabel()), kRed), 0);
    EXPECT_GT(inkIn(TestKit::rectInWindow(alert->getButton(0)), kRed), 50);
    EXPECT_GT(inkIn(TestKit::rectInWindow(alert->getButton(1)), kRed), 50);

    // Held down, the left button shows its pressed look, rounded at the
    // panel's corner.
    const DPoint leftButton = TestKit::centerInWindow(alert->getButton(0));
    app.touchDown(1, leftButton);
    app.tick(2);
    app.app()->requestRedraw();
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    const CAColorRGBA8 pressed = over(kPressed, kWhite);
    EXPECT_TRUE(rgbNear(frame, left + 30, bottom - 30, pressed, 10));
    EXPECT_TRUE(rgbNear(frame, right - 30, bottom - 30, kWhite));
    corners(frame);
    app.touchCancel(1, leftButton);
    alert->hide();
    app.tick(20);
    alert->release();

    // Opaque square button looks: the panel's outline still rounds them.
    const CAColorRGBA8 kCream = {250, 240, 200, 255};
    std::vector<unsigned char> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = kCream.r;
        pixels[i + 1] = kCream.g;
        pixels[i + 2] = kCream.b;
        pixels[i + 3] = kCream.a;
    }
    CAImage* cream = CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, 16, 16);
    CAAlertView* squared = CAAlertView::create();
    squared->addButton("取消", kRed, cream, nullptr);
    squared->addButton(std::string("确定"), kRed, cream, nullptr);
    squared->setTitle(kTitle, kRed);
    squared->setMessage(kMessage, kGrey);
    showFully(squared);
    ASSERT_EQ(TestKit::rectInWindow(squared->getPanel()), panel);
    app.app()->requestRedraw();
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    corners(frame);
    EXPECT_TRUE(rgbNear(frame, left + 20, bottom - 20, kCream));
    EXPECT_TRUE(rgbNear(frame, right - 6, bottom - 20, kCream));
    EXPECT_TRUE(rgbNear(frame, left + 10, top + 20, kWhite));
}

} // namespace
