/*
 * Tests the file helpers writeFile, readFile, listFiles, getDirectorySize and clearDirectory
 * against real folders under the shared writable root. The FileHelpers fixture gives each test its
 * own folder named after the test and empties it before and after. It also has helpers that write
 * a file of a chosen size and list a folder's names in sorted order. FileHelpersWithLinks adds a
 * tree holding links to a file, to a folder and to nothing, with the targets in a sibling folder
 * outside it. The tests then check that listing, counting and clearing stay inside the tree.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TestWritableDir.h"
#include "app/common/ZJFileUtils.h"

namespace fs = std::filesystem;

namespace
{

// A fresh folder under the writable root for each test.
class FileHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test name gets its own folder; removing it first clears anything an earlier run of
        // the same test left behind.
        m_root = testWritableDir() + "files-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }

    void TearDown() override { fs::remove_all(m_root); }

    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // Writes exactly that many 'x' bytes, so the sizes the link tests add up are known in advance.
    static void put(const std::string& file, size_t bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(bytes, 'x');
    }

    // Sorted because directory_iterator gives no fixed order; it never yields the dot and dot-dot
    // entries.
    static std::vector<std::string> namesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_root;
};

TEST_F(FileHelpers, WriteThenReadGivesTheSameBytes)
{
    // The length 29 counts every byte of the literal, the embedded NUL and the closing NUL
    // included: 10 + 9 + 1 + 6 + 1 + 1 = 28, plus the closing NUL. A plain C-string constructor
    // would stop at the first NUL.
    const std::string text = std::string("line one\r\nline two\n\0binary\xff\n", 29);
    writeFile(path("a.txt"), text);
    EXPECT_EQ(readFile(path("a.txt")), text);

    // A second write replaces the whole file, also with a shorter text.
    writeFile(path("a.txt"), "short");
    EXPECT_EQ(readFile(path("a.txt")), "short");

    // No temporary file is left behind.
    EXPECT_EQ(namesIn(m_root), std::vector<std::string>{"a.txt"});
    struct stat info;
    ASSERT_EQ(stat(path("a.txt").c_str(), &info), 0);
    // Only the permission bits are compared: the written file must be readable and writable by its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileHelpers, WriteWithNothingToWriteLeavesTheFile)
{
    writeFile(path("keep.txt"), "kept");
    // An empty text counts as nothing to write, so the earlier contents stay; an empty path
    // likewise creates nothing in the folder.
    writeFile(path("keep.txt"), "");
    EXPECT_EQ(readFile(path("keep.txt")), "kept");
    writeFile("", "text");
    EXPECT_EQ(namesIn(m_root), std::vector<std::string>{"keep.txt"});
}

TEST_F(FileHelpers, WriteIntoMissingFolderWritesNothing)
{
    writeFile(path("missing/a.txt"), "text");
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_TRUE(namesIn(m_root).empty());
    // A later write to a good path works.
    writeFile(path("good.txt"), "text");
    EXPECT_EQ(readFile(path("good.txt")), "text");
}

TEST_F(FileHelpers, ReadOfNothingGivesEmptyText)
{
    EXPECT_EQ(readFile(path("missing.txt")), "");
    EXPECT_EQ(readFile(""), "");
    EXPECT_EQ(readFile(m_root), "");  // a folder
    // Opening a FIFO for reading normally blocks until a writer appears, so this checks that
    // readFile returns empty text at once instead.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(readFile(path("pipe")), "");  // returns at once, no writer needed
    put(path("empty.txt"), 0);
    EXPECT_EQ(readFile(path("empty.txt")), "");
}

TEST_F(FileHelpers, ListsDepthFirstWithOneSlash)
{
    put(path("x"), 1);
    fs::create_directories(path("s"));
    put(path("s/y"), 1);
    put(path(".hidden"), 1);
    fs::create_directories(path(".git"));
    put(path(".git/config"), 1);

    // Run with and without a closing slash: every result path must have exactly one slash between
    // the root and the name.
    for (const std::string& folder : {m_root, m_root + "/"})
    {
        SCOPED_TRACE(folder);
        std::vector<std::string> files;
        std::vector<std::string> folders;
        listFiles(files, folders, folder);
        EXPECT_EQ(folders, std::vector<std::string>{path("s")});
        // Depth first, in the listing's own order: s/y stands where s stands
        // among its siblings.
        std::vector<std::string> expected;
        // The expected order is rebuilt from the same listing. The .git folder and its config file
        // are dropped, because listFiles must skip that folder while still reporting other dot
        // names such as .hidden.
        for (const auto& entry : fs::directory_iterator(m_root))
        {
            const std::string name = entry.path().filename().string();
            if (name == "s")
            {
                expected.push_back(path("s/y"));
            }
            else if (name != ".git")
            {
                expected.push_back(path(name));
            }
        }
        EXPECT_EQ(files, expected);
        std::vector<std::string> sorted = files;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{path(".hidden"), path("s/y"), path("x")}));
    }

    // The vectors start non-empty to show that a missing path or a plain file appends nothing and
    // also clears nothing.
    std::vector<std::string> files{"kept"};
    std::vector<std::string> folders{"kept"};
    listFiles(files, folders, path("missing"));
    listFiles(files, folders, path("x"));  // not a folder
    EXPECT_EQ(files, std::vector<std::string>{"kept"});
    EXPECT_EQ(folders, std::vector<std::string>{"kept"});
}

// The cache folder may hold links; neither counting nor clearing may reach
// what they point at.
class FileHelpersWithLinks : public FileHelpers
{
protected:
    // The targets live in a sibling folder named after the root plus -outside. Their sizes, 1000
    // and 2000, would show up in any count that followed a link.
    void SetUp() override
    {
        FileHelpers::SetUp();
        m_outside = m_root + "-outside";
        fs::remove_all(m_outside);
        fs::create_directories(m_outside + "/folder");
        put(m_outside + "/target.bin", 1000);
        put(m_outside + "/folder/inner.bin", 2000);

        fs::create_directories(path("cache/sub/deeper"));
        put(path("cache/a.bin"), 100);
        put(path("cache/sub/b.bin"), 5);
        put(path("cache/sub/deeper/c.bin"), 20);
        fs::create_symlink(m_outside + "/target.bin", path("cache/file-link"));
        fs::create_symlink(m_outside + "/folder", path("cache/sub/folder-link"));
        // This link points at a path that is never created.
        fs::create_symlink(m_outside + "/gone", path("cache/dangling-link"));
    }

    void TearDown() override
    {
        fs::remove_all(m_outside);
        FileHelpers::TearDown();
    }

    std::string m_outside;
};

TEST_F(FileHelpersWithLinks, ListingNeverFollowsLinks)
{
    std::vector<std::string> files;
    std::vector<std::string> folders;
    listFiles(files, folders, path("cache"));
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // Links count as files, never as folders, even the one pointing at a folder; the dangling link
    // is listed too.
    EXPECT_EQ(folders, (std::vector<std::string>{path("cache/sub"), path("cache/sub/deeper")}));
    EXPECT_EQ(files, (std::vector<std::string>{
                         path("cache/a.bin"), path("cache/dangling-link"), path("cache/file-link"),
                         path("cache/sub/b.bin"), path("cache/sub/deeper/c.bin"),
                         path("cache/sub/folder-link")}));
}

TEST_F(FileHelpersWithLinks, SizeCountsOnlyFilesInTheFolder)
{
    // 100 + 5 + 20 = 125. Only the three regular files count: following the links would add 1000
    // and 2000, and the links' own sizes add nothing either.
    EXPECT_EQ(getDirectorySize(path("cache")), 125);
    EXPECT_EQ(getDirectorySize(path("cache/")), 125);
    EXPECT_EQ(getDirectorySize(path("missing")), 0);
}

TEST_F(FileHelpersWithLinks, ClearDeletesFilesAndLinksButKeepsFoldersAndTargets)
{
    // Folders survive, emptied; links are removed as entries, so the outside targets keep their
    // sizes.
    clearDirectory(path("cache"));
    EXPECT_TRUE(namesIn(path("cache")) == std::vector<std::string>{"sub"});
    EXPECT_TRUE(namesIn(path("cache/sub")) == std::vector<std::string>{"deeper"});
    EXPECT_TRUE(namesIn(path("cache/sub/deeper")).empty());
    EXPECT_EQ(getDirectorySize(path("cache")), 0);

    EXPECT_EQ(fs::file_size(m_outside + "/target.bin"), 1000u);
    EXPECT_EQ(fs::file_size(m_outside + "/folder/inner.bin"), 2000u);

    clearDirectory(path("missing"));  // nothing to do, nothing breaks
}

} // namespace
