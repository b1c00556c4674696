#include "tests/app/home/SearchScreenTest.h"

#include <string>

#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAListView.h"
#include "CAKit/widgets/CAListViewCell.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATableViewCell.h"
#include "CAKit/widgets/CATextField.h"
#include "app/goods/ZJGoodsListCell.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

std::vector<ZJSearchFilterData> defaultSearchGroups()
{
    return {
        {"brand", "品牌", {"贝贝乐", "禾禾", "宝宝星"}},
        {"price", "价格", {"0-99", "100-199", "200以上"}},
        {"age", "适用年龄", {}},
    };
}

SearchPage defaultSearchPage(int pageNo)
{
    SearchPage page;
    page.rows = 10;
    page.firstGoodsId = 5000 + 10 * (pageNo - 1);
    page.pageNo = pageNo;
    page.nextPage = pageNo + 1;
    page.hasNext = pageNo < 3;
    return page;
}

void installSearchReplies(DemoShop& shop)
{
    shop.on(ZJRequestQueryGoodsByName, [](const TestServer::Request& request) {
        int pageNo = 1;
        try
        {
            pageNo = std::stoi(request.field("page"));
        }
        catch (...)
        {
            pageNo = 1;
        }
        return TestServer::Reply::json(searchPageReply(defaultSearchPage(pageNo)));
    });
    shop.on(ZJRequestFaceByGoodsByName, TestServer::Reply::json(filterGroupsReply(defaultSearchGroups())));
}

void SearchScreenTest::SetUp()
{
    ASSERT_TRUE(app.boot());
    installSearchReplies(app.shop());
}

void SearchScreenTest::TearDown()
{
    app.finish();
}

void SearchScreenTest::rebootSignedIn()
{
    app.finish();
    ASSERT_TRUE(app.bootSignedIn());
    installSearchReplies(app.shop());
}

ZJSearchViewController* SearchScreenTest::open(const std::string& word, int type)
{
    ZJSearchViewController* search = new ZJSearchViewController();
    if (!word.empty())
    {
        search->setSearchWord(word);
        search->setSearchType(type);
    }
    EXPECT_TRUE(app.push(search));
    search->release();
    // The lists load a frame after entering and come to rest.
    app.tick(6);
    return search;
}

void SearchScreenTest::searchFor(const std::string& word)
{
    ZJSearchViewController* search = app.topScreenAs<ZJSearchViewController>();
    ASSERT_NE(search, nullptr);
    const std::size_t before = goodsQueries().size();
    tapView(search->getSearchTextField());
    app.typeText(word);
    app.tick();
    app.pressReturn();
    app.tick();
    ASSERT_TRUE(waitForGoodsQueries(before + 1));
}

bool SearchScreenTest::waitForGoodsQueries(std::size_t count)
{
    const bool seen = app.runUntil([&] { return goodsQueries().size() >= count; }, 120);
    letRepliesCome();
    return seen;
}

void SearchScreenTest::letRepliesCome(int ticks)
{
    app.settle(ticks);
}

CATableViewCell* SearchScreenTest::rowCell(CATableView* table, unsigned int row)
{
    return table != nullptr ? table->cellForRowAtIndexPath(0, row) : nullptr;
}

ZJGoodsListCell* SearchScreenTest::goodsCell(ZJSearchViewController* search, unsigned int row)
{
    return dynamic_cast<ZJGoodsListCell*>(rowCell(search->getResultTable(), row));
}

CAButton* SearchScreenTest::hotWordButton(ZJSearchViewController* search, unsigned int index)
{
    for (CAListViewCell* cell : findAllViewsByClass<CAListViewCell>(search->getHotWordsList()))
    {
        if (cell->getIndex() == static_cast<int>(index) && cell->getSuperview() != nullptr)
        {
            return dynamic_cast<CAButton*>(cell->getSubviewByTag(100));
        }
    }
    return nullptr;
}

ZJGoodsListCell* SearchScreenTest::firstShownGoodsCell(ZJSearchViewController* search)
{
    for (unsigned int row = 0; row < search->getSearchResult().data.size(); ++row)
    {
        ZJGoodsListCell* cell = goodsCell(search, row);
        if (cell != nullptr && isVisibleInWindow(cell) &&
            rectInWindow(search->getResultTable()).containsPoint(centerInWindow(cell)))
        {
            return cell;
        }
    }
    return nullptr;
}

CAButton* SearchScreenTest::historyButton(ZJSearchViewController* search, unsigned int row)
{
    CATableViewCell* cell = rowCell(search->getHistoryTable(), row);
    return cell != nullptr ? dynamic_cast<CAButton*>(cell->getSubviewByTag(101)) : nullptr;
}

void SearchScreenTest::pullFooter(ZJSearchViewController* search)
{
    CATableView* table = search->getResultTable();
    const float end = table->getScrollContentSize().height - table->getFrame().size.height;
    table->setContentOffset(DPoint(0, end > 0 ? end : 0), false);
    app.tick(2);
    const DRect area = rectInWindow(table);
    const float x = area.origin.x + area.size.width / 2;
    const float bottom = area.origin.y + area.size.height - 40;
    drag(app, {DPoint(x, bottom), DPoint(x, bottom - 600)}, 8);
    app.tick(2);
}

void SearchScreenTest::tapPoint(const DPoint& point)
{
    tapAt(app, point);
}

void SearchScreenTest::tapView(CAView* view)
{
    ASSERT_NE(view, nullptr);
    // A list that has just been reloaded springs into place for a frame or
    // two, and a touch then only stops it: wait until the lists holding the
    // view are at rest, as a shopper's finger would.
    for (CAView* parent = view->getSuperview(); parent != nullptr; parent = parent->getSuperview())
    {
        if (CAScrollView* scroll = dynamic_cast<CAScrollView*>(parent))
        {
            settle(app, scroll, 30);
        }
    }
    tap(app, view);
}
