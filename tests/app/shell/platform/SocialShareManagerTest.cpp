// The sharing front: the share sheet's platform lists, the pictures a share
// takes (and the local files it may not), the sheet without an app key, the
// share and login callbacks, the launch's set-up, and secrets kept out of
// every log.

#include "app/shell/platform/SocialShareManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/support/CCFileUtils.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/platform/ZJShareSetup.h"
#include "app/shell/platform/ZJWechatClient.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitPlatform.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

ZJShareClient* client()
{
    return ZJShareClient::getInstance();
}

std::vector<std::string> ids(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What the callbacks saw.
struct Shared
{
    int platform;
    int code;
    std::string message;
};
std::vector<Shared> g_shared;
struct LoggedIn
{
    int platform;
    int code;
    std::map<std::string, std::string> data;
};
std::vector<LoggedIn> g_loggedIn;

void onShared(int platform, int code, std::string* message)
{
    g_shared.push_back(Shared{platform, code, message != nullptr ? *message : "<null>"});
}

void onLoggedIn(int platform, int code, std::map<std::string, std::string>* data)
{
    g_loggedIn.push_back(LoggedIn{platform, code, data != nullptr ? *data : std::map<std::string, std::string>()});
}

// Bundle and writable folders of the test's own, and the headless app for
// the callbacks, which arrive on the main thread's next tick.
class SocialShareManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_shared.clear();
        g_loggedIn.clear();
        root = tempPath("share-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        bundle = root + "/bundle/";
        writable = root + "/writable/";
        outside = root + "/outside/";
        for (const std::string& dir : {bundle, writable, outside})
        {
            std::filesystem::create_directories(dir);
        }
        saveEnv("ZJ_BUNDLE_DIR", &oldBundle, &hadBundle);
        saveEnv("ZJ_WRITABLE_DIR", &oldWritable, &hadWritable);
        setenv("ZJ_BUNDLE_DIR", bundle.c_str(), 1);
        setenv("ZJ_WRITABLE_DIR", writable.c_str(), 1);
        CCFileUtils::destroyInstance();
        ASSERT_TRUE(app.start());
    }

    void TearDown() override
    {
        app.finish();
        restoreEnv("ZJ_BUNDLE_DIR", oldBundle, hadBundle);
        restoreEnv("ZJ_WRITABLE_DIR", oldWritable, hadWritable);
        CCFileUtils::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static void saveEnv(const char* name, std::string* value, bool* had)
    {
        const char* old = std::getenv(name);
        *had = old != nullptr;
        *value = old != nullptr ? old : "";
    }

    static void restoreEnv(const char* name, const std::string& value, bool had)
    {
        if (had)
        {
            setenv(name, value.c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    PlatformLayers layers;
    HeadlessApp app;
    std::string root, bundle, writable, outside;
    std::string oldBundle, oldWritable;
    bool hadBundle = false, hadWritable = false;
};

TEST_F(SocialShareManagerTest, PlatformListsReplaceOrAppendTheDefaults)
{
    struct Step
    {
        enum Kind { Empty, Missing, List, Again } kind;
        std::vector<int> list;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> expected;
        std::vector<std::string> sheet;  // what the service's sheet offers
    };
    const std::vector<int> defaults = {0, 16, 5, 6, 14, 15};
    std::vector<int> twice = defaults;
    twice.insert(twice.end(), defaults.begin(), defaults.end());
    std::vector<int> wechatThenDefaults = {1, 2};
    wechatThenDefaults.insert(wechatThenDefaults.end(), defaults.begin(), defaults.end());
    const std::vector<std::string> defaultIds = ids({"sina", "tencent", "renren", "douban", "sms", "email"});
    std::vector<std::string> defaultIdsTwice = defaultIds;
    defaultIdsTwice.insert(defaultIdsTwice.end(), defaultIds.begin(), defaultIds.end());

    const Case cases[] = {
        {"an empty list on a fresh front", {{Step::Empty, {}}}, defaults, defaultIds},
        {"a missing list", {{Step::Missing, {}}}, defaults, defaultIds},
        {"an empty list twice", {{Step::Empty, {}}, {Step::Empty, {}}}, twice, defaultIdsTwice},
        {"the two WeChat platforms replace the defaults", {{Step::Empty, {}}, {Step::List, {1, 2}}}, {1, 2},
         ids({"wxsession", "wxtimeline"})},
        {"the defaults appended to a list", {{Step::List, {1, 2}}, {Step::Empty, {}}}, wechatThenDefaults, {}},
        {"the front's own list handed again", {{Step::List, {2, 1}}, {Step::Again, {}}}, {2, 1},
         ids({"wxtimeline", "wxsession"})},
        {"unknown numbers kept, left out of the sheet", {{Step::List, {1, 99, -3, 2}}}, {1, 99, -3, 2},
         ids({"wxsession", "wxtimeline"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SocialShareManager::destroyInstance();
        client()->reset();
        SocialShareManager* share = SocialShareManager::getInstance("key");
        std::vector<int>* last = nullptr;
        for (const Step& step : c.steps)
        {
            switch (step.kind)
            {
            case Step::Empty:
                share->setSharePlatformList(new std::vector<int>());
                break;
            case Step::Missing:
                share->setSharePlatformList(nullptr);
                break;
            case Step::List:
                last = new std::vector<int>(step.list);
                share->setSharePlatformList(last);
                break;
            case Step::Again:
                share->setSharePlatformList(last);
                break;
            }
        }
        EXPECT_EQ(share->getSharePlatformList(), c.expected);
        std::vector<std::string> expectedIds;
        for (int platform : c.expected)
        {
            expectedIds.push_back(SocialShareManager::platformIdentifier(platform));
        }
        EXPECT_EQ(client()->getSnsPlatforms(), expectedIds) << "the service is told every hand-over";
        if (!c.sheet.empty())
        {
            share->openShareBoard("", "", nullptr);
            ASSERT_EQ(client()->getShareSheets().size(), 1u);
            EXPECT_EQ(client()->getShareSheets()[0].platforms, c.sheet);
        }
    }
}

TEST_F(SocialShareManagerTest, PicturesByKindAndOnlyFromTheAppsFolders)
{
    writeFile(bundle + "anim.gif", "GIF89a-anim");
    writeFile(bundle + "logo.png", "PNG-logo");
    // The writable folder holds more than pictures: the member database
    // with its token, the search history, page files. A path handed in
    // (a server's reply may name one) takes only a picture from there.
    const std::string photo = std::string("\x89PNG\r\n\x1a\n", 8) + "-photo";
    writeFile(writable + "photo.png", photo);
    writeFile(outside + "secret.png", "PNG-secret");
    std::filesystem::create_directories(writable + "sub");
    std::filesystem::create_directories(writable + "datacache");
    writeFile(writable + "datacache/plvo.db", std::string("SQLite format 3\0", 16) + "utoken-secret");
    writeFile(writable + "datacache/searchcache", "{\"historywords\": [\"a\"]}\n");
    writeFile(writable + "1.html", "<html><body>page</body></html>");
    writeFile(writable + "fake.png", "PNG-but-not-a-picture");
    std::filesystem::create_symlink(outside + "secret.png", writable + "link.png");
    std::filesystem::create_symlink(outside, bundle + "escape");

    struct Case
    {
        std::string image;
        ZJSharePicture::Kind kind;
        std::string bytes;  // the data of a local picture
    };
    const Case cases[] = {
        {"http://img.example.com/a.png", ZJSharePicture::WebAddress, ""},
        {"https://img.example.com/a.jpg?x=1", ZJSharePicture::WebAddress, ""},
        {"anim.gif", ZJSharePicture::GifData, "GIF89a-anim"},
        {"anim.v2.GIF", ZJSharePicture::GifData, "GIF89a-anim"},
        {"missing.gif", ZJSharePicture::None, ""},
        {"logo.png", ZJSharePicture::BundleImage, "PNG-logo"},
        {"nothing.png", ZJSharePicture::None, ""},
        {writable + "photo.png", ZJSharePicture::FileData, photo},
        {writable + "datacache/plvo.db", ZJSharePicture::None, ""},
        {writable + "datacache/searchcache", ZJSharePicture::None, ""},
        {writable + "1.html", ZJSharePicture::None, ""},
        {writable + "fake.png", ZJSharePicture::None, ""},
        {bundle + "logo.png", ZJSharePicture::FileData, "PNG-logo"},
        {outside + "secret.png", ZJSharePicture::None, ""},
        {writable + "../outside/secret.png", ZJSharePicture::None, ""},
        {writable + "link.png", ZJSharePicture::None, ""},
        {bundle + "escape/secret.png", ZJSharePicture::None, ""},
        {writable + "sub", ZJSharePicture::None, ""},
        {"/etc/passwd", ZJSharePicture::None, ""},
        {"ftp://img.example.com/a.png", ZJSharePicture::None, ""},
        {"", ZJSharePicture::None, ""},
    };
    SocialShareManager* share = SocialShareManager::getInstance("key");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.image);
        share->setPlatformShareContent(1, "text", c.image.c_str(), "title", "http://shop.example.com/g/1");
        const ZJSharePicture& picture = client()->contentFor("wxsession")->picture;
        EXPECT_EQ(picture.kind, c.kind);
        EXPECT_EQ(std::string(picture.data.begin(), picture.data.end()), c.bytes);
        EXPECT_EQ(picture.url, c.kind == ZJSharePicture::WebAddress ? c.image : "") << "a web picture is not loaded";
    }

    // The sheet's own picture is read by the same rules.
    share->openShareBoard("look", (outside + "secret.png").c_str(), nullptr);
    share->openShareBoard("look", "logo.png", nullptr);
    ASSERT_EQ(client()->getShareSheets().size(), 2u);
    EXPECT_EQ(client()->getShareSheets()[0].picture.kind, ZJSharePicture::None);
    EXPECT_EQ(client()->getShareSheets()[1].picture.kind, ZJSharePicture::BundleImage);
    EXPECT_EQ(client()->getShareSheets()[1].text, "look");
}

TEST_F(SocialShareManagerTest, ContentTakesTitleAndLinkWherePlatformsDo)
{
    SocialShareManager* share = SocialShareManager::getInstance("key");
    share->setPlatformShareContent(1, "friend", "", "标题", "http://shop.example.com/g/1");
    share->setPlatformShareContent(2, "moments", nullptr, nullptr, nullptr);
    share->setPlatformShareContent(0, "weibo", "", "标题", "http://shop.example.com/g/1");
    const ZJShareContent* friendContent = client()->contentFor("wxsession");
    EXPECT_EQ(friendContent->text, "friend");
    EXPECT_EQ(friendContent->title, "标题");
    EXPECT_EQ(friendContent->url, "http://shop.example.com/g/1");
    EXPECT_EQ(client()->contentFor("wxtimeline")->text, "moments");
    EXPECT_EQ(client()->contentFor("wxtimeline")->title, "");
    EXPECT_EQ(client()->contentFor("sina")->text, "weibo");
    EXPECT_EQ(client()->contentFor("sina")->title, "") << "the platform takes no title";
    EXPECT_EQ(client()->contentFor("sina")->url, "");

    for (int unknown : {-1, 17, 99})
    {
        testing::internal::CaptureStdout();
        share->setPlatformShareContent(unknown, "x", "", "t", "u");
        EXPECT_NE(testing::internal::GetCapturedStdout().find("pass platform type error!"), std::string::npos)
            << unknown;
    }
}

TEST_F(SocialShareManagerTest, WithoutAnAppKeyTheSheetShowsNothing)
{
    for (const char* key : {static_cast<const char*>(nullptr), ""})
    {
        SocialShareManager::destroyInstance();
        client()->reset();
        SocialShareManager* share = SocialShareManager::getInstance(key);
        share->setSharePlatformList(new std::vector<int>{1, 2});
        share->openShareBoard("", "", &onShared);
        EXPECT_TRUE(client()->getShareSheets().empty());
        tellShareResult(1, 200, "");
        app.tick();
        EXPECT_TRUE(g_shared.empty());

        // A key handed later opens it; a null key later keeps it.
        SocialShareManager::getInstance("k3y");
        SocialShareManager::getInstance(nullptr);
        share->openShareBoard("", "", &onShared);
        ASSERT_EQ(client()->getShareSheets().size(), 1u);
        EXPECT_EQ(client()->getShareSheets()[0].platforms, ids({"wxsession", "wxtimeline"}));
    }
}

TEST_F(SocialShareManagerTest, ShareAndLoginCallbacksReportWhatTheServiceTold)
{
    ZJShareSetup::configure("k3y", "wx77", "s3cr3t");
    SocialShareManager* share = SocialShareManager::getInstance(nullptr);

    // A share, told from a worker thread, reported once on the main thread.
    share->setPlatformShareContent(1, "t", "", "T", "http://shop.example.com/g/2");
    share->setPlatformShareContent(2, "t", "", "T", "http://shop.example.com/g/2");
    share->openShareBoard("", "", &onShared);
    std::thread worker([] { tellShareResult(2, ZJShareClient::kResponseSuccess, "分享成功"); });
    worker.join();
    EXPECT_TRUE(g_shared.empty()) << "only on the main thread";
    app.tick();
    ASSERT_EQ(g_shared.size(), 1u);
    EXPECT_EQ(g_shared[0].platform, 2);
    EXPECT_EQ(g_shared[0].code, 200);
    EXPECT_EQ(g_shared[0].message, "分享成功");
    tellShareResult(1, 200, "again");
    app.tick();
    EXPECT_EQ(g_shared.size(), 1u) << "a sheet reports once";

    // A sheet without a callback takes the report quietly.
    share->openShareBoard("", "", nullptr);
    tellShareResult(1, 200, "");
    app.tick();
    EXPECT_EQ(g_shared.size(), 1u);

    // Logins: the token and user id, or "msg" "fail" with the code.
    struct Case
    {
        int code;
        std::map<std::string, std::string> data;
    };
    const Case cases[] = {
        {ZJShareClient::kResponseSuccess, {{"token", "tok-1"}, {"uid", "o8x"}}},
        {ZJShareClient::kResponseFail, {{"msg", "fail"}}},
        {ZJShareClient::kResponseCancel, {{"msg", "fail"}}},
    };
    for (const Case& c : cases)
    {
        g_loggedIn.clear();
        share->authorizePlatform(1, &onLoggedIn);
        tellLoginResult(c.code, "tok-1", "o8x");
        app.tick();
        ASSERT_EQ(g_loggedIn.size(), 1u) << c.code;
        EXPECT_EQ(g_loggedIn[0].platform, 1);
        EXPECT_EQ(g_loggedIn[0].code, c.code);
        EXPECT_EQ(g_loggedIn[0].data, c.data);
    }
    ASSERT_FALSE(client()->getAuthorizations().empty());
    EXPECT_EQ(client()->getAuthorizations().back().platform, "wxsession");
    share->authorizePlatform(2, nullptr);
    tellLoginResult(200, "t", "u");
    app.tick();
    EXPECT_EQ(g_loggedIn.size(), 1u);
}

TEST_F(SocialShareManagerTest, LaunchSetUpKeepsItsSecretsOutOfEveryLog)
{
    ZJPlatformHost::setWindowHost(true);
    testing::internal::CaptureStdout();
    ZJShareSetup::configure("k3y-9f3e", "wx3a8f15", "s3cr3t-e1d4");
    SocialShareManager* share = SocialShareManager::getInstance(nullptr);
    share->openShareBoard("", "", &onShared);
    share->authorizePlatform(1, &onLoggedIn);
    app.tick();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(client()->hasAppKey());
    EXPECT_EQ(client()->getWrapperType(), "CAKit");
    EXPECT_EQ(client()->getWrapperVersion(), "2.0");
    EXPECT_EQ(client()->getWechatAppId(), "wx3a8f15");
    EXPECT_EQ(client()->getWechatAppSecret(), "s3cr3t-e1d4");
    EXPECT_EQ(share->getSharePlatformList(), (std::vector<int>{1, 2}));
    EXPECT_NE(out.find("share sheet: wxsession wxtimeline"), std::string::npos) << out;
    // The window host ends a login as cancelled, never as done.
    ASSERT_EQ(g_loggedIn.size(), 1u);
    EXPECT_EQ(g_loggedIn[0].code, ZJShareClient::kResponseCancel);

    std::vector<std::string> lines = shareLog();
    lines.insert(lines.end(), wechatLog().begin(), wechatLog().end());
    lines.push_back(out);
    for (const std::string& line : lines)
    {
        for (const char* secret : {"k3y-9f3e", "wx3a8f15", "s3cr3t-e1d4"})
        {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    // The build's own settings: the sheet opens only with a key.
    SocialShareManager::destroyInstance();
    client()->reset();
    ZJShareSetup::configure();
    SocialShareManager::getInstance(nullptr)->openShareBoard("", "", nullptr);
    EXPECT_EQ(client()->getSnsPlatforms(), ids({"wxsession", "wxtimeline"}));
    EXPECT_EQ(client()->getShareSheets().size(), client()->hasAppKey() ? 1u : 0u);
    setWechatInstalled(true);
    EXPECT_EQ(ZJAppToolManager::getInstance()->isPlatformAppInstalled(1), client()->hasWechatCredentials());
}

} // namespace
