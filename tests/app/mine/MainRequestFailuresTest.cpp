// Every member-centre screen's main request against the failures the shop
// can give: status 500, an empty body, a body that is not JSON, a reset
// connection and "NOLOGIN". Each ends with the hub hidden and the toast the
// screen owes (none for an empty body); "NOLOGIN" signs the member out once
// and shows one login screen. A new address's save is a change the shop may
// have taken when its reply fails or does not read: it shows the notice that
// says so instead, and the form is left.

#include <cctype>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/mine/ZJChoiceAddressViewController.h"
#include "app/mine/ZJMoreViewController.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/mine/ZJSuggestionFeedbackViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/app/mine/MineScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

class Failures;

// A screen and how its main request is sent, first and again.
struct ScreenUnderTest {
    const char* name;
    ZJRequestType kind;
    std::function<CAViewController*(Failures&)> start;
    // The screen to look at afterwards.
    std::function<CAViewController*(Failures&, CAViewController*)> again;
    std::function<ZJProgressHub*(CAViewController*)> hub;
    // A list's load: a body that does not read says "网络请求超时!" (the
    // other screens show its empty error text).
    bool listLoad = false;
    // The notice of a change whose outcome is not known, and its button;
    // null for a load.
    const char* unknownNotice = nullptr;
    const char* unknownButton = nullptr;
};

class Failures : public MineScreenTest, public ::testing::WithParamInterface<ScreenUnderTest>
{
public:
    using MineScreenTest::app;
    using MineScreenTest::open;
    using MineScreenTest::openMineTab;
    using MineScreenTest::popTop;
    using MineScreenTest::tapLabel;

    // Covers the screen for a moment: it loads again when it shows.
    void showAgain()
    {
        open(new CAViewController());
        popTop();
    }
};

template <class T>
ZJProgressHub* hubOf(CAViewController* screen)
{
    return dynamic_cast<T*>(screen)->getHub();
}

// Reloads when it shows again.
template <class T>
ScreenUnderTest reloading(const char* name, ZJRequestType kind, bool listLoad = false)
{
    return {name, kind, [](Failures& f) -> CAViewController* { return f.open(new T()); },
            [](Failures& f, CAViewController* screen) {
                f.showAgain();
                return screen;
            },
            &hubOf<T>, listLoad};
}

void PrintTo(const ScreenUnderTest& screen, std::ostream* out)
{
    *out << screen.name;
}

std::string nameOf(const ::testing::TestParamInfo<ScreenUnderTest>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
    {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

const std::vector<ScreenUnderTest>& screens()
{
    static const std::vector<ScreenUnderTest> all = {
        {"mine page", ZJRequestGetBaseInfo,
         [](Failures& f) -> CAViewController* { return f.openMineTab(); },
         [](Failures& f, CAViewController* screen) {
             f.showAgain();
             return screen;
         },
         &hubOf<ZJMineViewController>},
        reloading<ZJAddressManagerViewController>("address list", ZJRequestGetPostAddress),
        {"region chooser", ZJRequestGetDeliveryArea,
         [](Failures& f) -> CAViewController* {
             ZJChoiceAddressViewController* chooser = new ZJChoiceAddressViewController();
             chooser->setParentAreaId(0);
             return f.open(chooser);
         },
         [](Failures& f, CAViewController*) -> CAViewController* {
             // The chooser loads once: a fresh one, as the editor opens it.
             f.popTop();
             ZJChoiceAddressViewController* chooser = new ZJChoiceAddressViewController();
             chooser->setParentAreaId(0);
             return f.open(chooser);
         },
         [](CAViewController*) -> ZJProgressHub* { return nullptr; }},
        {"feedback", ZJRequestFeedback,
         [](Failures& f) -> CAViewController* {
             ZJSuggestionFeedbackViewController* page = f.open(new ZJSuggestionFeedbackViewController());
             page->getNoteView()->setText("太慢了");
             f.tapLabel("提交", page->getView());
             return page;
         },
         [](Failures& f, CAViewController* screen) {
             f.tapLabel("提交", screen->getView());
             return screen;
         },
         &hubOf<ZJSuggestionFeedbackViewController>},
        {"address editor", ZJRequestAddPostAddress,
         [](Failures& f) -> CAViewController* {
             ZJAddressNewAndEditViewController* editor = f.open(new ZJAddressNewAndEditViewController());
             editor->getNameField()->setText("李雷");
             editor->getMobileField()->setText("13912345678");
             // An address of its own each time: one whose save's outcome
             // was not known is not saved again.
             const std::size_t saved = f.app.requestsOf(ZJRequestAddPostAddress).size();
             editor->getDetailField()->setText("幸福路 " + std::to_string(saved + 1) + " 号");
             editor->onChoiceAddressFinish(10, 20, 30, 40, 50, "广东省深圳市南山区粤海街道科技园社区");
             f.tapLabel("保存", editor->getView());
             return editor;
         },
         [](Failures& f, CAViewController* screen) {
             f.tapLabel("保存", screen->getView());
             return screen;
         },
         &hubOf<ZJAddressNewAndEditViewController>, false, ZJAddressNewAndEditViewController::kSaveUnknownText,
         "查看地址"},
        reloading<ZJMyPointsViewController>("points", ZJRequestGetJfList, true),
        {"settings sign-out", ZJRequestLoginOut,
         [](Failures& f) -> CAViewController* {
             ZJMoreViewController* page = f.open(new ZJMoreViewController());
             f.app.settle(6);
             f.tapLabel("退出", page->getView());
             f.app.settle(3);
             f.tapLabel("确定");
             return page;
         },
         [](Failures& f, CAViewController* screen) {
             // The last alert fades out first.
             f.app.settle(16);
             f.tapLabel("退出", screen->getView());
             f.app.settle(3);
             f.tapLabel("确定");
             return screen;
         },
         &hubOf<ZJMoreViewController>},
        {"red packets", ZJRequestGetRedPacketList,
         [](Failures& f) -> CAViewController* { return f.open(new ZJMyRedpacketViewController(0)); },
         [](Failures& f, CAViewController* screen) {
             f.showAgain();
             return screen;
         },
         &hubOf<ZJMyRedpacketViewController>, true},
        reloading<ZJMyAssetViewController>("my assets", ZJRequestGetPropertyInfo),
        reloading<ZJMyAttentionGoodsListViewController>("followed goods", ZJRequestShowFollowedGoods, true),
    };
    return all;
}

TEST_P(Failures, EveryFailureEndsWithTheHubHiddenAndItsToast)
{
    const ScreenUnderTest& screen = GetParam();
    ASSERT_TRUE(app.bootSignedIn());
    CAViewController* shown = nullptr;
    std::size_t sent = 0;
    for (const FailureCase& failure : failureCases())
    {
        SCOPED_TRACE(failure.name);
        app.shop().on(screen.kind, failure.reply());
        // Known by their ids: a toast that goes may leave its address to a
        // new one.
        const std::vector<unsigned int> oldIds = objectIds(ZJToastView::getLiveToasts());
        const std::set<unsigned int> old(oldIds.begin(), oldIds.end());
        if (shown == nullptr)
        {
            shown = screen.start(*this);
            ASSERT_NE(shown, nullptr);
        }
        else
        {
            shown = screen.again(*this, shown);
        }
        ASSERT_TRUE(waitForRequests(screen.kind, ++sent));
        app.settle(4);
        if (ZJProgressHub* hub = screen.hub(shown))
        {
            EXPECT_FALSE(hub->isVisible());
        }
        std::vector<std::string> shownToasts;
        for (ZJToastView* toast : ZJToastView::getLiveToasts())
        {
            if (old.count(toast->getObjectId()) == 0)
            {
                shownToasts.push_back(toast->getText());
            }
        }
        if (screen.unknownNotice != nullptr && !failure.signsOut)
        {
            // Never a toast: the notice, whose button leaves the form; the
            // next case opens a new one.
            EXPECT_TRUE(shownToasts.empty());
            CAAlertView* notice = findViewByClass<CAAlertView>(app.window());
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->getMessageLabel()->getText(), screen.unknownNotice);
            // The form goes: known by its id, as the screen shown next may
            // take its address.
            const unsigned int form = shown->getObjectId();
            ASSERT_TRUE(tapLabel(screen.unknownButton, notice));
            app.settle(16);
            ASSERT_NE(app.topScreen(), nullptr);
            EXPECT_NE(app.topScreen()->getObjectId(), form);
            shown = nullptr;
        }
        else if (failure.toast)
        {
            const bool timeout = screen.listLoad && failure.toastText.empty();
            EXPECT_EQ(shownToasts, std::vector<std::string>({timeout ? "网络请求超时!" : failure.toastText}));
        }
        else
        {
            EXPECT_TRUE(shownToasts.empty());
        }
        if (failure.signsOut)
        {
            EXPECT_NE(waitForTop<ZJLoginViewController>(), nullptr);
            EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
            EXPECT_TRUE(g_memberData.memberId.empty());
        }
        else
        {
            EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 0);
            EXPECT_EQ(g_memberData.memberId, "M1");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MemberCentre, Failures, ::testing::ValuesIn(screens()), nameOf);

} // namespace
