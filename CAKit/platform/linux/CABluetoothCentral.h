#ifndef CAKIT_PLATFORM_LINUX_CABLUETOOTHCENTRAL_H
#define CAKIT_PLATFORM_LINUX_CABLUETOOTHCENTRAL_H

#include <set>
#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/CABluetoothCentralDelegate.h"
#include "CAKit/platform/linux/CABluetoothPeripheral.h"

namespace CAKit {

// A central manager over this host's radio (CABluetoothHost): it scans,
// connects, and reports to its delegate (not retained) on the main thread,
// from the frame loop, never inside a call made to it.
//
// Main thread only.
class CABluetoothCentral : public CAObject
{
public:
    // A new autoreleased central reporting to delegate.
    static CABluetoothCentral* create(CABluetoothCentralDelegate* delegate);

    virtual ~CABluetoothCentral();

    void setDelegate(CABluetoothCentralDelegate* delegate) { m_pDelegate = delegate; }
    CABluetoothCentralDelegate* getDelegate() const { return m_pDelegate; }

    // The radio's state (CABluetoothHost::State).
    int getState() const;

    // Scans for peripherals of any service; only while powered on.
    void scanForPeripherals(bool allowDuplicates);
    void stopScan();
    bool isScanning() const { return m_bScanning; }
    // Asks for a connection (recorded; the host connects nothing).
    void connectPeripheral(const CABluetoothPeripheral& peripheral, bool notifyOnDisconnection);

    // --- the host's side -------------------------------------------------
    void radioStateChanged();
    void peripheralsChanged();
    // Drops what was to be reported and stops scanning, quietly.
    void forgetPending();

private:
    CABluetoothCentral();

    void scheduleReport();
    void report();

    CABluetoothCentralDelegate* m_pDelegate;
    bool m_bScanning;
    bool m_bAllowDuplicates;
    bool m_bStatePending;
    bool m_bDiscoveryPending;
    unsigned long m_uReportSerial;
    bool m_bReportQueued;
    // Identifiers reported during this scan.
    std::set<std::string> m_seen;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CABLUETOOTHCENTRAL_H
