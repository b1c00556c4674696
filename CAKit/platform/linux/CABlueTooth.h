#ifndef CAKIT_PLATFORM_LINUX_CABLUETOOTH_H
#define CAKIT_PLATFORM_LINUX_CABLUETOOTH_H

#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/CABluetoothCentral.h"
#include "CAKit/platform/linux/CABluetoothCentralDelegate.h"

namespace CAKit {

// A Bluetooth central: scans for peripherals of any service, with
// duplicates, and connects the ones it is asked to. A discovered
// peripheral whose name is an empty text is connected at once; one with
// any other name, or with no name at all, is not.
//
// Main thread only.
class CABlueTooth : public CAObject, public CABluetoothCentralDelegate
{
public:
    // A new autoreleased central with its manager made.
    static CABlueTooth* create();

    virtual ~CABlueTooth();

    bool init();

    // The central manager (retained); this object is its delegate.
    CABluetoothCentral* getManager() const { return m_pManager; }

    void beginScan();
    // The manager's state (CABluetoothHost::State).
    int getBlueToothState();
    // Makes this object the manager's delegate again and connects with the
    // notify-on-disconnection option; always true.
    bool connect(const CABluetoothPeripheral& peripheral);

    // CABluetoothCentralDelegate
    virtual void centralManagerDidUpdateState(CABluetoothCentral* central) override;
    virtual void centralManagerDidDiscoverPeripheral(CABluetoothCentral* central,
                                                     const CABluetoothPeripheral& peripheral, int rssi) override;
    virtual void centralManagerDidConnectPeripheral(CABluetoothCentral* central,
                                                    const CABluetoothPeripheral& peripheral) override;
    virtual void peripheralDidDiscoverServices(const CABluetoothPeripheral& peripheral) override;
    virtual void centralManagerWillRestoreState(CABluetoothCentral* central) override;
    virtual void centralManagerDidRetrievePeripherals(CABluetoothCentral* central,
                                                      const std::vector<CABluetoothPeripheral>& peripherals) override;

protected:
    CABlueTooth();

private:
    CABluetoothCentral* m_pManager;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CABLUETOOTH_H
