#ifndef CAKIT_PLATFORM_LINUX_CABLUETOOTHPERIPHERAL_H
#define CAKIT_PLATFORM_LINUX_CABLUETOOTHPERIPHERAL_H

#include <string>

namespace CAKit {

// A Bluetooth peripheral as a central sees it advertise.
struct CABluetoothPeripheral {
    // Tells peripherals apart (the platform's identifier).
    std::string identifier;
    // A peripheral may advertise no name at all, which is not the same as
    // an empty one.
    bool hasName = false;
    std::string name;
    // Signal strength of the advertisement, dBm.
    int rssi = -60;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CABLUETOOTHPERIPHERAL_H
