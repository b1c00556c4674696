// The settings page: the image-folder size, clearing it, the about row, and
// signing out with its failures.

#include <filesystem>
#include <fstream>
#include <string>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CATableView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/mine/ZJAboutUsViewController.h"
#include "app/mine/ZJMoreCell.h"
#include "app/mine/ZJMoreViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "tests/app/mine/MineScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

class Settings : public MineScreenTest
{
protected:
    // Opened with the mine page's settings button.
    ZJMoreViewController* openSettings()
    {
        ZJMineViewController* mine = openMineTab();
        if (mine == nullptr)
        {
            return nullptr;
        }
        tapAt(app, DPoint(640 - 49, 84));
        ZJMoreViewController* page = waitForTop<ZJMoreViewController>(90);
        app.settle(24);
        return page;
    }

    std::string sizeText(ZJMoreViewController* page)
    {
        ZJMoreCell* row = dynamic_cast<ZJMoreCell*>(page->getTableView()->cellForRowAtIndexPath(0, 0));
        return row != nullptr ? row->getValueLabel()->getText() : std::string("(no row)");
    }

    void writeFile(const std::string& path, std::size_t bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << std::string(bytes, 'x');
    }

    CAView* logoutButton(ZJMoreViewController* page) { return label("退出", page->getView()); }
};

TEST_F(Settings, TheCacheRowShowsWholeMebibytesAndClearingEmptiesTheFolder)
{
    ASSERT_TRUE(app.boot());
    const std::string folder = ZJMoreViewController::imageFolder();
    EXPECT_EQ(folder, app.writableFolder() + "image/");
    const struct {
        const char* what;
        std::size_t bytes;
        const char* text;
    } sizes[] = {{"empty", 0, "0.0M"}, {"900 KiB", 900 * 1024, "0.0M"}, {"2.5 MiB", 5 * 512 * 1024, "2.0M"}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (size.bytes > 0)
        {
            // Split over a subfolder: everything under the folder counts.
            writeFile(folder + "a", size.bytes / 2);
            writeFile(folder + "sub/b", size.bytes - size.bytes / 2);
        }
        ZJMoreViewController* page = open(new ZJMoreViewController());
        app.tick(2);
        EXPECT_EQ(sizeText(page), size.text);
        popTop();
    }

    // "取消" keeps the files; "确定" clears them and the row says so.
    ZJMoreViewController* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sizeText(page), "2.0M");
    EXPECT_NE(label("V1.1", page->getView()), nullptr);
    EXPECT_EQ(logoutButton(page), nullptr);
    expectScreenshot("settings_signed_out");
    ASSERT_TRUE(tapLabel("清除缓存", page->getView()));
    app.tick(3);
    ASSERT_TRUE(tapLabel("取消"));
    app.settle(16);
    EXPECT_TRUE(std::filesystem::exists(folder + "sub/b"));
    ASSERT_TRUE(tapLabel("清除缓存", page->getView()));
    app.tick(3);
    ASSERT_TRUE(tapLabel("确定"));
    EXPECT_TRUE(waitForToast(app, "清理完成!"));
    EXPECT_FALSE(std::filesystem::exists(folder + "a"));
    EXPECT_FALSE(std::filesystem::exists(folder + "sub/b"));
    EXPECT_EQ(sizeText(page), "0.0M");

    app.settle(16);
    ASSERT_TRUE(tapLabel("关于", page->getView()));
    EXPECT_NE(waitForTop<ZJAboutUsViewController>(), nullptr);
}

TEST_F(Settings, SigningOutClearsTheMemberOnlyWhenTheServerAgrees)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJMoreViewController* page = openSettings();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(logoutButton(page), nullptr);
    expectScreenshot("settings_signed_in");

    // "取消" sends nothing.
    tapView(logoutButton(page));
    app.tick(3);
    ASSERT_TRUE(tapLabel("取消"));
    app.settle(16);
    EXPECT_TRUE(app.requestsOf(ZJRequestLoginOut).empty());

    const struct {
        const char* what;
        std::string reply;
        int status;
        const char* toast;
    } refusals[] = {{"transfer failure", "boom", 500, "网络请求超时!"}, {"refused", command("n", "退出失败"), 200, "退出失败"}};
    std::size_t sent = 0;
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        app.shop().on(ZJRequestLoginOut, TestServer::Reply::json(refusal.reply, refusal.status));
        tapView(logoutButton(page));
        app.tick(3);
        ASSERT_TRUE(tapLabel("确定"));
        ASSERT_TRUE(waitForRequests(ZJRequestLoginOut, ++sent));
        EXPECT_TRUE(waitForToast(app, refusal.toast));
        EXPECT_EQ(g_memberData.memberId, "M1");
        EXPECT_EQ(app.topScreen(), page);
        app.settle(16);
    }
    EXPECT_EQ(lastField(ZJRequestLoginOut, "memberId"), "M1");
    EXPECT_EQ(lastField(ZJRequestLoginOut, "token"), "T1");

    // Agreed: the member goes (stored row included) and the page closes.
    app.shop().on(ZJRequestLoginOut, TestServer::Reply::json(command()));
    tapView(logoutButton(page));
    app.tick(3);
    ASSERT_TRUE(tapLabel("确定"));
    ASSERT_TRUE(waitForRequests(ZJRequestLoginOut, ++sent));
    app.tick(2);
    EXPECT_TRUE(g_memberData.memberId.empty());
    g_memberData = ZJMemberData();
    loadMemberData();
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_EQ(app.stackSize(), 1u);
    ZJMineViewController* mine = dynamic_cast<ZJMineViewController*>(app.tabBar()->getViewControllerAtIndex(3));
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->getLoginLabel()->isVisible());
}

TEST_F(Settings, ASignOutAnsweredNologinEndsSignedOutWithOneLogin)
{
    app.shop().on(ZJRequestLoginOut, TestServer::Reply::json(noLogin()));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMoreViewController* page = openSettings();
    ASSERT_NE(page, nullptr);
    tapView(logoutButton(page));
    app.tick(3);
    ASSERT_TRUE(tapLabel("确定"));
    ASSERT_TRUE(waitForRequests(ZJRequestLoginOut, 1));
    EXPECT_NE(waitForTop<ZJLoginViewController>(), nullptr);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    EXPECT_TRUE(g_memberData.memberId.empty());
    // Under the login, the page has lost its sign-out button.
    EXPECT_EQ(logoutButton(page), nullptr);
}

} // namespace
