// Device services: screen density, clipboard, system version, brightness
// and the accelerometer dispatcher.

#include "CAKit/support/AccelerometerDispatcher.h"
#include "CAKit/support/CABrightness.h"
#include "CAKit/support/CADevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace CAKit;

namespace {

// Each delivered acceleration is copied into samples, so a test can count deliveries and check the
// values after the dispatcher has rotated them.
class RecordingDelegate : public CCAccelerometerDelegate {
public:
    void didAccelerate(CCAcceleration* acceleration) override { samples.push_back(*acceleration); }
    std::vector<CCAcceleration> samples;
};

// Every test starts and ends with the default device.
class DeviceTest : public ::testing::Test {
protected:
    // Resetting first keeps an earlier test's scale, clipboard handlers, clipboard text or
    // brightness from leaking into this one.
    void SetUp() override { reset(); }
    void TearDown() override
    {
        reset();
        // Purging drops the shared dispatcher, so the next test never starts with a delegate that
        // was a local of this finished test.
        AccelerometerDispatcher::purgeSharedAccelerometerDispatcher();
    }
    static void reset()
    {
        setDeviceConfiguration(CADeviceConfiguration());
        // Null handlers send reads and writes back to the in-process clipboard store, as the
        // clipboard test shows.
        setClipboardHandlers(nullptr, nullptr);
        setClipboardText("");
        CABrightness::setBrightnessPercent(1.0f);
    }
    // Only the scale is set; every other configuration field keeps its default.
    static void useScale(float scale)
    {
        CADeviceConfiguration configuration;
        configuration.screenScale = scale;
        setDeviceConfiguration(configuration);
    }
};

} // namespace

TEST_F(DeviceTest, ScreenDensityFollowsTheScale)
{
    struct Case {
        float scale;
        float dpi;
        float ratio;  // the application's density / 320
    };
    // For positive scales dpi = 160 × scale, e.g. 3 → 480, and ratio = 480 / 320 = 1.5; zero,
    // negative and NaN scales all give 160, the same as scale 1.
    const Case cases[] = {
        {2.0f, 320.0f, 1.0f},
        {3.0f, 480.0f, 1.5f},
        {1.0f, 160.0f, 0.5f},
        {0.0f, 160.0f, 0.5f},  // no scale
        {-1.0f, 160.0f, 0.5f},
        {std::numeric_limits<float>::quiet_NaN(), 160.0f, 0.5f},
    };
    for (const Case& c : cases) {
        useScale(c.scale);
        EXPECT_FLOAT_EQ(getScreenDPI(), c.dpi) << c.scale;
        EXPECT_FLOAT_EQ(getScreenDPI() / 320.0f, c.ratio) << c.scale;
    }
}

TEST_F(DeviceTest, ClipboardStoreAndHostHandlers)
{
    EXPECT_EQ(getClipboardText(), "");
    setClipboardText(u8"复制的文字");
    EXPECT_EQ(getClipboardText(), u8"复制的文字");

    std::string hostClipboard = "from the host";
    // The getter lambda now answers reads and the setter lambda takes writes; both capture
    // hostClipboard by reference, so the handlers are cleared before it goes out of scope.
    setClipboardHandlers([&] { return hostClipboard; }, [&](const std::string& text) { hostClipboard = text; });
    EXPECT_EQ(getClipboardText(), "from the host");
    setClipboardText("pasted");
    // The write reached the host setter and not the in-process store, which still holds the
    // earlier text when the handlers are cleared below.
    EXPECT_EQ(hostClipboard, "pasted");

    // Back to the in-process store, which kept its own text.
    setClipboardHandlers(nullptr, nullptr);
    EXPECT_EQ(getClipboardText(), u8"复制的文字");
}

TEST_F(DeviceTest, SystemVersionText)
{
    // Even with the default configuration the answer is a non-empty string.
    const char* kernel = getSystemVersion();
    ASSERT_NE(kernel, nullptr);
    EXPECT_GT(std::strlen(kernel), 0u);

    CADeviceConfiguration configuration;
    configuration.systemVersion = "9.2";
    setDeviceConfiguration(configuration);
    const char* configured = getSystemVersion();
    EXPECT_STREQ(configured, "9.2");

    // Earlier answers stay readable after the configuration changes.
    setDeviceConfiguration(CADeviceConfiguration());
    EXPECT_STREQ(configured, "9.2");
    // Back on the default configuration, the answer is the same text as before the override.
    EXPECT_STREQ(getSystemVersion(), kernel);
}

TEST_F(DeviceTest, BrightnessIsClamped)
{
    // Pairs of {set, expected get}: values inside [0, 1] pass through, -0.5 clamps to 0 and 7
    // clamps to 1.
    const float cases[][2] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.5f, 0.0f}, {7.0f, 1.0f}};
    for (const auto& c : cases) {
        CABrightness::setBrightnessPercent(c[0]);
        EXPECT_FLOAT_EQ(CABrightness::getBrightnessPercent(), c[1]) << c[0];
    }
    CABrightness::setBrightnessPercent(0.5f);
    // A NaN is ignored and the previous 0.5 stays, rather than being clamped to either end.
    CABrightness::setBrightnessPercent(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(CABrightness::getBrightnessPercent(), 0.5f);
}

TEST_F(DeviceTest, AccelerometerSamplesFollowTheOrientation)
{
    RecordingDelegate delegate;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    // A second call returns the same pointer: there is one shared dispatcher until it is purged.
    EXPECT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather(), dispatcher);
    dispatcher->addDelegate(&delegate);
    dispatcher->setAccelerometerInterval(0.1f);
    EXPECT_FLOAT_EQ(dispatcher->getAccelerometerInterval(), 0.1f);

    struct Case {
        CAInterfaceOrientation orientation;
        double x;
        double y;
    };
    // The device reports (x, y) = (0.25, -0.5).
    const Case cases[] = {
        {CAInterfaceOrientation::Portrait, 0.25, -0.5},
        {CAInterfaceOrientation::LandscapeRight, 0.5, 0.25},
        {CAInterfaceOrientation::LandscapeLeft, -0.5, -0.25},
        {CAInterfaceOrientation::PortraitUpsideDown, 0.5, -0.25},
    };
    // The timestamp grows by 1 each case, so each expectation shows this sample's time was passed
    // through.
    double time = 1.0;
    // Traced from (0.25, -0.5): LandscapeRight gives (-y, x) = (0.5, 0.25), LandscapeLeft (y, -x)
    // = (-0.5, -0.25), PortraitUpsideDown (-y, -x) = (0.5, -0.25); z and the timestamp are never
    // rotated.
    for (const Case& c : cases) {
        setInterfaceOrientation(c.orientation);
        // Cleared so each orientation sees exactly one sample.
        delegate.samples.clear();
        AccelerometerDispatcher::deliverPlatformSample({0.25, -0.5, 0.75, time});
        ASSERT_EQ(delegate.samples.size(), 1u);
        const CCAcceleration& got = delegate.samples[0];
        EXPECT_DOUBLE_EQ(got.x, c.x) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(got.y, c.y) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(got.z, 0.75);
        EXPECT_DOUBLE_EQ(got.timestamp, time);
        time += 1.0;
    }
}

TEST_F(DeviceTest, NullAccelerometerDelegateStopsSamples)
{
    RecordingDelegate delegate;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    dispatcher->addDelegate(&delegate);
    // Adding a non-null delegate turns listening on.
    EXPECT_TRUE(dispatcher->isListening());
    AccelerometerDispatcher::deliverPlatformSample({1.0, 2.0, 3.0, 4.0});
    ASSERT_EQ(delegate.samples.size(), 1u);

    // A null delegate replaces the recording one and turns listening off.
    dispatcher->addDelegate(nullptr);
    EXPECT_FALSE(dispatcher->isListening());
    AccelerometerDispatcher::deliverPlatformSample({9.0, 9.0, 9.0, 9.0});
    dispatcher->accelerometerDidAccelerate({8.0, 8.0, 8.0, 8.0});  // straight in: still ignored
    EXPECT_EQ(delegate.samples.size(), 1u);
    // The dispatcher still holds the last accepted sample (1, 2, 3, 4), not either dropped one.
    EXPECT_DOUBLE_EQ(dispatcher->getAcceleration().x, 1.0);
    EXPECT_DOUBLE_EQ(dispatcher->getAcceleration().timestamp, 4.0);

    // Purging forgets the dispatcher; a new one starts empty and deaf.
    AccelerometerDispatcher::purgeSharedAccelerometerDispatcher();
    AccelerometerDispatcher* fresh = AccelerometerDispatcher::sharedAccelerometerDispather();
    EXPECT_EQ(fresh->getDelegate(), nullptr);
    EXPECT_DOUBLE_EQ(fresh->getAcceleration().x, 0.0);
    AccelerometerDispatcher::deliverPlatformSample({1.0, 1.0, 1.0, 1.0});
    // The recording delegate was never added to the new dispatcher, so its count stays at one.
    EXPECT_EQ(delegate.samples.size(), 1u);
}
