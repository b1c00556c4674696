// The album and camera pickers: what reaches the sender (size, upright
// picture), how every ending closes the picker and gives touches back, the
// album copy, and the window host's settings.

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/platform/linux/CAAlbumController.h"
#include "CAKit/platform/linux/CACameraController.h"
#include "CAKit/platform/linux/CAMediaDelegate.h"
#include "CAKit/platform/linux/CAMediaPickerController.h"
#include "CAKit/platform/linux/CAMediaPickerHost.h"
#include "CAKit/platform/linux/CAPickerImage.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitEnv.h"
#include "tests/support/TestKitDevices.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;

using CAKit::TestKit::ScopedEnv;

namespace {

const CAColorRGBA8 kRed{220, 30, 30, 255};
const CAColorRGBA8 kGreen{30, 200, 40, 255};
const CAColorRGBA8 kBlue{30, 40, 220, 255};
const CAColorRGBA8 kYellow{230, 220, 40, 255};

// A picture in four quarters: red top left, green top right, blue bottom
// left, yellow bottom right (as stored).
bool writeQuarters(const std::string& path, unsigned int width, unsigned int height)
{
    return TestKit::writePicture(path, width, height, [=](unsigned int x, unsigned int y) {
        const bool right = x >= width / 2;
        const bool bottom = y >= height / 2;
        return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
    });
}

// The colours at the centres of a picture's quarters: top left, top right,
// bottom left, bottom right.
std::array<CAColorRGBA8, 4> quarters(CAImage* image)
{
    const unsigned int w = image->getPixelsWide();
    const unsigned int h = image->getPixelsHigh();
    return {TestKit::imagePixel(image, w / 4, h / 4), TestKit::imagePixel(image, w * 3 / 4, h / 4),
            TestKit::imagePixel(image, w / 4, h * 3 / 4), TestKit::imagePixel(image, w * 3 / 4, h * 3 / 4)};
}

::testing::AssertionResult quartersAre(CAImage* image, const std::array<CAColorRGBA8, 4>& expected,
                                       int tolerance = 16)
{
    const std::array<CAColorRGBA8, 4> got = quarters(image);
    const char* names[] = {"top left", "top right", "bottom left", "bottom right"};
    for (int i = 0; i < 4; ++i)
    {
        if (!TestKit::rgbNear(got[i], expected[i], tolerance))
        {
            return ::testing::AssertionFailure()
                   << names[i] << " is (" << int(got[i].r) << ", " << int(got[i].g) << ", " << int(got[i].b)
                   << "), expected (" << int(expected[i].r) << ", " << int(expected[i].g) << ", "
                   << int(expected[i].b) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A view that counts the touches that reach it.
class TouchCounter : public CAView
{
public:
    static TouchCounter* make(const DRect& frame)
    {
        TouchCounter* v = new TouchCounter();
        v->initWithFrame(frame);
        v->autorelease();
        return v;
    }
    bool touchBegan(CATouch*, CAEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A writable root of this test's own, so the album starts empty.
std::string useOwnWritableRoot(ScopedEnv& env, const std::string& name)
{
    const std::string root = TestKit::tempPath(name);
    ::mkdir(root.c_str(), 0700);
    env.set("ZJ_WRITABLE_DIR", root.c_str());
    return root + "/";
}

int indexOf(const std::vector<std::string>& log, const std::string& entry)
{
    for (std::size_t i = 0; i < log.size(); ++i)
    {
        if (log[i] == entry)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class MediaPickerTest : public TestKit::DeviceTest
{
protected:
    CATouchDispatcher* dispatcher() { return app.app()->getTouchDispatcher(); }
};

} // namespace

TEST_F(MediaPickerTest, CameraPhotoReachesTheSenderUpright640Wide)
{
    // The stored picture of a phone camera: 3264 x 2448, shown as it is
    // (up) or turned a quarter clockwise (right, a portrait photo).
    const std::string photo = TestKit::tempPath("photo.png");
    ASSERT_TRUE(writeQuarters(photo, 3264, 2448));
    struct Case {
        int orientation;
        unsigned int width, height;
        std::array<CAColorRGBA8, 4> quarters;
    } cases[] = {
        {CAPickerImage::OrientationUp, 640, 480, {kRed, kGreen, kBlue, kYellow}},
        {CAPickerImage::OrientationRight, 640, 853, {kBlue, kRed, kYellow, kGreen}},
    };
    TestKit::setRearCamera(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        CAMediaPickerHost::clearLog();
        TestKit::MediaReceiver receiver;
        openCamera(&receiver);
        ASSERT_TRUE(TestKit::isPickerOpen());
        EXPECT_FALSE(dispatcher()->isDispatchEnabled());

        ASSERT_TRUE(TestKit::pickFile(photo, c.orientation));
        // Never inside the call that answered.
        EXPECT_TRUE(receiver.images().empty());
        app.tick();
        ASSERT_EQ(receiver.images().size(), 1u);
        CAImage* image = receiver.last();
        EXPECT_EQ(image->getPixelsWide(), c.width);
        EXPECT_EQ(image->getPixelsHigh(), c.height);
        EXPECT_TRUE(quartersAre(image, c.quarters));
        EXPECT_TRUE(image->isTextureUploaded());
        // The picker's own reference is gone: only the receiver holds it.
        EXPECT_EQ(image->retainCount(), 1u);

        EXPECT_FALSE(TestKit::isPickerOpen());
        EXPECT_TRUE(dispatcher()->isDispatchEnabled());
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(TestKit::pickerLog(),
                  (std::vector<std::string>{"open camera", "picked camera " + size, "close camera"}));
    }
}

TEST_F(MediaPickerTest, OrientationCodesTurnTheAlbumPictureUpright)
{
    // Stored 64 x 32 in quarters; each code says how the stored picture
    // must be turned (and mirrored) to be seen upright.
    const std::string path = TestKit::tempPath("quarters.png");
    ASSERT_TRUE(writeQuarters(path, 64, 32));
    const CAColorRGBA8 R = kRed, G = kGreen, B = kBlue, Y = kYellow;
    struct Case {
        int orientation;
        unsigned int width, height;
        std::array<CAColorRGBA8, 4> quarters;
    } cases[] = {
        {0, 64, 32, {R, G, B, Y}}, // up: as stored
        {1, 64, 32, {Y, B, G, R}}, // down: half a turn
        {2, 32, 64, {G, Y, R, B}}, // left: a quarter anticlockwise
        {3, 32, 64, {B, R, Y, G}}, // right: a quarter clockwise
        {4, 64, 32, {G, R, Y, B}}, // up mirrored: left and right swapped
        {5, 64, 32, {B, Y, R, G}}, // down mirrored: top and bottom swapped
        {6, 32, 64, {R, B, G, Y}}, // left mirrored: rows become columns
        {7, 32, 64, {Y, G, B, R}}, // right mirrored: the other diagonal
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        TestKit::MediaReceiver receiver;
        openAlbum(&receiver);
        ASSERT_TRUE(TestKit::pickFile(path, c.orientation));
        app.tick();
        ASSERT_EQ(receiver.images().size(), 1u);
        EXPECT_EQ(receiver.last()->getPixelsWide(), c.width);
        EXPECT_EQ(receiver.last()->getPixelsHigh(), c.height);
        EXPECT_TRUE(quartersAre(receiver.last(), c.quarters));
    }
    // No code outside 0 to 7 is taken.
    TestKit::MediaReceiver receiver;
    openAlbum(&receiver);
    EXPECT_FALSE(TestKit::pickFile(path, 8));
    EXPECT_FALSE(TestKit::pickFile(path, -1));
    EXPECT_TRUE(TestKit::isPickerOpen());
}

TEST_F(MediaPickerTest, EveryEndingClosesThePickerAndGivesTouchesBack)
{
    const std::string good = TestKit::tempPath("good.png");
    ASSERT_TRUE(writeQuarters(good, 40, 20));
    const std::string garbage = TestKit::tempPath("garbage.jpg");
    writeBytes(garbage, "this is no picture at all");
    const std::string truncated = TestKit::tempPath("truncated.png");
    {
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        writeBytes(truncated, bytes.substr(0, bytes.size() / 2));
    }
    const std::string missing = TestKit::tempPath("missing.png");

    TouchCounter* counter = TouchCounter::make(DRect(0, 0, 640, 400));
    app.window()->addSubview(counter);
    app.tick();

    enum Ending { Picked, Cancelled, Undecodable, NoSender, SenderGone };
    struct Case {
        const char* name;
        bool camera;
        Ending ending;
        std::string file;
        std::vector<std::string> log;
    } cases[] = {
        {"picked", false, Picked, good, {"open album", "picked album 40x20", "close album"}},
        {"cancel", false, Cancelled, "", {"open album", "cancel album", "close album"}},
        {"camera cancel", true, Cancelled, "", {"open camera", "cancel camera", "close camera"}},
        {"garbage", false, Undecodable, garbage,
         {"open album", "undecodable album " + garbage, "cancel album", "close album"}},
        {"truncated", true, Undecodable, truncated,
         {"open camera", "undecodable camera " + truncated, "cancel camera", "close camera"}},
        {"missing", false, Undecodable, missing,
         {"open album", "undecodable album " + missing, "cancel album", "close album"}},
        {"no sender", false, NoSender, good, {"open album", "no sender album", "close album"}},
        {"sender gone", true, SenderGone, good,
         {"open camera", "withdrawn camera", "no sender camera", "close camera"}},
    };
    TestKit::setRearCamera(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAMediaPickerHost::clearLog();
        counter->began = 0;
        std::unique_ptr<TestKit::MediaReceiver> receiver(new TestKit::MediaReceiver());
        CAMediaDelegate* sender = c.ending == NoSender ? nullptr : receiver.get();
        if (c.camera)
        {
            openCamera(sender);
        }
        else
        {
            openAlbum(sender);
        }
        ASSERT_TRUE(TestKit::isPickerOpen());
        EXPECT_EQ(dispatcher()->getDisableCount(), 1);
        // A tap while the picker covers the screen reaches nothing.
        TestKit::tapAt(app, DPoint(320, 200));
        EXPECT_EQ(counter->began, 0);

        if (c.ending == SenderGone)
        {
            receiver.reset(); // the screen goes while its picker is open
        }
        if (c.ending == Cancelled)
        {
            ASSERT_TRUE(TestKit::cancelPicker());
        }
        else
        {
            ASSERT_TRUE(TestKit::pickFile(c.file, 0));
        }
        app.tick();

        EXPECT_FALSE(TestKit::isPickerOpen());
        EXPECT_EQ(dispatcher()->getDisableCount(), 0);
        EXPECT_EQ(TestKit::pickerLog(), c.log);
        if (receiver)
        {
            // Only a picture that arrived reaches the sender, never an empty one.
            EXPECT_EQ(receiver->images().size(), c.ending == Picked ? 1u : 0u);
        }
        TestKit::tapAt(app, DPoint(320, 200));
        EXPECT_EQ(counter->began, 1);
    }
}

TEST_F(MediaPickerTest, WithoutRearCameraTheCameraDoesNothing)
{
    TestKit::MediaReceiver receiver;
    TestKit::setRearCamera(false);
    openCamera(&receiver);
    EXPECT_FALSE(TestKit::isPickerOpen());
    EXPECT_TRUE(dispatcher()->isDispatchEnabled());
    EXPECT_FALSE(TestKit::cancelPicker());
    EXPECT_EQ(TestKit::pickerLog(), (std::vector<std::string>{"no rear camera"}));
    // The album needs no camera.
    openAlbum(&receiver);
    EXPECT_TRUE(TestKit::isPickerOpen());
}

TEST_F(MediaPickerTest, TwoPickersEachGiveTheirSuspensionBack)
{
    const std::string good = TestKit::tempPath("two.png");
    ASSERT_TRUE(writeQuarters(good, 8, 8));
    TestKit::MediaReceiver first;
    TestKit::MediaReceiver second;
    // The second picker opens from inside the first one's delivery.
    first.onPicked = [&](CAImage*) { openAlbum(&second); };
    openAlbum(&first);
    ASSERT_TRUE(TestKit::pickFile(good));
    app.tick();
    EXPECT_EQ(first.images().size(), 1u);
    ASSERT_TRUE(TestKit::isPickerOpen());
    EXPECT_EQ(dispatcher()->getDisableCount(), 1);
    ASSERT_TRUE(TestKit::cancelPicker());
    app.tick();
    EXPECT_FALSE(TestKit::isPickerOpen());
    EXPECT_EQ(dispatcher()->getDisableCount(), 0);
    EXPECT_TRUE(second.images().empty());

    // An open picker at the end of a test is closed by the kit without a call.
    openAlbum(&second);
    ASSERT_TRUE(TestKit::pickFile(good));
    TestKit::DeviceLayers::resetAll();
    app.tick();
    EXPECT_TRUE(second.images().empty());
    EXPECT_EQ(dispatcher()->getDisableCount(), 0);
}

TEST_F(MediaPickerTest, ScalingAveragesWhenShrinkingAndBlendsWhenGrowing)
{
    // A checkerboard of single pixels shrinks to even grey, not to one of
    // its colours.
    CAPickerImage board(8, 8);
    for (unsigned int y = 0; y < 8; ++y)
    {
        for (unsigned int x = 0; x < 8; ++x)
        {
            unsigned char* p = board.pixelAt(x, y);
            p[0] = p[1] = p[2] = ((x + y) % 2 == 0) ? 255 : 0;
        }
    }
    CAPickerImage grey = CAMediaPickerController::scaleFromImage(board, DExtent(2, 2));
    ASSERT_EQ(grey.getPixelsWide(), 2u);
    ASSERT_EQ(grey.getPixelsHigh(), 2u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(grey.pixelAt(i % 2, i / 2)[0], 128, 1);
    }

    // Black to white across two pixels grows into a ramp.
    CAPickerImage pair(2, 1);
    pair.pixelAt(1, 0)[0] = 255;
    CAPickerImage ramp = CAMediaPickerController::scaleFromImage(pair, DExtent(8, 1));
    ASSERT_EQ(ramp.getPixelsWide(), 8u);
    EXPECT_EQ(ramp.pixelAt(0, 0)[0], 0);
    EXPECT_EQ(ramp.pixelAt(7, 0)[0], 255);
    for (unsigned int x = 1; x < 8; ++x)
    {
        EXPECT_GE(ramp.pixelAt(x, 0)[0], ramp.pixelAt(x - 1, 0)[0]);
    }
    EXPECT_GT(ramp.pixelAt(4, 0)[0], 100);
    EXPECT_LT(ramp.pixelAt(4, 0)[0], 200);

    // Sizes are rounded to whole pixels; nothing comes of no size.
    EXPECT_EQ(CAMediaPickerController::scaleFromImage(pair, DExtent(3.4f, 1.6f)).getPixelsWide(), 3u);
    EXPECT_EQ(CAMediaPickerController::scaleFromImage(pair, DExtent(3.4f, 1.6f)).getPixelsHigh(), 2u);
    EXPECT_TRUE(CAMediaPickerController::scaleFromImage(pair, DExtent(0, 5)).isEmpty());
    EXPECT_TRUE(CAMediaPickerController::scaleFromImage(CAPickerImage(), DExtent(5, 5)).isEmpty());
}

TEST_F(MediaPickerTest, AlbumWriteDeletesTheFileOnlyAfterItsCopy)
{
    ScopedEnv env;
    const std::string root = useOwnWritableRoot(env, "album-root");
    const std::string photo = root + "shot.png";
    ASSERT_TRUE(writeQuarters(photo, 16, 16));

    EXPECT_TRUE(CAMediaPickerController::writeImageToPhoto(photo));
    EXPECT_FALSE(fileExists(photo));
    EXPECT_EQ(TestKit::albumFiles(), (std::vector<std::string>{"IMG_0001.png"}));
    const std::vector<std::string> log = TestKit::pickerLog();
    ASSERT_GE(indexOf(log, "delete " + photo), 0);
    EXPECT_LT(indexOf(log, "album save IMG_0001.png"), indexOf(log, "delete " + photo));
    // The copy is the picture, byte for byte readable.
    CAPickerImage copy;
    ASSERT_TRUE(copy.loadFile(TestKit::albumFolder() + "IMG_0001.png", CAPickerImage::OrientationUp));
    EXPECT_EQ(copy.getPixelsWide(), 16u);

    // A second picture takes the next name.
    ASSERT_TRUE(writeQuarters(photo, 4, 4));
    EXPECT_TRUE(CAMediaPickerController::writeImageToPhoto(photo));
    EXPECT_EQ(TestKit::albumFiles(), (std::vector<std::string>{"IMG_0001.png", "IMG_0002.png"}));

    // A file that is no picture is kept, and nothing reaches the album.
    const std::string notes = root + "notes.jpg";
    writeBytes(notes, "not a picture");
    CAMediaPickerHost::clearLog();
    EXPECT_FALSE(CAMediaPickerController::writeImageToPhoto(notes));
    EXPECT_TRUE(fileExists(notes));
    EXPECT_EQ(TestKit::albumFiles().size(), 2u);
    EXPECT_EQ(TestKit::pickerLog(), (std::vector<std::string>{"album refused " + notes}));
}

TEST_F(MediaPickerTest, AlbumWriteThatFailsKeepsTheFile)
{
    ScopedEnv env;
    const std::string root = useOwnWritableRoot(env, "blocked-root");
    // A file where the album folder should be: no copy can be written.
    writeBytes(root + "album", "in the way");
    const std::string photo = root + "shot.png";
    ASSERT_TRUE(writeQuarters(photo, 16, 16));

    EXPECT_FALSE(CAMediaPickerController::writeImageToPhoto(photo));
    EXPECT_TRUE(fileExists(photo));
    EXPECT_EQ(TestKit::pickerLog(), (std::vector<std::string>{"album failed " + photo}));
}

TEST_F(MediaPickerTest, WindowHostAnswersFromItsSettings)
{
    const std::string path = TestKit::tempPath("setting.png");
    ASSERT_TRUE(writeQuarters(path, 64, 32));
    CAMediaPickerHost::setAnswerMode(CAMediaPickerHost::AnswerFromSettings);
    CAMediaPickerHost::clearRearCameraSetting();

    // The rear camera: ZJ_REAR_CAMERA, else there is one when a picture is set.
    struct CameraCase {
        const char* picture;
        const char* camera;
        bool present;
    } cameras[] = {
        {nullptr, nullptr, false}, {"x.png", nullptr, true}, {"x.png", "0", false},
        {nullptr, "1", true},      {"", "yes", false},
    };
    for (const CameraCase& c : cameras)
    {
        ScopedEnv env;
        env.set("ZJ_PICKER_IMAGE", c.picture);
        env.set("ZJ_REAR_CAMERA", c.camera);
        EXPECT_EQ(CAMediaPickerHost::isRearCameraAvailable(), c.present)
            << (c.picture ? c.picture : "-") << " " << (c.camera ? c.camera : "-");
    }

    {
        // The picture of the settings, turned by their orientation code.
        ScopedEnv env;
        env.set("ZJ_PICKER_IMAGE", path.c_str());
        env.set("ZJ_PICKER_ORIENTATION", "3");
        TestKit::MediaReceiver receiver;
        openCamera(&receiver);
        ASSERT_TRUE(TestKit::isPickerOpen());
        app.tick();
        ASSERT_EQ(receiver.images().size(), 1u);
        EXPECT_EQ(receiver.last()->getPixelsWide(), 640u);
        EXPECT_EQ(receiver.last()->getPixelsHigh(), 1280u);
        EXPECT_TRUE(quartersAre(receiver.last(), {kBlue, kRed, kYellow, kGreen}));
        EXPECT_TRUE(dispatcher()->isDispatchEnabled());
    }
    {
        // No picture set: the picker is cancelled on the next frame.
        ScopedEnv env;
        env.set("ZJ_PICKER_IMAGE", nullptr);
        TestKit::MediaReceiver receiver;
        openAlbum(&receiver);
        ASSERT_TRUE(TestKit::isPickerOpen());
        app.tick();
        EXPECT_FALSE(TestKit::isPickerOpen());
        EXPECT_TRUE(receiver.images().empty());
        EXPECT_TRUE(dispatcher()->isDispatchEnabled());
    }
}
