#ifndef CAKIT_PLATFORM_LINUX_CAADDRESSBOOKHOST_H
#define CAKIT_PLATFORM_LINUX_CAADDRESSBOOKHOST_H

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "CAKit/platform/linux/CAContactNames.h"

namespace CAKit {

// The device's address book on this host, in the phone's place: the
// contacts and the user's answer to the access question are whatever a
// test (or a tool) sets; by default there are no contacts and access is
// denied. It keeps a log of what it was asked.
//
// The access question is answered inside the request, on the asking
// thread: nothing ever waits for another thread to answer it. While the
// user has not answered (AccessNotDetermined) every request is answered
// "not granted".
//
// Log entries, in order:
//   "request access granted" / "request access denied" /
//   "request access not answered"
//   "copy people N"              all N contacts were read
//
// Any thread (a mutex guards the data).
class CAAddressBookHost
{
public:
    enum Access
    {
        AccessNotDetermined,
        AccessDenied,
        AccessGranted,
    };

    struct Date {
        // 0 = no date.
        int year = 0;
        int month = 0;
        int day = 0;
    };

    struct PostalAddress {
        std::string country;
        std::string city;
        std::string state;
        std::string street;
        std::string zip;
        std::string countryCode;
    };

    // One person: single values (empty = none; the names, organization,
    // job title and department in CAContactNames) and the multi-values in
    // their order.
    struct Contact : CAContactNames {
        Date birthday;
        std::string note;
        std::vector<std::string> emails;
        std::vector<PostalAddress> addresses;
        std::vector<std::string> phones;
        // Seconds since 1970 (UTC); 0 = unknown.
        std::time_t creationDate = 0;
        std::time_t modificationDate = 0;
    };

    static void setContacts(const std::vector<Contact>& contacts);
    static void setAccess(Access access);
    static Access getAccess();

    // The platform's access request: completion gets the answer (granted
    // or not) before this returns, on the calling thread.
    static void requestAccess(const std::function<void(bool granted)>& completion);
    // Every contact, in the address book's order.
    static std::vector<Contact> copyAllPeople();

    static std::vector<std::string> getLog();
    static void clearLog();

    // No contacts, access denied, empty log.
    static void reset();
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAADDRESSBOOKHOST_H
