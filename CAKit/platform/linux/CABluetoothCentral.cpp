/*
 * Registers this central with the host for its whole life and never calls the delegate from inside
 * a call made to it. Scans and host notifications only set pending flags and queue one main-thread
 * report. The queued task carries the object id and a serial, not a pointer, so a central that is
 * gone, or whose report was already taken or forgotten, is skipped. report delivers the state
 * change first and the discoveries second.
 */
#include "CAKit/platform/linux/CABluetoothCentral.h"

#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/platform/linux/CABluetoothHost.h"

namespace CAKit {

CABluetoothCentral* CABluetoothCentral::create(CABluetoothCentralDelegate* delegate)
{
    CABluetoothCentral* central = new CABluetoothCentral();
    central->setDelegate(delegate);
    central->autorelease();
    return central;
}

CABluetoothCentral::CABluetoothCentral()
    : m_pDelegate(nullptr)
    , m_bScanning(false)
    , m_bAllowDuplicates(false)
    , m_bStatePending(false)
    , m_bDiscoveryPending(false)
    , m_uReportSerial(0)
    , m_bReportQueued(false)
{
    // Registration is what lets a queued report find this object by its id.
    CABluetoothHost::centralMade(this);
    CABluetoothHost::log("central");
}

CABluetoothCentral::~CABluetoothCentral()
{
    CABluetoothHost::centralGone(this);
}

int CABluetoothCentral::getState() const
{
    return CABluetoothHost::getState();
}

void CABluetoothCentral::scanForPeripherals(bool allowDuplicates)
{
    if (getState() != CABluetoothHost::StatePoweredOn)
    {
        CABluetoothHost::log("scan refused " + std::to_string(getState()));
        return;
    }
    CABluetoothHost::log(allowDuplicates ? "scan duplicates" : "scan");
    m_bScanning = true;
    m_bAllowDuplicates = allowDuplicates;
    // Each scan starts with an empty seen set, so without duplicates each identifier is reported
    // once per scan.
    m_seen.clear();
    m_bDiscoveryPending = true;
    scheduleReport();
}

void CABluetoothCentral::stopScan()
{
    if (m_bScanning)
    {
        CABluetoothHost::log("stop scan");
    }
    m_bScanning = false;
    m_bDiscoveryPending = false;
}

void CABluetoothCentral::connectPeripheral(const CABluetoothPeripheral& peripheral, bool notifyOnDisconnection)
{
    CABluetoothHost::log("connect " + peripheral.identifier + (notifyOnDisconnection ? " notify" : ""));
}

void CABluetoothCentral::radioStateChanged()
{
    if (getState() != CABluetoothHost::StatePoweredOn)
    {
        m_bScanning = false;
        m_bDiscoveryPending = false;
    }
    m_bStatePending = true;
    scheduleReport();
}

void CABluetoothCentral::peripheralsChanged()
{
    if (m_bScanning)
    {
        m_bDiscoveryPending = true;
        scheduleReport();
    }
}

void CABluetoothCentral::forgetPending()
{
    m_bScanning = false;
    m_bStatePending = false;
    m_bDiscoveryPending = false;
    m_seen.clear();
    // The new serial makes any task already queued do nothing, and clearing the queued flag lets
    // the next change queue afresh.
    ++m_uReportSerial;
    m_bReportQueued = false;
}

void CABluetoothCentral::scheduleReport()
{
    // At most one task is queued at a time, and later changes only set flags for that task to
    // read.
    if (m_bReportQueued)
    {
        return;
    }
    m_bReportQueued = true;
    const unsigned int id = getObjectId();
    const unsigned long serial = m_uReportSerial;
    // No reference is held: a central gone by then is not found.
    CAScheduler::performInMainThread([id, serial]() {
        CABluetoothCentral* central = CABluetoothHost::findCentral(id);
        if (central != nullptr && central->m_uReportSerial == serial)
        {
            central->report();
        }
    });
}

void CABluetoothCentral::report()
{
    m_bReportQueued = false;
    // A task queued before this point carries the old serial and is skipped; the flag is cleared
    // first so the delegate's calls can queue a new report.
    ++m_uReportSerial;
    // Held for the whole report, because a delegate may drop the last reference while it hears
    // from this central.
    retain();
    if (m_bStatePending)
    {
        m_bStatePending = false;
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->centralManagerDidUpdateState(this);
        }
    }
    if (m_bDiscoveryPending)
    {
        m_bDiscoveryPending = false;
        // A copy: a delegate may set new peripherals while it hears these.
        const std::vector<CABluetoothPeripheral> nearby = CABluetoothHost::getPeripherals();
        for (const CABluetoothPeripheral& peripheral : nearby)
        {
            // Checked before each peripheral, since a delegate may stop the scan or clear the
            // delegate while hearing one.
            if (!m_bScanning || m_pDelegate == nullptr)
            {
                break;
            }
            // Example: with duplicates off and nearby A, A, B, the second A fails to insert and is
            // skipped.
            if (!m_bAllowDuplicates && !m_seen.insert(peripheral.identifier).second)
            {
                continue;
            }
            CABluetoothHost::log("discover " + peripheral.identifier);
            m_pDelegate->centralManagerDidDiscoverPeripheral(this, peripheral, peripheral.rssi);
        }
    }
    release();
}

} // namespace CAKit
