// The shared file steps: reads of regular files that never block, files
// replaced through a temporary file and a rename, and private folders.

#include "CAKit/support/CAFileHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace CAKit;
namespace fs = std::filesystem;

namespace {

// Sets the umask for the life of the object.
class ScopedUmask {
public:
    // umask returns the mask it replaces, which is kept for the destructor; the mask is
    // process-wide, so it applies to every thread while this object lives.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Each test works in its own folder made by mkdtemp and removed in TearDown.
class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cakit-helpers-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so afterwards pattern holds
        // the created folder's path; a failure stops SetUp.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        // Owner rights are restored first so remove_all can enter and delete everything even if a
        // test narrowed the root's mode; errors are ignored so cleanup never fails a test.
        fs::permissions(m_root, fs::perms::owner_all, ignored);
        fs::remove_all(m_root, ignored);
    }

    std::string path(const std::string& name) const { return (m_root / name).string(); }

    // Written in binary with an explicit length, so embedded NUL bytes are kept.
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The whole file as raw bytes; a missing file reads as an empty string.
    std::string contentOf(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every name in the folder: a temporary file left behind shows here.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(m_root)) {
            all.push_back(entry.path().filename().string());
        }
        // Sorted so comparisons with an expected vector don't depend on directory order.
        std::sort(all.begin(), all.end());
        return all;
    }

    // lstat reads a link's own mode, not its target's; the 07777 mask keeps the permission,
    // setuid, setgid and sticky bits and drops the file-type bits, and a failed lstat gives 0.
    static unsigned int modeOf(const std::string& p)
    {
        struct stat info;
        return ::lstat(p.c_str(), &info) == 0 ? static_cast<unsigned int>(info.st_mode & 07777) : 0u;
    }

    fs::path m_root;
};

} // namespace

TEST_F(FileHelpersTest, ReadsRegularFilesOnlyAndNeverBlocks)
{
    // The length argument keeps all six bytes, including those after the embedded NUL.
    const std::string bytes("ab\0cd\n", 6);
    put("data.bin", bytes);
    put("empty", "");
    fs::create_directory(m_root / "folder");
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0); // no writer: a blocking open would hang
    // A link to a regular file, which both helpers follow to data.bin.
    fs::create_symlink(m_root / "data.bin", m_root / "link");

    const unsigned long all = CAFileHelpers::kMaxReadLength;
    struct Case {
        const char* name;
        unsigned long maxLength;
        bool opens;     // openRegularFile takes it
        bool readable;  // readRegularFile reads it
        std::string expected;
    };
    // data.bin is 6 bytes: a limit of 6 reads it, 5 refuses it, yet openRegularFile still opens it
    // since it takes no limit.
    const Case cases[] = {
        {"data.bin", all, true, true, bytes},
        {"data.bin", 6, true, true, bytes},
        {"data.bin", 5, true, false, ""},  // longer than allowed
        {"empty", all, true, true, ""},
        {"link", all, true, true, bytes},
        {"folder", all, false, false, ""},
        {"pipe", all, false, false, ""},
        {"missing", all, false, false, ""},
        {"", all, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.maxLength));
        // An empty name maps to an empty path; path("") would instead name the test folder itself.
        const std::string p = *c.name ? path(c.name) : std::string();

        // The 99 seed shows the out-parameter is overwritten on failure as well: a refused path
        // gives 0.
        unsigned long size = 99;
        const int fd = CAFileHelpers::openRegularFile(p, &size);
        EXPECT_EQ(fd >= 0, c.opens);
        // For the link the size is data.bin's 6 bytes, the target's size.
        EXPECT_EQ(size, c.opens ? fs::file_size(p) : 0u);
        if (fd >= 0) {
            ::close(fd);
        }

        unsigned long length = 99;
        // The buffer is allocated with new[] and owned by the caller, hence delete[] below.
        unsigned char* data = CAFileHelpers::readRegularFile(p, &length, c.maxLength);
        EXPECT_EQ(data != nullptr, c.readable);
        EXPECT_EQ(length, c.expected.size());
        if (data != nullptr) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), c.expected);
        }
        delete[] data;

        // Starting from "stale" shows the string overload empties its output on failure instead of
        // leaving old text.
        std::string text = "stale";
        EXPECT_EQ(CAFileHelpers::readRegularFile(p, &text, c.maxLength), c.readable);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(FileHelpersTest, AtomicWriteReplacesTheFileWithTheModeWhateverTheUmask)
{
    // With a mask of 0, a file created with any wider default mode would keep it, so an exact 0600
    // or 0644 shows the mode is set to what was asked.
    ScopedUmask loosest(0);
    const std::string target = path("out.txt");
    // The old content is longer than any new text, so a replacement that kept a tail of old bytes
    // would show up in contentOf.
    put("out.txt", "old content that is longer");

    struct Case {
        unsigned int mode;
        std::string text;
    };
    const Case cases[] = {{0600, "new"}, {0644, std::string("with\0nul", 8)}, {0600, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Length comes from size(), so the case with an embedded NUL writes all 8 bytes.
        ASSERT_TRUE(CAFileHelpers::writeFileAtomically(target, c.text.data(), c.text.size(), c.mode));
        EXPECT_EQ(contentOf("out.txt"), c.text);
        EXPECT_EQ(modeOf(target), c.mode);
        // Only out.txt is left: the temporary file was renamed onto the target each time.
        EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
    }

    // Through a stream, as the picture writers do.
    ASSERT_TRUE(CAFileHelpers::writeFileAtomically(
        target, [](FILE* stream) { return std::fputs("streamed", stream) >= 0; }, 0600));
    EXPECT_EQ(contentOf("out.txt"), "streamed");
}

TEST_F(FileHelpersTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    put("keep.txt", "precious");
    fs::create_directory(m_root / "a-folder");

    // The writer gives up half way.
    EXPECT_FALSE(CAFileHelpers::writeFileAtomically(path("keep.txt"), [](FILE* stream) {
        std::fputs("half", stream);
        // Returning false makes the helper fail and drop the partial temporary, so "half" never
        // reaches keep.txt.
        return false;
    }));
    EXPECT_EQ(contentOf("keep.txt"), "precious");

    // Nothing may be renamed over a folder.
    EXPECT_FALSE(CAFileHelpers::writeFileAtomically(path("a-folder"), "x", 1));
    EXPECT_TRUE(fs::is_directory(m_root / "a-folder"));

    // No folder to write in, no path, null bytes.
    EXPECT_FALSE(CAFileHelpers::writeFileAtomically(path("missing/file"), "x", 1));
    EXPECT_FALSE(CAFileHelpers::writeFileAtomically("", "x", 1));
    // Null bytes with a non-zero length are refused.
    EXPECT_FALSE(CAFileHelpers::writeFileAtomically(path("null"), nullptr, 3));

    // After every failure the folder still holds just its two original entries: no temporary
    // survived any failed attempt.
    EXPECT_EQ(names(), (std::vector<std::string>{"a-folder", "keep.txt"}));
}

TEST_F(FileHelpersTest, PrivateFolderIsMadeOwnerOnlyAndLinksAreLeftAlone)
{
    // An umask that takes the owner's write right away too: the mode is set
    // outright.
    ScopedUmask strict(0277);
    // Under umask 0277 a mkdir with 0700 would give 0700 & ~0277 = 0500, so 0700 here shows the
    // mode is set after creation; a trailing slash is accepted.
    EXPECT_TRUE(CAFileHelpers::makePrivateFolder(path("fresh/")));
    EXPECT_EQ(modeOf(path("fresh")), 0700u);
    EXPECT_TRUE(CAFileHelpers::makePrivateFolder(path("fresh")));  // there already

    // An existing wide folder is closed only when asked.
    fs::create_directory(m_root / "wide");
    ASSERT_EQ(::chmod(path("wide").c_str(), 0755), 0);
    // Without the second argument an existing folder keeps its 0755.
    EXPECT_TRUE(CAFileHelpers::makePrivateFolder(path("wide")));
    EXPECT_EQ(modeOf(path("wide")), 0755u);
    EXPECT_TRUE(CAFileHelpers::makePrivateFolder(path("wide"), true));
    EXPECT_EQ(modeOf(path("wide")), 0700u);

    // A link to a folder is used as it is, its target's rights untouched.
    fs::create_directory(m_root / "target");
    ASSERT_EQ(::chmod(path("target").c_str(), 0755), 0);
    fs::create_directory_symlink(m_root / "target", m_root / "linked");
    // A link to a folder is accepted and returns true, but the narrowing isn't applied through it
    // to the target.
    EXPECT_TRUE(CAFileHelpers::makePrivateFolder(path("linked"), true));
    EXPECT_EQ(modeOf(path("target")), 0755u);

    put("plain", "f");
    fs::create_symlink(m_root / "plain", m_root / "file-link");
    // A regular file, a link to a file, a path whose parent is missing and an empty path are all
    // refused, even with narrowing asked for.
    for (const std::string& refused : {path("plain"), path("file-link"), path("no/such/parent"), std::string()}) {
        EXPECT_FALSE(CAFileHelpers::makePrivateFolder(refused, true)) << refused;
    }
}

TEST_F(FileHelpersTest, PrivateFoldersMakesEveryMissingStepAndKeepsTheOthers)
{
    // With a mask of 0, every made folder being 0700 shows the mode is set outright.
    ScopedUmask loosest(0);
    // The root is set to 0755 to check that an existing step keeps its own mode.
    ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
    EXPECT_TRUE(CAFileHelpers::makePrivateFolders(path("a/b/c/")));
    for (const char* made : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(modeOf(path(made)), 0700u) << made;
    }
    EXPECT_EQ(modeOf(m_root.string()), 0755u);

    put("file", "f");
    // A regular file in the middle of the path makes the whole call fail.
    EXPECT_FALSE(CAFileHelpers::makePrivateFolders(path("file/below")));
    EXPECT_FALSE(CAFileHelpers::makePrivateFolders("relative/folder"));
    EXPECT_FALSE(CAFileHelpers::makePrivateFolders(""));
}
