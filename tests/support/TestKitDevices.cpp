/*
 * Wraps the static host layers for media pickers, the address book and Bluetooth, and adds helpers
 * that write and read picture pixels. DeviceLayers resets all three hosts on construction and on
 * destruction, leaving the picker host answering from tests with no rear camera. MediaReceiver
 * retains each picture it is handed and releases all of them in its destructor.
 */
#include "tests/support/TestKitDevices.h"

#include <algorithm>
#include <cstdlib>

#include <dirent.h>

namespace CAKit {
namespace TestKit {

DeviceLayers::DeviceLayers()
{
    // Resetting in both the constructor and the destructor keeps one test's layer state from
    // reaching the next.
    resetAll();
}

DeviceLayers::~DeviceLayers()
{
    resetAll();
}

void DeviceLayers::resetAll()
{
    CAMediaPickerHost::reset();
    // Answer mode and rear camera are set after reset, so they hold these values whatever reset
    // leaves behind.
    CAMediaPickerHost::setAnswerMode(CAMediaPickerHost::AnswerFromTests);
    CAMediaPickerHost::setRearCameraAvailable(false);
    CAAddressBookHost::reset();
    CABluetoothHost::reset();
}

void setRearCamera(bool present)
{
    CAMediaPickerHost::setRearCameraAvailable(present);
}

bool isPickerOpen()
{
    return CAMediaPickerHost::getTopPicker() != nullptr;
}

bool pickFile(const std::string& path, int orientation)
{
    return CAMediaPickerHost::answerTopWithFile(path, orientation);
}

bool cancelPicker()
{
    return CAMediaPickerHost::cancelTop();
}

const std::vector<std::string>& pickerLog()
{
    return CAMediaPickerHost::getLog();
}

std::string albumFolder()
{
    return CAMediaPickerHost::getAlbumFolder();
}

std::vector<std::string> albumFiles()
{
    std::vector<std::string> names;
    // A missing or unreadable folder yields an empty list.
    DIR* dir = ::opendir(albumFolder().c_str());
    if (dir == nullptr)
    {
        return names;
    }
    // Skips "." and ".."; readdir returns entries in no fixed order, hence the sort below.
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
        {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool writePicture(const std::string& path, unsigned int width, unsigned int height,
                  const std::function<CAColorRGBA8(unsigned int x, unsigned int y)>& colour)
{
    // A zero dimension returns false before any buffer is allocated or any file is written.
    if (width == 0 || height == 0)
    {
        return false;
    }
    // Tightly packed 3-byte RGB rows, top row first, with colour's alpha dropped. Pixel (x, y)
    // starts at byte (y*width + x)*3; for example, (2, 1) in a 4-wide picture starts at byte 18.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            const CAColorRGBA8 c = colour(x, y);
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return CAImage::writePNGFile(path, rgb.data(), width, height, false);
}

CAColorRGBA8 imagePixel(CAImage* image, unsigned int x, unsigned int y)
{
    CAColorRGBA8 black{0, 0, 0, 255};
    if (image == nullptr || image->getData() == nullptr || x >= image->getPixelsWide() ||
        y >= image->getPixelsHigh())
    {
        return black;
    }
    // The index counts pixels, not bytes; each case multiplies it by that format's bytes per
    // pixel: 3, 4, 1, or 2 (grey then alpha). Rows are assumed to have no padding.
    const std::size_t index = static_cast<std::size_t>(y) * image->getPixelsWide() + x;
    const unsigned char* d = image->getData();
    switch (image->getPixelFormat())
    {
    case CAImagePixelFormat_RGB888:
        return CAColorRGBA8{d[index * 3], d[index * 3 + 1], d[index * 3 + 2], 255};
    case CAImagePixelFormat_RGBA8888:
        return CAColorRGBA8{d[index * 4], d[index * 4 + 1], d[index * 4 + 2], d[index * 4 + 3]};
    case CAImagePixelFormat_I8:
        return CAColorRGBA8{d[index], d[index], d[index], 255};
    case CAImagePixelFormat_AI88:
        return CAColorRGBA8{d[index * 2], d[index * 2], d[index * 2], d[index * 2 + 1]};
    default:
        return black;
    }
}

bool rgbNear(const CAColorRGBA8& a, const CAColorRGBA8& b, int tolerance)
{
    // Alpha is ignored. For example, (10, 20, 30) and (12, 20, 27) are near with tolerance 3 but
    // not with tolerance 2.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

MediaReceiver::~MediaReceiver()
{
    // Each image was retained once in imagePicked and is released once here.
    for (CAImage* image : m_images)
    {
        image->release();
    }
}

void MediaReceiver::imagePicked(CAImage* image)
{
    // A null picture is not kept, but onPicked still runs with null.
    if (image != nullptr)
    {
        image->retain();
        m_images.push_back(image);
    }
    if (onPicked)
    {
        onPicked(image);
    }
}

void setContacts(const std::vector<CAAddressBookHost::Contact>& contacts)
{
    CAAddressBookHost::setContacts(contacts);
}

void setAddressBookAccess(CAAddressBookHost::Access access)
{
    CAAddressBookHost::setAccess(access);
}

std::vector<std::string> addressBookLog()
{
    return CAAddressBookHost::getLog();
}

void setBluetoothState(int state)
{
    CABluetoothHost::setState(state);
}

void setPeripherals(const std::vector<CABluetoothPeripheral>& peripherals)
{
    CABluetoothHost::setPeripherals(peripherals);
}

CABluetoothPeripheral peripheral(const std::string& identifier, const std::string& name, int rssi)
{
    // hasName separates this from namelessPeripheral, which leaves name at its default.
    CABluetoothPeripheral p;
    p.identifier = identifier;
    p.hasName = true;
    p.name = name;
    p.rssi = rssi;
    return p;
}

CABluetoothPeripheral namelessPeripheral(const std::string& identifier, int rssi)
{
    CABluetoothPeripheral p;
    p.identifier = identifier;
    p.hasName = false;
    p.rssi = rssi;
    return p;
}

const std::vector<std::string>& bluetoothLog()
{
    return CABluetoothHost::getLog();
}

} // namespace TestKit
} // namespace CAKit
