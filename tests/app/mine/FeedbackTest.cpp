// Feedback: the required note, what is sent (spaces kept, no token), the
// success toast that closes the page, and a page that goes or is covered
// before its toast ends.

#include <string>

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextView.h"
#include "app/mine/ZJSuggestionFeedbackViewController.h"
#include "tests/app/mine/MineScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

class Feedback : public MineScreenTest
{
protected:
    // Opened from the mine page as a shopper does.
    ZJSuggestionFeedbackViewController* openFeedback()
    {
        ZJMineViewController* mine = openMineTab();
        if (mine == nullptr)
        {
            return nullptr;
        }
        drag(app, {DPoint(320, 900), DPoint(320, 500)}, 8);
        settle(app, mine->getScrollView());
        tapLabel("意见反馈", mine->getView());
        ZJSuggestionFeedbackViewController* page = waitForTop<ZJSuggestionFeedbackViewController>(90);
        app.settle(24);
        return page;
    }

    void typeNote(ZJSuggestionFeedbackViewController* page, const std::string& note)
    {
        tap(app, page->getNoteView());
        app.tick(2);
        app.typeText(note);
        app.tick(1);
    }
};

TEST_F(Feedback, AnEmptyNoteIsRefusedAndANoteOfSpacesIsSentWithoutAToken)
{
    app.shop().on(ZJRequestFeedback, TestServer::Reply::json(command()));
    ASSERT_TRUE(app.bootSignedIn());
    ZJSuggestionFeedbackViewController* page = openFeedback();
    ASSERT_NE(page, nullptr);
    expectScreenshot("feedback");

    ASSERT_TRUE(tapLabel("提交", page->getView()));
    EXPECT_TRUE(waitForToast(app, "请输入意见内容!"));
    app.settle(6);
    EXPECT_TRUE(app.requestsOf(ZJRequestFeedback).empty());
    EXPECT_FALSE(page->getHub()->isVisible());

    typeNote(page, "   ");
    ASSERT_TRUE(tapLabel("提交", page->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestFeedback, 1));
    const TestServer::Request sent = app.requestsOf(ZJRequestFeedback)[0].request;
    EXPECT_EQ(sent.field("memberId"), "M1");
    EXPECT_EQ(sent.field("feedNote"), "   ");
    EXPECT_EQ(sent.field("feedContactPhone"), "");
    ASSERT_EQ(sent.form.size(), 3u);
    for (const auto& field : sent.form)
    {
        EXPECT_NE(field.first, "token");
    }

    // The toast first, then the page closes by itself.
    EXPECT_TRUE(waitForToast(app, "提交成功!", 30));
    EXPECT_EQ(app.topScreen(), page);
    EXPECT_TRUE(waitForNoToast(app));
    app.tick(2);
    EXPECT_EQ(app.countScreens<ZJSuggestionFeedbackViewController>(), 0);
    EXPECT_EQ(app.stackSize(), 1u);
}

TEST_F(Feedback, ThePageGoingOrCoveredBeforeItsToastEndsPopsNothingElse)
{
    app.shop().on(ZJRequestFeedback, TestServer::Reply::json(command()));
    ASSERT_TRUE(app.boot());
    // Signed out it is sent all the same, with an empty member id.
    ZJSuggestionFeedbackViewController* page = openFeedback();
    ASSERT_NE(page, nullptr);
    typeNote(page, "物流太慢");
    page->getContactField()->setText("13800000000");
    ASSERT_TRUE(tapLabel("提交", page->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestFeedback, 1));
    EXPECT_EQ(lastField(ZJRequestFeedback, "memberId"), "");
    EXPECT_EQ(lastField(ZJRequestFeedback, "feedContactPhone"), "13800000000");
    ASSERT_TRUE(waitForToast(app, "提交成功!", 30));

    // Covered: the toast ends, the screen on top stays.
    CAViewController* cover = open(new CAViewController());
    EXPECT_TRUE(waitForNoToast(app));
    app.tick(2);
    EXPECT_EQ(app.topScreen(), cover);
    EXPECT_EQ(app.countScreens<ZJSuggestionFeedbackViewController>(), 1);

    // Gone: a second success, then back before the toast ends.
    popTop();
    ASSERT_EQ(app.topScreen(), page);
    ASSERT_TRUE(tapLabel("提交", page->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestFeedback, 2));
    ASSERT_TRUE(waitForToast(app, "提交成功!", 30));
    const unsigned int below = app.stackSize() - 1;
    app.pressBack();
    app.tick(2);
    EXPECT_EQ(app.stackSize(), below);
    EXPECT_TRUE(waitForNoToast(app));
    app.tick(2);
    EXPECT_EQ(app.stackSize(), below);
}

} // namespace
