// The account manager: the delayed load and the rows it fills, each edit's
// dialog and request, saves the server takes or refuses, the expired login,
// a signed-out member, and the avatar from the album through the cropper to
// the upload.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJAccountManagerViewController.h"
#include "app/account/ZJChangeAvatarViewController.h"
#include "app/account/ZJChangePWViewController.h"
#include "app/account/ZJDataPickerView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJDialogTableViewCell.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "tests/app/account/AccountScreenTest.h"
#include "tests/support/TestKitDevices.h"

namespace AccountTests {
namespace {

namespace fs = std::filesystem;

const char* const kNoLogin = R"({"errorCode":"NOLOGIN","errorText":"登录已失效"})";
const char* const kRefused = R"({"errorCode":"n","errorText":"保存失败"})";

// The shop's side of the account: it takes every save it is sent, on
// arrival, and loads with what it has taken; the next load is held back
// once holdNextLoad is called (and fails once failNextLoad is), and every
// save while holdSaves is set. Its answer to a save is "y" unless
// answerSavesWith gave another. The routes
// share its state, so they may outlive it.
class AccountShop
{
public:
    struct Record
    {
        std::string nickname = "小豆妈妈";
        int sex = 2;
        std::string birth = "1990-05-01";
        std::string headImg = "http://img.example.com/head/315.jpg";
    };

    explicit AccountShop(DemoShop& shop)
        : m_state(std::make_shared<State>())
    {
        std::shared_ptr<State> state = m_state;
        shop.on(ZJRequestGetMyAccount, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            const Record& held = state->record;
            TestServer::Reply reply = TestServer::Reply::json(
                R"({"errorCode":"y","errorText":"","headImg":")" + held.headImg + R"(","nickname":")" +
                held.nickname + R"(","uname":"13800138000","sex":)" + std::to_string(held.sex) + R"(,"birth":")" +
                held.birth + R"("})");
            if (state->failNextLoad)
            {
                state->failNextLoad = false;
                reply = TestServer::Reply::text("down", 503);
            }
            if (state->holdNextLoad)
            {
                state->holdNextLoad = false;
                reply.hold();
            }
            return reply;
        });
        take(shop, ZJRequestSaveNickname, [](Record& held, const TestServer::Request& request) {
            held.nickname = request.field("nickname");
        });
        take(shop, ZJRequestSaveSex, [](Record& held, const TestServer::Request& request) {
            held.sex = request.field("sex") == "1" ? 1 : 2;
        });
        take(shop, ZJRequestSaveBirth, [](Record& held, const TestServer::Request& request) {
            held.birth = request.field("birth");
        });
        take(shop, ZJRequestSaveHeadImg, [](Record& held, const TestServer::Request&) {
            // Each picture taken gets an address of its own.
            held.headImg += "?v";
        });
    }

    void holdNextLoad()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdNextLoad = true;
    }
    void failNextLoad()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->failNextLoad = true;
    }
    void holdSaves(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdSaves = hold;
    }
    void answerSavesWith(const TestServer::Reply& reply)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->saveReply = reply;
    }
    Record record()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->record;
    }

private:
    struct State
    {
        std::mutex mutex;
        Record record;
        bool holdNextLoad = false;
        bool failNextLoad = false;
        bool holdSaves = false;
        TestServer::Reply saveReply = TestServer::Reply::json(R"({"errorCode":"y","errorText":""})");
    };

    void take(DemoShop& shop, ZJRequestType kind, void (*apply)(Record&, const TestServer::Request&))
    {
        std::shared_ptr<State> state = m_state;
        shop.on(kind, [state, apply](const TestServer::Request& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            apply(state->record, request);
            TestServer::Reply reply = state->saveReply;
            return state->holdSaves ? reply.hold() : reply;
        });
    }

    std::shared_ptr<State> m_state;
};

class AccountManagerTest : public AccountScreenTest
{
protected:
    // Pushed and loaded (the demo account's rows filled).
    ZJAccountManagerViewController* openLoaded()
    {
        ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
        EXPECT_TRUE(app.runUntil([&] { return manager->getUserNameLabel()->getText() == "13800138000"; }));
        app.settle(3);
        return manager;
    }

    // Taps row index of the dialog's list.
    void tapDialogRow(ZJDialogView* dialog, unsigned int index)
    {
        ZJDialogTableViewCell* cell =
            dynamic_cast<ZJDialogTableViewCell*>(dialog->getTableView()->cellForRowAtIndexPath(0, index));
        ASSERT_NE(cell, nullptr);
        tap(app, cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag));
    }

    // The new nickname through the dialog.
    void confirmNickname(ZJAccountManagerViewController* manager, const std::string& nickname)
    {
        tap(app, manager->getInfoRow(ZJAccountManagerViewController::kNicknameRow));
        ZJDialogView* dialog = manager->getDialog();
        ASSERT_TRUE(dialog->isVisible());
        dialog->getTextField()->setText(nickname);
        tap(app, dialog->getOkButton());
        app.tick();
    }

    void confirmSex(ZJAccountManagerViewController* manager, unsigned int row)
    {
        tap(app, manager->getInfoRow(ZJAccountManagerViewController::kSexRow));
        app.settle(2);
        tapDialogRow(manager->getDialog(), row);
    }

    // The avatar files the cropper wrote.
    std::vector<std::string> avatarFiles()
    {
        std::vector<std::string> files;
        const fs::path folder = fs::path(app.writableFolder()) / "image";
        std::error_code error;
        if (fs::is_directory(folder, error))
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            {
                const std::string name = entry.path().filename().string();
                if (name.rfind("avator-", 0) == 0)
                {
                    files.push_back(entry.path().string());
                }
            }
        }
        return files;
    }

    // A 1500 x 1000 picture: a red band 200 wide at the left, a blue band
    // 100 high along the top right of it, green elsewhere.
    std::string widePicture()
    {
        const std::string path = app.writableFolder() + "wide.png";
        EXPECT_TRUE(writePicture(path, 1500, 1000, [](unsigned int x, unsigned int y) {
            if (x < 200)
            {
                return CAColorRGBA8{220, 20, 20, 255};
            }
            return y < 100 ? CAColorRGBA8{20, 20, 220, 255} : CAColorRGBA8{20, 200, 20, 255};
        }));
        return path;
    }

    // Avatar row, album, a picture: the cropper on top.
    ZJChangeAvatarViewController* cropFromAlbum(ZJAccountManagerViewController* manager, const std::string& picture)
    {
        tap(app, manager->getInfoRow(ZJAccountManagerViewController::kAvatarRow));
        app.settle(2);
        tapDialogRow(manager->getDialog(), 1);
        EXPECT_TRUE(isPickerOpen());
        EXPECT_TRUE(pickFile(picture));
        EXPECT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJChangeAvatarViewController>() != nullptr; }, 60));
        app.settle(20);
        return app.topScreenAs<ZJChangeAvatarViewController>();
    }
};

TEST_F(AccountManagerTest, TheAccountLoadsAFewTenthsAfterTheScreenAppears)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
    const std::int64_t shown = app.nowMicros();
    // Before the reply: titles, the default avatar, no values.
    EXPECT_EQ(manager->getNicknameLabel()->getText(), "");
    EXPECT_EQ(manager->getSexLabel()->getText(), "");
    ASSERT_TRUE(app.runUntil([&] { return manager->getUserNameLabel()->getText() == "13800138000"; }));
    const std::vector<LoggedRequest> loads = app.requestsOf(ZJRequestGetMyAccount);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_GE(loads[0].atMicros - shown, 250000);
    EXPECT_LE(loads[0].atMicros - shown, 400000);
    EXPECT_EQ(loads[0].request.body, "memberId=M1&token=T1");

    EXPECT_EQ(manager->getNicknameLabel()->getText(), u8(L"小豆妈妈"));
    EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"女"));
    EXPECT_EQ(manager->getBirthLabel()->getText(), "1990-05-01");
    EXPECT_NE(manager->getAvatarView()->getUrl().find("/head/315.jpg"), std::string::npos);
    EXPECT_FALSE(hubShown(manager->getHub()));
    // It never loads again by itself.
    app.settle(30);
    EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), 1u);
}

// A load whose reply could not be read leaves the rows unknown: the account
// is asked for again each time the screen shows, until a load is read, and
// never in a loop meanwhile.
TEST_F(AccountManagerTest, ALoadThatCouldNotBeReadIsAskedAgainWhenTheScreenShowsAgain)
{
    struct Case
    {
        const char* name;
        TestServer::Reply reply;
    };
    const Case cases[] = {
        {"server error", TestServer::Reply::text("boom", 500)},
        {"not JSON", TestServer::Reply::invalidJson()},
        {"refused", TestServer::Reply::json(kRefused)},
    };
    ASSERT_TRUE(app.bootSignedIn());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestGetMyAccount, c.reply);
        const std::size_t loads = app.requestsOf(ZJRequestGetMyAccount).size();
        ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
        ASSERT_TRUE(app.runUntil([&] {
            return app.requestsOf(ZJRequestGetMyAccount).size() == loads + 1 && !hubShown(manager->getHub());
        }));
        app.settle(30);
        EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), loads + 1);
        EXPECT_EQ(manager->getNicknameLabel()->getText(), "");

        app.shop().restore(ZJRequestGetMyAccount);
        for (int showing = 0; showing < 2; ++showing)
        {
            open(new CAViewController());
            app.settle(3);
            app.navigation()->popViewControllerAnimated(false);
            ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 60));
            app.settle(30);
            // Asked again on the first showing; read, never after it.
            EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), loads + 2);
            EXPECT_EQ(manager->getNicknameLabel()->getText(), u8(L"小豆妈妈"));
            EXPECT_FALSE(hubShown(manager->getHub()));
        }
        app.pressBack();
        ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }, 60));
    }
}

TEST_F(AccountManagerTest, LeavingBeforeTheLoadSendsNothing)
{
    ASSERT_TRUE(app.bootSignedIn());
    open(new ZJAccountManagerViewController());
    app.tick(8);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }, 60));
    app.settle(40);
    EXPECT_TRUE(app.requestsOf(ZJRequestGetMyAccount).empty());
}

TEST_F(AccountManagerTest, RowsShowTheRecord)
{
    ASSERT_TRUE(app.bootSignedIn());
    struct Case {
        const char* name;
        std::string headImg;  // "SHOP" is replaced by the shop's address
        int sex;
        bool fromUrl;
        std::string sexText;
    };
    const Case cases[] = {
        {"an http picture, sex 1", "SHOP/head/7.jpg", 1, true, u8(L"男")},
        {"an https picture, sex 2", "https://img.example.com/7.jpg", 2, false, u8(L"女")},
        {"no picture, sex 0", "", 0, false, u8(L"未知")},
        {"a bare name, sex 3", "7.jpg", 3, false, u8(L"未知")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string headImg = c.headImg;
        if (headImg.rfind("SHOP", 0) == 0)
        {
            headImg = app.shop().baseUrl() + headImg.substr(5);
        }
        app.shop().on(ZJRequestGetMyAccount,
                      TestServer::Reply::json(R"({"errorCode":"y","headImg":")" + headImg +
                                              R"(","uname":"u1","nickname":"n1","sex":)" + std::to_string(c.sex) +
                                              R"(,"birth":"1988-2-3"})"));
        ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
        ASSERT_TRUE(app.runUntil([&] { return manager->getUserNameLabel()->getText() == "u1"; }));
        EXPECT_EQ(manager->getSexLabel()->getText(), c.sexText);
        EXPECT_EQ(manager->getSexCode(), c.sex);
        EXPECT_EQ(manager->getBirthLabel()->getText(), "1988-2-3");
        if (c.fromUrl)
        {
            EXPECT_EQ(manager->getAvatarView()->getUrl(), headImg);
            // The picture arrives from the shop.
            EXPECT_TRUE(app.runUntil([&] { return !manager->getAvatarView()->getPlaceholder()->isVisible(); }));
        }
        else
        {
            EXPECT_EQ(manager->getAvatarView()->getUrl(), "");
            EXPECT_EQ(manager->getAvatarView()->getImage(), CAImage::create("zj/avatar_imv.png"));
        }
        app.pressBack();
        ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }, 60));
    }
}

TEST_F(AccountManagerTest, EachEditShowsAtOnceAndSendsItsSave)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    // Held, so the rows show the values before any reply.
    app.shop().on(ZJRequestSaveNickname, app.shop().demoReply(ZJRequestSaveNickname).hold());
    confirmNickname(manager, "Tom");
    EXPECT_FALSE(manager->getDialog()->isVisible());
    EXPECT_EQ(manager->getNicknameLabel()->getText(), "Tom");
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_EQ(app.shop().requestsOf(ZJRequestSaveNickname).back().body, "memberId=M1&nickname=Tom&token=T1");
    app.shop().releaseHeld();

    confirmSex(manager, 0);
    EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"男"));
    ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveSex, 1));
    EXPECT_EQ(app.shop().requestsOf(ZJRequestSaveSex).back().body, "memberId=M1&sex=1&token=T1");
    confirmSex(manager, 1);
    ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveSex, 2));
    EXPECT_EQ(app.shop().requestsOf(ZJRequestSaveSex).back().field("sex"), "2");
    EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"女"));

    // The birth date: the pop-up opens on the row's text, ok saves it.
    tap(app, manager->getInfoRow(ZJAccountManagerViewController::kBirthRow));
    ZJDataPickerView* picker = manager->getDataPicker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->getDateString(), "1990-05-01");
    app.settle(20);
    app.expectScreen("birth_date_popup");
    tap(app, picker->getOkButton());
    EXPECT_FALSE(picker->isVisible());
    ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveBirth, 1));
    EXPECT_EQ(app.shop().requestsOf(ZJRequestSaveBirth).back().field("birth"), "1990-05-01");

    // The user-name row does nothing; saves show no hub.
    tap(app, manager->getInfoRow(ZJAccountManagerViewController::kUserNameRow));
    app.settle(5);
    EXPECT_FALSE(manager->getDialog()->isVisible());
    EXPECT_FALSE(hubShown(manager->getHub()));
    EXPECT_EQ(app.topScreen(), manager);
}

TEST_F(AccountManagerTest, ANicknameIsMeasuredInBytes)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    struct Case {
        const char* name;
        std::string nickname;
        bool sent;
    };
    const Case cases[] = {
        {"seven Chinese characters, 21 bytes", u8(L"一二三四五六七"), false},
        {"twenty letters", "abcdefghijklmnopqrst", true},
        {"six Chinese characters, 18 bytes", u8(L"一二三四五六"), true},
    };
    std::size_t saves = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string before = manager->getNicknameLabel()->getText();
        confirmNickname(manager, c.nickname);
        if (c.sent)
        {
            ++saves;
            ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveNickname, saves));
            EXPECT_EQ(app.shop().requestsOf(ZJRequestSaveNickname).back().field("nickname"), c.nickname);
            EXPECT_EQ(manager->getNicknameLabel()->getText(), c.nickname);
            app.settle(5);
        }
        else
        {
            EXPECT_TRUE(toastShown(u8(L"长度大于20字符")));
            EXPECT_EQ(manager->getNicknameLabel()->getText(), before);
        }
    }
    app.settle(3);
    EXPECT_EQ(app.requestsOf(ZJRequestSaveNickname).size(), saves);
}

// A save the server took stays when a later save fails and the rows are
// filled again from the record.
TEST_F(AccountManagerTest, AFailedSaveKeepsWhatAnEarlierSaveStored)
{
    ASSERT_TRUE(app.bootSignedIn());
    AccountShop shop(app.shop());
    ZJAccountManagerViewController* manager = openLoaded();
    confirmNickname(manager, "Tom");
    ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveNickname, 1));
    app.settle(5);
    EXPECT_EQ(manager->getAccountInfo().nickname, "Tom");

    struct Case {
        const char* name;
        TestServer::Reply reply;
        std::string toast;
    };
    const Case cases[] = {
        {"refused", TestServer::Reply::json(kRefused), u8(L"保存失败")},
        {"server error", TestServer::Reply::text("boom", 500), u8(L"网络请求超时!")},
        {"empty body", TestServer::Reply::empty(200), ""},
    };
    std::size_t saves = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Held, so the new value shows before the reply.
        TestServer::Reply held = c.reply;
        app.shop().on(ZJRequestSaveSex, held.hold());
        confirmSex(manager, 0);
        EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"男"));
        ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveSex, ++saves));
        ASSERT_TRUE(app.waitForHeld(1));
        app.shop().releaseHeld();
        ASSERT_TRUE(app.runUntil([&] { return manager->getSexLabel()->getText() == u8(L"女"); }));
        if (!c.toast.empty())
        {
            EXPECT_TRUE(toastShown(c.toast));
        }
        // A save whose outcome is not known has the account loaded again.
        ASSERT_TRUE(app.runUntil([&] { return !hubShown(manager->getHub()); }));
        EXPECT_EQ(manager->getNicknameLabel()->getText(), "Tom");
        EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"女"));
        EXPECT_EQ(manager->getBirthLabel()->getText(), "1990-05-01");
    }
}

// Two saves out at once, the later one refused or cut off: its own row goes
// back, the earlier one's row keeps what it is saving, and when the earlier
// save's "y" comes its row shows it, as the shop and the record hold it. The
// screen shown again meanwhile keeps its hub up until the save is answered
// (and, after the cut, the account read).
TEST_F(AccountManagerTest, ASaveThatFailsLeavesTheRowOfAnotherSaveStillOut)
{
    struct Case
    {
        const char* name;
        TestServer::Reply sexReply;
        // Loads after it: the outcome unknown, the account is read when the
        // screen shows again (a load the shop may read before the nickname,
        // dropped) and once the nickname is answered.
        std::size_t loads;
    };
    const Case cases[] = {
        {"refused", TestServer::Reply::json(kRefused), 0},
        {"cut off", TestServer::Reply::connectionReset(), 2},
    };
    ASSERT_TRUE(app.bootSignedIn());
    AccountShop shop(app.shop());
    ZJAccountManagerViewController* manager = openLoaded();
    const std::string nicknames[] = {"A", "B"};
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::size_t loads = app.requestsOf(ZJRequestGetMyAccount).size();
        // The nickname's save parked at the shop, which takes it.
        shop.holdSaves(true);
        confirmNickname(manager, nicknames[i]);
        ASSERT_TRUE(app.waitForHeld(1));
        shop.holdSaves(false);
        EXPECT_EQ(manager->getNicknameLabel()->getText(), nicknames[i]);
        // The sex, which the shop does not take.
        app.shop().on(ZJRequestSaveSex, c.sexReply);
        confirmSex(manager, 0);
        ASSERT_TRUE(app.runUntil([&] { return manager->getSexLabel()->getText() == u8(L"女"); }));
        app.settle(3);
        EXPECT_EQ(manager->getNicknameLabel()->getText(), nicknames[i]);
        app.coverAndShowAgain();
        app.settle(30);
        EXPECT_TRUE(hubShown(manager->getHub()));
        EXPECT_EQ(manager->getNicknameLabel()->getText(), nicknames[i]);

        app.shop().releaseHeld();
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(manager->getHub()); }));
        app.settle(5);
        EXPECT_EQ(shop.record().nickname, nicknames[i]);
        EXPECT_EQ(manager->getAccountInfo().nickname, nicknames[i]);
        EXPECT_EQ(manager->getNicknameLabel()->getText(), nicknames[i]);
        EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"女"));
        EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), loads + c.loads);
        for (ZJToastView* toast : toastsIn())
        {
            toast->removeFromSuperview();
        }
    }
}

TEST_F(AccountManagerTest, TwoExpiredSavesLeadToOneLoginScreen)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    app.shop().on(ZJRequestSaveNickname, TestServer::Reply::json(kNoLogin).hold());
    app.shop().on(ZJRequestSaveSex, TestServer::Reply::json(kNoLogin).hold());
    confirmNickname(manager, "Tom");
    confirmSex(manager, 0);
    ASSERT_TRUE(app.waitForHeld(2));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }));
    app.settle(30);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(storedMember(app).uid.empty());
    // The unsaved values stay on the rows below.
    EXPECT_EQ(manager->getNicknameLabel()->getText(), "Tom");
}

// The nickname being typed when an earlier save's expired login brings the
// login screen: the hidden field takes neither the taps on the login screen
// nor the typing.
TEST_F(AccountManagerTest, ANicknameBeingTypedUnderTheLoginScreenTakesNoTapsOrText)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    app.shop().on(ZJRequestSaveSex, TestServer::Reply::json(kNoLogin).hold());
    confirmSex(manager, 0);
    ASSERT_TRUE(app.waitForHeld(1));
    tap(app, manager->getInfoRow(ZJAccountManagerViewController::kNicknameRow));
    ZJDialogView* dialog = manager->getDialog();
    ASSERT_TRUE(dialog->isVisible());
    CATextField* nickname = dialog->getTextField();
    typeInto(nickname, "Tom");
    const std::string typed = nickname->getText();
    ASSERT_NE(typed.find("Tom"), std::string::npos);

    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }));
    app.settle(30);
    ZJLoginViewController* login = app.topScreenAs<ZJLoginViewController>();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(nickname->isFirstResponder());
    app.typeText("x");
    // A tap on the login screen where the covered field lies (over the
    // form's captions), then typing.
    const DRect hidden = rectInWindow(nickname);
    const DPoint point(hidden.origin.x + hidden.size.width - 30, hidden.origin.y + hidden.size.height / 2);
    ASSERT_GT(point.x, 0);
    tapAt(app, point);
    app.typeText("y");
    EXPECT_EQ(nickname->getText(), typed);
    // The login screen's own field takes a tap and the typing.
    CATextField* account = login->getAccountField();
    account->setText("");
    tap(app, account);
    app.typeText("139");
    EXPECT_EQ(account->getText(), "139");
    EXPECT_EQ(nickname->getText(), typed);
}

// A save the shop took whose answer never reached the screen: the rows
// cannot tell whether it was taken, so the account is loaded again at once
// (the hub over the rows until it answers) and shows what the shop holds.
TEST_F(AccountManagerTest, ASaveWhoseAnswerIsLostHasTheAccountLoadedAgain)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
    };
    const Case cases[] = {
        {"server error", TestServer::Reply::text("boom", 500)},
        {"connection reset", TestServer::Reply::connectionReset()},
        {"not JSON", TestServer::Reply::invalidJson()},
        {"empty body", TestServer::Reply::empty(200)},
    };
    ASSERT_TRUE(app.bootSignedIn());
    AccountShop shop(app.shop());
    ZJAccountManagerViewController* manager = openLoaded();
    std::size_t loads = app.requestsOf(ZJRequestGetMyAccount).size();
    const std::string nicknames[] = {"Tom", "Ann", "Bob", "Kim"};
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        shop.answerSavesWith(c.reply);
        confirmNickname(manager, nicknames[i]);
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetMyAccount).size() == loads + 1; }));
        ++loads;
        ASSERT_TRUE(app.runUntil([&] { return !hubShown(manager->getHub()); }));
        app.settle(10);
        EXPECT_EQ(shop.record().nickname, nicknames[i]);
        EXPECT_EQ(manager->getNicknameLabel()->getText(), nicknames[i]);
        EXPECT_EQ(manager->getAccountInfo().nickname, nicknames[i]);
        for (ZJToastView* toast : toastsIn())
        {
            toast->removeFromSuperview();
        }
    }
    EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), loads);
}

// A save asked while the account is not read yet. The shopper opens an edit
// before the load goes (or the cropper hands its picture over while the load
// is out), the shop reads the load and holds its answer, and the edit is
// confirmed: the save waits for the account, and goes once the account is
// read, so no load read before it can undo it; when the load fails, the save
// is not made and the shopper is told.
enum class Edit
{
    Nickname,
    Sex,
    Birth,
    Avatar,
};

struct SaveWhileUnread
{
    const char* name;
    Edit edit;
    bool loadFails;
};

void PrintTo(const SaveWhileUnread& row, std::ostream* out) { *out << row.name; }

class AccountManagerSaveTest : public AccountManagerTest, public ::testing::WithParamInterface<SaveWhileUnread>
{
protected:
    // The edit's dialog or pop-up, opened before the load goes.
    void openEdit(ZJAccountManagerViewController* manager, Edit edit)
    {
        switch (edit)
        {
            case Edit::Nickname:
                tap(app, manager->getInfoRow(ZJAccountManagerViewController::kNicknameRow));
                ASSERT_TRUE(manager->getDialog()->isVisible());
                manager->getDialog()->getTextField()->setText("Tom");
                break;
            case Edit::Sex:
                tap(app, manager->getInfoRow(ZJAccountManagerViewController::kSexRow));
                app.settle(2);
                ASSERT_TRUE(manager->getDialog()->isVisible());
                break;
            case Edit::Birth:
                tap(app, manager->getInfoRow(ZJAccountManagerViewController::kBirthRow));
                ASSERT_TRUE(manager->getDataPicker()->isVisible());
                manager->getDataPicker()->setDateString("2001-02-03");
                break;
            case Edit::Avatar:
                break;
        }
    }

    // The touch that saves the edit (the dialog and the pop-up lie above
    // the hub).
    void confirmEdit(ZJAccountManagerViewController* manager, Edit edit)
    {
        CAView* control = nullptr;
        switch (edit)
        {
            case Edit::Nickname:
                control = manager->getDialog()->getOkButton();
                break;
            case Edit::Sex:
            {
                // "男"
                ZJDialogTableViewCell* cell = dynamic_cast<ZJDialogTableViewCell*>(
                    manager->getDialog()->getTableView()->cellForRowAtIndexPath(0, 0));
                ASSERT_NE(cell, nullptr);
                control = cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag);
                break;
            }
            case Edit::Birth:
                control = manager->getDataPicker()->getOkButton();
                break;
            case Edit::Avatar:
            {
                // What the cropper hands over.
                const std::string path = app.writableFolder() + "avatar.png";
                ASSERT_TRUE(writePicture(path, 64, 64, [](unsigned int, unsigned int) {
                    return CAColorRGBA8{20, 200, 20, 255};
                }));
                CAImage* picture = CAImage::create(path);
                ASSERT_NE(picture, nullptr);
                manager->onAvatarChanged(picture, path);
                break;
            }
        }
        if (control != nullptr)
        {
            ASSERT_TRUE(control->isVisible());
            tap(app, control);
        }
        app.tick();
    }

    static ZJRequestType saveOf(Edit edit)
    {
        switch (edit)
        {
            case Edit::Nickname:
                return ZJRequestSaveNickname;
            case Edit::Sex:
                return ZJRequestSaveSex;
            case Edit::Birth:
                return ZJRequestSaveBirth;
            case Edit::Avatar:
                break;
        }
        return ZJRequestSaveHeadImg;
    }
};

TEST_P(AccountManagerSaveTest, ASaveAskedBeforeTheAccountIsReadGoesAfterIt)
{
    const SaveWhileUnread& row = GetParam();
    ASSERT_TRUE(app.bootSignedIn());
    AccountShop shop(app.shop());
    const AccountShop::Record before = shop.record();
    shop.holdNextLoad();
    if (row.loadFails)
    {
        shop.failNextLoad();
    }
    ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
    openEdit(manager, row.edit);
    // The load goes, the shop reads it.
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), 1u);
    ASSERT_TRUE(hubShown(manager->getHub()));

    confirmEdit(manager, row.edit);
    app.settle(10);
    // Nothing saved while the account is out.
    EXPECT_TRUE(app.requestsOf(saveOf(row.edit)).empty());
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return !hubShown(manager->getHub()) && app.requestsIdle(); }));
    app.settle(10);

    const AccountShop::Record held = shop.record();
    EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), 1u);
    if (row.loadFails)
    {
        EXPECT_TRUE(app.requestsOf(saveOf(row.edit)).empty());
        EXPECT_TRUE(held.nickname == before.nickname && held.sex == before.sex && held.birth == before.birth &&
                    held.headImg == before.headImg);
        EXPECT_TRUE(waitForToast(app, ZJLoadFreshness::kNotMadeText, 1));
        // No row shows what was not saved.
        EXPECT_EQ(manager->getNicknameLabel()->getText(), "");
        EXPECT_EQ(manager->getBirthLabel()->getText(), "");
        EXPECT_NE(manager->getSexLabel()->getText(), u8(L"男"));
        return;
    }
    // Saved once the account was read: the shop took the edit after it
    // answered the load.
    ASSERT_EQ(app.requestsOf(saveOf(row.edit)).size(), 1u);
    EXPECT_TRUE(app.cameBefore(ZJRequestGetMyAccount, saveOf(row.edit)));
    EXPECT_FALSE(held.nickname == before.nickname && held.sex == before.sex && held.birth == before.birth &&
                 held.headImg == before.headImg);
    EXPECT_EQ(manager->getNicknameLabel()->getText(), held.nickname);
    EXPECT_EQ(manager->getSexLabel()->getText(), held.sex == 1 ? u8(L"男") : u8(L"女"));
    EXPECT_EQ(manager->getBirthLabel()->getText(), held.birth);
    EXPECT_EQ(manager->getAccountInfo().nickname, held.nickname);
    EXPECT_EQ(manager->getAccountInfo().sex, held.sex);
    EXPECT_EQ(manager->getAccountInfo().birth, held.birth);
    EXPECT_FALSE(hubShown(manager->getHub()));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, AccountManagerSaveTest,
    ::testing::Values(SaveWhileUnread{"Nickname", Edit::Nickname, false},
                      SaveWhileUnread{"Sex", Edit::Sex, false},
                      SaveWhileUnread{"Birth", Edit::Birth, false},
                      SaveWhileUnread{"Avatar", Edit::Avatar, false},
                      SaveWhileUnread{"NicknameTheLoadFails", Edit::Nickname, true},
                      SaveWhileUnread{"AvatarTheLoadFails", Edit::Avatar, true}),
    [](const ::testing::TestParamInfo<SaveWhileUnread>& info) { return std::string(info.param.name); });

// A member signing in on a login screen brought over the account manager
// sees their own account once the screen shows again, never the rows of the
// member who was signed out, nor a late reply of the login before.
class AccountManagerNewMemberTest : public AccountManagerTest
{
protected:
    // The account of the member who signs in on the login screen (315).
    static TestServer::Reply otherAccount()
    {
        return TestServer::Reply::json(R"({"errorCode":"y","errorText":"","headImg":"","nickname":"阿宝",)"
                                       R"("uname":"13900000000","sex":1,"birth":"1985-10-02"})");
    }

    // Signs in as the other member on the login screen on top; back on the
    // manager, its rows come from that member's load.
    void signInOther(ZJAccountManagerViewController* manager)
    {
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }));
        app.settle(30);
        ZJLoginViewController* login = app.topScreenAs<ZJLoginViewController>();
        login->getAccountField()->setText("13900000000");
        typeInto(login->getPasswordField(), "abc123");
        tap(app, login->getLoginButton());
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }));
        ASSERT_EQ(g_memberData.memberId, "315");
        EXPECT_TRUE(app.runUntil([&] {
            const std::vector<LoggedRequest> loads = app.requestsOf(ZJRequestGetMyAccount);
            return !loads.empty() && loads.back().request.field("memberId") == "315" &&
                   loads.back().request.field("token") == g_memberData.token;
        }));
        app.settle(5);
    }

    void expectOtherAccount(ZJAccountManagerViewController* manager)
    {
        EXPECT_EQ(manager->getUserNameLabel()->getText(), "13900000000");
        EXPECT_EQ(manager->getNicknameLabel()->getText(), u8(L"阿宝"));
        EXPECT_EQ(manager->getSexLabel()->getText(), u8(L"男"));
        EXPECT_EQ(manager->getBirthLabel()->getText(), "1985-10-02");
        EXPECT_EQ(manager->getAvatarView()->getUrl().find("/head/315.jpg"), std::string::npos);
        EXPECT_EQ(manager->getAccountInfo().uname, "13900000000");
    }
};

TEST_F(AccountManagerNewMemberTest, AfterAnExpiredSaveTheRowsAreTheNewMembers)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    ASSERT_EQ(manager->getNicknameLabel()->getText(), u8(L"小豆妈妈"));
    app.shop().on(ZJRequestSaveNickname, TestServer::Reply::json(kNoLogin));
    confirmNickname(manager, "Tom");
    app.shop().on(ZJRequestGetMyAccount, otherAccount());
    signInOther(manager);
    expectOtherAccount(manager);
}

// The member who signs in on the login screen while the account of the
// login before is still on its way: another member, or the same one with a
// new token. Either way the account is asked for again under the new login,
// and the late reply of the login before is dropped.
struct LoginWhileLoading
{
    const char* name;
    const char* memberBefore;
};

void PrintTo(const LoginWhileLoading& row, std::ostream* out) { *out << row.name; }

class AccountManagerLoginTest : public AccountManagerNewMemberTest,
                                public ::testing::WithParamInterface<LoginWhileLoading>
{
};

TEST_P(AccountManagerLoginTest, TheLoadOfTheLoginBeforeIsAskedAgainAndItsLateReplyDropped)
{
    BootOptions before;
    before.signedIn = true;
    before.memberId = GetParam().memberBefore;
    before.token = "T-before";
    ASSERT_TRUE(app.boot(before));
    // The account of the login before is still on its way when the login
    // screen comes (a refusal from another tab).
    app.shop().on(ZJRequestGetMyAccount, [](const TestServer::Request& request) {
        return request.field("token") == "T-before" ? TestServer::Reply::fixtureReply("my_account").hold()
                                                    : otherAccount();
    });
    ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_NE(ZJNoLoginHandler::handle(u8(L"登录已失效")), nullptr);
    signInOther(manager);
    expectOtherAccount(manager);

    app.shop().releaseHeld();
    app.settle(30);
    expectOtherAccount(manager);
    EXPECT_FALSE(hubShown(manager->getHub()));
}

INSTANTIATE_TEST_SUITE_P(Logins, AccountManagerLoginTest,
                         ::testing::Values(LoginWhileLoading{"AnotherMember", "M1"},
                                           LoginWhileLoading{"TheSameMember", "315"}),
                         [](const ::testing::TestParamInfo<LoginWhileLoading>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AccountManagerTest, AnExpiredLoadLeadsToTheLoginScreenWithTheText)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestGetMyAccount, TestServer::Reply::json(kNoLogin));
    ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }));
    ASSERT_TRUE(waitForToast(app, u8(L"登录已失效")));
    EXPECT_EQ(currentToast()->getSuperview(), app.topScreen()->getView());
    EXPECT_EQ(manager->getNicknameLabel()->getText(), "");
}

TEST_F(AccountManagerTest, SignedOutEveryRowOpensTheLoginScreen)
{
    ASSERT_TRUE(app.boot());
    ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
    app.settle(30);
    EXPECT_TRUE(app.requestsOf(ZJRequestGetMyAccount).empty());
    EXPECT_FALSE(hubShown(manager->getHub()));
    // An info row with a dialog, the one that otherwise does nothing, a
    // menu row.
    const std::vector<CAButton*> rows = {manager->getInfoRow(ZJAccountManagerViewController::kAvatarRow),
                                         manager->getInfoRow(ZJAccountManagerViewController::kUserNameRow),
                                         manager->getMenuRow(ZJAccountManagerViewController::kAddressRow)};
    for (CAButton* row : rows)
    {
        tap(app, row);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
        app.settle(20);
        app.pressBack();
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 60));
        app.settle(20);
    }
    EXPECT_FALSE(manager->getDialog()->isVisible());

    // Signed in on one of them, the account loads when the screen shows again.
    tap(app, rows[0]);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
    app.settle(20);
    ZJLoginViewController* login = app.topScreenAs<ZJLoginViewController>();
    login->getAccountField()->setText("13800138000");
    typeInto(login->getPasswordField(), "abc123");
    tap(app, login->getLoginButton());
    ASSERT_TRUE(app.runUntil([&] { return manager->getUserNameLabel()->getText() == "13800138000"; }));
    EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).back().request.field("memberId"), "315");
}

TEST_F(AccountManagerTest, TheMenuRowsOpenPasswordAndAddresses)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    tap(app, manager->getMenuRow(ZJAccountManagerViewController::kChangePasswordRow));
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJChangePWViewController>() != nullptr; }, 60));
    app.settle(20);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 60));
    app.settle(20);
    tap(app, manager->getMenuRow(ZJAccountManagerViewController::kAddressRow));
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJAddressManagerViewController>() != nullptr; }, 60));
    app.settle(20);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 60));
    app.settle(30);
    // Coming back loads nothing again.
    EXPECT_EQ(app.requestsOf(ZJRequestGetMyAccount).size(), 1u);
}

TEST_F(AccountManagerTest, TheRowsAreNeverPulledDownPastTheTop)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    CAScrollView* rows = manager->getScrollView();
    drag(app, {DPoint(320, 400), DPoint(320, 700)}, 10, 1, false);
    EXPECT_GE(rows->getContentOffset().y, 0.0f);
    app.touchUp(1, DPoint(320, 700));
    app.settle(30);
    EXPECT_EQ(rows->getContentOffset().y, 0.0f);
}

TEST_F(AccountManagerTest, APictureFromTheAlbumIsCroppedSavedAndUploaded)
{
    ASSERT_TRUE(app.bootSignedIn());
    DeviceLayers devices;
    ZJAccountManagerViewController* manager = openLoaded();
    ZJChangeAvatarViewController* cropper = cropFromAlbum(manager, widePicture());
    ASSERT_NE(cropper, nullptr);
    // The picker let go of its picture; the cropper holds it.
    ASSERT_NE(cropper->getImage(), nullptr);
    EXPECT_EQ(cropper->getImage()->getContentSize().width, 1500.0f);
    // The crop square: two thirds of 640 wide, in the middle.
    const DRect square = cropper->cropRect();
    EXPECT_NEAR(square.size.width, 640.0f * 2 / 3, 0.001);
    EXPECT_NEAR(square.origin.x, 640.0f / 6, 0.001);
    EXPECT_NEAR(cropper->getScrollView()->getMinimumZoomScale(), 640.0f * 2 / 3 / 1000, 0.001);
    EXPECT_FLOAT_EQ(cropper->getScrollView()->getMaximumZoomScale(), 2.5f);
    app.expectScreen("avatar_cropper");

    tap(app, cropper->getConfirmButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 30));
    const std::vector<std::string> files = avatarFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = fs::path(files[0]).filename().string();
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");

    // A 426 x 426 JPEG of the square: the picture's top-left corner at
    // zoom 1.
    CAImage* saved = new CAImage();
    std::string bytes;
    {
        std::ifstream in(files[0], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(saved->initWithJpgData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(saved->getContentSize().width, 426.0f);
    EXPECT_EQ(saved->getContentSize().height, 426.0f);
    EXPECT_TRUE(rgbNear(imagePixel(saved, 100, 300), CAColorRGBA8{220, 20, 20, 255}, 40));
    EXPECT_TRUE(rgbNear(imagePixel(saved, 300, 50), CAColorRGBA8{20, 20, 220, 255}, 40));
    EXPECT_TRUE(rgbNear(imagePixel(saved, 300, 300), CAColorRGBA8{20, 200, 20, 255}, 40));
    saved->release();

    // Uploaded as the file part, then the member's fields, then "act".
    ASSERT_TRUE(app.shop().waitForRequestsOf(ZJRequestSaveHeadImg, 1));
    const TestServer::Request upload = app.shop().requestsOf(ZJRequestSaveHeadImg).back();
    EXPECT_EQ(upload.partNames(), (std::vector<std::string>{"filepath", "memberId", "token", "act"}));
    ASSERT_NE(upload.part("filepath"), nullptr);
    EXPECT_EQ(upload.part("filepath")->contentType, "application/octet-stream");
    EXPECT_EQ(upload.part("filepath")->content, bytes);
    EXPECT_EQ(upload.part("memberId")->content, "M1");
    EXPECT_EQ(upload.part("act")->content, "end");
    // Shown at once.
    EXPECT_EQ(manager->getAvatarView()->getImage()->getContentSize().width, 426.0f);
    EXPECT_EQ(manager->getAvatarView()->getUrl(), "");

    // Taken by the server: a later failed save keeps the new avatar.
    app.settle(5);
    app.shop().on(ZJRequestSaveSex, TestServer::Reply::json(kRefused));
    CAImage* uploaded = manager->getAvatarView()->getImage();
    confirmSex(manager, 0);
    EXPECT_TRUE(toastShown(u8(L"保存失败")));
    EXPECT_EQ(manager->getAvatarView()->getImage(), uploaded);
    EXPECT_EQ(manager->getAvatarView()->getUrl(), "");
}

TEST_F(AccountManagerTest, LeavingTheCropperWritesAndSendsNothing)
{
    ASSERT_TRUE(app.bootSignedIn());
    DeviceLayers devices;
    ZJAccountManagerViewController* manager = openLoaded();
    ZJChangeAvatarViewController* cropper = cropFromAlbum(manager, widePicture());
    ASSERT_NE(cropper, nullptr);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 30));
    app.settle(10);
    EXPECT_TRUE(avatarFiles().empty());
    EXPECT_TRUE(app.requestsOf(ZJRequestSaveHeadImg).empty());
    EXPECT_NE(manager->getAvatarView()->getUrl().find("/head/315.jpg"), std::string::npos);

    // A cancelled album picks nothing.
    tap(app, manager->getInfoRow(ZJAccountManagerViewController::kAvatarRow));
    app.settle(2);
    tapDialogRow(manager->getDialog(), 1);
    ASSERT_TRUE(cancelPicker());
    app.settle(5);
    EXPECT_EQ(app.topScreen(), manager);
}

// When the file cannot be written the cropper still closes, leaves nothing
// behind and tells nobody.
TEST_F(AccountManagerTest, ACropThatCannotBeSavedLeavesNothingAndSendsNothing)
{
    ASSERT_TRUE(app.bootSignedIn());
    DeviceLayers devices;
    ZJAccountManagerViewController* manager = openLoaded();
    ZJChangeAvatarViewController* cropper = cropFromAlbum(manager, widePicture());
    ASSERT_NE(cropper, nullptr);
    // The pictures' folder is a file now.
    const fs::path folder = fs::path(app.writableFolder()) / "image";
    std::error_code error;
    fs::remove_all(folder, error);
    std::ofstream(folder.string()) << "not a folder";

    tap(app, cropper->getConfirmButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == manager; }, 30));
    app.settle(10);
    EXPECT_TRUE(app.requestsOf(ZJRequestSaveHeadImg).empty());
    EXPECT_TRUE(fs::is_regular_file(folder));
    EXPECT_NE(manager->getAvatarView()->getUrl().find("/head/315.jpg"), std::string::npos);
    fs::remove(folder, error);
}

TEST_F(AccountManagerTest, Screenshot)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJAccountManagerViewController* manager = openLoaded();
    ASSERT_TRUE(app.runUntil([&] { return !manager->getAvatarView()->getPlaceholder()->isVisible(); }));
    app.settle(10);
    app.expectScreen("account_manager");
}

} // namespace
} // namespace AccountTests
