#ifndef CAKIT_PLATFORM_LINUX_CABLUETOOTHHOST_H
#define CAKIT_PLATFORM_LINUX_CABLUETOOTHHOST_H

#include <string>
#include <vector>

#include "CAKit/platform/linux/CABluetoothPeripheral.h"

namespace CAKit {

class CABluetoothCentral;

// The device's Bluetooth radio on this host, in the phone's place: its
// state and the peripherals advertising nearby are whatever a test (or a
// tool) sets; by default the radio is unsupported and nobody advertises.
// It keeps the live central managers and a log of what they were asked
// and what they reported.
//
// What the centrals hear (on the next frame, from the frame loop):
//   - a change of state, as centralManagerDidUpdateState; a radio that
//     leaves the powered-on state stops every scan;
//   - while scanning with the radio powered on, each nearby peripheral, as
//     centralManagerDidDiscoverPeripheral: once when the scan starts and
//     again whenever the peripherals are set (a scan without duplicates
//     reports each identifier once).
// Nothing connects by itself: a connect is recorded, and no connection is
// ever reported.
//
// Log entries, in order:
//   "central"                      a central manager was made
//   "scan" / "scan duplicates"     a scan started (for any service)
//   "scan refused <state>"         a scan asked for while not powered on
//   "stop scan"
//   "discover <identifier>"        a central heard the peripheral
//   "connect <identifier>" / "connect <identifier> notify"  (with the
//                                  notify-on-disconnection option)
//
// Main thread only.
class CABluetoothHost
{
public:
    // The platform's central manager states.
    enum State
    {
        StateUnknown = 0,
        StateResetting = 1,
        StateUnsupported = 2,
        StateUnauthorized = 3,
        StatePoweredOff = 4,
        StatePoweredOn = 5,
    };

    static void setState(int state);
    static int getState();

    static void setPeripherals(const std::vector<CABluetoothPeripheral>& peripherals);
    static const std::vector<CABluetoothPeripheral>& getPeripherals();

    static const std::vector<std::string>& getLog();
    static void clearLog();
    static void log(const std::string& entry);

    // Radio unsupported, nobody advertising, empty log; live centrals stop
    // scanning and hear nothing more of what was pending.
    static void reset();

    // --- the centrals' side ----------------------------------------------
    static void centralMade(CABluetoothCentral* central);
    static void centralGone(CABluetoothCentral* central);
    // The live central with this object id, or null.
    static CABluetoothCentral* findCentral(unsigned int objectId);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CABLUETOOTHHOST_H
