// Reading members out of zip archives: exact bytes, and damaged or lying
// members refused.

#include "CAKit/support/CCFileUtils.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace CAKit;
namespace fs = std::filesystem;

namespace {

// One archive entry to write: its stored name, its exact content, and whether writeZip deflates it
// or stores it as is.
struct Member {
    std::string name;
    std::string bytes;
    bool deflate;
};

// Builds a new archive at path with the members in order; APPEND_STATUS_CREATE starts a fresh
// file, so each call replaces the previous archive. A failed ASSERT returns only from this helper,
// and the caller's later reads then fail too.
void writeZip(const fs::path& path, const std::vector<Member>& members)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info;
        // Zeroing the info leaves the date and attributes at zero, since the tests look only at
        // names and bytes.
        std::memset(&info, 0, sizeof(info));
        // Method 0 with level 0 stores the bytes unchanged; Z_DEFLATED with the default level
        // compresses them.
        ASSERT_EQ(zipOpenNewFileInZip(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      member.deflate ? Z_DEFLATED : 0, member.deflate ? Z_DEFAULT_COMPRESSION : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, member.bytes.data(), static_cast<unsigned>(member.bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian read, the byte order of ZIP header fields; each char passes through unsigned char
// so bytes of 0x80 and above are not sign-extended. Example: bytes 50 4B 03 04 give 0x04034b50.
uint32_t read32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Inverse of read32: byte i receives bits 8*i to 8*i+7 of value.
void write32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// Each step updates a 32-bit state by multiply and add, wrapping modulo 2^32, and keeps its top
// eight bits, so a given seed and length always yield the same bytes.
std::string patterned(size_t length, unsigned seed)
{
    std::string bytes(length, '\0');
    uint32_t state = seed;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cakit-zip-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the name is built in a
        // mutable string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_utils = CCFileUtils::getInstance();
    }
    void TearDown() override
    {
        // The error_code overload of remove_all keeps a failed cleanup from throwing out of
        // TearDown.
        CCFileUtils::destroyInstance();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Reads a member; "" with *found false when refused.
    std::string member(const fs::path& zip, const char* name, bool* found)
    {
        // Seeded with a non-zero value so the check below shows that a refusal writes 0 rather
        // than leaving the size untouched.
        unsigned long size = 12345;
        unsigned char* data = m_utils->getFileDataFromZip(zip.c_str(), name, &size);
        *found = data != nullptr;
        std::string bytes;
        if (data != nullptr) {
            // Exactly size bytes are copied, so embedded zeros survive and the zero-length member
            // gives an empty string; the caller owns the buffer and frees it with delete[].
            bytes.assign(reinterpret_cast<char*>(data), size);
            delete[] data;
        } else {
            EXPECT_EQ(size, 0u);
        }
        return bytes;
    }

    fs::path m_root;
    CCFileUtils* m_utils = nullptr;
};

} // namespace

TEST_F(ZipTest, MembersComeBackByteExact)
{
    const std::vector<Member> members = {
        {"hello.txt", "hello, zip\n", true},
        {"bin/noise.bin", patterned(300000, 7), true},  // larger than one read chunk after inflating
        {"bin/stored.bin", patterned(4096, 9), false},
        {"empty", "", false},
    };
    const fs::path zip = m_root / "a.zip";
    writeZip(zip, members);

    for (const Member& m : members) {
        bool found = false;
        EXPECT_EQ(member(zip, m.name.c_str(), &found), m.bytes) << m.name;
        EXPECT_TRUE(found) << m.name;
    }

    // Refusals: wrong case, absent member, bad arguments, not an archive.
    fs::create_directories(m_root / "folder.zip");
    // A FIFO carries a .zip name without being a regular file, so the reader must refuse it like
    // the directory.
    ASSERT_EQ(::mkfifo((m_root / "pipe.zip").c_str(), 0600), 0);
    writeAll(m_root / "text.zip", "not an archive at all");
    struct Case {
        std::string zip;
        const char* name;
    };
    // "bin" is only the directory part of two members' paths, not a member itself, so it must
    // miss.
    const Case refused[] = {
        {zip.string(), "HELLO.TXT"},
        {zip.string(), "absent"},
        {zip.string(), "bin"},
        {"", "hello.txt"},
        {(m_root / "missing.zip").string(), "hello.txt"},
        {(m_root / "folder.zip").string(), "hello.txt"},
        {(m_root / "pipe.zip").string(), "hello.txt"},
        {(m_root / "text.zip").string(), "hello.txt"},
    };
    for (const Case& c : refused) {
        // Starts true so that only the call can make it false.
        bool found = true;
        member(c.zip, c.name, &found);
        EXPECT_FALSE(found) << c.zip << " : " << c.name;
    }
    // Non-zero start so the final check shows the null-name call cleared the size.
    unsigned long size = 1;
    EXPECT_EQ(m_utils->getFileDataFromZip(nullptr, "hello.txt", &size), nullptr);
    EXPECT_EQ(m_utils->getFileDataFromZip(zip.c_str(), nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ZipTest, DamagedMembersAreRefused)
{
    // Each case builds a one-member archive, damages it and expects null.
    struct Case {
        const char* what;
        bool deflate;
        // Changes the archive bytes; dataAt is where the member's data begins.
        void (*damage)(std::string& archive, size_t dataAt, size_t dataLength);
    };
    const Case cases[] = {
        {"stored byte flipped", false,
         [](std::string& a, size_t at, size_t n) { a[at + n / 2] = static_cast<char>(a[at + n / 2] ^ 0x40); }},
        {"deflated byte flipped", true,
         [](std::string& a, size_t at, size_t n) { a[at + n / 2] = static_cast<char>(a[at + n / 2] ^ 0x40); }},
        {"recorded size larger than the data", false,
         [](std::string& a, size_t, size_t) {
             size_t central = a.find("PK\x01\x02");
             // Offset 24 of a central directory header is the uncompressed size; adding 100
             // promises 10100 bytes for 10000 of content.
             write32(a, central + 24, read32(a, central + 24) + 100);
         }},
        {"recorded size smaller than the data", true,
         [](std::string& a, size_t, size_t) {
             size_t central = a.find("PK\x01\x02");
             // Lowers the recorded uncompressed size to 9900, so the data inflates to more than
             // the archive declares.
             write32(a, central + 24, read32(a, central + 24) - 100);
         }},
        {"recorded size beyond what the data can inflate to", true,
         [](std::string& a, size_t, size_t) {
             size_t central = a.find("PK\x01\x02");
             // Far above the 10000 bytes the deflated stream can produce.
             write32(a, central + 24, 0x3fffffffu);
         }},
        {"archive cut short", false,
         [](std::string& a, size_t at, size_t n) { a.resize(at + n / 2); }},
    };
    // 5000 pseudo-random bytes then 5000 'z' bytes, 10000 in all; the ASSERT below checks the
    // member data stays over 100 bytes so the midpoint and cut arithmetic land inside it.
    const std::string content = patterned(5000, 3) + std::string(5000, 'z');
    for (const Case& c : cases) {
        const fs::path zip = m_root / "damaged.zip";
        // Rewritten each iteration so every case damages a sound archive, not the previous case's
        // damaged one.
        writeZip(zip, {{"member.bin", content, c.deflate}});
        std::string archive = readAll(zip);
        // The file must begin with a local file header, whose signature is this value.
        ASSERT_EQ(read32(archive, 0), 0x04034b50u);
        const size_t nameLength = static_cast<unsigned char>(archive[26]) | static_cast<unsigned char>(archive[27]) << 8;
        const size_t extraLength = static_cast<unsigned char>(archive[28]) | static_cast<unsigned char>(archive[29]) << 8;
        // The data follows the 30-byte fixed header, the name and the extra field; for member.bin
        // with an empty extra field that is 30 + 10 = 40.
        const size_t dataAt = 30 + nameLength + extraLength;
        const size_t dataLength = read32(archive, 18);  // compressed size
        ASSERT_GT(dataLength, 100u);

        bool found = false;
        ASSERT_EQ(member(zip, "member.bin", &found), content) << c.what;  // sound before the damage

        c.damage(archive, dataAt, dataLength);
        // writeAll truncates, so the cut-short case really leaves a shorter file on disk.
        writeAll(zip, archive);
        member(zip, "member.bin", &found);
        EXPECT_FALSE(found) << c.what;
    }
}
