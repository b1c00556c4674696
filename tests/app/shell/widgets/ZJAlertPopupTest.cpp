// The app's question popup on the headless host: its buttons, colours and
// text tag, the answer a press reports, and its closing.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;

namespace {

const CAColorRGBA8 kRed = {255, 0, 0, 255};
const CAColorRGBA8 kMessageColor = {90, 88, 88, 255};

// A screen's answer handler: the indexes it was called with.
class Answers : public CAObject
{
public:
    void onAnswer(int index) { got.push_back(index); }
    std::vector<int> got;
};

// The alert's buttons in tag order.
std::vector<CAButton*> buttonsOf(CAView* alert)
{
    std::vector<CAButton*> buttons = TestKit::findAllViewsByClass<CAButton>(alert);
    std::sort(buttons.begin(), buttons.end(), [](CAButton* a, CAButton* b) { return a->getTag() < b->getTag(); });
    return buttons;
}

// Labels of the alert that are not a button's title.
std::vector<CALabel*> textLabelsOf(CAView* alert)
{
    std::vector<CALabel*> labels;
    for (CALabel* label : TestKit::findAllViewsByClass<CALabel>(alert))
    {
        if (dynamic_cast<CAButton*>(label->getSuperview()) == nullptr)
        {
            labels.push_back(label);
        }
    }
    return labels;
}

class AlertPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        answers = new Answers();
    }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
        answers->release();
    }

    CAView* popupInWindow() { return app.window()->getSubviewByTextTag("alertviewshowtexttag"); }

    // Shows the alert and lets its zoom in end.
    void showAndSettle(CAAlertView* alert)
    {
        alert->show();
        app.tick(20);
    }

    bool closes() { return app.runUntil([this] { return popupInWindow() == nullptr; }, 40); }

    HeadlessApp app;
    Answers* answers = nullptr;
};

TEST_F(AlertPopupTest, ConfirmAnswersWithTheButtonsPositionAndCloses)
{
    struct Case {
        const char* press;
        int answer;
    };
    const Case cases[] = {{"确定", 1}, {"取消", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.press);
        answers->got.clear();
        CAAlertView* alert = showConfirmAlert("提示", "是否删除此订单?");
        ASSERT_NE(alert, nullptr);
        alert->setTarget(answers, alertbutton_selector(Answers::onAnswer));
        showAndSettle(alert);
        ASSERT_EQ(popupInWindow(), alert);

        CALabel* label = TestKit::findViewByLabelText(alert, c.press);
        ASSERT_NE(label, nullptr);
        TestKit::tap(app, label);
        EXPECT_EQ(answers->got, std::vector<int>{c.answer});
        EXPECT_TRUE(closes()) << "the popup stays up";
        app.tick(2);
        EXPECT_EQ(answers->got.size(), 1u);
    }
}

TEST_F(AlertPopupTest, CarriesItsTagColoursAndButtonsInOrder)
{
    struct Case {
        const char* name;
        const char* title;
        const char* message;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"confirm", "提示", "确定要退出登录吗？", {"取消", "确定"}},
        {"no title", "", "是否确认收货?", {"取消", "确定"}},
        {"null title, one button", nullptr, "请先登录", {"知道了"}},
        {"three buttons", "提示", "请选择", {"相册", "拍照", "取消"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAAlertView* alert = createAlertView(c.title, c.message, c.buttons);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getTextTag(), "alertviewshowtexttag") << "tagged before it is shown";
        EXPECT_EQ(popupInWindow(), nullptr) << "not shown by itself";

        showAndSettle(alert);
        const std::vector<CAButton*> buttons = buttonsOf(alert);
        ASSERT_EQ(buttons.size(), c.buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ(buttons[i]->getTag(), static_cast<int>(i));
            EXPECT_EQ(buttons[i]->getTitleForState(CAControlStateNormal), c.buttons[i]);
            EXPECT_EQ(buttons[i]->getTitleColorForState(CAControlStateNormal), kRed);
        }
        const bool hasTitle = c.title != nullptr && c.title[0] != '\0';
        const std::vector<CALabel*> labels = textLabelsOf(alert);
        EXPECT_EQ(labels.size(), hasTitle ? 2u : 1u) << "an empty title is left out";
        if (hasTitle)
        {
            CALabel* title = TestKit::findViewByLabelText(alert, c.title);
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getColor(), kRed);
        }
        CALabel* message = TestKit::findViewByLabelText(alert, c.message);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getColor(), kMessageColor);

        // No target: a press only closes it.
        TestKit::tap(app, buttons.back());
        EXPECT_TRUE(closes());
    }
}

TEST_F(AlertPopupTest, ConfirmIsDrawnOverTheScreen)
{
    const CAColorRGBA8 white = {255, 255, 255, 255};
    app.window()->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 640, 1136), white));
    CAAlertView* alert = showConfirmAlert("提示", "确定要清除缓存吗？");
    showAndSettle(alert);
    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));

    // The see-through grey mask over the screen, outside the panel.
    const CAColorRGBA8 corner = frame.pixelAt(20, 20);
    EXPECT_LT(corner.r, 235);
    EXPECT_NEAR(corner.r, corner.g, 2);
    EXPECT_NEAR(corner.g, corner.b, 2);

    // Red pixels in the title's row and in each button's.
    auto redIn = [&frame](const DRect& r) {
        int red = 0;
        for (int y = static_cast<int>(r.origin.y); y < static_cast<int>(r.origin.y + r.size.height); ++y)
        {
            for (int x = static_cast<int>(r.origin.x); x < static_cast<int>(r.origin.x + r.size.width); ++x)
            {
                const CAColorRGBA8 p = frame.pixelAt(x, y);
                if (p.r > 200 && p.g < 90 && p.b < 90)
                {
                    ++red;
                }
            }
        }
        return red;
    };
    ASSERT_NE(alert->getTitleLabel(), nullptr);
    EXPECT_GT(redIn(TestKit::rectInWindow(alert->getTitleLabel())), 10) << "the title is not red";
    for (CAButton* button : buttonsOf(alert))
    {
        EXPECT_GT(redIn(TestKit::rectInWindow(button)), 10) << "button " << button->getTag() << " has no red title";
    }
    // The message is dark grey, not red.
    ASSERT_NE(alert->getMessageLabel(), nullptr);
    EXPECT_EQ(redIn(TestKit::rectInWindow(alert->getMessageLabel())), 0);
}

} // namespace
