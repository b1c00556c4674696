// The search history and the hot words: the history file across a restart,
// a word searched again moving to the front, clearing, and the hot-word
// strip's cells, including a word cell reused for its "热搜" title.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAListView.h"
#include "CAKit/widgets/CAListViewCell.h"
#include "CAKit/widgets/CATableView.h"
#include "app/common/ZJSearchHistory.h"
#include "tests/app/home/SearchScreenTest.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

bool fileExists(const std::string& path)
{
    std::ifstream in(path);
    return in.good();
}

// The words of the history file; fails the test when it is not the
// expected document.
std::vector<std::string> historyFileWords(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text.str());
    EXPECT_TRUE(Json::parseFromStream(builder, stream, &root, &errors)) << text.str();
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(root.getMemberNames(), std::vector<std::string>{"historywords"});
    std::vector<std::string> words;
    for (const Json::Value& word : root["historywords"])
    {
        words.push_back(word.asString());
    }
    return words;
}

std::vector<std::string> shownHistory(ZJSearchViewController* search)
{
    std::vector<std::string> words;
    CATableView* table = search->getHistoryTable();
    for (unsigned int row = 0;; ++row)
    {
        CATableViewCell* cell = table->cellForRowAtIndexPath(0, row);
        if (cell == nullptr)
        {
            break;
        }
        CALabel* label = dynamic_cast<CALabel*>(cell->getSubviewByTag(100));
        words.push_back(label != nullptr ? label->getText() : "<no label>");
    }
    return words;
}

int textWidth(const std::string& text, int size)
{
    return CAFTFontCache::getInstance()->getStringWidth("", size, text, false, false);
}

} // namespace

class SearchHistoryTest : public SearchScreenTest
{
public:
    std::string historyPath() { return app.writableFolder() + "datacache/searchcache"; }
};

// "a", "b", "a" leave the history "a", "b", in memory, in the list and in
// the file, which the next start reads back.
TEST_F(SearchHistoryTest, AWordSearchedAgainMovesToTheFrontAndOutlivesARestart)
{
    ZJSearchViewController* search = open();
    for (const char* word : {"a", "b", "a"})
    {
        tapView(search->getSearchTextField());
        search->getSearchTextField()->setText("");
        app.typeText(word);
        app.pressReturn();
        app.tick(2);
    }
    EXPECT_EQ(g_searchHistoryWords, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(historyFileWords(historyPath()), (std::vector<std::string>{"a", "b"}));

    ASSERT_TRUE(app.restart());
    installSearchReplies(app.shop());
    EXPECT_EQ(g_searchHistoryWords, (std::vector<std::string>{"a", "b"}));
    search = open();
    EXPECT_EQ(shownHistory(search), (std::vector<std::string>{"a", "b"}));
}

// A word the file holds twice stays twice until it is searched again; then
// one copy is put first.
TEST_F(SearchHistoryTest, AWordHeldTwiceIsHeldOnceWhenSearchedAgain)
{
    {
        std::ofstream out(historyPath());
        ASSERT_TRUE(out.good());
        out << R"({"historywords": ["米粉", "奶瓶", "米粉"]})";
    }
    ASSERT_TRUE(app.restart());
    installSearchReplies(app.shop());
    EXPECT_EQ(g_searchHistoryWords, (std::vector<std::string>{"米粉", "奶瓶", "米粉"}));
    ZJSearchViewController* search = open();
    tapView(historyButton(search, 2));
    app.tick(2);
    EXPECT_EQ(search->getSearchTextField()->getText(), "米粉");
    EXPECT_EQ(g_searchHistoryWords, (std::vector<std::string>{"米粉", "奶瓶"}));
    EXPECT_EQ(historyFileWords(historyPath()), (std::vector<std::string>{"米粉", "奶瓶"}));
}

// Clearing empties the list and deletes the file; the header with its
// title and clear button stays; the next search writes the file again.
TEST_F(SearchHistoryTest, ClearingDeletesTheFileAndKeepsTheHeader)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    ASSERT_TRUE(fileExists(historyPath()));
    tapView(search->getSearchTextField());
    ASSERT_TRUE(search->getHistoryTable()->isVisible());
    EXPECT_EQ(shownHistory(search), std::vector<std::string>{"奶粉"});

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        CALabel* title = findViewByLabelText(search->getHistoryTable(), "历史搜索");
        ASSERT_NE(title, nullptr);
        CAButton* clear = nullptr;
        for (CAButton* button : findAllViewsByClass<CAButton>(title->getSuperview()))
        {
            clear = button;
        }
        ASSERT_NE(clear, nullptr);
        tapView(clear);
        app.tick(2);
        EXPECT_TRUE(g_searchHistoryWords.empty());
        EXPECT_FALSE(fileExists(historyPath()));
        EXPECT_TRUE(shownHistory(search).empty());
        EXPECT_NE(findViewByLabelText(search->getHistoryTable(), "历史搜索"), nullptr);
    }

    tapView(search->getSearchTextField());
    search->getSearchTextField()->setText("");
    app.typeText("米粉");
    app.pressReturn();
    ASSERT_TRUE(waitForGoodsQueries(2));
    EXPECT_EQ(historyFileWords(historyPath()), std::vector<std::string>{"米粉"});
}

// The strip: "热搜" first, then one cell per hot word, 40 wider than its
// button; a word narrower than 80 gets a 100-wide button in a 120-wide cell.
TEST_F(SearchHistoryTest, HotWordCellsAreSizedByTheirWords)
{
    const std::string wide = "婴儿纸尿裤超薄透气";
    g_hotSearchWords = {"奶", wide};
    ZJSearchViewController* search = open();
    const int title = textWidth("热搜", 32) + 1;
    const int wideWidth = textWidth(wide, 28) + 1;
    ASSERT_GT(wideWidth, 80);
    struct Expect {
        unsigned int index;
        float cell;
        float button;
        const char* title;
    };
    const Expect cells[] = {
        {0, static_cast<float>(title + 40), static_cast<float>(title + 20), "热搜"},
        {1, 120.0f, 100.0f, "奶"},
        {2, static_cast<float>(wideWidth + 40), static_cast<float>(wideWidth + 20), wide.c_str()},
    };
    float x = 0.0f;
    for (const Expect& e : cells)
    {
        SCOPED_TRACE(e.index);
        CAButton* button = hotWordButton(search, e.index);
        ASSERT_NE(button, nullptr);
        CAView* cell = button->getSuperview();
        EXPECT_EQ(cell->getFrame().size.width, e.cell);
        EXPECT_EQ(rectInWindow(cell).origin.x, x);
        EXPECT_EQ(button->getFrame().size.width, e.button);
        EXPECT_EQ(button->getFrame().size.height, 60.0f);
        EXPECT_EQ(centerInWindow(button).x, x + e.cell / 2);
        EXPECT_EQ(button->getTitleForState(CAControlStateNormal), e.title);
        x += e.cell;
    }
    EXPECT_EQ(hotWordButton(search, 3), nullptr);

    // Without hot words the strip holds "热搜" alone.
    app.navigation()->popViewControllerAnimated(false);
    g_hotSearchWords.clear();
    search = open();
    EXPECT_NE(hotWordButton(search, 0), nullptr);
    EXPECT_EQ(hotWordButton(search, 1), nullptr);
}

// A word cell reused for "热搜" loses the word: no text tag, no action, the
// title's own colour; a tap on it searches nothing.
TEST_F(SearchHistoryTest, AWordCellReusedForTheTitleSearchesNothing)
{
    for (int i = 0; i < 24; ++i)
    {
        g_hotSearchWords.push_back("热词" + std::to_string(i));
    }
    ZJSearchViewController* search = open();
    CAListView* strip = search->getHotWordsList();
    // Known by its id: a cell made again may take a freed one's address.
    const unsigned int firstTitleCell = hotWordButton(search, 0)->getSuperview()->getObjectId();
    // Far to the right and back: the cells near the start are made again
    // from the reuse queue, the title's from a word's.
    strip->setContentOffset(DPoint(strip->getScrollContentSize().width - strip->getFrame().size.width, 0), false);
    app.tick(3);
    strip->setContentOffset(DPointZero, false);
    app.tick(3);
    CAButton* title = hotWordButton(search, 0);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getSuperview(), nullptr);
    EXPECT_NE(title->getSuperview()->getObjectId(), firstTitleCell);
    EXPECT_EQ(title->getTitleForState(CAControlStateNormal), "热搜");
    EXPECT_EQ(title->getTextTag(), "");
    EXPECT_EQ(title->getTarget(CAControlEventTouchUpInside), nullptr);
    const CAColorRGBA8 colour = title->getTitleColorForState(CAControlStateNormal);
    EXPECT_EQ(colour.r, 90);
    EXPECT_EQ(colour.g, 88);
    EXPECT_EQ(colour.b, 88);

    tapView(title);
    app.settle(4);
    EXPECT_TRUE(goodsQueries().empty());
    EXPECT_TRUE(g_searchHistoryWords.empty());

    // The words around it still search their own word.
    tapView(hotWordButton(search, 1));
    ASSERT_TRUE(waitForGoodsQueries(1));
    EXPECT_EQ(goodsQueries()[0].request.field("goodsName"), "热词0");
}
