// The screen kit's own helpers: reference screenshots (compare, write the
// frame and the differences, rewrite the references when asked), the boots
// and what they reset, and the request log on the virtual clock.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CACapturedFrame.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitScreens.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

CACapturedFrame solid(int w, int h, CAColorRGBA8 c)
{
    CACapturedFrame f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; ++i)
    {
        f.pixels.insert(f.pixels.end(), {c.r, c.g, c.b, c.a});
    }
    return f;
}

void setPixel(CACapturedFrame& f, int x, int y, CAColorRGBA8 c)
{
    const std::size_t at = (static_cast<std::size_t>(y) * f.width + x) * 4;
    f.pixels[at] = c.r;
    f.pixels[at + 1] = c.g;
    f.pixels[at + 2] = c.b;
    f.pixels[at + 3] = c.a;
}

class Screenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("ZJ_UPDATE_SCREENSHOTS");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder + "out");
    }
    void TearDown() override
    {
        unsetenv("ZJ_UPDATE_SCREENSHOTS");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(folder + name); }

    const std::string folder = TestKit::tempPath("screenshots/");
};

} // namespace

TEST_F(Screenshots, AMissingReferenceFailsAndLeavesTheFrameTheUpdateWritesIt)
{
    const CACapturedFrame frame = solid(8, 6, CAColorRGBA8{10, 20, 30, 255});
    EXPECT_FALSE(compareWithReference(frame, "bar", folder + "bar.png", folder + "out/"));
    EXPECT_TRUE(exists("out/bar.actual.png"));
    EXPECT_FALSE(exists("bar.png"));

    setenv("ZJ_UPDATE_SCREENSHOTS", "1", 1);
    EXPECT_TRUE(compareWithReference(frame, "bar", folder + "bar.png", folder + "out/"));
    unsetenv("ZJ_UPDATE_SCREENSHOTS");
    CACapturedFrame written;
    ASSERT_TRUE(written.readPNG(folder + "bar.png"));
    EXPECT_EQ(written.pixels, frame.pixels);
    EXPECT_TRUE(compareWithReference(frame, "bar", folder + "bar.png", folder + "out/"));
}

TEST_F(Screenshots, PixelsBeyondTheToleranceFailWithTheFrameAndTheDifferencesWritten)
{
    const CACapturedFrame reference = solid(8, 6, CAColorRGBA8{100, 100, 100, 255});
    ASSERT_TRUE(reference.writePNG(folder + "ref.png"));
    struct Case {
        const char* name;
        int off;  // on one channel of the pixel (3, 2)
        int tolerance;
        int maxBad;
        bool matches;
    } cases[] = {
        {"same", 0, 8, 0, true},
        {"within", 8, 8, 0, true},
        {"beyond", 9, 8, 0, false},
        {"allowed", 40, 8, 1, true},
        {"tight", 1, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        CACapturedFrame frame = reference;
        setPixel(frame, 3, 2, CAColorRGBA8{100, static_cast<unsigned char>(100 + c.off), 100, 255});
        const ::testing::AssertionResult result =
            compareWithReference(frame, c.name, folder + "ref.png", folder + "out/", c.tolerance, c.maxBad);
        EXPECT_EQ(static_cast<bool>(result), c.matches) << c.name << ": " << result.message();
        EXPECT_EQ(exists(std::string("out/") + c.name + ".diff.png"), !c.matches) << c.name;
        if (!c.matches)
        {
            CACapturedFrame diff;
            ASSERT_TRUE(diff.readPNG(folder + "out/" + c.name + ".diff.png"));
            EXPECT_TRUE(colorNear(diff, 3, 2, CAColorRGBA8{255, 0, 0, 255}, 0, 0)) << c.name;
            EXPECT_FALSE(colorNear(diff, 0, 0, CAColorRGBA8{255, 0, 0, 255}, 0, 0)) << c.name;
            CACapturedFrame actual;
            ASSERT_TRUE(actual.readPNG(folder + "out/" + c.name + ".actual.png"));
            EXPECT_EQ(actual.pixels, frame.pixels) << c.name;
        }
    }
    // A frame of another size never matches.
    EXPECT_FALSE(compareWithReference(solid(8, 7, CAColorRGBA8{100, 100, 100, 255}), "size", folder + "ref.png",
                                      folder + "out/"));
}

TEST(ScreenKit, BootsFreshRestartsOnTheSameFolderAndResetsTheShell)
{
    ScreenApp app;
    ASSERT_TRUE(app.bootSignedIn());
    const std::string first = app.writableFolder();
    EXPECT_EQ(std::getenv("ZJ_WRITABLE_DIR"), first);
    EXPECT_EQ(std::getenv("ZJ_SERVER_BASE"), app.shop().baseUrl());
    EXPECT_EQ(g_memberData.memberId, "M1");

    ASSERT_TRUE(app.restart());
    EXPECT_EQ(app.writableFolder(), first);
    EXPECT_EQ(g_memberData.memberId, "M1");  // read back from the same store

    ASSERT_TRUE(app.boot());
    EXPECT_NE(app.writableFolder(), first);
    EXPECT_TRUE(g_memberData.memberId.empty());

    CommonHttpManager::getInstance();
    app.finish();
    EXPECT_EQ(CommonHttpManager::peekInstance(), nullptr);
    EXPECT_EQ(app.app(), nullptr);
    EXPECT_TRUE(g_memberData.memberId.empty());
}

namespace {

class ReplyTarget : public CAObject
{
public:
    void onReply(int*, const char*) { ++replies; }
    int replies = 0;
};

} // namespace

TEST(ScreenKit, TheRequestLogCarriesTheVirtualTimeOfTheSend)
{
    ScreenApp app;
    ASSERT_TRUE(app.boot());
    app.tick(30);
    const std::size_t before = app.requestLog().size();
    const std::int64_t sentAt = app.nowMicros();
    ReplyTarget* target = new ReplyTarget();
    CommonHttpParams params;
    params["page"] = "2";
    ASSERT_TRUE(CommonHttpManager::getInstance()->sendPost(getRequestUrl(ZJRequestGetHotSearch), params, target,
                                                           commonhttpdata_selector(ReplyTarget::onReply), false));
    app.tick(5);  // frames pass while the request is on its way
    ASSERT_TRUE(app.runUntil([&] { return target->replies == 1; }));
    // The start screen may ask for the hot words itself: only the sends with
    // this page count here.
    auto sentHere = [&] {
        std::vector<LoggedRequest> mine;
        for (const LoggedRequest& logged : app.requestsOf(ZJRequestGetHotSearch)) {
            if (logged.request.field("page") == "2") {
                mine.push_back(logged);
            }
        }
        return mine;
    };
    const std::vector<LoggedRequest> hot = sentHere();
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(app.requestLog().size(), before + 1);
    // Stamped with the frame that sent it, give or take the frames the
    // transfer took to arrive while the test ticked on without waiting.
    EXPECT_GE(hot[0].atMicros, sentAt);
    EXPECT_LE(hot[0].atMicros, sentAt + 6 * 16667);
    target->release();

    // runUntil waits for the transfer first: the stamp is the sending frame.
    app.tick(10);
    const std::int64_t secondAt = app.nowMicros();
    ReplyTarget* again = new ReplyTarget();
    ASSERT_TRUE(CommonHttpManager::getInstance()->sendPost(getRequestUrl(ZJRequestGetHotSearch), params, again,
                                                           commonhttpdata_selector(ReplyTarget::onReply), false));
    ASSERT_TRUE(app.runUntil([&] { return again->replies == 1; }));
    ASSERT_EQ(sentHere().size(), 2u);
    EXPECT_EQ(sentHere().back().atMicros, secondAt);
    again->release();
}
