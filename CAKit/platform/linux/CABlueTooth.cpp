/*
 * Wraps a retained central manager and acts as its delegate. The manager is made once in init,
 * scans ask for duplicates, and hearing a peripheral that advertises an empty name leads straight
 * to a connect. The destructor detaches this object as delegate only while it still is the
 * delegate, stops the scan and drops its retain, so a manager held elsewhere stops reporting here.
 * The other delegate callbacks ignore what they hear.
 */
#include "CAKit/platform/linux/CABlueTooth.h"

namespace CAKit {

CABlueTooth* CABlueTooth::create()
{
    CABlueTooth* blueTooth = new CABlueTooth();
    // As written, init returns true every time, so every create ends in autorelease.
    if (!blueTooth->init())
    {
        blueTooth->release();
        return nullptr;
    }
    blueTooth->autorelease();
    return blueTooth;
}

CABlueTooth::CABlueTooth()
    : m_pManager(nullptr)
{
}

CABlueTooth::~CABlueTooth()
{
    if (m_pManager != nullptr)
    {
        // The manager may outlive this object (someone else may hold it):
        // it must not report here any more.
        if (m_pManager->getDelegate() == this)
        {
            m_pManager->setDelegate(nullptr);
        }
        m_pManager->stopScan();
        m_pManager->release();
        m_pManager = nullptr;
    }
}

bool CABlueTooth::init()
{
    // Guarded so a repeated init keeps the first manager instead of making another.
    if (m_pManager == nullptr)
    {
        m_pManager = CABluetoothCentral::create(this);
        // The manager comes back autoreleased, and this retain is the one the destructor releases.
        m_pManager->retain();
    }
    return true;
}

void CABlueTooth::beginScan()
{
    // True asks for duplicates, so each report of the nearby peripherals can discover the same
    // identifier again.
    m_pManager->scanForPeripherals(true);
}

int CABlueTooth::getBlueToothState()
{
    return m_pManager->getState();
}

bool CABlueTooth::connect(const CABluetoothPeripheral& peripheral)
{
    // Set again here because the destructor of another owner may have cleared the manager's
    // delegate.
    m_pManager->setDelegate(this);
    m_pManager->connectPeripheral(peripheral, true);
    return true;
}

void CABlueTooth::centralManagerDidUpdateState(CABluetoothCentral* central)
{
    (void)central;
}

void CABlueTooth::centralManagerDidDiscoverPeripheral(CABluetoothCentral* central,
                                                      const CABluetoothPeripheral& peripheral, int rssi)
{
    (void)central;
    (void)rssi;
    // Only a peripheral that advertises an empty name.
    if (peripheral.hasName && peripheral.name.empty())
    {
        connect(peripheral);
    }
}

void CABlueTooth::centralManagerDidConnectPeripheral(CABluetoothCentral* central,
                                                     const CABluetoothPeripheral& peripheral)
{
    (void)central;
    (void)peripheral;
}

void CABlueTooth::peripheralDidDiscoverServices(const CABluetoothPeripheral& peripheral)
{
    (void)peripheral;
}

void CABlueTooth::centralManagerWillRestoreState(CABluetoothCentral* central)
{
    (void)central;
}

void CABlueTooth::centralManagerDidRetrievePeripherals(CABluetoothCentral* central,
                                                       const std::vector<CABluetoothPeripheral>& peripherals)
{
    (void)central;
    (void)peripherals;
}

} // namespace CAKit
