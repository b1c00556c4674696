// Remote pictures through the URL image view: memory, disk and network, the
// request on the wire, the picture files, bad bytes and bad files, release
// flags and the 10-second hold, two views on one URL, a view moved from one
// URL to another, the placeholder, short bodies fetched again, the order of
// waiting downloads and the memory cap.

#include "app/shell/widgets/CommonUrlImageView.h"

#include <string>
#include <vector>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/http/CAHttpResponse.h"
#include "CAKit/support/MD5.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/requests/CommonHttpResponseCallBack.h"
#include "app/shell/requests/CommonImageCacheManager.h"
#include "tests/app/shell/ShellNetTest.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace shelltest {
namespace {

const CAColorRGBA8 kRed{255, 0, 0, 255};
const CAColorRGBA8 kBlue{0, 0, 255, 255};

class RemoteImageTest : public ShellNetTest
{
protected:
    void SetUp() override
    {
        ShellNetTest::SetUp();
        red = pngBytes(8, 8, kRed);
        blue = pngBytes(4, 4, kBlue);
        ASSERT_FALSE(red.empty());
        ASSERT_FALSE(blue.empty());
    }

    void TearDown() override
    {
        for (CommonUrlImageView* view : views)
        {
            view->removeFromSuperview();
            view->release();
        }
        views.clear();
        ShellNetTest::TearDown();
    }

    // A URL image view kept by the test, on the window.
    CommonUrlImageView* makeView(const DRect& frame = DRect(0, 0, 100, 100), int releaseFlag = 0)
    {
        CommonUrlImageView* view = CommonUrlImageView::createWithFrame(frame);
        view->retain();
        view->setReleaseCache(releaseFlag);
        app.window()->addSubview(view);
        views.push_back(view);
        return view;
    }

    static std::string key(const std::string& decodedUrl) { return MD5(decodedUrl).toUpperHexString(); }
    std::string file(const std::string& decodedUrl) const { return writable() + "image/" + key(decodedUrl); }
    static CAImage* cached(const std::string& k) { return CAImageCache::getInstance()->imageForKey(k); }

    std::string red;
    std::string blue;
    std::vector<CommonUrlImageView*> views;
};

TEST_F(RemoteImageTest, NetworkThenMemoryThenDisk)
{
    server.on("/img/a b/c.png", TestServer::Reply::text(red, 200, "image/png"));
    const std::string given = url("/img/a%20b%2Fc.png");
    const std::string decoded = url("/img/a b/c.png");

    CommonUrlImageView* first = makeView();
    first->setUrl(given);
    EXPECT_EQ(first->getUrl(), decoded);
    EXPECT_EQ(first->getImage(), nullptr);
    EXPECT_TRUE(first->getPlaceholder()->isVisible());
    ASSERT_TRUE(pump([&] { return first->getImage() != nullptr; }));
    EXPECT_FALSE(first->getPlaceholder()->isVisible());
    EXPECT_EQ(first->getImage()->getPixelsWide(), 8u);

    // On the wire: the URL made fit for a request line, and the Referer line.
    ASSERT_EQ(server.requestCount(), 1u);
    const TestServer::Request seen = server.requests()[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/img/a%20b/c.png");
    EXPECT_TRUE(seen.hasHeaderLine(std::string("Referer:") + ZJ_REFERER_ROOT)) << seen.head;
    // The file: named by the MD5 of the decoded URL, the bytes unchanged.
    EXPECT_EQ(readFile(file(decoded)), red);
    EXPECT_EQ(cached(key(decoded)), first->getImage());

    // Memory: answered before setUrl returns.
    CommonUrlImageView* second = makeView();
    second->setUrl(given);
    EXPECT_EQ(second->getImage(), first->getImage());
    EXPECT_FALSE(second->getPlaceholder()->isVisible());

    // Disk: out of memory, the file is decoded again; no second download.
    CAImageCache::getInstance()->removeImageForKey(key(decoded));
    CommonUrlImageView* third = makeView();
    third->setUrl(given);
    EXPECT_EQ(third->getImage(), nullptr);
    ASSERT_TRUE(pump([&] { return third->getImage() != nullptr; }));
    EXPECT_NE(third->getImage(), first->getImage());
    EXPECT_EQ(cached(file(decoded)), third->getImage());
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(CommonRemoteImageText, UrlDecodeAndRequestUrl)
{
    const std::vector<std::pair<std::string, std::string>> decodes = {
        {"http://h/a%20b%2Fc.jpg", "http://h/a b/c.jpg"},
        {"http://h/a+b.jpg", "http://h/a+b.jpg"},
        {"%e4%B8%ad", "\xE4\xB8\xAD"},
        {"100%", "100%"},
        {"a%4", "a%4"},
        {"a%zz%41", "a%zzA"},
        {"%", "%"},
        {"", ""},
    };
    for (const auto& c : decodes)
    {
        EXPECT_EQ(CommonUrlImageView::urlDecode(c.first), c.second) << c.first;
    }
    const std::vector<std::pair<std::string, std::string>> requests = {
        {"http://h/p/a.jpg?w=1&h=2#x", "http://h/p/a.jpg?w=1&h=2#x"},
        {"http://h/a b.jpg", "http://h/a%20b.jpg"},
        {"http://h/\xE4\xB8\xAD.jpg", "http://h/%E4%B8%AD.jpg"},
        {"http://h/100%.jpg", "http://h/100%25.jpg"},
        {"http://h/\"<>\\^`{|}\x7F\x01", "http://h/%22%3C%3E%5C%5E%60%7B%7C%7D%7F%01"},
    };
    for (const auto& c : requests)
    {
        EXPECT_EQ(CommonHttpManager::encodeImageUrl(c.first), c.second) << c.first;
    }
}

TEST_F(RemoteImageTest, BadBytesAndBadFilesAreNotKept)
{
    // A body that is no picture: nothing shown, no file, the view let go.
    server.on("/img/text.png", TestServer::Reply::text("not a picture", 200));
    CommonUrlImageView* view = makeView();
    view->setUrl(url("/img/text.png"));
    ASSERT_TRUE(pump([&] { return server.requestCount() == 1 && CommonHttpManager::getInstance()->getImageInFlight().empty(); }));
    pumpTicks(2);
    EXPECT_EQ(view->getImage(), nullptr);
    EXPECT_TRUE(view->getPlaceholder()->isVisible());
    EXPECT_FALSE(fileExists(file(url("/img/text.png"))));
    EXPECT_EQ(view->retainCount(), 2u);  // the test's and the window's

    // A file that does not decode is deleted and its holder ends; the next
    // ask downloads the picture again.
    server.on("/img/broken.png", TestServer::Reply::text(red, 200, "image/png"));
    const std::string broken = url("/img/broken.png");
    writeBytes(file(broken), "garbage, not a picture");
    CommonUrlImageView* fromDisk = makeView();
    fromDisk->setUrl(broken);
    ASSERT_TRUE(pump([&] { return !fileExists(file(broken)); }));
    pumpTicks(2);
    EXPECT_EQ(fromDisk->getImage(), nullptr);
    EXPECT_EQ(fromDisk->retainCount(), 2u);
    EXPECT_EQ(server.requestCount(), 1u);
    CommonUrlImageView* again = makeView();
    again->setUrl(broken);
    ASSERT_TRUE(pump([&] { return again->getImage() != nullptr; }));
    EXPECT_EQ(readFile(file(broken)), red);

    // A file of one byte counts as absent: downloaded and replaced.
    server.on("/img/tiny.png", TestServer::Reply::text(blue, 200, "image/png"));
    const std::string tiny = url("/img/tiny.png");
    writeBytes(file(tiny), "x");
    CommonUrlImageView* third = makeView();
    third->setUrl(tiny);
    ASSERT_TRUE(pump([&] { return third->getImage() != nullptr; }));
    EXPECT_EQ(readFile(file(tiny)), blue);
    EXPECT_EQ(server.requestCount(), 3u);

    // A picture's bytes under a status other than 200 are no picture
    // either, whatever a data reply under it would be.
    server.on("/img/refused.png", TestServer::Reply::text(red, 409, "image/png"));
    CommonUrlImageView* refused = makeView();
    refused->setUrl(url("/img/refused.png"));
    ASSERT_TRUE(pump([&] { return server.requestCount() == 4 && CommonHttpManager::getInstance()->getImageInFlight().empty(); }));
    pumpTicks(2);
    EXPECT_EQ(refused->getImage(), nullptr);
    EXPECT_TRUE(refused->getPlaceholder()->isVisible());
    EXPECT_FALSE(fileExists(file(url("/img/refused.png"))));
}

TEST_F(RemoteImageTest, ReleaseFlags)
{
    struct Case
    {
        int flag;
        bool fileWritten;
        bool keptInMemory;
    };
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flag);
        const std::string path = "/img/flag" + std::to_string(c.flag) + ".png";
        server.on(path, TestServer::Reply::text(red, 200, "image/png"));
        CommonUrlImageView* view = makeView(DRect(0, 0, 100, 100), c.flag);
        view->setUrl(url(path));
        ASSERT_TRUE(pump([&] { return view->getImage() != nullptr; }));
        EXPECT_EQ(fileExists(file(url(path))), c.fileWritten);
        EXPECT_EQ(cached(key(url(path))) != nullptr, c.keptInMemory);
    }

    // Flag 1 from disk: cached under the file's path and held for 10 s, then
    // out of memory; the view keeps showing it.
    const std::string onDisk = url("/img/flag1.png");
    CommonUrlImageView* view = makeView(DRect(0, 0, 100, 100), 1);
    view->setUrl(onDisk);
    ASSERT_TRUE(pump([&] { return view->getImage() != nullptr; }));
    CAImage* image = view->getImage();
    EXPECT_EQ(cached(file(onDisk)), image);
    EXPECT_TRUE(CommonImageCacheManager::getInstance()->isHolding(image));
    app.tick(580);
    EXPECT_EQ(cached(file(onDisk)), image);
    app.tick(40);
    EXPECT_EQ(cached(file(onDisk)), nullptr);
    EXPECT_FALSE(CommonImageCacheManager::getInstance()->isHolding(image));
    EXPECT_EQ(view->getImage(), image);
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(RemoteImageTest, HeldImagesLeaveTheCacheTenSecondsAfterTheFirstHandOver)
{
    CAImage* image = CAImage::createWithData(reinterpret_cast<const unsigned char*>(red.data()), red.size());
    ASSERT_NE(image, nullptr);
    CAImageCache::getInstance()->setImageForKey(image, "held-a");
    CAImageCache::getInstance()->setImageForKey(image, "held-b");
    CommonImageCacheManager* holds = CommonImageCacheManager::getInstance();
    holds->addImage(image);
    app.tick(300);
    holds->addImage(image);  // already held: no second hold, no later removal
    EXPECT_EQ(holds->getHeldImageCount(), 1u);
    app.tick(297);
    EXPECT_EQ(cached("held-a"), image);
    app.tick(5);
    EXPECT_EQ(cached("held-a"), nullptr);
    EXPECT_EQ(cached("held-b"), nullptr);
    EXPECT_EQ(holds->getHeldImageCount(), 0u);
}

TEST_F(RemoteImageTest, TwoViewsOnOneUrlBothGetThePicture)
{
    // The second view waits for the first one's download. A picture the
    // first keeps out of memory comes from its file, or, with no file, from
    // a download of the second's own.
    struct Case
    {
        int firstFlag;
        int secondFlag;
        std::size_t requests;
    };
    const Case cases[] = {{0, 0, 1}, {1, 1, 1}, {1, 0, 1}, {2, 0, 2}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.firstFlag) + " then " + std::to_string(c.secondFlag));
        const std::string path = "/img/shared" + std::to_string(n++) + ".png";
        server.on(path, TestServer::Reply::text(red, 200, "image/png").hold());
        const std::size_t before = server.requestCount();
        CommonUrlImageView* one = makeView(DRect(0, 0, 100, 100), c.firstFlag);
        CommonUrlImageView* two = makeView(DRect(0, 0, 100, 100), c.secondFlag);
        one->setUrl(url(path));
        two->setUrl(url(path));
        ASSERT_TRUE(server.waitForHeld(1));
        EXPECT_EQ(CommonHttpManager::getInstance()->getPollCount(), 1u);
        pumpTicks(3);
        ASSERT_TRUE(releaseUntil([&] { return one->getImage() && two->getImage(); }));
        EXPECT_EQ(server.requestCount(), before + c.requests);
        EXPECT_EQ(CommonHttpManager::getInstance()->getPollCount(), 0u);
    }
}

TEST_F(RemoteImageTest, AWaitingViewWhoseDownloadFailedAsksOnceAndIsLetGo)
{
    server.on("/img/gone.png", TestServer::Reply::text("gone", 404).hold());
    CommonUrlImageView* one = makeView();
    CommonUrlImageView* two = makeView();
    app.tick();  // the views' autoreleased references
    one->setUrl(url("/img/gone.png"));
    two->setUrl(url("/img/gone.png"));
    EXPECT_EQ(two->retainCount(), 3u);  // the poll keeps it
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    // The first answer fails; the second view then asks on its own.
    ASSERT_TRUE(pump([&] { return CommonHttpManager::getInstance()->getPollCount() == 0; }));
    ASSERT_TRUE(releaseUntil([&] {
        return server.requestCount() == 2 && CommonHttpManager::getInstance()->getImageInFlight().empty();
    }));
    pumpTicks(2);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(one->getImage(), nullptr);
    EXPECT_EQ(two->getImage(), nullptr);
    EXPECT_EQ(one->retainCount(), 2u);
    EXPECT_EQ(two->retainCount(), 2u);
}

// Told of every picture set; a framework object, so the view retains it.
class LoadedDelegate : public CAObject, public CommonUrlImageViewDelegate
{
public:
    void onUrlImageViewLoaded(CommonUrlImageView* view) override { loaded.push_back(view->getImage()); }
    std::vector<CAImage*> loaded;
};

TEST_F(RemoteImageTest, DelegateAndTheViewsOwnAsyncLoad)
{
    server.on("/img/red.png", TestServer::Reply::text(red, 200, "image/png"));
    LoadedDelegate* delegate = new LoadedDelegate();
    CommonUrlImageView* view = CommonUrlImageView::createWithFrame(DRect(0, 0, 50, 50));
    view->retain();
    view->setDelegate(delegate);
    EXPECT_EQ(delegate->retainCount(), 2u);
    view->setUrl(url("/img/red.png"));
    ASSERT_TRUE(pump([&] { return delegate->loaded.size() == 1; }));
    EXPECT_EQ(delegate->loaded[0], view->getImage());

    // A file loaded by the view itself with a release flag leaves the
    // memory cache at once; the view keeps it.
    const std::string path = writable() + "own.png";
    writeBytes(path, blue);
    view->setReleaseCache(1);
    view->setImageAsync(path);
    ASSERT_TRUE(pump([&] { return delegate->loaded.size() == 2; }));
    ASSERT_NE(view->getImage(), nullptr);
    EXPECT_EQ(view->getImage()->getPixelsWide(), 4u);
    EXPECT_EQ(cached(path), nullptr);

    app.tick();  // the view's autoreleased reference
    view->release();
    EXPECT_EQ(delegate->retainCount(), 1u);
    delegate->release();
}

TEST_F(RemoteImageTest, AViewGivenAnotherUrlShowsOnlyThatUrlsPicture)
{
    server.on("/img/a.png", TestServer::Reply::text(red, 200, "image/png").hold());
    server.on("/img/b.png", TestServer::Reply::text(blue, 200, "image/png"));
    CommonUrlImageView* view = makeView();
    view->setUrl(url("/img/a.png"));
    ASSERT_TRUE(server.waitForHeld(1));
    view->setUrl(url("/img/b.png"));
    ASSERT_TRUE(pump([&] { return view->getImage() != nullptr; }));
    CAImage* b = view->getImage();
    EXPECT_EQ(b->getPixelsWide(), 4u);
    release();
    ASSERT_TRUE(pump([&] { return cached(key(url("/img/a.png"))) != nullptr; }));
    pumpTicks(2);
    EXPECT_EQ(view->getImage(), b);

    // Showing A (from memory), then given C which is not at hand: the
    // placeholder comes back instead of A's picture.
    view->setUrl(url("/img/a.png"));
    EXPECT_NE(view->getImage(), nullptr);
    EXPECT_FALSE(view->getPlaceholder()->isVisible());
    server.on("/img/c.png", TestServer::Reply::text(red, 200, "image/png").hold());
    view->setUrl(url("/img/c.png"));
    EXPECT_EQ(view->getImage(), nullptr);
    EXPECT_TRUE(view->getPlaceholder()->isVisible());
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    ASSERT_TRUE(pump([&] { return view->getImage() != nullptr; }));
    EXPECT_FALSE(view->getPlaceholder()->isVisible());
    // The same URL again keeps the picture.
    CAImage* c = view->getImage();
    view->setUrl(url("/img/c.png"));
    EXPECT_EQ(view->getImage(), c);
}

TEST_F(RemoteImageTest, PlaceholderIsASquareInTheMiddle)
{
    struct Case
    {
        float w, h;
        float side;
    };
    const Case cases[] = {
        {640, 300, 300}, {600, 600, 450}, {400, 400, 400}, {200, 300, 200}, {300, 200.0005f, 200.0005f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        CommonUrlImageView* view = makeView(DRect(10, 20, c.w, c.h));
        const DRect& placed = view->getPlaceholder()->getFrame();
        EXPECT_NEAR(placed.size.width, c.side, 0.01);
        EXPECT_NEAR(placed.size.height, c.side, 0.01);
        EXPECT_NEAR(placed.origin.x + placed.size.width / 2, c.w / 2, 0.01);
        EXPECT_NEAR(placed.origin.y + placed.size.height / 2, c.h / 2, 0.01);
        // Moved by its centre to another size: laid out again.
        view->setCenter(DRect(100, 100, 200, 100));
        EXPECT_NEAR(view->getPlaceholder()->getFrame().size.width, 100, 0.01);
        EXPECT_NEAR(view->getPlaceholder()->getFrame().origin.x, 50, 0.01);
    }
}

TEST_F(RemoteImageTest, ShortBodiesAreFetchedAgain)
{
    // Cut short every time: sent five times in all, nothing kept.
    server.on("/img/cut.png", TestServer::Reply::cutShort(red, red.size() / 2, "image/png"));
    CommonUrlImageView* view = makeView();
    view->setUrl(url("/img/cut.png"));
    ASSERT_TRUE(pump([&] { return CommonHttpManager::getInstance()->getImageInFlight().empty(); }));
    EXPECT_EQ(server.requestCount(), 5u);
    EXPECT_EQ(view->getImage(), nullptr);
    EXPECT_FALSE(fileExists(file(url("/img/cut.png"))));
    EXPECT_EQ(cached(key(url("/img/cut.png"))), nullptr);

    // Cut short twice, then whole: shown and stored whole.
    int calls = 0;
    const std::string body = red;
    server.on("/img/flaky.png", [&calls, body](const TestServer::Request&) {
        return ++calls <= 2 ? TestServer::Reply::cutShort(body, 10, "image/png")
                            : TestServer::Reply::text(body, 200, "image/png");
    });
    CommonUrlImageView* flaky = makeView();
    flaky->setUrl(url("/img/flaky.png"));
    ASSERT_TRUE(pump([&] { return flaky->getImage() != nullptr; }));
    EXPECT_EQ(server.requestCount(), 8u);
    EXPECT_EQ(readFile(file(url("/img/flaky.png"))), red);
    pumpTicks(3);
    EXPECT_EQ(server.requestCount(), 8u);
}

TEST(CommonRemoteImageText, ContentLengthAndShortBodies)
{
    const std::vector<std::pair<std::string, long>> lengths = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", 5000},
        {"HTTP/1.1 200 OK\r\ncontent-length:12\r\n\r\n", 12},
        {"HTTP/1.1 200 OK\r\nContent-Length:  \t 7\r\n\r\n", 7},
        {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n", -1},
        {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", 99},
        {"", -1},
    };
    for (const auto& c : lengths)
    {
        EXPECT_EQ(CommonHttpResponseCallBack::contentLength(c.first), c.second) << c.first;
    }

    struct Case
    {
        bool succeed;
        bool cutShort;
        std::string header;
        std::size_t bodyBytes;
        bool shortBody;
    };
    const std::string announced = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";
    const Case cases[] = {
        {true, false, announced, 3000, true},
        {true, false, announced, 5000, false},
        {false, true, announced, 10, true},
        {false, false, announced, 10, false},
        {true, false, "HTTP/1.1 200 OK\r\n\r\n", 10, false},
    };
    for (const Case& c : cases)
    {
        CAHttpRequest* request = new CAHttpRequest();
        CAHttpResponse* response = new CAHttpResponse(request);
        response->setSucceed(c.succeed);
        response->setCutShort(c.cutShort);
        response->getResponseHeader()->assign(c.header.begin(), c.header.end());
        response->getResponseData()->assign(c.bodyBytes, 'x');
        EXPECT_EQ(CommonHttpResponseCallBack::isShortBody(response), c.shortBody) << c.bodyBytes;
        response->release();
        request->release();
    }
}

TEST_F(RemoteImageTest, FourDownloadsTwoAtATimeNewestWaitingFirst)
{
    std::vector<CommonUrlImageView*> four;
    for (int i = 1; i <= 4; ++i)
    {
        const std::string path = "/img/" + std::to_string(i) + ".png";
        server.on(path, TestServer::Reply::text(red, 200, "image/png").hold());
        four.push_back(makeView());
        four.back()->setUrl(url(path));
    }
    CommonHttpManager* manager = CommonHttpManager::getInstance();
    ASSERT_EQ(manager->getImageInFlight().size(), 2u);
    ASSERT_EQ(manager->getImageWaiting().size(), 2u);
    EXPECT_EQ(manager->getImageInFlight()[0]->getClientIndex(), 13);
    EXPECT_EQ(manager->getImageInFlight()[1]->getClientIndex(), 12);
    ASSERT_TRUE(server.waitForHeld(2));
    release();
    ASSERT_TRUE(pump([&] { return four[0]->getImage() && four[1]->getImage(); }));
    ASSERT_EQ(manager->getImageInFlight().size(), 2u);
    EXPECT_EQ(std::string(manager->getImageInFlight()[0]->getUrl()), url("/img/4.png"));
    EXPECT_EQ(std::string(manager->getImageInFlight()[1]->getUrl()), url("/img/3.png"));
    ASSERT_TRUE(releaseUntil([&] { return four[2]->getImage() && four[3]->getImage(); }));
    // The image clients never served a data request, nor the reverse.
    EXPECT_EQ(CAHttpClient::getInstance(15)->getRequestCount(), 0);
}

TEST_F(RemoteImageTest, TheMemoryCapDropsTheOldestPicturesNothingHolds)
{
    // 8 x 8 RGBA: 256 bytes each; room for two.
    CommonImageCacheManager::getInstance()->setCacheLimit(2 * 256);
    std::vector<std::string> urls;
    for (int i = 0; i < 3; ++i)
    {
        urls.push_back(url("/img/cap" + std::to_string(i) + ".png"));
        server.on("/img/cap" + std::to_string(i) + ".png", TestServer::Reply::text(red, 200, "image/png"));
    }
    CommonUrlImageView* first = makeView();
    first->setUrl(urls[0]);
    ASSERT_TRUE(pump([&] { return first->getImage() != nullptr; }));
    CommonUrlImageView* second = makeView();
    second->setUrl(urls[1]);
    ASSERT_TRUE(pump([&] { return second->getImage() != nullptr; }));
    // The first picture is shown no more; the second still is.
    first->setImage(nullptr);
    app.tick();
    CommonUrlImageView* third = makeView();
    third->setUrl(urls[2]);
    ASSERT_TRUE(pump([&] { return third->getImage() != nullptr; }));
    EXPECT_EQ(cached(key(urls[0])), nullptr);
    EXPECT_NE(cached(key(urls[1])), nullptr);
    EXPECT_NE(cached(key(urls[2])), nullptr);
    EXPECT_LE(CommonImageCacheManager::getInstance()->getCachedBytes(), 2u * 256u);
    // Dropped from memory, it comes back from its file.
    first->setUrl(urls[0]);
    ASSERT_TRUE(pump([&] { return first->getImage() != nullptr; }));
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(RemoteImageTest, ThePictureIsDrawn)
{
    server.on("/img/red.png", TestServer::Reply::text(red, 200, "image/png"));
    CommonUrlImageView* view = makeView(DRect(100, 200, 120, 80));
    view->setUrl(url("/img/red.png"));
    ASSERT_TRUE(pump([&] { return view->getImage() != nullptr; }));
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(TestKit::colorInRect(frame, app.toPixelX(100), app.toPixelY(200), app.toPixelX(120),
                                     app.toPixelY(80), kRed));
}

TEST_F(RemoteImageTest, PicturesKeepOnlyTheirTextureAndAreDrawnFromIt)
{
    server.on("/img/red.png", TestServer::Reply::text(red, 200, "image/png"));
    CommonUrlImageView* fromNetwork = makeView(DRect(0, 100, 120, 80));
    fromNetwork->setUrl(url("/img/red.png"));
    ASSERT_TRUE(pump([&] { return fromNetwork->getImage() != nullptr; }));
    // From the disk once the memory cache has let it go.
    CAImageCache::getInstance()->removeImageForKey(key(url("/img/red.png")));
    CommonUrlImageView* fromDisk = makeView(DRect(200, 100, 120, 80));
    fromDisk->setUrl(url("/img/red.png"));
    ASSERT_TRUE(pump([&] { return fromDisk->getImage() != nullptr; }));
    ASSERT_NE(fromDisk->getImage(), fromNetwork->getImage());
    for (CommonUrlImageView* view : {fromNetwork, fromDisk})
    {
        EXPECT_EQ(view->getImage()->getData(), nullptr);
        EXPECT_EQ(view->getImage()->getPixelsWide(), 8u);
    }
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    for (CommonUrlImageView* view : {fromNetwork, fromDisk})
    {
        const DRect r = view->getFrame();
        EXPECT_TRUE(TestKit::colorInRect(frame, app.toPixelX(r.origin.x), app.toPixelY(r.origin.y),
                                         app.toPixelX(r.size.width), app.toPixelY(r.size.height), kRed));
    }
}

} // namespace
} // namespace shelltest
