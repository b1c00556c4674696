// The address book reader: records from the contacts, the last of each
// multi-value, the full name, and access that is not granted.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CAAddress.h"
#include "CAKit/platform/linux/CAAddressBookHost.h"
#include "tests/support/TestKitDevices.h"

using namespace CAKit;

namespace {

CAAddressBookHost::Contact person(const std::string& last, const std::string& first)
{
    // Only the two name parts are set; every other field keeps its default.
    CAAddressBookHost::Contact c;
    c.lastName = last;
    c.firstName = first;
    return c;
}

std::vector<CAAddressBookRecord> readBook()
{
    // Each read uses a fresh CAAddress, released once the records are copied out, so nothing
    // carries over between reads.
    CAAddress* address = new CAAddress();
    std::vector<CAAddressBookRecord> records = address->getAddressBook();
    address->release();
    return records;
}

} // namespace

TEST(AddressBook, RecordsHoldEveryFieldAndTheLastOfEachMultiValue)
{
    TestKit::DeviceLayers devices;
    CAAddressBookHost::Contact full;
    full.firstName = "B";
    full.lastName = "A";
    full.middleName = "m";
    full.prefix = "Dr";
    full.suffix = "Jr";
    full.nickname = "nick";
    full.firstNamePhonetic = "bee";
    full.lastNamePhonetic = "ay";
    full.middleNamePhonetic = "em";
    full.organization = "母婴商城";
    full.jobTitle = "buyer";
    full.department = "goods";
    full.birthday = {1990, 7, 3};
    full.note = "note";
    // Each multi-value has two entries; the record keeps only the last email, address and phone,
    // as checked below.
    full.emails = {"first@example.com", "second@example.com"};
    full.addresses = {{"中国", "北京", "北京市", "长安街1号", "100000", "cn"},
                      {"中国", "上海", "上海市", "南京路2号", "200000", "CN"}};
    full.phones = {"13800000001", "13900000002"};
    full.creationDate = 1450000000;
    full.modificationDate = 1460000000;
    // The fully filled contact comes first and a name-only one second, to check the order and the
    // empty fields.
    TestKit::setContacts({full, person("张", "三")});
    TestKit::setAddressBookAccess(CAAddressBookHost::AccessGranted);

    const std::vector<CAAddressBookRecord> records = readBook();
    ASSERT_EQ(records.size(), 2u);
    const CAAddressBookRecord& r = records[0];
    EXPECT_EQ(r.firstName, "B");
    EXPECT_EQ(r.lastName, "A");
    EXPECT_EQ(r.middleName, "m");
    EXPECT_EQ(r.prefix, "Dr");
    EXPECT_EQ(r.suffix, "Jr");
    EXPECT_EQ(r.nickname, "nick");
    EXPECT_EQ(r.firstNamePhonetic, "bee");
    EXPECT_EQ(r.lastNamePhonetic, "ay");
    EXPECT_EQ(r.middleNamePhonetic, "em");
    EXPECT_EQ(r.organization, "母婴商城");
    EXPECT_EQ(r.jobTitle, "buyer");
    EXPECT_EQ(r.department, "goods");
    // The birthday parts become a zero-padded year-month-day string.
    EXPECT_EQ(r.birthday, "1990-07-03");
    EXPECT_EQ(r.note, "note");
    // Nothing in the contact feeds other, so it stays empty.
    EXPECT_EQ(r.other, "");
    EXPECT_EQ(r.email, "second@example.com");
    EXPECT_EQ(r.country, "中国");
    EXPECT_EQ(r.city, "上海");
    EXPECT_EQ(r.state, "上海市");
    EXPECT_EQ(r.street, "南京路2号");
    EXPECT_EQ(r.zip, "200000");
    EXPECT_EQ(r.countryCode, "CN");
    EXPECT_EQ(r.phoneNumber, "13900000002");
    // The full name is the last name followed by the first name, with no separator.
    EXPECT_EQ(r.fullName, "AB");

    // In the address book's order; a contact without values has empty ones.
    EXPECT_EQ(records[1].fullName, "张三");
    EXPECT_EQ(records[1].phoneNumber, "");
    EXPECT_EQ(records[1].birthday, "");
    // The host log shows exactly one access request, then one copy of the two people.
    EXPECT_EQ(TestKit::addressBookLog(), (std::vector<std::string>{"request access granted", "copy people 2"}));
}

TEST(AddressBook, FullNameIsLastThenFirstWithMissingPartsEmpty)
{
    TestKit::DeviceLayers devices;
    TestKit::setAddressBookAccess(CAAddressBookHost::AccessGranted);
    struct Case {
        const char* last;
        const char* first;
        const char* full;
    } cases[] = {{"A", "B", "AB"}, {"李", "小明", "李小明"}, {"", "B", "B"}, {"A", "", "A"}, {"", "", ""}};
    for (const Case& c : cases)
    {
        TestKit::setContacts({person(c.last, c.first)});
        const std::vector<CAAddressBookRecord> records = readBook();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fullName, c.full) << c.last << "|" << c.first;
    }
}

TEST(AddressBook, AccessNotGrantedGivesNothingWithoutWaiting)
{
    TestKit::DeviceLayers devices;
    TestKit::setContacts({person("A", "B")});
    struct Case {
        CAAddressBookHost::Access access;
        const char* entry;
    } cases[] = {{CAAddressBookHost::AccessDenied, "request access denied"},
                 {CAAddressBookHost::AccessNotDetermined, "request access not answered"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // Clearing the log lets each case see only its own request entry.
        CAAddressBookHost::clearLog();
        TestKit::setAddressBookAccess(c.access);
        // Both denied and unanswered access give no records, and the log holds only the request,
        // with no copy of people.
        EXPECT_TRUE(readBook().empty());
        EXPECT_EQ(TestKit::addressBookLog(), (std::vector<std::string>{c.entry}));
    }

    // Asked on another thread while this one only waits for it: the answer
    // comes without this thread's help (a reader that waited for an answer
    // handed to this thread would never return).
    TestKit::setAddressBookAccess(CAAddressBookHost::AccessGranted);
    CAAddress* address = new CAAddress();
    std::vector<CAAddressBookRecord> records;
    // getAddressBook runs on a second thread while this thread only blocks in join, so the answer
    // to the access request must come without anything running on this thread.
    std::thread reader([&] { records = address->getAddressBook(); });
    reader.join();
    address->release();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fullName, "AB");
}
