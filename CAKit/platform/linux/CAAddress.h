#ifndef CAKIT_PLATFORM_LINUX_CAADDRESS_H
#define CAKIT_PLATFORM_LINUX_CAADDRESS_H

#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/CAAddressBookRecord.h"

namespace CAKit {

// Reads the device's address book (CAAddressBookHost on this host) into
// plain records.
class CAAddress : public CAObject
{
public:
    // A new autoreleased reader.
    static CAAddress* create();

    // One record per contact, in the address book's order; empty when
    // access is not granted. It asks for access first and never waits for
    // the answer on another thread, so it is safe on the main thread (and
    // on any other). Each contact's creation and modification dates go to
    // the console, not into the record.
    std::vector<CAAddressBookRecord> getAddressBook();
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAADDRESS_H
