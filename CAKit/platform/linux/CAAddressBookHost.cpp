#include "CAKit/platform/linux/CAAddressBookHost.h"

#include <mutex>

namespace CAKit {

namespace {

struct AddressBookState {
    std::mutex mutex;
    std::vector<CAAddressBookHost::Contact> contacts;
    CAAddressBookHost::Access access = CAAddressBookHost::AccessDenied;
    std::vector<std::string> log;
};

AddressBookState& state()
{
    // Allocated once and never deleted, so it stays usable from code that runs while statics are
    // destroyed at exit. The function-local static makes first creation thread-safe.
    static AddressBookState* book = new AddressBookState(); // lives for the whole process
    return *book;
}

} // namespace

void CAAddressBookHost::setContacts(const std::vector<Contact>& contacts)
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    book.contacts = contacts;
}

void CAAddressBookHost::setAccess(Access access)
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    book.access = access;
}

CAAddressBookHost::Access CAAddressBookHost::getAccess()
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    return book.access;
}

void CAAddressBookHost::requestAccess(const std::function<void(bool granted)>& completion)
{
    Access access;
    {
        AddressBookState& book = state();
        std::lock_guard<std::mutex> lock(book.mutex);
        // Reading and logging under one lock keeps the log entry in step with the answer the
        // completion gets.
        access = book.access;
        book.log.push_back(access == AccessGranted  ? "request access granted"
                           : access == AccessDenied ? "request access denied"
                                                    : "request access not answered");
    }
    // Outside the lock: the completion may ask the address book again.
    if (completion)
    {
        // std::mutex is not recursive, so a re-entrant call made while the lock was held would
        // deadlock.
        completion(access == AccessGranted);
    }
}

std::vector<CAAddressBookHost::Contact> CAAddressBookHost::copyAllPeople()
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    book.log.push_back("copy people " + std::to_string(book.contacts.size()));
    // Returns a copy taken under the lock, so later setContacts calls do not change what the
    // caller holds.
    return book.contacts;
}

std::vector<std::string> CAAddressBookHost::getLog()
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    return book.log;
}

void CAAddressBookHost::clearLog()
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    book.log.clear();
}

void CAAddressBookHost::reset()
{
    AddressBookState& book = state();
    std::lock_guard<std::mutex> lock(book.mutex);
    book.contacts.clear();
    book.access = AccessDenied;
    book.log.clear();
}

} // namespace CAKit
