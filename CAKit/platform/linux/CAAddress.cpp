/*
 * Asks CAAddressBookHost for access, then reads every contact. It logs each contact's creation and
 * modification times and flattens the contact into a CAAddressBookRecord.
 */
#include "CAKit/platform/linux/CAAddress.h"

#include <cstdio>
#include <ctime>

#include "CAKit/basics/CALog.h"
#include "CAKit/platform/linux/CAAddressBookHost.h"

namespace CAKit {

namespace {

std::string dateText(const CAAddressBookHost::Date& date)
{
    // All three parts zero means no date and gives an empty text; otherwise, e.g., {2001, 2, 3}
    // becomes "2001-02-03".
    if (date.year == 0 && date.month == 0 && date.day == 0)
    {
        return std::string();
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// A moment as the console shows it, in UTC; "(null)" when unknown.
std::string timeText(std::time_t when)
{
    if (when == 0)
    {
        return "(null)";
    }
    std::tm parts;
    // gmtime_r gives UTC; e.g. when = 86400 prints "1970-01-02 00:00:00 +0000". A failure in
    // either conversion also gives "(null)".
    if (gmtime_r(&when, &parts) == nullptr)
    {
        return "(null)";
    }
    char text[64];
    if (std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts) == 0)
    {
        return "(null)";
    }
    return text;
}

CAAddressBookRecord recordOf(const CAAddressBookHost::Contact& person)
{
    CAAddressBookRecord record;
    // Copies only the CAContactNames part of the contact into the record.
    static_cast<CAContactNames&>(record) = person;
    record.birthday = dateText(person.birthday);
    record.note = person.note;
    // Each value of a multi-value overwrites the one before: the last stays.
    for (const std::string& email : person.emails)
    {
        record.email = email;
    }
    for (const CAAddressBookHost::PostalAddress& address : person.addresses)
    {
        record.country = address.country;
        record.city = address.city;
        record.state = address.state;
        record.street = address.street;
        record.zip = address.zip;
        record.countryCode = address.countryCode;
    }
    for (const std::string& phone : person.phones)
    {
        record.phoneNumber = phone;
    }
    // A missing part is an empty text, never a placeholder.
    record.fullName = person.lastName + person.firstName;
    // fullName has no separator between its parts: lastName "A" and firstName "B" give "AB".
    return record;
}

} // namespace

CAAddress* CAAddress::create()
{
    CAAddress* address = new CAAddress();
    // The caller gets an object the autorelease pool releases unless it is retained.
    address->autorelease();
    return address;
}

std::vector<CAAddressBookRecord> CAAddress::getAddressBook()
{
    std::vector<CAAddressBookRecord> records;
    bool granted = false;
    // The answer is stored by the completion before the request returns.
    CAAddressBookHost::requestAccess([&granted](bool answer) { granted = answer; });
    // granted stays false unless the completion ran with true, so denied and unanswered access
    // both return no records.
    if (!granted)
    {
        return records;
    }
    const std::vector<CAAddressBookHost::Contact> people = CAAddressBookHost::copyAllPeople();
    records.reserve(people.size());
    for (const CAAddressBookHost::Contact& person : people)
    {
        logMessage("第一次添加该条记录的时间%s", timeText(person.creationDate).c_str());
        logMessage("最后一次修改該条记录的时间%s", timeText(person.modificationDate).c_str());
        records.push_back(recordOf(person));
    }
    return records;
}

} // namespace CAKit
