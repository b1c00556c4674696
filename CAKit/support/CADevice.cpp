/*
 * Keeps the device description, cached screen density, clipboard and handed-out version strings in
 * one never-freed state guarded by a single mutex. Clipboard handlers are copied out under the
 * lock and called after it is released. Version texts are interned in a set, so each distinct text
 * keeps one stable pointer.
 */
#include "CAKit/support/CADevice.h"

#include <mutex>
#include <set>

#include <sys/utsname.h>

namespace CAKit {

namespace {

struct DeviceState {
    std::mutex mutex;
    CADeviceConfiguration configuration;
    // A negative value means the density has not been worked out for the current configuration.
    float screenDPI = -1.0f;
    std::string clipboard;
    std::function<std::string()> clipboardReader;
    std::function<void(const std::string&)> clipboardWriter;
    // Every version text handed out, kept so that returned pointers stay valid.
    std::set<std::string> versions;
};

DeviceState& state()
{
    // Never destroyed, so calls made from other static destructors still find it.
    static DeviceState* device = new DeviceState();  // lives for the whole process
    return *device;
}

// Falls back to "0" when uname fails or reports an empty release.
std::string kernelRelease()
{
    struct utsname names;
    if (::uname(&names) == 0 && names.release[0] != '\0') {
        return names.release;
    }
    return "0";
}

} // namespace

void setDeviceConfiguration(const CADeviceConfiguration& configuration)
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.configuration = configuration;
    // Forces getScreenDPI to work the density out again from the new scale.
    device.screenDPI = -1.0f;
}

CADeviceConfiguration getDeviceConfiguration()
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    return device.configuration;
}

void setInterfaceOrientation(CAInterfaceOrientation orientation)
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.configuration.orientation = orientation;
}

CAInterfaceOrientation getInterfaceOrientation()
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    return device.configuration.orientation;
}

float getScreenDPI()
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    // Example: scale 2 gives 320 and scale 1.5 gives 240; 0, a negative scale or NaN gives 160.
    if (device.screenDPI < 0.0f) {
        float scale = device.configuration.screenScale;
        // "scale > 0" is false for NaN too.
        device.screenDPI = scale > 0.0f ? 160.0f * scale : 160.0f;
    }
    return device.screenDPI;
}

std::string getClipboardText()
{
    // The handler is copied and called outside the lock, so it may call back into these functions
    // without deadlocking on the non-recursive mutex.
    std::function<std::string()> reader;
    {
        DeviceState& device = state();
        std::lock_guard<std::mutex> lock(device.mutex);
        if (!device.clipboardReader) {
            return device.clipboard;
        }
        reader = device.clipboardReader;
    }
    return reader();
}

void setClipboardText(const std::string& text)
{
    // Each handler is checked on its own: with only a reader set, writes still go to the
    // in-process store.
    std::function<void(const std::string&)> writer;
    {
        DeviceState& device = state();
        std::lock_guard<std::mutex> lock(device.mutex);
        if (!device.clipboardWriter) {
            device.clipboard = text;
            return;
        }
        writer = device.clipboardWriter;
    }
    writer(text);
}

void setClipboardHandlers(std::function<std::string()> reader,
                          std::function<void(const std::string&)> writer)
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.clipboardReader = std::move(reader);
    device.clipboardWriter = std::move(writer);
}

const char* getSystemVersion()
{
    DeviceState& device = state();
    std::lock_guard<std::mutex> lock(device.mutex);
    std::string version = device.configuration.systemVersion;
    if (version.empty()) {
        version = kernelRelease();
    }
    // insert returns the existing element for a duplicate text, and set elements never move, so
    // the same text always yields the same lasting pointer.
    return device.versions.insert(version).first->c_str();
}

} // namespace CAKit
