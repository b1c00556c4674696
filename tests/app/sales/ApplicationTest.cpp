// The promoter and store application: titles by type, the view by the
// application's state (a reply without "shopApply" is no application), the
// photo from the album or the camera in a landscape or portrait box turned
// by quarter turns, the multipart upload with the photo written 0600 and
// removed once answered, the lock after "上传成功", a photo that cannot be
// written, and every way request 73 can fail.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/sales/ZJTransformIdViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJDialogTableViewCell.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/sales/SalesScreenTest.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitDevices.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace SalesReplies;
using SalesTests::SalesScreenTest;

namespace {

const CAColorRGBA8 kPhotoColour = {30, 140, 200, 255};

// The card's size on the 640 x 1136 window: W - 48 wide, as an ID-1 card.
const float kCardW = 592.0f;
const float kCardH = 592.0f * 54.0f / 85.6f;

class ApplicationTest : public SalesScreenTest
{
protected:
    void SetUp() override
    {
        SalesScreenTest::SetUp();
        devices.reset(new DeviceLayers());
        landscape = tempPath("id-landscape.png");
        portrait = tempPath("id-portrait.png");
        ASSERT_TRUE(writePicture(landscape, 320, 200, [](unsigned int, unsigned int) { return kPhotoColour; }));
        ASSERT_TRUE(writePicture(portrait, 200, 320, [](unsigned int, unsigned int) { return kPhotoColour; }));
    }
    void TearDown() override { devices.reset(); }

    ZJTransformIdViewController* openApplication(const std::string& reply, int type = 2)
    {
        app.shop().on(ZJRequestShopResult, TestServer::Reply::json(reply));
        const std::size_t before = requestCount(ZJRequestShopResult);
        ZJTransformIdViewController* screen = new ZJTransformIdViewController();
        screen->setApplyType(type);
        open(screen);
        EXPECT_TRUE(waitForRequests(ZJRequestShopResult, before + 1));
        settle();
        return screen;
    }

    // Taps the card, then the source row, and hands over the file.
    void pickPhoto(ZJTransformIdViewController* screen, const std::string& source, const std::string& file)
    {
        tap(app, screen->getCardButton());
        ZJDialogView* dialog = screen->getSourceDialog();
        ASSERT_TRUE(dialog->isVisible());
        app.tick(2);
        const unsigned int row = source == "拍照上传" ? 0 : 1;
        ZJDialogTableViewCell* cell =
            dynamic_cast<ZJDialogTableViewCell*>(dialog->getTableView()->cellForRowAtIndexPath(0, row));
        ASSERT_NE(cell, nullptr);
        tap(app, cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag));
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_TRUE(isPickerOpen());
        ASSERT_TRUE(pickFile(file));
        app.tick(3);
    }

    // The photo files of uploads in the image folder.
    std::vector<std::string> photoFiles()
    {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(app.writableFolder() + "image/", error))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("id-", 0) == 0)
            {
                files.push_back(entry.path().string());
            }
        }
        return files;
    }

    std::unique_ptr<DeviceLayers> devices;
    std::string landscape;
    std::string portrait;
};

bool sameSize(const DExtent& a, float w, float h)
{
    return std::abs(a.width - w) < 0.01f && std::abs(a.height - h) < 0.01f;
}

} // namespace

TEST_F(ApplicationTest, TheTitleFollowsTheTypeAndTheViewTheApplicationState)
{
    struct Title
    {
        int type;
        const char* title;
    };
    for (const Title& t : {Title{2, "申请成为推广员"}, Title{1, "申请成为门店"}})
    {
        ZJTransformIdViewController* screen = openApplication(shopResult(-1), t.type);
        EXPECT_EQ(screen->getNavigationBar()->getTitleLabel()->getText(), t.title);
        app.navigation()->popViewControllerAnimated(false);
        app.tick(2);
    }

    struct Case
    {
        const char* name;
        std::string reply;
        const char* status;  // "" for hidden
        const char* note;
        bool cardTakesTouches;
        bool rotateShown;
        bool serverPicture;
    };
    const Case cases[] = {
        {"no application", shopResult(-1), "", "", true, true, false},
        {"under review", shopResult(0, "资料审核中", "/upload/apply/315.jpg"), "审核中...", "工作人员正在审核中", false,
         false, true},
        {"refused", shopResult(2, "照片不清晰"), "审核不通过", "照片不清晰", true, true, false},
        {"another state", shopResult(1, "已通过"), "", "", true, true, false},
        {"no shopApply object", shopResultWithoutApply(), "", "", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJTransformIdViewController* screen = openApplication(c.reply);
        const bool statusShown = *c.status != '\0';
        EXPECT_EQ(screen->getStatusLabel()->isVisible(), statusShown);
        EXPECT_EQ(screen->getNoteLabel()->isVisible(), statusShown);
        if (statusShown)
        {
            EXPECT_EQ(screen->getStatusLabel()->getText(), c.status);
            EXPECT_EQ(screen->getNoteLabel()->getText(), c.note);
        }
        EXPECT_EQ(screen->getCardButton()->isTouchEnabled(), c.cardTakesTouches);
        EXPECT_EQ(screen->getRotateButton()->isVisible(), c.rotateShown);
        EXPECT_EQ(screen->getCardButton()->getTitleForState(CAControlStateNormal),
                  c.serverPicture ? "" : "请添加身份证正面照");
        EXPECT_EQ(screen->getPhotoView()->getUrl(),
                  c.serverPicture ? getServerBaseUrl() + "/upload/apply/315.jpg" : "");
        if (c.serverPicture)
        {
            // The picture comes from the shop; a submit does nothing.
            EXPECT_TRUE(app.runUntil([&] { return screen->getPhotoView()->getImage() != nullptr; }));
            tap(app, screen->getSubmitButton());
            app.tick(5);
            EXPECT_EQ(requestCount(ZJRequestBeSpread), 0u);
        }
        app.navigation()->popViewControllerAnimated(false);
        app.tick(2);
    }
}

TEST_F(ApplicationTest, APhotoFromEitherPickerFillsTheCardAndTurnsByQuarters)
{
    ZJTransformIdViewController* screen = openApplication(shopResult(-1));

    // No rear camera: the camera row opens nothing.
    tap(app, screen->getCardButton());
    app.tick(2);
    ZJDialogView* dialog = screen->getSourceDialog();
    ASSERT_EQ(dialog->getTitles(), (std::vector<std::string>{"拍照上传", "相册上传"}));
    tap(app, dynamic_cast<ZJDialogTableViewCell*>(dialog->getTableView()->cellForRowAtIndexPath(0, 0))
                 ->getSubviewByTag(ZJDialogTableViewCell::kButtonTag));
    EXPECT_FALSE(isPickerOpen());

    // A landscape picture from the album lies over the card.
    pickPhoto(screen, "相册上传", landscape);
    ASSERT_NE(screen->getPhotoView()->getImage(), nullptr);
    EXPECT_EQ(screen->getCardButton()->getTitleForState(CAControlStateNormal), "");
    EXPECT_TRUE(sameSize(screen->getPhotoView()->getFrame().size, kCardW, kCardH));
    app.expectScreen("sales_application");

    // A portrait one from the camera stands in a portrait box, which a
    // quarter turn lays over the card; four turns bring it upright.
    setRearCamera(true);
    pickPhoto(screen, "拍照上传", portrait);
    EXPECT_TRUE(sameSize(screen->getPhotoView()->getFrame().size, kCardH, kCardW));
    const DPoint centre = centerInWindow(screen->getCardButton());
    EXPECT_NEAR(centerInWindow(screen->getPhotoView()).x, centre.x, 0.5f);
    EXPECT_NEAR(centerInWindow(screen->getPhotoView()).y, centre.y, 0.5f);
    for (int turn = 1; turn <= 4; ++turn)
    {
        tap(app, screen->getRotateButton());
        EXPECT_EQ(screen->getPhotoView()->getRotation(), 90.0f * turn);
        if (turn == 1)
        {
            // Turned, the picture covers the card's corners, not beyond.
            app.app()->requestRedraw();
            app.tick();
            CACapturedFrame frame;
            ASSERT_TRUE(app.capture(frame));
            const DRect card = rectInWindow(screen->getCardButton());
            EXPECT_TRUE(colorNear(frame, app.toPixelX(card.origin.x + 10), app.toPixelY(card.origin.y + 10),
                                  kPhotoColour, 12, 0));
            EXPECT_FALSE(colorNear(frame, app.toPixelX(card.origin.x + 10), app.toPixelY(card.origin.y - 10),
                                   kPhotoColour, 12, 0));
        }
    }
}

TEST_F(ApplicationTest, TheUploadCarriesThePhotoWhichIsPrivateAndGoesOnceAnswered)
{
    struct Case
    {
        const char* name;
        std::function<TestServer::Reply()> reply;
        const char* toast;
        bool locked;
    };
    const Case cases[] = {
        {"server error", [] { return TestServer::Reply::text("boom", 500); }, "网络请求超时!", false},
        {"refused", [] { return TestServer::Reply::json(command("n", "图片过大")); }, "图片过大", false},
        {"accepted", [] { return TestServer::Reply::json(command("y")); }, "上传成功", true},
    };
    ZJTransformIdViewController* screen = openApplication(shopResult(-1), 1);
    std::size_t uploads = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pickPhoto(screen, "相册上传", landscape);
        app.shop().on(ZJRequestBeSpread, c.reply().hold());
        tap(app, screen->getSubmitButton());
        ASSERT_TRUE(app.waitForHeld(1));
        ++uploads;

        // While the upload is out the photo waits, readable by this user only.
        const std::vector<std::string> files = photoFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], screen->getUploadFile());
        struct stat info;
        ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_TRUE(screen->getHub()->isVisible());

        const TestServer::Request upload = app.shop().requestsOf(ZJRequestBeSpread).back();
        EXPECT_EQ(upload.partNames(), (std::vector<std::string>{"filepath", "memberId", "token", "type", "act"}));
        ASSERT_NE(upload.part("filepath"), nullptr);
        EXPECT_EQ(upload.part("filepath")->content.substr(0, 2), "\xFF\xD8");  // a JPEG
        EXPECT_EQ(upload.part("memberId")->content, "M1");
        EXPECT_EQ(upload.part("token")->content, "T1");
        EXPECT_EQ(upload.part("type")->content, "1");
        EXPECT_EQ(upload.part("act")->content, "end");

        app.shop().releaseHeld();
        EXPECT_TRUE(waitForToast(app, c.toast, 120));
        settle();
        EXPECT_TRUE(photoFiles().empty());
        EXPECT_TRUE(screen->getUploadFile().empty());
        EXPECT_FALSE(screen->getHub()->isVisible());
        EXPECT_EQ(screen->getStatusLabel()->isVisible(), c.locked);
        EXPECT_EQ(screen->getCardButton()->isTouchEnabled(), !c.locked);
        EXPECT_EQ(screen->getRotateButton()->isVisible(), !c.locked);
        // The toast over the card goes before the next try.
        takeToast();
    }
    // Under review: the card is locked and a submit sends nothing.
    EXPECT_EQ(screen->getStatusLabel()->getText(), "审核中...");
    EXPECT_EQ(screen->getNoteLabel()->getText(), "工作人员正在审核中");
    tap(app, screen->getSubmitButton());
    app.tick(5);
    EXPECT_EQ(requestCount(ZJRequestBeSpread), uploads);
}

TEST_F(ApplicationTest, NoPhotoOrAPhotoThatCannotBeWrittenSendsNothing)
{
    // Refused: no picture until a new one is picked.
    ZJTransformIdViewController* screen = openApplication(shopResult(2, "照片不清晰"));
    EXPECT_EQ(screen->getPhotoView()->getImage(), nullptr);
    tap(app, screen->getSubmitButton());
    EXPECT_TRUE(waitForToast(app, "请添加身份证正面照"));
    takeToast();

    // The image folder cannot take the photo (a file stands in its place).
    pickPhoto(screen, "相册上传", landscape);
    const std::string folder = app.writableFolder() + "image";
    std::filesystem::remove_all(folder);
    { std::FILE* blocker = std::fopen(folder.c_str(), "w"); ASSERT_NE(blocker, nullptr); std::fclose(blocker); }
    takeToast();
    tap(app, screen->getSubmitButton());
    EXPECT_TRUE(waitForToast(app, "照片保存失败!"));
    app.tick(5);
    EXPECT_EQ(requestCount(ZJRequestBeSpread), 0u);
    EXPECT_TRUE(screen->getUploadFile().empty());
    EXPECT_FALSE(screen->getHub()->isVisible());
    std::filesystem::remove(folder);
}

TEST_F(ApplicationTest, EveryFailureOfTheStateRequestKeepsTheScreenOpen)
{
    for (const SalesTests::FailureCase& c : SalesTests::failureCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.bootSignedIn());
        app.shop().on(ZJRequestShopResult, c.reply());
        ZJTransformIdViewController* screen = open(new ZJTransformIdViewController());
        ASSERT_TRUE(waitForRequests(ZJRequestShopResult, 1));
        if (*c.toast != '\0')
        {
            EXPECT_TRUE(waitForToast(app, c.toast, 120));
        }
        settle();
        EXPECT_FALSE(screen->getHub()->isVisible());
        EXPECT_FALSE(screen->getStatusLabel()->isVisible());
        EXPECT_TRUE(screen->getCardButton()->isTouchEnabled());
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), c.login ? 1 : 0);
    }
}

namespace {

// An upload of the photo and a load of the application's state, both out:
// the shop reads the load before it takes the upload. The state shown is
// the screen's again (covered and shown again while the upload is out) or
// a new showing of the application (the shopper went back while the upload
// was out and opened it again: the upload's answer reaches no screen).
struct UploadRow
{
    const char* name;
    bool openedAgain;
    bool loadAnsweredFirst;
};

void PrintTo(const UploadRow& row, std::ostream* out)
{
    *out << row.name;
}

class ApplicationRace : public ApplicationTest, public ::testing::WithParamInterface<UploadRow>
{
};

} // namespace

// Whichever answer comes first, the application shows under review, as the
// shop holds it, and no second upload goes meanwhile.
TEST_P(ApplicationRace, TheApplicationEndsUnderReview)
{
    const UploadRow& row = GetParam();
    // The shop's application: none until the upload is taken, which waits
    // until it is let go; the next state load is held.
    struct Shop
    {
        std::mutex mutex;
        int status = -1;
        bool holdLoad = false;
    };
    auto shop = std::make_shared<Shop>();
    app.shop().on(ZJRequestShopResult, [shop](const TestServer::Request&) {
        std::lock_guard<std::mutex> lock(shop->mutex);
        TestServer::Reply reply = TestServer::Reply::json(shopResult(shop->status, "", "/upload/apply/315.jpg"));
        if (shop->holdLoad)
        {
            shop->holdLoad = false;
            reply.hold();
        }
        return reply;
    });
    app.shop().on(ZJRequestBeSpread, TestServer::Reply::json(command("y")).hold());
    ZJTransformIdViewController* screen = open(new ZJTransformIdViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestShopResult, 1));
    settle();
    pickPhoto(screen, "相册上传", landscape);
    tap(app, screen->getSubmitButton());
    ASSERT_TRUE(app.waitForHeld(1));
    {
        std::lock_guard<std::mutex> lock(shop->mutex);
        shop->holdLoad = true;
    }

    ZJTransformIdViewController* shown = screen;
    if (row.openedAgain)
    {
        app.pressBack();
        ASSERT_TRUE(app.runUntil([&] { return app.countScreens<ZJTransformIdViewController>() == 0; }, 120));
        shown = open(new ZJTransformIdViewController());
    }
    else
    {
        app.coverAndShowAgain();
        // The upload still out keeps its photo, and a second tap sends
        // nothing.
        EXPECT_FALSE(screen->getUploadFile().empty());
        EXPECT_EQ(photoFiles().size(), 1u);
    }
    ASSERT_TRUE(app.waitForHeld(2));
    ASSERT_TRUE(waitForRequests(ZJRequestShopResult, 2));
    takeToast();
    tap(app, shown->getSubmitButton());
    app.tick(3);
    EXPECT_EQ(requestCount(ZJRequestBeSpread), 1u);

    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == row.loadAnsweredFirst)
        {
            app.shop().releaseHeld(DemoShop::pathOf(ZJRequestShopResult));
        }
        else
        {
            {
                std::lock_guard<std::mutex> lock(shop->mutex);
                shop->status = 0;
            }
            app.shop().releaseHeld(DemoShop::pathOf(ZJRequestBeSpread));
        }
        ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == (turn == 0 ? 1u : 0u); }, 120));
        settle();
    }
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !shown->getHub()->isVisible(); }, 240));
    settle();
    EXPECT_EQ(shown->getStatusLabel()->getText(), "审核中...");
    EXPECT_TRUE(shown->getStatusLabel()->isVisible());
    EXPECT_FALSE(shown->getCardButton()->isTouchEnabled());
    EXPECT_EQ(requestCount(ZJRequestBeSpread), 1u);
    EXPECT_TRUE(photoFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ApplicationRace,
    ::testing::Values(UploadRow{"shown again, the state answered last", false, false},
                      UploadRow{"shown again, the state answered first", false, true},
                      UploadRow{"opened again, the state answered last", true, false},
                      UploadRow{"opened again, the state answered first", true, true}),
    [](const ::testing::TestParamInfo<UploadRow>& info) { return SalesTests::rowName(info.param.name); });
