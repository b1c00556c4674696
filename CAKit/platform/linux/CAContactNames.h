#ifndef CAKIT_PLATFORM_LINUX_CACONTACTNAMES_H
#define CAKIT_PLATFORM_LINUX_CACONTACTNAMES_H

#include <string>

namespace CAKit {

// The single-valued texts of an address book contact that the device's
// address book and the records read from it both carry, as plain UTF-8
// texts (empty = none).
struct CAContactNames {
    std::string firstName;
    std::string lastName;
    std::string middleName;
    std::string prefix;
    std::string suffix;
    std::string nickname;
    std::string firstNamePhonetic;
    std::string lastNamePhonetic;
    std::string middleNamePhonetic;
    std::string organization;
    std::string jobTitle;
    std::string department;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CACONTACTNAMES_H
