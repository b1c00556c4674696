#ifndef CAKIT_SUPPORT_CADEVICE_H
#define CAKIT_SUPPORT_CADEVICE_H

#include <functional>
#include <string>

// Services the framework takes from the device: screen density, clipboard,
// system version and interface orientation.
//
// On this host the device is described by a configuration that the window
// host (or a test) sets; the clipboard is kept in the process unless the
// host installs handlers that back it with the desktop's clipboard.

namespace CAKit {

// The orientation of the interface, as a status bar would report it.
enum class CAInterfaceOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
};

struct CADeviceConfiguration {
    // Screen size in points.
    float screenWidth = 375.0f;
    float screenHeight = 667.0f;
    // Pixels per point; 0 (or less) stands for a screen without a scale.
    float screenScale = 2.0f;
    // The system version text; empty means the kernel release (uname).
    std::string systemVersion;
    CAInterfaceOrientation orientation = CAInterfaceOrientation::Portrait;
};

// Replaces the configuration. The screen density is read again on the next
// getScreenDPI, as if a new screen had been attached.
void setDeviceConfiguration(const CADeviceConfiguration& configuration);
CADeviceConfiguration getDeviceConfiguration();

void setInterfaceOrientation(CAInterfaceOrientation orientation);
CAInterfaceOrientation getInterfaceOrientation();

// The screen density: 160 x the screen's scale, or 160 without a scale.
// Read once and kept until the configuration changes.
float getScreenDPI();

// The clipboard's text as UTF-8; empty when it holds none.
std::string getClipboardText();
void setClipboardText(const std::string& text);

// Backs the clipboard with the host's own. With null handlers the clipboard
// goes back to the in-process store.
void setClipboardHandlers(std::function<std::string()> reader,
                          std::function<void(const std::string&)> writer);

// The system version text (such as "6.1.0"). The characters stay valid for
// the life of the process.
const char* getSystemVersion();

} // namespace CAKit

#endif
