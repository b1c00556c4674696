#ifndef ZJ_TESTS_SUPPORT_TESTKITDEVICES_H
#define ZJ_TESTS_SUPPORT_TESTKITDEVICES_H

// Device layers of the test kit: the album and camera pickers, the address
// book and Bluetooth. Each layer reports only what a test tells it, on the
// main thread from the frame loop (tick after telling it).
//
//   TestKit::HeadlessApp app; app.start();
//   TestKit::DeviceLayers devices;          // every layer at its starting
//                                           // point: pickers wait for the
//                                           // test, no rear camera, no
//                                           // contacts, access denied, radio
//                                           // unsupported, logs empty; the
//                                           // destructor closes open pickers
//                                           // without calling their senders
//                                           // and resets again
// Pickers (CAMediaPickerHost)
//   TestKit::setRearCamera(true);           // openCamera opens a picker
//   CAKit::openAlbum(&receiver);            // or openCamera
//   TestKit::isPickerOpen();                // an open picker is waiting
//   TestKit::pickFile(path, 3);             // the picker opened last hands
//                                           // over the file, orientation
//                                           // code 3 (right), next frame
//   TestKit::cancelPicker();                // or is cancelled, next frame
//   app.tick();
//   TestKit::pickerLog();                   // "open album", "picked album
//                                           // 640x480", "close album", ...
//                                           // (CAMediaPickerHost.h)
//   TestKit::albumFiles();                  // names in the album folder
//   TestKit::writePicture(path, w, h, fn);  // a PNG whose pixel (x, y) is
//                                           // fn(x, y)
//   TestKit::MediaReceiver receiver;        // a CAMediaDelegate keeping
//                                           // every picture it gets
//   TestKit::imagePixel(image, x, y);       // a picture's pixel
// Address book (CAAddressBookHost)
//   TestKit::setContacts({contact, ...});
//   TestKit::setAddressBookAccess(CAAddressBookHost::AccessGranted);
//   TestKit::addressBookLog();
// Bluetooth (CABluetoothHost)
//   TestKit::setBluetoothState(CABluetoothHost::StatePoweredOn);
//   TestKit::setPeripherals({peripheral, ...});
//   TestKit::peripheral("id", "name");      // one that advertises a name;
//   TestKit::namelessPeripheral("id");      // one that advertises none
//   TestKit::bluetoothLog();

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CAAddressBookHost.h"
#include "CAKit/platform/linux/CABluetoothHost.h"
#include "CAKit/platform/linux/CABluetoothPeripheral.h"
#include "CAKit/platform/linux/CAMediaDelegate.h"
#include "CAKit/platform/linux/CAMediaPickerHost.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

// Resets every device layer when made and again when destroyed.
class DeviceLayers
{
public:
    DeviceLayers();
    ~DeviceLayers();
    DeviceLayers(const DeviceLayers&) = delete;
    DeviceLayers& operator=(const DeviceLayers&) = delete;

    static void resetAll();
};

// A headless application and the device layers reset around each test.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start()) << "no headless GL context";
        devices.reset(new DeviceLayers());
    }
    void TearDown() override
    {
        devices.reset();
        app.finish();
    }

    HeadlessApp app;
    std::unique_ptr<DeviceLayers> devices;
};

// --- pickers ----------------------------------------------------------------
void setRearCamera(bool present);
bool isPickerOpen();
// The picker opened last hands over the file (with its orientation code,
// 0 to 7) on the next frame; false when no picker waits for an answer.
bool pickFile(const std::string& path, int orientation = 0);
// The picker opened last is cancelled on the next frame; false as above.
bool cancelPicker();
const std::vector<std::string>& pickerLog();
// The album folder, and the names of the files in it, sorted.
std::string albumFolder();
std::vector<std::string> albumFiles();

// Writes a width x height PNG (no alpha) whose pixel (x, y), y from the
// top, is colour(x, y). False when it cannot be written.
bool writePicture(const std::string& path, unsigned int width, unsigned int height,
                  const std::function<CAColorRGBA8(unsigned int x, unsigned int y)>& colour);
// The pixel (x, y) of a picture (RGB888, RGBA8888, I8 or AI88; alpha 255
// without alpha); black outside or for other formats.
CAColorRGBA8 imagePixel(CAImage* image, unsigned int x, unsigned int y);
// Colours equal within tolerance on red, green and blue.
bool rgbNear(const CAColorRGBA8& a, const CAColorRGBA8& b, int tolerance);

// A media delegate that keeps (retains) every picture it is handed.
class MediaReceiver : public CAMediaDelegate
{
public:
    MediaReceiver() {}
    ~MediaReceiver() override;
    MediaReceiver(const MediaReceiver&) = delete;
    MediaReceiver& operator=(const MediaReceiver&) = delete;

    void imagePicked(CAImage* image) override;

    const std::vector<CAImage*>& images() const { return m_images; }
    CAImage* last() const { return m_images.empty() ? nullptr : m_images.back(); }
    // Called with each picture after it is kept.
    std::function<void(CAImage*)> onPicked;

private:
    std::vector<CAImage*> m_images;
};

// --- address book -------------------------------------------------------------
void setContacts(const std::vector<CAAddressBookHost::Contact>& contacts);
void setAddressBookAccess(CAAddressBookHost::Access access);
std::vector<std::string> addressBookLog();

// --- Bluetooth ------------------------------------------------------------------
void setBluetoothState(int state);
void setPeripherals(const std::vector<CABluetoothPeripheral>& peripherals);
CABluetoothPeripheral peripheral(const std::string& identifier, const std::string& name, int rssi = -60);
CABluetoothPeripheral namelessPeripheral(const std::string& identifier, int rssi = -60);
const std::vector<std::string>& bluetoothLog();

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITDEVICES_H
