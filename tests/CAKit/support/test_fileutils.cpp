// File utilities: search-path rules, resolving and its cache, whole-file
// reads, directories and the writable root.

#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/CCFileUtilsLinux.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace CAKit;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old state is saved first (whether the variable was set, and its value), then the
    // variable is set, or unset when value is null; the destructor puts back exactly that state.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) {
            // Copied at once, since a later setenv may overwrite the string getenv pointed to.
            m_old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (m_had) {
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    // Tells an unset variable apart from one set to an empty string.
    bool m_had = false;
};

void writeFile(const fs::path& path, const std::string& bytes)
{
    // Missing parent folders are made first, so any nested test path can be written in one call.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A throw-away folder with a bundle and a writable root, and a fresh
// singleton that uses them.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cakit-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_bundle = m_root / "bundle";
        fs::create_directories(m_bundle);
        // The variables must be set before getInstance so the new singleton takes its bundle and
        // writable paths from them; the writable folder doesn't exist yet.
        m_bundleEnv = std::make_unique<ScopedEnv>("ZJ_BUNDLE_DIR", m_bundle.c_str());
        m_writableEnv = std::make_unique<ScopedEnv>("ZJ_WRITABLE_DIR", (m_root / "writable").c_str());
        // Any earlier singleton is destroyed so this test doesn't inherit its search state or
        // cache.
        CCFileUtils::destroyInstance();
        m_utils = CCFileUtils::getInstance();
    }

    void TearDown() override
    {
        // The singleton is destroyed before the variables are restored, the reverse of SetUp's
        // order.
        CCFileUtils::destroyInstance();
        m_writableEnv.reset();
        m_bundleEnv.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // A bundle-absolute path, the form resolvePath returns for names found in the bundle.
    std::string bundlePath(const std::string& name) const { return (m_bundle / name).string(); }

    fs::path m_root;
    fs::path m_bundle;
    std::unique_ptr<ScopedEnv> m_bundleEnv;
    std::unique_ptr<ScopedEnv> m_writableEnv;
    // Owned by the singleton, not the test; it dangles after destroyInstance until getInstance is
    // called again.
    CCFileUtils* m_utils = nullptr;
};

using Paths = std::vector<std::string>;

} // namespace

TEST_F(FileUtilsTest, SearchPathAndResolutionDirectoryRules)
{
    // The default is one empty entry, which stands for the bundle root.
    EXPECT_EQ(m_utils->getSearchPaths(), Paths{""});
    EXPECT_EQ(m_utils->getResolutionDirectories(), Paths{""});

    struct Case {
        Paths given;
        Paths searchPaths;
        Paths resolutionDirectories;
    };
    // Each non-empty entry gains a trailing "/" and an empty entry is appended when none was
    // given; a given empty entry stays where it is, e.g. {"", "hd"} keeps "" first, and {} gives
    // {""}.
    const Case cases[] = {
        {{"a", "/abs"}, {"a/", "/abs/", ""}, {"a/", "/abs/", ""}},
        {{}, {""}, {""}},
        {{"", "hd"}, {"", "hd/"}, {"", "hd/"}},
        {{"hd/"}, {"hd/", ""}, {"hd/", ""}},
    };
    for (const Case& c : cases) {
        m_utils->setSearchPaths(c.given);
        EXPECT_EQ(m_utils->getSearchPaths(), c.searchPaths);
        m_utils->setResolutionDirectories(c.given);
        EXPECT_EQ(m_utils->getResolutionDirectories(), c.resolutionDirectories);
    }

    // After an empty set the list is {""}, so added paths go after it: "c" becomes "c/" and "/d/"
    // is kept as is.
    m_utils->setSearchPaths({});
    m_utils->addSearchPath("c");
    m_utils->addSearchPath("/d/");
    EXPECT_EQ(m_utils->getSearchPaths(), (Paths{"", "c/", "/d/"}));
    // Removing "c" finds the stored "c/"; removing a path never added changes nothing.
    m_utils->removeSearchPath("c");
    m_utils->removeSearchPath("never-added");
    EXPECT_EQ(m_utils->getSearchPaths(), (Paths{"", "/d/"}));

    m_utils->setResolutionDirectories({});
    m_utils->addResolutionDirectory("sd");  // stored as given, no "/" added
    EXPECT_EQ(m_utils->getResolutionDirectories(), (Paths{"", "sd"}));
}

TEST_F(FileUtilsTest, ResolveTriesSearchPathsThenResolutionDirectoriesInOrder)
{
    writeFile(m_bundle / "images/hd/a.png", "hd");
    writeFile(m_bundle / "images/a.png", "sd");
    writeFile(m_root / "first/b.txt", "1");
    writeFile(m_root / "second/b.txt", "2");
    writeFile(m_root / "second/c.txt", "2");
    writeFile(m_bundle / "theme/d.txt", "t");

    // With "hd" the name images/a.png is tried as images/hd/a.png before images/a.png: the
    // directory is inserted before the file's own name.
    m_utils->setResolutionDirectories({"hd"});
    EXPECT_EQ(m_utils->resolvePath("images/a.png"), bundlePath("images/hd/a.png"));
    m_utils->setResolutionDirectories({});
    EXPECT_EQ(m_utils->resolvePath("images/a.png"), bundlePath("images/a.png"));

    // Absolute search paths are used as given and "theme" is taken relative to the bundle; the
    // first hit in list order wins, so b.txt comes from first and c.txt, found only in second,
    // from second.
    m_utils->setSearchPaths({(m_root / "first").string(), (m_root / "second").string(), "theme"});
    EXPECT_EQ(m_utils->resolvePath("b.txt"), (m_root / "first/b.txt").string());
    EXPECT_EQ(m_utils->resolvePath("c.txt"), (m_root / "second/c.txt").string());
    EXPECT_EQ(m_utils->resolvePath("d.txt"), bundlePath("theme/d.txt"));
}

TEST_F(FileUtilsTest, ResolveNamesTable)
{
    writeFile(m_bundle / "real.txt", "r");
    writeFile(m_bundle / "sub/inner.txt", "i");
    writeFile(m_root / "outside.txt", "secret");
    // The lookup maps alias.txt to real.txt; an empty mapped value leaves the name as it is.
    m_utils->setFilenameLookup({{"alias.txt", "real.txt"}, {"sub/inner.txt", ""}});

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"real.txt", bundlePath("real.txt")},
        {"sub/inner.txt", bundlePath("sub/inner.txt")},  // empty lookup entry: the name itself
        {"alias.txt", bundlePath("real.txt")},
        {"missing.txt", "missing.txt"},                  // found nowhere: unchanged
        {"/no/such/file", "/no/such/file"},              // absolute: unchanged even when missing
        {"../outside.txt", "../outside.txt"},            // never leaves the bundle
        {"sub/../../outside.txt", "sub/../../outside.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_utils->resolvePath(c.name), c.expected) << c.name;
    }
    // isFileExist follows the same rules, so a name leading out of the bundle counts as missing
    // even though the file exists.
    EXPECT_FALSE(m_utils->isFileExist("../outside.txt"));
    EXPECT_TRUE(m_utils->isFileExist("sub/inner.txt"));
    EXPECT_FALSE(m_utils->isFileExist(""));
    // A null size pointer is accepted; an unresolved name still yields no data.
    EXPECT_EQ(m_utils->getFileData("missing.txt", "rb", nullptr), nullptr);

    // The looked-up name is placed in the folder of the second argument: alias.txt → real.txt →
    // pages/real.txt; with no folder there the result is just the name.
    EXPECT_EQ(m_utils->resolvePathRelativeTo("alias.txt", "pages/index.html"), "pages/real.txt");
    EXPECT_EQ(m_utils->resolvePathRelativeTo("x.txt", "index.html"), "x.txt");
}

// A relative name that resolves nowhere comes back unchanged; reading it must
// not fall back to the process's working directory, which would reach files
// beside or above the bundle.
TEST_F(FileUtilsTest, UnresolvedNamesAreNotReadFromTheWorkingDirectory)
{
    // outside.txt sits beside the bundle and is reachable as ../../outside.txt only from
    // bundle/sub.
    writeFile(m_root / "outside.txt", "secret");
    writeFile(m_bundle / "sub/cwd-only.txt", "not a bundle name");
    struct WorkingDirectory {
        // The working directory is changed for the test's life and restored in the destructor, so
        // later tests don't see the change.
        explicit WorkingDirectory(const fs::path& to) : old(fs::current_path()) { fs::current_path(to); }
        ~WorkingDirectory() { fs::current_path(old); }
        fs::path old;
    } cwd(m_bundle / "sub");

    for (const char* name : {"cwd-only.txt", "../../outside.txt", "./cwd-only.txt"}) {
        ASSERT_TRUE(fs::exists(name)) << name;  // there, but only relative to the working directory
        unsigned long size = 99;
        unsigned char* data = m_utils->getFileData(name, "rb", &size);
        EXPECT_EQ(data, nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
        delete[] data;
        // An unread file gives the same single NUL as a missing one.
        EXPECT_EQ(m_utils->getFileString(name), std::string(1, '\0')) << name;
    }
    // Bundle names still read, whatever the working directory.
    EXPECT_EQ(m_utils->getFileString("sub/cwd-only.txt"), std::string("not a bundle name") + '\0');
}

TEST_F(FileUtilsTest, PathCacheHoldsAnswersUntilPurged)
{
    writeFile(m_bundle / "cached.txt", "x");
    const std::string found = bundlePath("cached.txt");
    ASSERT_EQ(m_utils->resolvePath("cached.txt"), found);

    fs::remove(m_bundle / "cached.txt");
    // The file is gone, but the cached answer is returned without checking the disk.
    EXPECT_EQ(m_utils->resolvePath("cached.txt"), found);  // the cache still answers
    m_utils->purgeCachedPaths();
    // After the purge the name is looked up again, found nowhere and returned unchanged.
    EXPECT_EQ(m_utils->resolvePath("cached.txt"), "cached.txt");

    // A name that was not found is not cached: it shows up once it exists.
    writeFile(m_bundle / "cached.txt", "x");
    EXPECT_EQ(m_utils->resolvePath("cached.txt"), found);

    // Each of these setters empties the cache too.
    using Action = std::function<void()>;
    // Each setter runs once: the file is recreated and resolved to fill the cache, then removed,
    // so only a cache flush by the setter lets the plain name come back.
    const Action setters[] = {
        [&] { m_utils->setSearchPaths({}); },
        [&] { m_utils->setResolutionDirectories({}); },
        [&] { m_utils->setFilenameLookup({}); },
    };
    for (const Action& setter : setters) {
        writeFile(m_bundle / "cached.txt", "x");
        ASSERT_EQ(m_utils->resolvePath("cached.txt"), found);
        fs::remove(m_bundle / "cached.txt");
        setter();
        EXPECT_EQ(m_utils->resolvePath("cached.txt"), "cached.txt");
    }
}

TEST_F(FileUtilsTest, GetFileDataReadsRegularFilesOnly)
{
    // 70000 bytes, more than 65536; (i * 131) & 0xff gives varied bytes with NULs among them, e.g.
    // i = 0 → 0, i = 1 → 131.
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131) & 0xff);
    }
    writeFile(m_bundle / "data.bin", bytes);
    unsigned long size = 99;
    unsigned char* data = m_utils->getFileData("data.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    delete[] data;

    fs::create_directories(m_bundle / "folder");
    const std::string fifo = bundlePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // None of these may hang, allocate wildly or return data.
    const std::string absoluteFifo = bundlePath("pipe");
    // The fifo is refused by relative and absolute path alike, and a null name is refused too.
    const char* refused[] = {"folder", "pipe", absoluteFifo.c_str(), "nothing-here", nullptr};
    for (const char* name : refused) {
        size = 99;
        EXPECT_EQ(m_utils->getFileData(name, "rb", &size), nullptr) << (name ? name : "(null)");
        EXPECT_EQ(size, 0u);
    }

    // Writing modes are refused and leave the file as it was.
    for (const char* mode : {"wb", "r+", "a"}) {
        // Modes that could write are refused; the unchanged size below shows "wb" did not truncate
        // the file.
        EXPECT_EQ(m_utils->getFileData("data.bin", mode, &size), nullptr) << mode;
    }
    EXPECT_EQ(fs::file_size(m_bundle / "data.bin"), bytes.size());

    writeFile(m_bundle / "empty.txt", "");
    // An empty file yields a non-null buffer with size 0, unlike a missing file's null.
    data = m_utils->getFileData("empty.txt", "r", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
}

TEST_F(FileUtilsTest, GetFileStringAddsOneNul)
{
    writeFile(m_bundle / "abc.txt", "abc");
    std::string text = m_utils->getFileString("abc.txt");
    // The three bytes of the file plus one added NUL.
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text, std::string("abc\0", 4));

    EXPECT_EQ(m_utils->getFileString("missing.txt"), std::string(1, '\0'));
    EXPECT_EQ(m_utils->getFileString(nullptr), std::string(1, '\0'));
}

TEST_F(FileUtilsTest, CreateDirectoryIsPrivateAndKeepsTheUmask)
{
    const mode_t previous = ::umask(0);  // the loosest mask a host could have
    const std::string fresh = (m_root / "fresh").string();
    EXPECT_TRUE(CCFileUtils::createDirectory(fresh.c_str()));
    // umask returns the mask createDirectory left in force: 0, the one set above, so the call did
    // not change the process mask.
    EXPECT_EQ(::umask(previous), 0u);

    struct stat info;
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 0700 even under the loosest mask, so the mode is not widened by the umask.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(CCFileUtils::createDirectory(fresh.c_str()));  // exists already

    writeFile(m_root / "plain", "f");
    // A regular file at the path makes the call fail rather than count as an existing folder.
    EXPECT_FALSE(CCFileUtils::createDirectory((m_root / "plain").c_str()));
    EXPECT_FALSE(CCFileUtils::createDirectory((m_root / "no/such/parent").c_str()));
    EXPECT_FALSE(CCFileUtils::createDirectory(""));
    EXPECT_FALSE(CCFileUtils::createDirectory(nullptr));
}

TEST_F(FileUtilsTest, WritableRootIsPrivate)
{
    // The answer ends in "/" and the folder is made on the first call, from ZJ_WRITABLE_DIR.
    const std::string expected = (m_root / "writable").string() + "/";
    EXPECT_EQ(m_utils->getWritablePath(), expected);
    struct stat info;
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // isFileExist accepts an absolute folder path.
    EXPECT_TRUE(m_utils->isFileExist(expected));

    // An existing root open to others loses its group and world write bits.
    ASSERT_EQ(::chmod(expected.c_str(), 0777), 0);
    EXPECT_EQ(m_utils->getWritablePath(), expected);
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    // Without the override: the XDG data directory, made with its parents.
    ScopedEnv noOverride("ZJ_WRITABLE_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", (m_root / "xdg/share").c_str());
    const std::string xdgRoot = (m_root / "xdg/share/CAKit").string() + "/";
    // The same singleton now gives a different answer, so the environment is read again on each
    // call; the missing xdg/share parents are made too.
    EXPECT_EQ(m_utils->getWritablePath(), xdgRoot);
    ASSERT_EQ(::stat(xdgRoot.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A relative XDG_DATA_HOME is not valid and falls back to the home folder.
    ScopedEnv relative("XDG_DATA_HOME", "relative/share");
    ScopedEnv home("HOME", (m_root / "home").c_str());
    EXPECT_EQ(m_utils->getWritablePath(), (m_root / "home/.local/share/CAKit").string() + "/");
}

TEST_F(FileUtilsTest, SingletonIdentityAndLifetime)
{
    EXPECT_EQ(CCFileUtils::getInstance(), m_utils);
    EXPECT_EQ(m_utils->getClassTypeInfo(), m_utils->getClassTypeInfo());
    EXPECT_NE(m_utils->getClassTypeInfo(), 0);
    // The cast assumes the singleton here is a CCFileUtilsLinux; its bundle path is ZJ_BUNDLE_DIR
    // with a trailing "/".
    EXPECT_EQ(static_cast<CCFileUtilsLinux*>(m_utils)->getBundlePath(), m_bundle.string() + "/");

    m_utils->setNotifyFileLoadFailed(true);
    EXPECT_TRUE(m_utils->isNotifyFileLoadFailed());
    m_utils->setNotifyFileLoadFailed(false);

    // A new singleton starts from the default search state again.
    m_utils->addSearchPath("extra");
    CCFileUtils::destroyInstance();
    m_utils = CCFileUtils::getInstance();
    // Search paths added before destroyInstance don't carry over to the new singleton.
    EXPECT_EQ(m_utils->getSearchPaths(), Paths{""});
}

TEST_F(FileUtilsTest, CacheSurvivesResolvingFromTwoThreadsWhilePurged)
{
    // The image loader thread resolves names while the main thread purges.
    for (int i = 0; i < 20; ++i) {
        writeFile(m_bundle / ("f" + std::to_string(i) + ".png"), "p");
    }
    // Counts workers still resolving; the main thread keeps purging until it reaches 0.
    std::atomic<int> running{2};
    auto resolveMany = [this, &running] {
        for (int round = 0; round < 1000; ++round) {
            for (int i = 0; i < 20; ++i) {
                const std::string name = "f" + std::to_string(i) + ".png";
                const std::string path = m_utils->resolvePath(name);
                if (path != bundlePath(name)) {
                    ADD_FAILURE() << name << " -> " << path;
                    // break ends the inner loop and round = 1000 ends the outer one, so a worker
                    // stops after its first mismatch.
                    round = 1000;
                    break;
                }
            }
        }
        --running;
    };
    std::thread loader(resolveMany);
    std::thread second(resolveMany);
    // While both workers resolve, every pass purges the cache and every 64th also empties the
    // lookup table; each resolve must still give the bundle path, as every file exists.
    for (int i = 0; running > 0; ++i) {
        m_utils->purgeCachedPaths();
        if (i % 64 == 0) {
            m_utils->setFilenameLookup({});
        }
    }
    loader.join();
    second.join();
}
