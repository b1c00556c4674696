#ifndef CAKIT_PLATFORM_LINUX_CAADDRESSBOOKRECORD_H
#define CAKIT_PLATFORM_LINUX_CAADDRESSBOOKRECORD_H

#include <string>

#include "CAKit/platform/linux/CAContactNames.h"

namespace CAKit {

// One contact of the device's address book as plain UTF-8 texts, each
// empty when the contact has no such value. Where a contact has several
// e-mail addresses, postal addresses or phone numbers, the record keeps the
// last of each. The names, organization, job title and department are the
// contact's own (CAContactNames).
struct CAAddressBookRecord : CAContactNames {
    // "YYYY-MM-DD".
    std::string birthday;
    std::string note;
    // Always empty.
    std::string other;
    std::string email;
    // The last postal address.
    std::string country;
    std::string city;
    std::string state;
    std::string street;
    std::string zip;
    std::string countryCode;
    std::string phoneNumber;
    // The last name immediately followed by the first name.
    std::string fullName;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAADDRESSBOOKRECORD_H
