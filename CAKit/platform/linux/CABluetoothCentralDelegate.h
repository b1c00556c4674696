/*
 * Declares the callbacks a central manager makes to its delegate. Each callback has an empty
 * default, so a delegate overrides only the events it needs. The central is only forward-declared,
 * which keeps this header free of the central's header and lets the central's header include this
 * one.
 */
#ifndef CAKIT_PLATFORM_LINUX_CABLUETOOTHCENTRALDELEGATE_H
#define CAKIT_PLATFORM_LINUX_CABLUETOOTHCENTRALDELEGATE_H

#include <vector>

#include "CAKit/platform/linux/CABluetoothPeripheral.h"

namespace CAKit {

// The callbacks only take pointers to the central, so a declaration is enough.
class CABluetoothCentral;

// What a central manager reports, on the main thread. Empty defaults.
class CABluetoothCentralDelegate
{
public:
    // Virtual so a delegate can be destroyed through a pointer to this base.
    virtual ~CABluetoothCentralDelegate() {}
    // The radio's state changed (CABluetoothCentral::getState).
    virtual void centralManagerDidUpdateState(CABluetoothCentral* central) { (void)central; }
    // A scan heard the peripheral advertise.
    virtual void centralManagerDidDiscoverPeripheral(CABluetoothCentral* central,
                                                     const CABluetoothPeripheral& peripheral, int rssi)
    {
        (void)central;
        (void)peripheral;
        (void)rssi;
    }
    // The central shown here never calls this, because the host reports no connection.
    virtual void centralManagerDidConnectPeripheral(CABluetoothCentral* central,
                                                    const CABluetoothPeripheral& peripheral)
    {
        (void)central;
        (void)peripheral;
    }
    virtual void peripheralDidDiscoverServices(const CABluetoothPeripheral& peripheral) { (void)peripheral; }
    virtual void centralManagerWillRestoreState(CABluetoothCentral* central) { (void)central; }
    virtual void centralManagerDidRetrievePeripherals(CABluetoothCentral* central,
                                                      const std::vector<CABluetoothPeripheral>& peripherals)
    {
        (void)central;
        (void)peripherals;
    }
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CABLUETOOTHCENTRALDELEGATE_H
