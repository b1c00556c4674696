/*
 * Keeps the radio's process-wide record, made on first use: its state, the advertised peripherals,
 * the log and the registered centrals. The setters store a new value and then notify each
 * registered central. reset instead silences the centrals through forgetPending and notifies none
 * of them. Centrals add and remove themselves, and queued reports look them up by object id.
 */
#include "CAKit/platform/linux/CABluetoothHost.h"

#include <algorithm>

#include "CAKit/platform/linux/CABluetoothCentral.h"

namespace CAKit {

namespace {

struct RadioState {
    int state = CABluetoothHost::StateUnsupported;
    std::vector<CABluetoothPeripheral> peripherals;
    std::vector<std::string> log;
    // Not retained: each central takes itself off when it goes.
    std::vector<CABluetoothCentral*> centrals;
};

RadioState& state()
{
    // Never deleted, so calls made while the process is ending still find the record.
    static RadioState* radio = new RadioState(); // lives for the whole process
    return *radio;
}

} // namespace

void CABluetoothHost::setState(int value)
{
    // Setting the same state again notifies no central.
    if (value == state().state)
    {
        return;
    }
    state().state = value;
    // The loop runs over a copy, so the registered list may change during it without invalidating
    // the iteration.
    const std::vector<CABluetoothCentral*> centrals = state().centrals;
    for (CABluetoothCentral* central : centrals)
    {
        central->radioStateChanged();
    }
}

int CABluetoothHost::getState()
{
    return state().state;
}

void CABluetoothHost::setPeripherals(const std::vector<CABluetoothPeripheral>& peripherals)
{
    state().peripherals = peripherals;
    const std::vector<CABluetoothCentral*> centrals = state().centrals;
    for (CABluetoothCentral* central : centrals)
    {
        central->peripheralsChanged();
    }
}

const std::vector<CABluetoothPeripheral>& CABluetoothHost::getPeripherals()
{
    return state().peripherals;
}

const std::vector<std::string>& CABluetoothHost::getLog()
{
    return state().log;
}

void CABluetoothHost::clearLog()
{
    state().log.clear();
}

void CABluetoothHost::log(const std::string& entry)
{
    state().log.push_back(entry);
}

void CABluetoothHost::reset()
{
    // Iterated directly, because forgetPending only clears flags and never registers or
    // unregisters a central.
    for (CABluetoothCentral* central : state().centrals)
    {
        central->forgetPending();
    }
    state().state = StateUnsupported;
    state().peripherals.clear();
    state().log.clear();
}

void CABluetoothHost::centralMade(CABluetoothCentral* central)
{
    state().centrals.push_back(central);
}

void CABluetoothHost::centralGone(CABluetoothCentral* central)
{
    std::vector<CABluetoothCentral*>& centrals = state().centrals;
    // Removes every entry for this central, so a central that was registered twice is fully gone.
    centrals.erase(std::remove(centrals.begin(), centrals.end(), central), centrals.end());
}

CABluetoothCentral* CABluetoothHost::findCentral(unsigned int objectId)
{
    for (CABluetoothCentral* central : state().centrals)
    {
        if (central->getObjectId() == objectId)
        {
            return central;
        }
    }
    return nullptr;
}

} // namespace CAKit
