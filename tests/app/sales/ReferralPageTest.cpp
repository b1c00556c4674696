// The referral page: the referral ID, the QR code of the registration link
// read back from the drawn frame, the QR file kept only for the link it was
// made from and never outside "image/", the share to WeChat with its
// outcomes (also after the page has gone), and every way request 47 can
// fail.

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zbar.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/support/MD5.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJLoginViewController.h"
#include "app/sales/ZJMyRecommendViewController.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/platform/ZJShareSetup.h"
#include "tests/app/sales/SalesScreenTest.h"
#include "tests/support/TestKitPlatform.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace SalesReplies;
using SalesTests::SalesScreenTest;

namespace {

const std::string kLink = "http://shop.example.com/reg.html?ref=000315";
const std::string kNewLink = "http://shop.example.com/register.html?ref=000315&from=app";

// What zbar reads in grey pixels (QR codes only, bytes as they are).
std::vector<std::string> zbarRead(const std::vector<unsigned char>& grey, int width, int height)
{
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    zbar::Image image(width, height, "Y800", grey.data(), grey.size());
    std::vector<std::string> texts;
    if (scanner.scan(image) > 0)
    {
        for (zbar::Image::SymbolIterator it = image.symbol_begin(); it != image.symbol_end(); ++it)
        {
            texts.push_back(it->get_data());
        }
    }
    image.set_data(nullptr, 0);
    return texts;
}

// The file's modification time in seconds; -1 when there is none.
long modified(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

void makeOld(const std::string& path)
{
    struct timeval times[2] = {{1000, 0}, {1000, 0}};
    ::utimes(path.c_str(), times);
}

class ReferralPageTest : public SalesScreenTest
{
protected:
    ZJMyRecommendViewController* openPage(const std::string& reply)
    {
        app.shop().on(ZJRequestGetSpread, TestServer::Reply::json(reply));
        const std::size_t before = requestCount(ZJRequestGetSpread);
        ZJMyRecommendViewController* page = open(new ZJMyRecommendViewController());
        EXPECT_TRUE(waitForRequests(ZJRequestGetSpread, before + 1));
        settle();
        return page;
    }

    void close(ZJMyRecommendViewController* page)
    {
        (void)page;
        app.navigation()->popViewControllerAnimated(false);
        app.tick(2);
    }

    // Ticks until the QR picture replaced the placeholder.
    bool waitForCode(ZJMyRecommendViewController* page)
    {
        CAImage* placeholder = CAImage::create("zj/zj_default_im.png");
        return app.runUntil(
            [&] {
                CAImage* shown = page->getQRImageView()->getImage();
                return shown != nullptr && shown != placeholder;
            },
            60);
    }

    // The QR codes zbar reads in the picture's place on the drawn frame.
    std::vector<std::string> codesOnScreen(ZJMyRecommendViewController* page)
    {
        app.app()->requestRedraw();
        app.tick();
        CACapturedFrame frame;
        EXPECT_TRUE(app.capture(frame));
        const DRect box = rectInWindow(page->getQRImageView());
        const int x0 = app.toPixelX(box.origin.x) - 20;
        const int y0 = app.toPixelY(box.origin.y) - 20;
        const int w = app.toPixelX(box.origin.x + box.size.width) + 20 - x0;
        const int h = app.toPixelY(box.origin.y + box.size.height) + 20 - y0;
        std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const CAColorRGBA8 p = frame.pixelAt(x0 + x, y0 + y);
                grey[static_cast<std::size_t>(y) * w + x] =
                    static_cast<unsigned char>((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
            }
        }
        return zbarRead(grey, w, h);
    }

    std::string imageFolder() const { return app.writableFolder() + "image/"; }
};

} // namespace

TEST_F(ReferralPageTest, TheCodeOfTheLinkIsOnScreenAndItsFileServesOnlyThatLink)
{
    ZJMyRecommendViewController* page = openPage(spread("000315", kLink, "zj/logo.png"));
    EXPECT_EQ(page->getRefereeNumLabel()->getText(), "000315");
    EXPECT_TRUE(page->getRefereeNumLabel()->isEnableCopy());
    ASSERT_TRUE(waitForCode(page));
    EXPECT_EQ(codesOnScreen(page), std::vector<std::string>{kLink});
    const std::string file = imageFolder() + "000315.png";
    ASSERT_EQ(modified(file) > 0, true);
    app.expectScreen("sales_referral");
    close(page);
    // Gone, the page is nobody's delegate any more.
    EXPECT_EQ(ZJAppToolManager::getInstance()->getBarCodeDelegate(), nullptr);
    EXPECT_EQ(g_recommendViewController, nullptr);

    // The same link again: the file is shown as it is.
    makeOld(file);
    page = openPage(spread("000315", kLink, "zj/logo.png"));
    ASSERT_TRUE(waitForCode(page));
    EXPECT_EQ(modified(file), 1000);
    EXPECT_EQ(codesOnScreen(page), std::vector<std::string>{kLink});
    close(page);

    // Another link under the same ID: the code is made anew.
    page = openPage(spread("000315", kNewLink, "zj/logo.png"));
    ASSERT_TRUE(waitForCode(page));
    EXPECT_NE(modified(file), 1000);
    EXPECT_EQ(codesOnScreen(page), std::vector<std::string>{kNewLink});
    close(page);

    // No link: no code, the placeholder stays.
    page = openPage(spread("000316", "", ""));
    app.tick(20);
    EXPECT_FALSE(waitForCode(page));
    EXPECT_EQ(modified(imageFolder() + "000316.png"), -1);
}

TEST_F(ReferralPageTest, AnyReferralIdNamesAFileInsideTheImageFolder)
{
    struct Case
    {
        const char* name;
        std::string id;
        bool named;  // the file bears the ID itself, else its MD5
    };
    const Case cases[] = {
        {"plain", "Ab_9-x", true},
        {"64 characters", std::string(64, 'z'), true},
        {"65 characters", std::string(65, 'z'), false},
        {"climbing out", "../x", false},
        {"a folder", "a/b", false},
        {"empty", "", false},
        {"not ASCII", "推荐一号", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJMyRecommendViewController* page = openPage(spread(c.id, kLink + "&n=" + c.name));
        ASSERT_TRUE(waitForCode(page));
        const std::string name = c.named ? c.id : MD5(c.id).toHexString();
        EXPECT_EQ(ZJMyRecommendViewController::qrFileName(c.id), name);
        EXPECT_GT(modified(imageFolder() + name + ".png"), 0);
        close(page);
    }
    // Nothing was written beside the image folder or as a bare ".png".
    EXPECT_EQ(modified(app.writableFolder() + "x.png"), -1);
    EXPECT_EQ(modified(imageFolder() + ".png"), -1);
    EXPECT_FALSE(std::filesystem::exists(imageFolder() + "a"));
}

TEST_F(ReferralPageTest, ShareNeedsWechatAndShowsItsOutcome)
{
    const std::string logo = "http://shop.example.com/upload/logo.png";
    ZJMyRecommendViewController* page = openPage(spread("000315", kLink, logo));

    // Without the WeChat credentials of the build, WeChat is not there.
    setWechatInstalled(true);
    tap(app, page->getShareButton());
    ASSERT_TRUE(waitForToast(app, "你未安装微信客户端"));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    EXPECT_TRUE(ZJShareClient::getInstance()->getShareSheets().empty());
    takeToast();

    ZJShareSetup::configure("key", "wx-id", "wx-secret");
    tap(app, page->getShareButton());
    ASSERT_EQ(ZJShareClient::getInstance()->getShareSheets().size(), 1u);
    const ZJShareContent* chat = ZJShareClient::getInstance()->contentFor("wxsession");
    const ZJShareContent* moments = ZJShareClient::getInstance()->contentFor("wxtimeline");
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(moments, nullptr);
    EXPECT_EQ(chat->title, "注册芮澜会员");
    EXPECT_EQ(chat->url, kLink);
    EXPECT_EQ(chat->text, ZJMyRecommendViewController::kShareText);
    EXPECT_EQ(moments->title, ZJMyRecommendViewController::kShareText);
    EXPECT_EQ(moments->url, kLink);
    EXPECT_EQ(chat->picture.kind, ZJSharePicture::WebAddress);
    EXPECT_EQ(chat->picture.url, logo);
    EXPECT_EQ(moments->picture.url, logo);

    struct Outcome
    {
        const char* name;
        int code;
        const char* message;
        const char* toast;  // "" for none
    };
    const Outcome outcomes[] = {
        {"shared", 200, "ok", "分享成功"},
        {"cancelled", 100, "取消", ""},
        {"failed with a text", 510, "分享失败", "分享失败"},
        {"failed without a text", 510, "", ""},
    };
    for (const Outcome& o : outcomes)
    {
        SCOPED_TRACE(o.name);
        tap(app, page->getShareButton());
        tellShareResult(1, o.code, o.message);
        app.tick(10);
        if (*o.toast != '\0')
        {
            ASSERT_NE(currentToast(), nullptr);
            EXPECT_EQ(toastText(), o.toast);
            EXPECT_EQ(currentToast()->getPosition(), 1);
            EXPECT_EQ(currentToast()->getSuperview(), page->getView());
            takeToast();
        }
        else
        {
            EXPECT_EQ(currentToast(), nullptr);
        }
    }

    // An outcome after the page has gone shows nothing, anywhere.
    tap(app, page->getShareButton());
    close(page);
    app.tick(5);
    tellShareResult(1, 200, "ok");
    app.tick(10);
    EXPECT_EQ(currentToast(), nullptr);
}

TEST_F(ReferralPageTest, EveryFailureHidesTheHubAndKeepsThePage)
{
    for (const SalesTests::FailureCase& c : SalesTests::failureCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.bootSignedIn());
        app.shop().on(ZJRequestGetSpread, c.reply());
        ZJMyRecommendViewController* page = open(new ZJMyRecommendViewController());
        ASSERT_TRUE(waitForRequests(ZJRequestGetSpread, 1));
        if (*c.toast != '\0')
        {
            EXPECT_TRUE(waitForToast(app, c.toast, 120));
        }
        settle();
        EXPECT_FALSE(page->getProgressHub()->isVisible());
        EXPECT_EQ(page->getRefereeNumLabel()->getText(), "");
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), c.login ? 1 : 0);
    }

    // Nobody signed in: a word, and nothing asked.
    ASSERT_TRUE(app.boot());
    open(new ZJMyRecommendViewController());
    EXPECT_TRUE(waitForToast(app, "你未登录!!!", 40));
    EXPECT_EQ(requestCount(ZJRequestGetSpread), 0u);
}
