// Bluetooth: the central's state, scans that hear the peripherals the radio
// is told of, and which discovered peripherals are connected.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/platform/linux/CABlueTooth.h"
#include "CAKit/platform/linux/CABluetoothCentral.h"
#include "CAKit/platform/linux/CABluetoothHost.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitDevices.h"

using namespace CAKit;

namespace {

// Writes down what a central reports.
class CentralLog : public CABluetoothCentralDelegate
{
public:
    // Records the state the central reports at the moment of the callback.
    void centralManagerDidUpdateState(CABluetoothCentral* central) override
    {
        calls.push_back("state " + std::to_string(central->getState()));
    }
    void centralManagerDidDiscoverPeripheral(CABluetoothCentral*, const CABluetoothPeripheral& peripheral,
                                             int rssi) override
    {
        // Records the peripheral identifier and the signal strength it was heard with.
        calls.push_back("discover " + peripheral.identifier + " " + std::to_string(rssi));
    }
    std::vector<std::string> calls;
};

// Gives each test the inherited app member, whose tick runs a frame.
class BlueToothTest : public TestKit::DeviceTest
{
};

} // namespace

TEST_F(BlueToothTest, StateIsTheRadiosAndChangesAreReportedNextFrame)
{
    CentralLog log;
    CABluetoothCentral* central = CABluetoothCentral::create(&log);
    central->retain();
    CABlueTooth* blueTooth = CABlueTooth::create();
    blueTooth->retain();
    // Before any state is set, the radio reports unsupported.
    EXPECT_EQ(blueTooth->getBlueToothState(), CABluetoothHost::StateUnsupported);
    for (int state : {CABluetoothHost::StateUnknown, CABluetoothHost::StateResetting,
                      CABluetoothHost::StateUnauthorized, CABluetoothHost::StatePoweredOff,
                      CABluetoothHost::StatePoweredOn})
    {
        SCOPED_TRACE(state);
        log.calls.clear();
        // getBlueToothState follows the new state at once, but the delegate hears of it only on
        // the next tick.
        TestKit::setBluetoothState(state);
        EXPECT_EQ(blueTooth->getBlueToothState(), state);
        EXPECT_TRUE(log.calls.empty());
        app.tick();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"state " + std::to_string(state)}));
    }
    blueTooth->release();
    central->release();
}

TEST_F(BlueToothTest, ScanConnectsOnlyAPeripheralWhoseNameIsEmpty)
{
    TestKit::setBluetoothState(CABluetoothHost::StatePoweredOn);
    TestKit::setPeripherals({TestKit::peripheral("empty", ""), TestKit::peripheral("band", "Band"),
                             TestKit::namelessPeripheral("anon")});
    CABlueTooth* blueTooth = CABlueTooth::create();
    blueTooth->retain();
    // beginScan creates a central and scans with duplicates allowed, as the log shows; the
    // discoveries arrive on the next tick.
    blueTooth->beginScan();
    EXPECT_EQ(TestKit::bluetoothLog(), (std::vector<std::string>{"central", "scan duplicates"}));
    app.tick();
    // Each discovery is logged in the order the peripherals were set. Only "empty" is connected,
    // right after its discovery; "band" and the nameless one are discovered but not connected.
    EXPECT_EQ(TestKit::bluetoothLog(),
              (std::vector<std::string>{"central", "scan duplicates", "discover empty", "connect empty notify",
                                        "discover band", "discover anon"}));

    // Duplicates are on: the same peripherals set again are heard again.
    CABluetoothHost::clearLog();
    TestKit::setPeripherals({TestKit::peripheral("empty", "")});
    app.tick();
    EXPECT_EQ(TestKit::bluetoothLog(), (std::vector<std::string>{"discover empty", "connect empty notify"}));

    // An explicit connect always answers true.
    CABluetoothHost::clearLog();
    // connect logs a connect with notify for the given peripheral and returns true.
    EXPECT_TRUE(blueTooth->connect(TestKit::peripheral("band", "Band")));
    EXPECT_EQ(TestKit::bluetoothLog(), (std::vector<std::string>{"connect band notify"}));
    blueTooth->release();
}

TEST_F(BlueToothTest, ScansNeedThePoweredOnRadio)
{
    CentralLog log;
    CABluetoothCentral* central = CABluetoothCentral::create(&log);
    central->retain();
    TestKit::setPeripherals({TestKit::peripheral("p", "P", -40)});

    // Powered off: the scan is refused and nothing is heard.
    TestKit::setBluetoothState(CABluetoothHost::StatePoweredOff);
    app.tick();
    log.calls.clear();
    // The refusal logs the radio state, the same 4 the delegate reports for powered off at the end
    // of this test.
    central->scanForPeripherals(false);
    app.tick();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(central->isScanning());
    EXPECT_EQ(TestKit::bluetoothLog().back(), "scan refused 4");

    // Powered on: heard once; without duplicates not again.
    TestKit::setBluetoothState(CABluetoothHost::StatePoweredOn);
    app.tick();
    log.calls.clear();
    // Passing false means no duplicates, so setting the same peripheral p again does not report it
    // a second time.
    central->scanForPeripherals(false);
    app.tick();
    TestKit::setPeripherals({TestKit::peripheral("p", "P", -40)});
    app.tick();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"discover p -40"}));

    // The radio going off stops the scan, also what was about to be heard.
    log.calls.clear();
    TestKit::setPeripherals({TestKit::peripheral("q", "Q")});
    TestKit::setBluetoothState(CABluetoothHost::StatePoweredOff);
    app.tick();
    // Only the power-off state reaches the delegate; q, set just before on the same frame, is
    // never discovered, and scanning ends.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"state 4"}));
    EXPECT_FALSE(central->isScanning());
    central->release();
}

TEST_F(BlueToothTest, ACentralGoneBeforeItsReportHearsNothing)
{
    TestKit::setBluetoothState(CABluetoothHost::StatePoweredOn);
    TestKit::setPeripherals({TestKit::peripheral("empty", "")});
    // Made and let go of inside a pool of its own: gone before the frame.
    CAAutoreleasePoolStack::getInstance()->push();
    CABlueTooth* blueTooth = CABlueTooth::create();
    blueTooth->beginScan();
    // Popping the pool releases the autoreleased blueTooth before any tick, so its pending
    // discovery is dropped and the scan is stopped; the log has no discover or connect entry.
    CAAutoreleasePoolStack::getInstance()->pop();
    app.tick(2);
    EXPECT_EQ(TestKit::bluetoothLog(), (std::vector<std::string>{"central", "scan duplicates", "stop scan"}));
}
