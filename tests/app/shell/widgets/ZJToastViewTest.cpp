// The toast on the headless host: its two looks by frames and pixels, its
// removal on the virtual clock, the delegate call, and a parent or a
// delegate that goes first.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/widgets/ZJToastView.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;

namespace {

const CAColorRGBA8 kWhite = {255, 255, 255, 255};
// Black at alpha 200 over white.
const CAColorRGBA8 kBubbleOverWhite = {55, 55, 55, 255};
const float kW = 640.0f;
const float kH = 1136.0f;

// Records its calls, the virtual time of each and whether the toast was
// still in its parent then; can act on the toast in the call.
class ToastDelegate : public ZJToastViewDelegate
{
public:
    explicit ToastDelegate(HeadlessApp& app)
        : m_app(app)
    {
    }
    void onToastViewFinish() override
    {
        ++calls;
        callMicros = m_app.nowMicros();
        hadParent = toast != nullptr && toast->getSuperview() != nullptr;
        if (onFinish)
        {
            onFinish();
        }
    }

    int calls = 0;
    std::int64_t callMicros = -1;
    bool hadParent = false;
    ZJToastView* toast = nullptr;
    std::function<void()> onFinish;

private:
    HeadlessApp& m_app;
};

class ToastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        // The screen the toasts go on: white, the whole window.
        screen = CAView::createWithFrameAndColor(DRect(0, 0, kW, kH), kWhite);
        screen->retain();
        app.window()->addSubview(screen);
    }
    void TearDown() override
    {
        if (screen != nullptr)
        {
            screen->removeFromSuperview();
            screen->release();
        }
        app.finish();
    }

    // A toast on the screen the way every caller puts one up.
    ZJToastView* putUp(const std::string& text, int position, bool addToCart, float seconds,
                       ZJToastViewDelegate* delegate = nullptr, bool schedule = true)
    {
        ZJToastView* toast = new ZJToastView(text.c_str(), position, addToCart, seconds);
        if (schedule)
        {
            toast->scheduleRemove();
        }
        toast->setDelegate(delegate);
        screen->addSubview(toast);
        toast->release();
        return toast;
    }

    HeadlessApp app;
    CAView* screen = nullptr;
};

// The colour of a pixel near (x, y), alpha left out (the framebuffer's alpha
// is whatever the blending left there).
::testing::AssertionResult rgbNear(const CACapturedFrame& frame, int x, int y, const CAColorRGBA8& rgb,
                                   int tolerance)
{
    CAColorRGBA8 wanted = rgb;
    wanted.a = frame.pixelAt(x, y).a;
    return TestKit::colorNear(frame, x, y, wanted, tolerance, 0);
}

int textWidth(const std::string& text)
{
    return CAFTFontCache::getInstance()->getStringWidth("", 26, text, false, false);
}

int textHeight(const std::string& text, int width)
{
    return CAFTFontCache::getInstance()->getStringHeight("", 26, text, width, 0, true);
}

// ---------------------------------------------------------------------------
// Looks

TEST_F(ToastTest, PlainBubbleIsSizedByItsTextAndPlacedByPosition)
{
    const std::string shortText = "网络请求超时!";
    const std::string longText = "请先选择商品的颜色和尺码，再加入购物车；库存不足时请选择其他规格或稍后再试。";
    ASSERT_LT(textWidth(shortText) + 1, 320);
    ASSERT_GT(textWidth(longText), 640) << "the long text should wrap onto three lines or more";
    const int oneLine = textHeight(shortText, 320);

    struct Case {
        const char* name;
        std::string text;
        int position;
        bool atBottom;
    };
    const Case cases[] = {
        {"short, centred", shortText, 0, false},
        {"short, near the bottom", shortText, 1, true},
        {"position 2 is centred", shortText, 2, false},
        {"long, wraps at half the window", longText, 0, false},
        {"long, near the bottom", longText, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJToastView* toast = putUp(c.text, c.position, false, 1.0f);
        const float width = std::min(textWidth(c.text) + 1, 320) + 50.0f;
        const float th = textHeight(c.text, 320) + 1.0f;
        const DRect frame = toast->getFrame();
        EXPECT_FLOAT_EQ(frame.size.width, width);
        EXPECT_FLOAT_EQ(frame.size.height, th + 25.0f);
        EXPECT_FLOAT_EQ(frame.origin.x + frame.size.width * 0.5f, 320.0f);
        if (c.atBottom)
        {
            EXPECT_FLOAT_EQ(frame.origin.y + frame.size.height, kH - 128.0f) << "lower edge 128 above the bottom";
        }
        else
        {
            EXPECT_FLOAT_EQ(frame.origin.y + frame.size.height * 0.5f, kH * 0.5f);
        }
        // The label spans the wrapping width, centred on the bubble.
        CALabel* label = toast->getLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.text);
        EXPECT_EQ(label->getFontSize(), 26);
        EXPECT_FLOAT_EQ(label->getFrame().size.width, 320.0f);
        EXPECT_FLOAT_EQ(label->getFrame().size.height, th);
        EXPECT_FLOAT_EQ(label->getFrame().origin.x + 160.0f, width * 0.5f);
        EXPECT_FLOAT_EQ(label->getFrame().origin.y + th * 0.5f, (th + 25.0f) * 0.5f);
        toast->removeFromSuperview();
    }
    // The long text is capped at 370 wide and grows in height instead.
    ZJToastView* wide = putUp(longText, 0, false, 1.0f);
    EXPECT_FLOAT_EQ(wide->getFrame().size.width, 370.0f);
    EXPECT_GE(wide->getFrame().size.height, 3.0f * oneLine + 25.0f);
}

TEST_F(ToastTest, AddToCartCardIsCentredWhateverThePosition)
{
    const std::string text = "加入购物车成功";
    const float th = textHeight(text, 188) + 1.0f;
    for (int position : {0, 1})
    {
        SCOPED_TRACE(position);
        ZJToastView* toast = putUp(text, position, true, 1.0f);
        EXPECT_EQ(toast->getFrame(), DRect(185, 458, 270, 220));
        EXPECT_EQ(toast->getLabel(), nullptr) << "the card's label is not the plain look's";
        EXPECT_EQ(toast->getColor().a, 0);

        CAScale9ImageView* card = TestKit::findViewByClass<CAScale9ImageView>(toast);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getFrame(), DRect(0, 0, 270, 220));
        // The clasp: the image view that is a direct subview of the toast.
        CAImageView* clasp = nullptr;
        for (CAView* v : toast->getSubviews())
        {
            if (CAImageView* iv = dynamic_cast<CAImageView*>(v))
            {
                clasp = iv;
            }
        }
        ASSERT_NE(clasp, nullptr);
        EXPECT_EQ(clasp->getFrame(), DRect(112, 40, 46, 46));
        CALabel* label = TestKit::findViewByLabelText(toast, text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFrame(), DRect(41, 106, 188, th));
        toast->removeFromSuperview();
    }
}

// The card has room for two lines under its clasp; where the font wraps the
// text onto more, the card grows by what they need, its width and centre
// kept, and the last line is drawn on it.
TEST_F(ToastTest, AddToCartCardHoldsTextOfMoreThanTwoLines)
{
    const std::string text = "恭喜你，商品已添加至购物车";
    const float th = textHeight(text, 188) + 1.0f;
    const float twoLines = textHeight("\n", 188) + 1.0f;
    ASSERT_GT(th, twoLines) << "the text should take three lines at 188 wide";
    const float height = 220.0f + th - twoLines;

    ZJToastView* toast = putUp(text, 0, true, 1.0f);
    EXPECT_EQ(toast->getFrame(), DRect(185, 568 - height / 2, 270, height));
    CAScale9ImageView* card = TestKit::findViewByClass<CAScale9ImageView>(toast);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getFrame(), DRect(0, 0, 270, height));
    CALabel* label = TestKit::findViewByLabelText(toast, text);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFrame(), DRect(41, 106, 188, th));

    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const DRect r = TestKit::rectInWindow(label);
    const float bottom = r.origin.y + r.size.height;
    // The card (black at alpha 190 over white) goes on under the last line
    // and ends, where the screen's white shows again, as far below it as a
    // card ends below two lines.
    const int middle = app.toPixelX(320);
    int end = app.toPixelY(bottom);
    while (end < frame.height && frame.pixelAt(middle, end).r < 200)
    {
        ++end;
    }
    EXPECT_GT(end, app.toPixelY(bottom + 10)) << "no card under the last line";
    EXPECT_NEAR(end, app.toPixelY(bottom + 220 - (106 + twoLines)), 2) << "the card's bottom edge";
    // The last line: white glyphs on the dark card.
    int glyph = 0;
    int cardPixels = 0;
    int all = 0;
    for (int y = app.toPixelY(bottom - (th - 1) / 3); y < app.toPixelY(bottom); ++y)
    {
        for (int x = app.toPixelX(r.origin.x); x < app.toPixelX(r.origin.x + r.size.width); ++x)
        {
            const CAColorRGBA8 p = frame.pixelAt(x, y);
            glyph += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            cardPixels += p.r < 100 && p.g < 100 && p.b < 100 ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GT(glyph, 20) << "the last line is not drawn";
    EXPECT_GT(cardPixels, all / 2) << "the last line is not on the card";
}

TEST_F(ToastTest, PlainBubbleDrawsWhiteTextOnADarkBubble)
{
    ZJToastView* toast = putUp("已加入收藏", 0, false, 1.0f);
    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));

    const DRect r = TestKit::rectInWindow(toast);
    const int left = app.toPixelX(r.origin.x);
    const int top = app.toPixelY(r.origin.y);
    // The corners of the bubble hold no text: black at alpha 200 over white.
    EXPECT_TRUE(rgbNear(frame, left + 6, top + 4, kBubbleOverWhite, 10));
    EXPECT_TRUE(rgbNear(frame, left + static_cast<int>(r.size.width) - 6, top + static_cast<int>(r.size.height) - 4,
                        kBubbleOverWhite, 10));
    // Outside it the screen shows.
    EXPECT_TRUE(rgbNear(frame, left - 4, top - 4, kWhite, 4));
    // The text: bright pixels along the bubble's middle row.
    int bright = 0;
    const int y = top + static_cast<int>(r.size.height / 2.0f);
    for (int x = left; x < left + static_cast<int>(r.size.width); ++x)
    {
        const CAColorRGBA8 p = frame.pixelAt(x, y);
        if (p.r > 200 && p.g > 200 && p.b > 200)
        {
            ++bright;
        }
    }
    EXPECT_GT(bright, 5) << "no white text in the bubble";
}

TEST_F(ToastTest, CardPicturesAreDrawnWhenTheyExist)
{
    ASSERT_NE(CAImage::create("zj/addtocart_info_im.png"), nullptr);
    ASSERT_NE(CAImage::create("zj/addtocart_info_clasp_im.png"), nullptr);
    ZJToastView* toast = putUp("加入购物车成功", 0, true, 1.0f);
    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    // The card covers its middle: the pixel there is no longer the screen's white.
    const DPoint c = TestKit::centerInWindow(toast);
    const CAColorRGBA8 p = frame.pixelAt(app.toPixelX(c.x), app.toPixelY(c.y - 90));
    EXPECT_FALSE(p.r > 250 && p.g > 250 && p.b > 250) << "the card's picture is not drawn";
}

// ---------------------------------------------------------------------------
// Removal and the delegate

TEST_F(ToastTest, GoesAfterItsTimeTellingTheDelegateOnceWhileStillShown)
{
    for (float seconds : {1.0f, 0.0f})
    {
        SCOPED_TRACE(seconds);
        ToastDelegate delegate(app);
        const std::int64_t start = app.nowMicros();
        delegate.toast = putUp("保存成功", 0, false, seconds, &delegate);
        EXPECT_EQ(TestKit::toastText(), "保存成功");

        // The scheduler raises a time below one frame to one frame.
        const int ticks = std::max(1, static_cast<int>(std::ceil(seconds * 60.0f - 0.01f)));
        app.tick(ticks - 1);
        EXPECT_EQ(delegate.calls, 0);
        EXPECT_NE(TestKit::currentToast(), nullptr);
        ASSERT_TRUE(TestKit::waitForNoToast(app, 3));
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_TRUE(delegate.hadParent) << "the delegate is told before the toast leaves";
        EXPECT_GE(delegate.callMicros - start, static_cast<std::int64_t>(seconds * 1e6));
        EXPECT_TRUE(ZJToastView::getLiveToasts().empty()) << "the parent held the only reference";
        app.tick(70);
        EXPECT_EQ(delegate.calls, 1);
    }
}

TEST_F(ToastTest, NoDelegateCallWhenTheParentOrTheDelegateGoesFirst)
{
    // The screen popped after half a second: the toast goes with its view.
    {
        ToastDelegate delegate(app);
        putUp("请选择规格", 1, false, 1.0f, &delegate);
        app.tick(30);
        screen->removeFromSuperview();
        screen->release();
        screen = nullptr;
        EXPECT_TRUE(ZJToastView::getLiveToasts().empty());
        app.tick(60);
        EXPECT_EQ(delegate.calls, 0);
    }
    // The delegate (a dialog, say) goes while its toast stays on the window.
    ZJToastView* toast = nullptr;
    {
        ToastDelegate* delegate = new ToastDelegate(app);
        toast = new ZJToastView("输入有误", 0, false, 1.0f);
        toast->scheduleRemove();
        toast->setDelegate(delegate);
        app.window()->addSubview(toast);
        toast->release();
        app.tick(30);
        delete delegate;
        EXPECT_EQ(toast->getDelegate(), nullptr);
    }
    ASSERT_TRUE(TestKit::waitForNoToast(app, 32)) << "the toast still goes on time";
}

// A screen that puts up a toast and wants to hear when it is gone.
class ToastScreen : public CAViewController, public ZJToastViewDelegate
{
public:
    explicit ToastScreen(int* finishes)
        : m_finishes(finishes)
    {
    }
    void onToastViewFinish() override { ++*m_finishes; }

private:
    int* m_finishes;
};

TEST_F(ToastTest, PoppedScreenHearsNothingFromItsToast)
{
    int finishes = 0;
    CANavigationController* navigation = new CANavigationController();
    CAViewController* root = new CAViewController();
    navigation->initWithRootViewController(root);
    root->release();
    app.window()->setRootViewController(navigation);
    app.tick(2);

    ToastScreen* screenWithToast = new ToastScreen(&finishes);
    navigation->pushViewController(screenWithToast, false);
    screenWithToast->release();
    app.tick(2);
    ZJToastView::show(screenWithToast->getView(), "提交成功", 0, 1.0f, screenWithToast);
    ASSERT_TRUE(TestKit::waitForToast(app, "提交成功", 1));

    app.tick(30);
    navigation->popViewControllerAnimated(false);
    app.tick(90);
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(ZJToastView::getLiveToasts().empty());

    app.window()->setRootViewController(nullptr);
    navigation->release();
}

TEST_F(ToastTest, DelegateMayDropTheToastInItsCall)
{
    struct Case {
        const char* name;
        bool extraReference; // the caller kept one until the call, as the root window does
        bool removeInCall;   // the call takes the toast out of its parent itself
    };
    const Case cases[] = {
        {"keeps a reference until the call", true, false},
        {"removes it in the call", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToastDelegate delegate(app);
        ZJToastView* toast = putUp("再按一次退出程序", 1, false, 1.0f, &delegate);
        if (c.extraReference)
        {
            toast->retain();
        }
        delegate.onFinish = [&] {
            if (c.removeInCall)
            {
                toast->removeFromSuperview();
            }
            if (c.extraReference)
            {
                toast->release();
            }
        };
        ASSERT_TRUE(TestKit::waitForNoToast(app, 62));
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_TRUE(ZJToastView::getLiveToasts().empty());
    }
}

TEST_F(ToastTest, StaysUntilItsParentGoesWhenNeverScheduled)
{
    ToastDelegate delegate(app);
    putUp("长时间提示", 0, false, 1.0f, &delegate, false);
    app.tick(240);
    EXPECT_EQ(TestKit::toastText(), "长时间提示");
    screen->removeFromSuperview();
    screen->release();
    screen = nullptr;
    EXPECT_TRUE(ZJToastView::getLiveToasts().empty());
    EXPECT_EQ(delegate.calls, 0);
}

// Takes every touch that reaches it and counts the beginnings.
class TouchCounter : public CAView
{
public:
    bool touchBegan(CATouch*, CAEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

TEST_F(ToastTest, TouchesPassThroughToWhatLiesUnder)
{
    TouchCounter* under = new TouchCounter();
    under->init();
    under->setFrame(DRect(0, 0, kW, kH));
    screen->addSubview(under);
    under->release();
    for (const bool addToCart : {false, true})
    {
        SCOPED_TRACE(addToCart ? "card" : "bubble");
        ZJToastView* toast = putUp("已经是最后一页!", 1, addToCart, 1.0f);
        app.tick();
        const int before = under->began;
        TestKit::tap(app, toast);
        EXPECT_EQ(under->began, before + 1);
        toast->removeFromSuperview();
    }
}

TEST_F(ToastTest, ShowPutsOneUpInOneCall)
{
    ToastDelegate delegate(app);
    EXPECT_EQ(ZJToastView::show(nullptr, "x"), nullptr);
    ZJToastView* toast = ZJToastView::show(screen, "已复制", 1, 0.5f, &delegate);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getSuperview(), screen);
    EXPECT_EQ(toast->getPosition(), 1);
    EXPECT_TRUE(TestKit::waitForToast(app, "已复制", 1));
    ASSERT_TRUE(TestKit::waitForNoToast(app, 32));
    EXPECT_EQ(delegate.calls, 1);
}

} // namespace
