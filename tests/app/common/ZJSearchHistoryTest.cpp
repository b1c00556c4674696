/*
 * Exercises the search-history store. saveSearchHistory writes the global g_searchHistoryWords as
 * a JSON object in the writable data folder, and loadSearchHistory appends the strings it finds
 * there back onto that same list. The fixture empties the list and resets the data cache around
 * every test. NoFileGivesNoWords relies on that reset, so each test starts with no file and no
 * words.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/json.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "TestWritableDir.h"
#include "app/common/ZJFileUtils.h"
#include "app/common/ZJSearchHistory.h"

namespace fs = std::filesystem;

namespace
{

using Words = std::vector<std::string>;

const std::string kMilkPowder = "\xE5\xA5\xB6\xE7\xB2\x89";              // 奶粉
const std::string kDiapers = "\xE5\xB0\xBF\xE4\xB8\x8D\xE6\xB9\xBF";     // 尿不湿

class SearchHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataCache();
        g_searchHistoryWords.clear();
    }

    void TearDown() override
    {
        g_searchHistoryWords.clear();
        resetDataCache();
    }

    // Makes the data folder first, since an ofstream opened inside a missing folder fails without
    // a word. It writes in binary mode so that texts such as the NUL and 0xff 0xfe bytes reach the
    // loader exactly as given.
    static void putFile(const std::string& text)
    {
        fs::create_directories(testWritableDir() + "datacache");
        std::ofstream out(getSearchHistoryPath(), std::ios::binary);
        out << text;
    }
};

TEST_F(SearchHistory, NoFileGivesNoWords)
{
    loadSearchHistory();
    EXPECT_TRUE(g_searchHistoryWords.empty());
}

TEST_F(SearchHistory, WordsComeBackInOrder)
{
    EXPECT_EQ(getSearchHistoryPath(), testWritableDir() + "datacache/searchcache");
    // The quoted word checks that quote marks and backslashes survive the JSON escaping in both
    // directions.
    g_searchHistoryWords = {kMilkPowder, kDiapers, "a \"quoted\" \\ word"};
    // The data folder is missing: saving makes it, for this user only.
    saveSearchHistory();
    struct stat info;
    ASSERT_EQ(stat((testWritableDir() + "datacache").c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits, leaving only the permission bits to compare
    // with 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const Words saved = g_searchHistoryWords;
    g_searchHistoryWords.clear();
    loadSearchHistory();
    EXPECT_EQ(g_searchHistoryWords, saved);

    // Loading appends: twice without emptying doubles the list.
    loadSearchHistory();
    // The second load adds another three words after the first three, so the list holds 6 and the
    // second copy starts at index 3.
    EXPECT_EQ(g_searchHistoryWords.size(), 6u);
    EXPECT_EQ(g_searchHistoryWords[3], kMilkPowder);

    // Only the history file is in the folder: no temporary left over.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(testWritableDir() + "datacache"))
    {
        EXPECT_EQ(entry.path().filename(), "searchcache");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(SearchHistory, EmptyListIsAnEmptyArray)
{
    g_searchHistoryWords = {"old"};
    saveSearchHistory();
    g_searchHistoryWords.clear();
    // Saving an empty list right after a non-empty one shows the file is rewritten, not left
    // holding "old".
    saveSearchHistory();

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::ifstream in(getSearchHistoryPath());
    ASSERT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root.getMemberNames(), Words{"historywords"});
    EXPECT_TRUE(root["historywords"].isArray());
    EXPECT_EQ(root["historywords"].size(), 0u);

    loadSearchHistory();
    EXPECT_TRUE(g_searchHistoryWords.empty());
}

TEST_F(SearchHistory, DamagedFilesLoadWhatIsUsable)
{
    struct Case
    {
        std::string text;
        Words words;
    };
    // Each row pre-fills the list with "kept" to show that a damaged file neither clears nor
    // replaces what is already there. Only string elements of a historywords array are appended;
    // every other type is skipped. Nesting 100000 or 5000 brackets deep must still yield no words.
    const std::vector<Case> cases = {
        {"", {}},
        {"not json", {}},
        {"{\"historywords\": [\"a\", \"b\"", {}},
        {"{}", {}},
        {"null", {}},
        {"[\"a\", \"b\"]", {}},
        {"\"historywords\"", {}},
        {"42", {}},
        {"{\"historywords\": 5}", {}},
        {"{\"historywords\": \"a\"}", {}},
        {"{\"historywords\": {\"0\": \"a\"}}", {}},
        {"{\"historywords\": null}", {}},
        {"{\"historywords\": [\"a\", 1, null, true, 2.5, {\"x\": \"y\"}, [\"b\"], \"c\"]}", {"a", "c"}},
        {"{\"other\": 1, \"historywords\": [\"x\"]}", {"x"}},
        {std::string(100000, '[') + std::string(100000, ']'), {}},
        {"{\"historywords\": " + std::string(5000, '[') + std::string(5000, ']') + "}", {}},
        {std::string("\xff\xfe\x00{", 4), {}},
    };
    for (const Case& c : cases)
    {
        // The trace is cut to 60 characters because the nesting rows are up to 200000 bytes long.
        SCOPED_TRACE(c.text.substr(0, 60));
        putFile(c.text);
        g_searchHistoryWords = {"kept"};
        loadSearchHistory();
        Words expected{"kept"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(g_searchHistoryWords, expected);
    }
}

TEST_F(SearchHistory, UnwritableFolderKeepsTheList)
{
    // The data folder's place is taken by a file: nothing is written and
    // nothing breaks.
    { std::ofstream blocker(testWritableDir() + "datacache"); }
    g_searchHistoryWords = {"a"};
    saveSearchHistory();
    EXPECT_EQ(g_searchHistoryWords, Words{"a"});
    loadSearchHistory();
    EXPECT_EQ(g_searchHistoryWords, Words{"a"});
}

TEST(HotSearchWords, StartsEmpty)
{
    EXPECT_TRUE(g_hotSearchWords.empty());
}

} // namespace
