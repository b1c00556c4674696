// The transfer side of a delivered reply: what each status and body say,
// the hub hidden, and the one toast of a failed transfer; the text a refusal
// shows when its errorText is blank; a reply carrying a record read taken
// or refused from its envelope alone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "app/model/ZJShopCartData.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitShell.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const int kBody = 0;
const int kFailed = 1;
const int kEmpty = 4;
const int kOther = 7;

struct Case
{
    const char* name;
    const int* status;      // as the callback hands it (null: none)
    const char* body;
    bool toastParent;       // a view to show the toast on is given
    bool hub;               // a hub (shown) is given
    ZJReplyStatus::Outcome outcome;
    bool toast;             // "网络请求超时!" went up on the view
};

class ReplyStatusTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.finish(); }

    HeadlessApp app;
};

TEST_F(ReplyStatusTest, EachStatusSaysWhatTheReplyHoldsAndOnlyAFailureToasts)
{
    const Case cases[] = {
        {"body", &kBody, "{\"errorCode\":\"y\"}", true, true, ZJReplyStatus::OutcomeBody, false},
        {"empty text with status 0", &kBody, "", true, true, ZJReplyStatus::OutcomeBody, false},
        {"status 0 without a body", &kBody, nullptr, true, true, ZJReplyStatus::OutcomeNoBody, false},
        {"empty reply", &kEmpty, nullptr, true, true, ZJReplyStatus::OutcomeEmpty, false},
        {"empty reply with text", &kEmpty, "{}", true, false, ZJReplyStatus::OutcomeEmpty, false},
        {"failed transfer", &kFailed, nullptr, true, true, ZJReplyStatus::OutcomeFailed, true},
        {"another status", &kOther, "{}", true, true, ZJReplyStatus::OutcomeFailed, true},
        {"no status", nullptr, "{}", true, true, ZJReplyStatus::OutcomeFailed, true},
        {"failure, no hub", &kFailed, nullptr, true, false, ZJReplyStatus::OutcomeFailed, true},
        {"failure, nowhere to toast", &kFailed, nullptr, false, true, ZJReplyStatus::OutcomeFailed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool asBool : {false, true})
        {
            CAView* screen = CAView::createWithFrame(app.window()->getBounds());
            app.window()->addSubview(screen);
            ZJProgressHub* hub = c.hub ? ZJProgressHub::create(screen) : nullptr;
            if (hub != nullptr)
            {
                hub->show();
            }
            CAView* parent = c.toastParent ? screen : nullptr;
            if (asBool)
            {
                EXPECT_EQ(ZJReplyStatus::hasBody(c.status, c.body, parent, hub),
                          c.outcome == ZJReplyStatus::OutcomeBody);
            }
            else
            {
                EXPECT_EQ(ZJReplyStatus::read(c.status, c.body, parent, hub), c.outcome);
            }
            if (hub != nullptr)
            {
                EXPECT_FALSE(hub->isVisible());
            }
            const std::vector<ZJToastView*> toasts = toastsIn(nullptr);
            if (c.toast)
            {
                ASSERT_EQ(toasts.size(), 1u);
                EXPECT_EQ(toasts[0]->getSuperview(), screen);
                EXPECT_EQ(toasts[0]->getText(), "网络请求超时!");
                EXPECT_EQ(toasts[0]->getPosition(), 0);
                EXPECT_FLOAT_EQ(toasts[0]->getSeconds(), 1.0f);
                EXPECT_FALSE(toasts[0]->isAddToCartStyle());
            }
            else
            {
                EXPECT_TRUE(toasts.empty());
            }
            screen->removeFromSuperview();
            app.tick();
        }
    }
}

// Taken or refused is the envelope's to say: a refusal whose other fields
// the success record would not take is shown as the refusal it is, and the
// record is read only when taken (one that does not read is no record).
TEST_F(ReplyStatusTest, ARecordIsReadOnlyWhenItsEnvelopeSaysTaken)
{
    struct RecordCase
    {
        const char* name;
        const int* status;
        const char* body;
        bool taken;
        const char* toast;  // null: none
        const char* errorCode;
        int orderId;
    };
    const RecordCase cases[] = {
        {"taken", &kBody, R"({"errorCode":"y","errorText":"","orderId":9001,"orderNum":"A1","finalMoney":12.5})",
         true, nullptr, "y", 9001},
        {"a refusal", &kBody, R"({"errorCode":"n","errorText":"库存不足"})", false, "库存不足", "n", 0},
        {"a refusal with fields of other types", &kBody,
         R"({"errorCode":"n","errorText":"库存不足","orderId":"","orderNum":0,"finalMoney":{}})", false, "库存不足",
         "n", 0},
        {"taken, a record that does not read", &kBody, R"({"errorCode":"y","errorText":"","orderId":""})", false,
         "网络请求超时!", "", 0},
        {"an envelope that does not read", &kBody, R"({"errorCode":5,"errorText":"库存不足"})", false,
         "网络请求超时!", "", 0},
        {"not JSON", &kBody, "<html>boom</html>", false, "网络请求超时!", "", 0},
        {"a failed transfer", &kFailed, nullptr, false, "网络请求超时!", "", 0},
        {"an empty reply", &kEmpty, "", false, nullptr, "", 0},
    };
    for (const RecordCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAView* screen = CAView::createWithFrame(app.window()->getBounds());
        app.window()->addSubview(screen);
        ZJOrderPayInfoData record;
        EXPECT_EQ(ZJLoadFailure::readReply(c.status, c.body, screen, &parseOrderPayInfoData, &record), c.taken);
        EXPECT_EQ(record.errorCode, c.errorCode);
        EXPECT_EQ(record.orderId, c.orderId);
        EXPECT_EQ(toastText(screen), c.toast != nullptr ? c.toast : "");
        EXPECT_EQ(toastsIn(nullptr).size(), c.toast != nullptr ? 1u : 0u);
        screen->removeFromSuperview();
        app.tick();
    }
}

TEST(ReplyStatusRefusal, ABlankErrorTextGivesTheFallback)
{
    struct TextCase
    {
        const char* name;
        std::string errorText;
        bool blank;
    };
    const TextCase cases[] = {
        {"empty", "", true},
        {"spaces", "   ", true},
        {"tab, line breaks, form feed, vertical tab", "\t\r\n\f\v", true},
        {"no-break, em and ideographic spaces", "\u00a0\u3000 \u2003\u3000", true},
        {"a word", "库存不足", false},
        {"a word between blanks", " \u3000库存不足\t", false},
        {"a dot", ".", false},
        // A lead byte of a wide space without the rest of it.
        {"a cut wide space", "\xe3\x80", false},
        {"a zero-width joiner", "\u200d", false},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZJReplyStatus::isBlank(c.errorText), c.blank);
        EXPECT_EQ(ZJReplyStatus::refusalText(c.errorText), c.blank ? "网络请求超时!" : c.errorText);
        EXPECT_EQ(ZJReplyStatus::refusalText(c.errorText, "稍后再试"), c.blank ? "稍后再试" : c.errorText);
    }
}

} // namespace
