// The platform bridge: what pay hands the payment tools, the installed
// answers, the dialling filter, the QR picture's delivery on the next frame
// (and its wait for a delegate), delegates that go away, and the purge.

#include "app/shell/platform/ZJAppToolManager.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitPlatform.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// ---------------------------------------------------------------- payments

struct PayCase
{
    const char* name;
    int payType;
    std::string text;
    bool alipay;             // handed to the Alipay tool as it stands
    bool wechat;             // handed to the WeChat tool, with:
    WechatPayTool::Payment expected;
};

WechatPayTool::Payment wechat(const char* appId, const char* partnerId, const char* prepayId, const char* nonceStr,
                              const char* package, const char* sign, int timestamp)
{
    WechatPayTool::Payment p;
    p.hasAll = true;
    p.appId = appId;
    p.partnerId = partnerId;
    p.prepayId = prepayId;
    p.nonceStr = nonceStr;
    p.package = package;
    p.sign = sign;
    p.timestamp = timestamp;
    return p;
}

const WechatPayTool::Payment kEmpty = wechat("", "", "", "", "", "", 0);

std::string reply(const std::string& resInfo)
{
    return "{\"errorCode\":\"0\",\"errorText\":\"\",\"resInfo\":" + resInfo + "}";
}

const std::string kAllMembers = "{\"appid\":\"wxa1\",\"partnerid\":\"1900\",\"prepayid\":\"wx2017\","
                                "\"noncestr\":\"n0nce\",\"package\":\"Sign=WXPay\",\"sign\":\"C0FFEE\"";

TEST(ZJAppToolManagerPay, HandsEachTypeToItsTool)
{
    const PayCase cases[] = {
        {"alipay order as it stands", 0,
         "partner=\"2088\"&subject=\"奶粉\"&total_fee=\"0.01\"&sign=\"a+b/c=\"", true, false, {}},
        {"alipay JSON-looking text is not parsed", 0, reply(kAllMembers + ",\"timestamp\":\"1\"}"), true, false, {}},
        {"alipay empty order", 0, "", true, false, {}},
        {"wechat all members", 1, reply(kAllMembers + ",\"timestamp\":\"123\"}"), false, true,
         wechat("wxa1", "1900", "wx2017", "n0nce", "Sign=WXPay", "C0FFEE", 123)},
        {"wechat timestamp 12ab", 1, reply(kAllMembers + ",\"timestamp\":\"12ab\"}"), false, true,
         wechat("wxa1", "1900", "wx2017", "n0nce", "Sign=WXPay", "C0FFEE", 12)},
        {"wechat no timestamp", 1, reply(kAllMembers + "}"), false, true,
         wechat("wxa1", "1900", "wx2017", "n0nce", "Sign=WXPay", "C0FFEE", 0)},
        {"wechat timestamp with blanks and sign", 1, reply(kAllMembers + ",\"timestamp\":\"  -7x\"}"), false, true,
         wechat("wxa1", "1900", "wx2017", "n0nce", "Sign=WXPay", "C0FFEE", -7)},
        {"wechat timestamp beyond int", 1, reply(kAllMembers + ",\"timestamp\":\"99999999999\"}"), false, true,
         wechat("wxa1", "1900", "wx2017", "n0nce", "Sign=WXPay", "C0FFEE", INT_MAX)},
        {"wechat not JSON", 1, "<html>502 Bad Gateway</html>", false, true, kEmpty},
        {"wechat empty text", 1, "", false, true, kEmpty},
        {"wechat root is a list", 1, "[{\"resInfo\":{\"appid\":\"x\"}}]", false, true, kEmpty},
        {"wechat no resInfo", 1, "{\"errorCode\":\"1\"}", false, true, kEmpty},
        {"wechat resInfo is text", 1, reply("\"appid=wxa1\""), false, true, kEmpty},
        {"wechat resInfo is a list", 1, reply("[" + kAllMembers + "}]"), false, true, kEmpty},
        {"wechat members that are no text read empty", 1,
         reply("{\"appid\":7,\"partnerid\":\"1900\",\"prepayid\":{\"a\":1},\"noncestr\":[\"n\"],"
               "\"package\":null,\"sign\":\"C0FFEE\",\"timestamp\":1500000000}"),
         false, true, wechat("", "1900", "", "", "", "C0FFEE", 0)},
        {"type 2 does nothing", 2, reply(kAllMembers + ",\"timestamp\":\"1\"}"), false, false, {}},
        {"type -1 does nothing", -1, "order", false, false, {}},
    };
    for (const PayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformLayers layers;
        ZJAppToolManager::getInstance()->pay(c.payType, c.text);

        if (c.alipay)
        {
            ASSERT_EQ(alipayToolOrders().size(), 1u);
            EXPECT_EQ(alipayToolOrders()[0], c.text);
        }
        else
        {
            EXPECT_TRUE(alipayToolOrders().empty());
        }
        if (c.wechat)
        {
            ASSERT_EQ(wechatToolPayments().size(), 1u);
            const WechatPayTool::Payment& got = wechatToolPayments()[0];
            EXPECT_TRUE(got.hasAll) << "the tool gets six texts, never a null";
            EXPECT_EQ(got.appId, c.expected.appId);
            EXPECT_EQ(got.partnerId, c.expected.partnerId);
            EXPECT_EQ(got.prepayId, c.expected.prepayId);
            EXPECT_EQ(got.nonceStr, c.expected.nonceStr);
            EXPECT_EQ(got.package, c.expected.package);
            EXPECT_EQ(got.sign, c.expected.sign);
            EXPECT_EQ(got.timestamp, c.expected.timestamp);
        }
        else
        {
            EXPECT_TRUE(wechatToolPayments().empty());
        }
    }
}

// ------------------------------------------------------- installed answers

TEST(ZJAppToolManagerInstalled, WechatPlatformsNeedTheAppAndTheCredentials)
{
    struct Case
    {
        const char* name;
        bool front;             // the sharing front was set up
        const char* appId;
        const char* appSecret;
        bool installed;
        bool wechatAnswer;      // for platforms 1 and 2
    };
    const Case cases[] = {
        {"nothing set up, app installed", false, nullptr, nullptr, true, false},
        {"credentials, app missing", true, "wx0011", "s3cret", false, false},
        {"credentials, app installed", true, "wx0011", "s3cret", true, true},
        {"no secret, app installed", true, "wx0011", "", true, false},
        {"no id, app installed", true, nullptr, "s3cret", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformLayers layers;
        if (c.front)
        {
            SocialShareManager::getInstance("key")->registerWechatApp(c.appId, c.appSecret);
        }
        setWechatInstalled(c.installed);
        ZJAppToolManager* tools = ZJAppToolManager::getInstance();
        EXPECT_EQ(tools->isPlatformAppInstalled(1), c.wechatAnswer);
        EXPECT_EQ(tools->isPlatformAppInstalled(2), c.wechatAnswer);
        for (int other : {0, 3, 16, -1, 99})
        {
            EXPECT_TRUE(tools->isPlatformAppInstalled(other)) << "platform " << other;
        }
    }
}

// ---------------------------------------------------------------- dialling

TEST(ZJAppToolManagerDial, KeepsOnlyDialCharacters)
{
    struct Case
    {
        std::string number;
        const char* url;  // null: nothing dialled
    };
    const Case cases[] = {
        {"400-800-1234", "tel:400-800-1234"},
        {"+86 (10) 8888*1#2", "tel:+86 (10) 8888*1#2"},
        {"123;rm -rf", "tel:123 -"},
        {"12?call=1&x=%41", "tel:12141"},
        {"javascript:alert(1)", "tel:(1)"},
        {"12\n34\t5", "tel:12345"},
        {std::string("12\0" "34", 5), "tel:1234"},
        {"０１２", nullptr},
        {"客服电话", nullptr},
        {"", nullptr},
    };
    PlatformLayers layers;
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        ZJAppToolManager::getInstance()->callPhone(c.number);
        if (c.url != nullptr)
        {
            expected.push_back(c.url);
        }
    }
    EXPECT_EQ(dialledUrls(), expected);
}

TEST(ZJAppToolManagerDial, WindowHostSaysTheNumber)
{
    PlatformLayers layers;
    ZJPlatformHost::setWindowHost(true);
    testing::internal::CaptureStdout();
    ZJAppToolManager::getInstance()->callPhone("400-800-1234;x");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dialling 400-800-1234"), std::string::npos) << out;
    EXPECT_EQ(out.find(";x"), std::string::npos) << out;
    ASSERT_EQ(dialledUrls().size(), 1u);

    // Headless, nothing is printed.
    ZJPlatformHost::setWindowHost(false);
    testing::internal::CaptureStdout();
    ZJAppToolManager::getInstance()->callPhone("110");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(dialledUrls().size(), 2u);
}

// ------------------------------------------------------------- QR delivery

// A screen that receives QR pictures.
class PictureScreen : public CAViewController, public ZJBarCodeManagerDelegate
{
public:
    ~PictureScreen() override
    {
        if (destroyed != nullptr)
        {
            *destroyed = true;
        }
    }

    void onEncodeImage(CAImage* image) override
    {
        Seen s;
        s.width = image->getPixelsWide();
        s.height = image->getPixelsHigh();
        s.references = image->retainCount();
        seen.push_back(s);
        if (keep)
        {
            image->retain();
            kept.push_back(image);
        }
        if (onPicture)
        {
            onPicture();
        }
    }

    struct Seen
    {
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int references = 0;
    };
    std::vector<Seen> seen;
    bool keep = false;
    std::vector<CAImage*> kept;
    std::function<void()> onPicture;
    bool* destroyed = nullptr;
};

// A screen that waits for payments.
class PayScreen : public CAViewController, public ZJPayResultDelegate
{
public:
    void onPayResult(int, int, std::string) override {}
};

class ZJAppToolManagerQR : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        folder = tempPath("qr-delivery");
        std::filesystem::create_directories(folder);
        tools = ZJAppToolManager::getInstance();
    }

    void TearDown() override
    {
        app.finish();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The scheduler's next frame for a timer made outside a tick: the first
    // tick starts it, the second fires it.
    void nextFrame() { app.tick(2); }

    bool pending()
    {
        return CAScheduler::isScheduled(schedule_selector(ZJAppToolManager::onEncodeImageReady), tools);
    }

    PlatformLayers layers;
    HeadlessApp app;
    std::string folder;
    ZJAppToolManager* tools = nullptr;
};

TEST_F(ZJAppToolManagerQR, DeliversOnTheNextFrameToTheDelegateSetAfterwards)
{
    EXPECT_EQ(tools->getEncodeImagePath(), "") << "no picture yet";
    PictureScreen* screen = new PictureScreen();
    const std::string path = folder + "/code.png";
    tools->encodeQRImage(path, "http://shop.example.com/goods/1", 350);
    tools->setBarCodeDelegate(screen);
    EXPECT_EQ(tools->getEncodeImagePath(), path);
    EXPECT_TRUE(screen->seen.empty()) << "never before the call returns";

    nextFrame();
    ASSERT_EQ(screen->seen.size(), 1u);
    EXPECT_EQ(screen->seen[0].width, 350u);
    EXPECT_EQ(screen->seen[0].height, 350u);
    EXPECT_EQ(screen->seen[0].references, 1u) << "the bridge holds the only reference while it delivers";
    EXPECT_FALSE(pending());

    app.tick(3);
    EXPECT_EQ(screen->seen.size(), 1u) << "delivered once";
    screen->release();
}

TEST_F(ZJAppToolManagerQR, WaitsForADelegateThenDeliversTheLatestPicture)
{
    tools->encodeQRImage(folder + "/a.png", "first", 200);
    tools->encodeQRImage(folder + "/b.png", "second", 300);
    app.tick(5);
    EXPECT_TRUE(pending()) << "the picture waits while no delegate is set";

    PictureScreen* screen = new PictureScreen();
    screen->keep = true;
    tools->setBarCodeDelegate(screen);
    nextFrame();
    ASSERT_EQ(screen->seen.size(), 1u);
    EXPECT_EQ(screen->seen[0].width, 300u) << "the last picture asked for";
    ASSERT_EQ(screen->kept.size(), 1u);
    EXPECT_EQ(screen->kept[0]->retainCount(), 1u) << "a delegate that keeps the picture holds it alone";
    EXPECT_FALSE(pending());
    screen->kept[0]->release();
    screen->release();
}

TEST_F(ZJAppToolManagerQR, ADelegateThatGoesAwayIsNeverCalled)
{
    bool gone = false;
    PictureScreen* leaving = new PictureScreen();
    leaving->destroyed = &gone;
    tools->encodeQRImage(folder + "/c.png", "code", 200);
    tools->setBarCodeDelegate(leaving);
    leaving->release();
    ASSERT_TRUE(gone);
    EXPECT_EQ(tools->getBarCodeDelegate(), nullptr) << "the screen took itself off the bridge";

    app.tick(3);
    EXPECT_TRUE(pending()) << "the picture waits for the next delegate";
    PictureScreen* next = new PictureScreen();
    tools->setBarCodeDelegate(next);
    nextFrame();
    EXPECT_EQ(next->seen.size(), 1u);

    // A screen that is not (or no longer) the delegate leaves the current
    // one alone; the pay-result delegate is cleared the same way.
    PictureScreen* other = new PictureScreen();
    other->release();
    EXPECT_EQ(tools->getBarCodeDelegate(), next);
    PayScreen* payer = new PayScreen();
    tools->setPayResultDelegate(payer);
    payer->release();
    EXPECT_EQ(tools->getPayResultDelegate(), nullptr);
    next->release();
    EXPECT_EQ(tools->getBarCodeDelegate(), nullptr);
}

TEST_F(ZJAppToolManagerQR, NothingDeliveredWithoutAPictureAndTheWaitEnds)
{
    struct Case
    {
        const char* name;
        std::string path;
        std::string text;
        int size;
        bool oldFile;  // a picture of another text is there before
    };
    const Case cases[] = {
        {"no such folder", folder + "/missing/x.png", "code", 200, false},
        {"empty text over an older picture", folder + "/old.png", "", 200, true},
        {"size 0 over an older picture", folder + "/old.png", "code", 0, true},
        {"negative size", folder + "/neg.png", "code", -5, false},
        {"text too long for a QR code", folder + "/long.png", std::string(8000, 'a'), 200, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.oldFile)
        {
            tools->encodeQRImage(c.path, "an older text", 100);
            tools->setBarCodeDelegate(nullptr);
            ASSERT_TRUE(std::filesystem::exists(c.path));
        }
        PictureScreen* screen = new PictureScreen();
        tools->encodeQRImage(c.path, c.text, c.size);
        tools->setBarCodeDelegate(screen);
        EXPECT_FALSE(std::filesystem::exists(c.path)) << "no picture of another text stays at the path";
        nextFrame();
        EXPECT_TRUE(screen->seen.empty());
        EXPECT_FALSE(pending()) << "an unreadable picture ends the wait";
        screen->release();
    }
}

TEST_F(ZJAppToolManagerQR, ADelegateAskingAgainFromItsCallbackGetsTheNextPicture)
{
    PictureScreen* screen = new PictureScreen();
    screen->onPicture = [&]() {
        if (screen->seen.size() == 1)
        {
            tools->encodeQRImage(folder + "/again.png", "again", 240);
        }
    };
    tools->encodeQRImage(folder + "/first.png", "first", 200);
    tools->setBarCodeDelegate(screen);
    nextFrame();
    ASSERT_EQ(screen->seen.size(), 1u);
    nextFrame();
    ASSERT_EQ(screen->seen.size(), 2u);
    EXPECT_EQ(screen->seen[1].width, 240u);
    screen->release();
}

// ------------------------------------------------------------------- purge

TEST_F(ZJAppToolManagerQR, PurgeDrainsThePoolsAndDropsUnusedImages)
{
    class Watched : public CAObject
    {
    public:
        explicit Watched(bool* gone) : m_gone(gone) {}
        ~Watched() override { *m_gone = true; }

    private:
        bool* m_gone;
    };
    bool gone = false;
    (new Watched(&gone))->autorelease();

    const std::string path = folder + "/cached.png";
    tools->encodeQRImage(path, "cached", 64);
    ASSERT_NE(CAImage::create(path), nullptr);
    ASSERT_NE(CAImageCache::getInstance()->imageForKey(path), nullptr) << "the cache holds the picture";

    tools->purgeCachedData();
    EXPECT_TRUE(gone) << "the autorelease pools were drained";
    EXPECT_EQ(CAImageCache::getInstance()->imageForKey(path), nullptr) << "the unused picture left the cache";
}

} // namespace
