// The home, activity, category, goods detail, search, filter, hot-word and
// evaluation parsers on their fixtures and on the edge cases of each reply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/ZJCategoryData.h"
#include "app/model/ZJGoodsDetailData.h"
#include "app/model/ZJHomeData.h"
#include "app/model/ZJSearchData.h"
#include "tests/app/model/ModelFixtures.h"

namespace
{

TEST(HomeParsers, CarouselFromFixture)
{
    const auto ads = parsed<ZJHomeAdDataList>(replyFixture("home_ad.json"), parseHomeAdDataList);
    // The carousel fixture holds three ads; the first is read field by field, and the second is
    // checked only for a linkId that differs from the first, so a parser that reused one entry's
    // values would be caught.
    EXPECT_EQ(ads.errorCode, "y");
    ASSERT_EQ(ads.indexAdvertisingList.size(), 3u);
    const ZJAdData& first = ads.indexAdvertisingList[0];
    EXPECT_EQ(first.id, 11);
    EXPECT_EQ(first.imgSrc, "/upload/ad/banner1.jpg");
    EXPECT_EQ(first.linkSrc, "http://shop.example.com/app/meeting.do?id=5");
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.linkName, "母婴特卖会");
    EXPECT_EQ(first.linkId, 5);
    // Only the outer reply's envelope is read, so an entry that sends its own errorCode still ends
    // with an empty one, as the "n" in the bare reply below shows.
    EXPECT_EQ(first.errorCode, ""); // the entry's own envelope is never filled
    EXPECT_EQ(ads.indexAdvertisingList[1].linkId, 1203);

    // linkId defaults to -1, but an absent key reads 0.
    EXPECT_EQ(ZJAdData().linkId, -1);
    // A parsed entry assigns every field from the reply, so the -1 of a default-built ad is
    // replaced by 0 when "linkId" is absent, and a caller cannot use -1 to detect a missing link.
    const auto bare = parsed<ZJHomeAdDataList>(
        "{\"errorCode\":\"y\",\"indexAdvertisingList\":[{\"id\":1,\"errorCode\":\"n\"}]}", parseHomeAdDataList);
    ASSERT_EQ(bare.indexAdvertisingList.size(), 1u);
    EXPECT_EQ(bare.indexAdvertisingList[0].linkId, 0);
    EXPECT_EQ(bare.indexAdvertisingList[0].errorCode, "");
}

TEST(HomeParsers, FlashSaleAndMeetingsFromFixtures)
{
    // The flash-sale reply carries one picture address next to its envelope; there is no list to
    // walk.
    const auto kill = parsed<ZJHomeKillData>(replyFixture("home_seckill.json"), parseHomeKillData);
    EXPECT_EQ(kill.errorCode, "y");
    EXPECT_EQ(kill.secPic, "http://shop.example.com/upload/seckill/today.jpg");

    const auto meetings = parsed<ZJHomeActivityListData>(replyFixture("home_meeting.json"), parseHomeActivityListData);
    ASSERT_EQ(meetings.meetingList.size(), 2u);
    const ZJHomeActivityData& m = meetings.meetingList[0];
    EXPECT_EQ(m.id, 5);
    EXPECT_EQ(m.usePlace, 1);
    EXPECT_EQ(m.parentId, 0);
    EXPECT_EQ(m.name, "母婴特卖会");
    EXPECT_EQ(m.descript, "全场低至五折");
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.createTime, 1462000000);
    EXPECT_EQ(m.opName, "管理员");
    EXPECT_EQ(m.logImg, "/upload/meeting/5.jpg");
    EXPECT_EQ(m.startTime, 1462068000);
    EXPECT_EQ(m.endTime, 1462672800);
    EXPECT_EQ(m.leftTimeStr, "剩余3天");
    // Discounts are fractions read by the float rule: 0.5 for the first meeting and 0.75 for the
    // second.
    EXPECT_FLOAT_EQ(m.lowdiscount, 0.5f);
    EXPECT_FLOAT_EQ(meetings.meetingList[1].lowdiscount, 0.75f);
    EXPECT_EQ(meetings.meetingList[1].usePlace, 2); // the first has usePlace == status
    EXPECT_EQ(meetings.meetingList[1].status, 1);

    // A meeting's times are numbers: a text time is malformed.
    ZJHomeActivityListData record = meetings;
    parseHomeActivityListData("{\"errorCode\":\"y\",\"meetingList\":[{\"startTime\":\"2016-05-01\"}]}", &record);
    // A failed reply empties only the envelope; meetingList keeps the two meetings of the earlier
    // reply, neither replaced nor appended to.
    EXPECT_EQ(record.errorCode, "");
    EXPECT_EQ(record.meetingList.size(), 2u);
}

TEST(HomeParsers, FloorsKeepTheirGoodsInOrder)
{
    // Floors come in reply order, and each floor keeps its goods in the order the reply lists
    // them.
    const auto floors = parsed<ZJHomeFloorListData>(replyFixture("home_floor.json"), parseHomeFloorListData);
    EXPECT_EQ(floors.errorCode, "y");
    ASSERT_EQ(floors.floorList.size(), 2u);
    const ZJHomeFloorData& f = floors.floorList[0];
    EXPECT_EQ(f.id, 1);
    EXPECT_EQ(f.name, "1F 奶粉");
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.catId, 101);
    EXPECT_EQ(f.image, "/upload/floor/1.jpg");
    EXPECT_EQ(f.catNameS, "奶粉");
    ASSERT_EQ(f.goodsList.size(), 3u);
    // The second floor sends no goods, so an empty list is a normal result here and not a failed
    // read.
    EXPECT_TRUE(floors.floorList[1].goodsList.empty());
    EXPECT_EQ(floors.floorList[1].id, 2); // the first floor has id == status
    EXPECT_EQ(floors.floorList[1].status, 1);

    const ZJSingleGoodsData& g = f.goodsList[0];
    EXPECT_EQ(g.goodsId, 1001);
    EXPECT_EQ(g.goodsImage, "/upload/goods/1001.jpg");
    EXPECT_EQ(g.goodsType, 0);
    EXPECT_EQ(g.activityGoodsId, 0);
    EXPECT_EQ(g.startTime, "2016-05-01 10:00:00"); // a text here, a number in meetings
    EXPECT_EQ(g.endTime, "2016-05-08 10:00:00");
    EXPECT_EQ(g.status, 1);
    EXPECT_EQ(g.goodName, "婴儿配方奶粉 1段 900g");
    EXPECT_EQ(g.goodSuperior, "进口奶源");
    EXPECT_FLOAT_EQ(g.price, 198.0f);
    EXPECT_FLOAT_EQ(g.mktprice, 258.5f);
    // activityPrice is spelled with a capital P in floor goods, unlike the "activityprice" field
    // of search results.
    EXPECT_FLOAT_EQ(g.activityPrice, 168.8f);
    EXPECT_EQ(g.saleCount, 320);
    EXPECT_EQ(g.overplusTime, 3600);
    EXPECT_FLOAT_EQ(g.discount, 0.77f);
    EXPECT_EQ(g.indexGoodsId, 9001);
    EXPECT_EQ(g.indexImage, "/upload/index/9001.jpg");
    EXPECT_EQ(f.goodsList[1].goodsId, 1002);
    // The second goods differs from the first in type and activity id, so a parser that copied one
    // entry into the next would fail here.
    EXPECT_EQ(f.goodsList[1].goodsType, 1); // both 0 in the first goods
    EXPECT_EQ(f.goodsList[1].activityGoodsId, 77);
    EXPECT_EQ(f.goodsList[2].goodsId, 1003);

    // A floor without "goodsList" has no goods; a list key sent as "" or 0
    // yields nothing.
    const auto odd = parsed<ZJHomeFloorListData>(
        "{\"errorCode\":\"y\",\"floorList\":[{\"id\":3},{\"id\":4,\"goodsList\":\"\"},{\"goodsList\":0}]}",
        parseHomeFloorListData);
    // All three floors are still listed and errorCode is not checked, so a non-list goodsList
    // reads as an empty list rather than as a malformed reply, unlike a text time in a meeting.
    ASSERT_EQ(odd.floorList.size(), 3u);
    for (const ZJHomeFloorData& floor : odd.floorList)
        EXPECT_TRUE(floor.goodsList.empty());
}

TEST(HomeParsers, ActivityPageChildMeetings)
{
    // The activity page reply names its list "resultList"; each entry carries a child meeting's
    // header fields next to its own goods.
    const auto detail = parsed<ZJActivityDetailData>(replyFixture("activity_detail.json"), parseActivityDetailData);
    EXPECT_EQ(detail.errorCode, "y");
    EXPECT_EQ(detail.mainTopImg, "/upload/meeting/5_top.jpg");
    ASSERT_EQ(detail.resultList.size(), 2u);
    EXPECT_EQ(&detail.childMeeting(), &detail.resultList); // one list, two names
    const ZJChildrenActivityData& c = detail.childMeeting()[0];
    EXPECT_EQ(c.id, 51);
    EXPECT_EQ(c.name, "奶粉专区");
    EXPECT_EQ(c.descript, "进口奶粉直降");
    EXPECT_EQ(c.logImg, "/upload/meeting/51.jpg");
    // The first child meeting holds three goods and the second one, so goods are kept per entry
    // and not pooled across the page.
    ASSERT_EQ(c.childMeetingGoods.size(), 3u);
    EXPECT_EQ(c.childMeetingGoods[1].goodsId, 1004);
    EXPECT_EQ(c.childMeetingGoods[1].goodName, "羊奶粉 3段");
    EXPECT_FLOAT_EQ(c.childMeetingGoods[2].price, 29.9f);
    ASSERT_EQ(detail.resultList[1].childMeetingGoods.size(), 1u);

    // "childMeeting" null: id 0 and empty texts, the goods still read.
    const auto orphan = parsed<ZJActivityDetailData>(
        "{\"errorCode\":\"y\",\"resultList\":[{\"childMeeting\":null,"
        "\"childMeetingGoods\":[{\"goodsId\":1},{\"goodsId\":2}]}, null]}",
        parseActivityDetailData);
    // Null entries are not malformed: errorCode stays "y", a null "childMeeting" leaves id 0 and
    // empty texts, and a null list entry yields an entry with no goods.
    EXPECT_EQ(orphan.errorCode, "y");
    ASSERT_EQ(orphan.resultList.size(), 2u);
    EXPECT_EQ(orphan.resultList[0].id, 0);
    EXPECT_EQ(orphan.resultList[0].name, "");
    ASSERT_EQ(orphan.resultList[0].childMeetingGoods.size(), 2u);
    EXPECT_EQ(orphan.resultList[0].childMeetingGoods[1].goodsId, 2);
    EXPECT_TRUE(orphan.resultList[1].childMeetingGoods.empty());
}

TEST(HomeParsers, GoodsCellData)
{
    // A default cell holds empty texts and zero numbers.
    const GoodsListCellDataStruct none;
    EXPECT_EQ(none.goodsImage, "");
    EXPECT_EQ(none.goodName, "");
    EXPECT_EQ(none.price, 0.0f);
    EXPECT_EQ(none.mktprice, 0.0f);
    EXPECT_EQ(none.discount, 0.0f);
    EXPECT_EQ(none.saleCount, 0);

    // The constructor takes image, name, price, market price, discount and sale count, in that
    // order; each value below differs so a swapped pair would show.
    const GoodsListCellDataStruct cell("/a.jpg", "奶粉", 1.5f, 2.5f, 0.8f, 7);
    EXPECT_EQ(cell.goodsImage, "/a.jpg");
    EXPECT_EQ(cell.goodName, "奶粉");
    EXPECT_EQ(cell.price, 1.5f);
    EXPECT_EQ(cell.mktprice, 2.5f);
    EXPECT_EQ(cell.discount, 0.8f);
    EXPECT_EQ(cell.saleCount, 7);
}

TEST(CategoryParsers, MainListFlattensTheTree)
{
    // The reply nests branches and leaves under each main category; the parser keeps the mains in
    // one list and moves all second-level branches into one flat list.
    const auto all = parsed<ZJAllCategoryData>(replyFixture("category_main.json"), parseAllCategoryData);
    EXPECT_EQ(all.errorCode, "y");
    ASSERT_EQ(all.mainGoodsCatList.size(), 3u);
    const ZJCateBasicData& main = all.mainGoodsCatList[0];
    EXPECT_EQ(main.catId, 1);
    EXPECT_EQ(main.parentId, 0);
    EXPECT_EQ(main.typeId, 3);
    EXPECT_EQ(main.catName, "奶粉辅食");
    EXPECT_EQ(main.alias, "naifen");
    EXPECT_EQ(main.image, "/upload/cat/1.png");
    EXPECT_EQ(all.mainGoodsCatList[2].catName, "玩具");

    // The second level of every main category, one after another.
    const auto& branches = all.sonList.branchCategoryList;
    ASSERT_EQ(branches.size(), 3u);
    EXPECT_EQ(branches[0].catId, 11);
    EXPECT_EQ(branches[1].catId, 12);
    EXPECT_EQ(branches[2].catId, 21);
    EXPECT_EQ(branches[2].parentId, 2);
    EXPECT_EQ(branches[0].catName, "婴幼儿奶粉");
    ASSERT_EQ(branches[0].sonList.size(), 2u);
    EXPECT_EQ(branches[0].sonList[1].catId, 112);
    EXPECT_EQ(branches[0].sonList[1].parentId, 11);
    EXPECT_EQ(branches[0].sonList[1].catName, "2段");
    EXPECT_TRUE(branches[1].sonList.empty()); // "sonList": null
    ASSERT_EQ(branches[2].sonList.size(), 1u);
    // The flat list is built by the parser, not read from a reply object, so its own envelope
    // stays empty.
    EXPECT_EQ(all.sonList.errorCode, "");
    // Each branch knows the main category it was nested under.
    EXPECT_EQ(branches[0].mainIndex, 0);
    EXPECT_EQ(branches[1].mainIndex, 0);
    EXPECT_EQ(branches[2].mainIndex, 1);

    // A third-level "sonList" is not read; a missing "parentId" reads 0,
    // and the branch still knows where it was nested.
    const auto deep = parsed<ZJAllCategoryData>(
        "{\"errorCode\":\"y\",\"mainGoodsCatList\":[{\"catId\":5,\"sonList\":[]},"
        "{\"catId\":1,\"sonList\":[{\"catId\":2,\"sonList\":[{\"catId\":3,\"sonList\":[{\"catId\":4}]}]}]}]}",
        parseAllCategoryData);
    // Main 5 has an empty sonList, so the only branch is catId 2 under position 1; its sonList
    // holds catId 3, and catId 4 below that is dropped. parentId is absent and reads 0, yet
    // mainIndex is 1, so mainIndex does not come from parentId.
    ASSERT_EQ(deep.mainGoodsCatList.size(), 2u);
    ASSERT_EQ(deep.sonList.branchCategoryList.size(), 1u);
    ASSERT_EQ(deep.sonList.branchCategoryList[0].sonList.size(), 1u);
    EXPECT_EQ(deep.sonList.branchCategoryList[0].sonList[0].catId, 3);
    EXPECT_EQ(deep.sonList.branchCategoryList[0].parentId, 0);
    EXPECT_EQ(deep.sonList.branchCategoryList[0].mainIndex, 1);
}

TEST(CategoryParsers, BranchList)
{
    // The branch reply has the same two-level shape as the branches of the tree, but its list is
    // read directly.
    const auto branch = parsed<ZJCategoryListData>(replyFixture("category_branch.json"), parseCategoryListData);
    EXPECT_EQ(branch.errorCode, "y");
    ASSERT_EQ(branch.branchCategoryList.size(), 2u);
    EXPECT_EQ(branch.branchCategoryList[0].image, "/upload/cat/11.png");
    ASSERT_EQ(branch.branchCategoryList[0].sonList.size(), 2u);
    EXPECT_EQ(branch.branchCategoryList[0].sonList[0].catName, "1段");
    EXPECT_TRUE(branch.branchCategoryList[1].sonList.empty());
    // Not nested under any main category of a tree.
    EXPECT_EQ(branch.branchCategoryList[0].mainIndex, -1);

    // A refused reply still parses: errorCode "n" and errorText are kept, and a null list reads as
    // empty.
    const auto none = parsed<ZJCategoryListData>(
        "{\"errorCode\":\"n\",\"errorText\":\"无分类\",\"branchCategoryList\":null}", parseCategoryListData);
    EXPECT_EQ(none.errorCode, "n");
    EXPECT_EQ(none.errorText, "无分类");
    EXPECT_TRUE(none.branchCategoryList.empty());
}

TEST(GoodsDetailParser, FullReply)
{
    // One reply fills the goods record together with its images, option groups, products,
    // properties and recommendations.
    const auto detail = parsed<ZJGoodsDetailData>(replyFixture("goods_detail.json"), parseGoodsDetailData);
    EXPECT_EQ(detail.errorCode, "y");
    EXPECT_EQ(detail.imageList,
              (std::vector<std::string>{"/upload/goods/1001_1.jpg", "/upload/goods/1001_2.jpg", "/upload/goods/1001_3.jpg"}));
    const ZJGoodsData& g = detail.goods;
    EXPECT_EQ(g.goodsId, 1001);
    EXPECT_EQ(g.catId, 111);
    EXPECT_EQ(g.typeId, 3);
    EXPECT_EQ(g.bn, "G1001");
    EXPECT_EQ(g.name, "婴儿配方奶粉 1段 900g");
    EXPECT_EQ(g.goodSuperior, "进口奶源 新西兰直供");
    EXPECT_EQ(g.label, "包邮");
    EXPECT_EQ(g.brandId, 7);
    EXPECT_EQ(g.brand, "贝贝乐");
    EXPECT_EQ(g.smallPic, "/upload/goods/1001_s.jpg");
    EXPECT_EQ(g.middlePic, "/upload/goods/1001_m.jpg");
    EXPECT_EQ(g.bigPic, "/upload/goods/1001_b.jpg");
    EXPECT_EQ(g.openSpec, 1);
    EXPECT_EQ(g.status, 1);
    EXPECT_EQ(g.intro, "<p>适合0-6个月宝宝</p>");
    EXPECT_FLOAT_EQ(g.price, 198.0f);
    EXPECT_FLOAT_EQ(g.mktprice, 258.5f);
    EXPECT_EQ(detail.isFocus, 1);

    // Option ids: texts in the groups, numbers in the products.
    ASSERT_EQ(detail.specBeanList.size(), 2u);
    // The group's ids are texts ("3", "32") while the product's ids for the same options are
    // numbers (3, 32); a caller that matches products to chosen options must compare across those
    // two types.
    EXPECT_EQ(detail.specBeanList[0].specId, "3");
    EXPECT_EQ(detail.specBeanList[0].specName, "规格");
    ASSERT_EQ(detail.specBeanList[0].specValues.size(), 2u);
    EXPECT_EQ(detail.specBeanList[0].specValues[1].specValueId, "32");
    EXPECT_EQ(detail.specBeanList[0].specValues[1].specValue, "400g");
    EXPECT_EQ(detail.specBeanList[1].specValues[0].specImage, "/upload/spec/41.png");

    ASSERT_EQ(detail.productBeanList.size(), 2u);
    const ZJSingleProductData& p = detail.productBeanList[1];
    EXPECT_EQ(p.productId, 50012);
    EXPECT_FLOAT_EQ(p.price, 99.5f);
    EXPECT_FLOAT_EQ(p.mktprice, 129.0f);
    // A store of 0 is a real value from the reply and is read like any other number.
    EXPECT_EQ(p.store, 0);
    EXPECT_EQ(p.bn, "P50012");
    EXPECT_EQ(p.specView, "400g 罐装");
    ASSERT_EQ(p.specValues.size(), 2u);
    EXPECT_EQ(p.specValues[0].specId, 3);
    EXPECT_EQ(p.specValues[0].specValueId, 32);

    ASSERT_EQ(detail.goodsTypeAndProps.size(), 2u);
    // Property keys keep the reply's snake_case names, type_props_id and goods_id.
    const ZJGoodsPropertyData& prop = detail.goodsTypeAndProps[1];
    EXPECT_EQ(prop.id, 2);
    EXPECT_EQ(prop.type_props_id, 22);
    EXPECT_EQ(prop.name, "保质期");
    EXPECT_EQ(prop.goods_id, 1001);
    EXPECT_EQ(prop.value, "24个月");

    // Recommended goods: each its own entry, no label, with prices.
    ASSERT_EQ(detail.recommendGoods.size(), 2u);
    EXPECT_EQ(detail.recommendGoods[0].goodsId, 1002);
    EXPECT_EQ(detail.recommendGoods[1].goodsId, 1005);
    EXPECT_EQ(detail.recommendGoods[1].name, "有机米粉");
    EXPECT_EQ(detail.recommendGoods[1].middlePic, "/upload/goods/1005_m.jpg");
    EXPECT_EQ(detail.recommendGoods[0].label, "");
    EXPECT_EQ(detail.recommendGoods[0].openSpec, 0); // both 1 in "goods"
    EXPECT_EQ(detail.recommendGoods[0].status, 1);
    EXPECT_EQ(detail.recommendGoods[1].catId, 12);
    EXPECT_EQ(detail.recommendGoods[1].typeId, 4);
    EXPECT_EQ(detail.recommendGoods[1].brandId, 9);
    EXPECT_EQ(detail.recommendGoods[1].goodSuperior, "宝宝辅食");
    EXPECT_FLOAT_EQ(detail.recommendGoods[0].price, 208.0f);
    EXPECT_FLOAT_EQ(detail.recommendGoods[1].mktprice, 39.9f);

    // These three counts are texts in this reply, "98%" among them, while goods lists send
    // saleCount as a number.
    EXPECT_EQ(detail.saleCount, "320");
    EXPECT_EQ(detail.goodCount, "98%");
    EXPECT_EQ(detail.evaCount, "56");
    EXPECT_EQ(detail.shareUrl, "http://shop.example.com/wap/goods.do?id=1001");
}

TEST(GoodsDetailParser, EdgeCases)
{
    // A label in a recommended entry is not read; absent prices read 0;
    // "goods" absent gives zero numbers; empty image texts are kept.
    const auto sparse = parsed<ZJGoodsDetailData>(
        "{\"errorCode\":\"y\",\"imageList\":[\"\",\"/a.jpg\"],"
        "\"recommendGoods\":[{\"goodsId\":9,\"label\":\"x\"}]}",
        parseGoodsDetailData);
    // Empty texts inside imageList are kept in place, so the list keeps the reply's length of 2.
    EXPECT_EQ(sparse.errorCode, "y");
    EXPECT_EQ(sparse.imageList, (std::vector<std::string>{"", "/a.jpg"}));
    EXPECT_EQ(sparse.goods.goodsId, 0);
    EXPECT_EQ(sparse.goods.openSpec, 0);
    ASSERT_EQ(sparse.recommendGoods.size(), 1u);
    EXPECT_EQ(sparse.recommendGoods[0].label, "");
    EXPECT_EQ(sparse.recommendGoods[0].price, 0.0f);

    // The id types are fixed per place.
    const char* malformed[] = {
        "{\"errorCode\":\"y\",\"specBeanList\":[{\"specId\":3}]}",
        "{\"errorCode\":\"y\",\"productBeanList\":[{\"specValues\":[{\"specId\":\"3\"}]}]}",
        "{\"errorCode\":\"y\",\"goods\":[]}",
        "{\"errorCode\":\"y\",\"imageList\":[1]}",
        "{\"errorCode\":\"y\",\"saleCount\":320}",
        "{\"errorCode\":\"y\",\"productBeanList\":[{\"price\":1e40}]}",
    };
    for (const char* body : malformed)
    {
        SCOPED_TRACE(body);
        // The record is refilled from the fixture for each body, so every malformed body is
        // checked against the same full record.
        ZJGoodsDetailData record = parsed<ZJGoodsDetailData>(replyFixture("goods_detail.json"), parseGoodsDetailData);
        parseGoodsDetailData(body, &record);
        // A malformed reply empties both envelope texts and commits none of its fields.
        EXPECT_EQ(record.errorCode, "");
        EXPECT_EQ(record.errorText, "");
        // The rest of the caller's record is untouched.
        EXPECT_EQ(record.goods.goodsId, 1001);
        EXPECT_EQ(record.imageList.size(), 3u);
        EXPECT_EQ(record.specBeanList.size(), 2u);
        EXPECT_EQ(record.productBeanList.size(), 2u);
    }
}

TEST(GoodsDetailParser, ProductSpecMapKeepsTheFirstValue)
{
    ZJSingleProductData product;
    product.productId = 7;
    product.specValues = {{3, 31}, {4, 41}, {3, 32}};
    // makeProductSpecMap keeps a copy of the product and maps each specId to its specValueId; with
    // {3,31},{4,41},{3,32} the map is {3:31, 4:41}, so a repeated specId keeps the value seen
    // first while the product's list keeps all three.
    const ZJProductSpecMap map = makeProductSpecMap(product);
    EXPECT_EQ(map.product.productId, 7);
    EXPECT_EQ(map.product.specValues.size(), 3u);
    EXPECT_EQ(map.specMap, (std::map<int, int>{{3, 31}, {4, 41}}));
}

TEST(SearchParsers, ResultPageWithPaging)
{
    const auto page = parsed<ZJGoodsListInSearchResult>(replyFixture("search_goods.json"), parseGoodsListInSearchResult);
    EXPECT_EQ(page.errorCode, "y");
    // The fixture is one full page of 20 results out of 45, three pages in all.
    ASSERT_EQ(page.data.size(), 20u);
    const ZJGoodsInSearchResult& g = page.data[3];
    EXPECT_EQ(g.goodsId, 3003);
    EXPECT_EQ(g.productId, 60003);
    EXPECT_EQ(g.goodsImage, "/upload/goods/3003.jpg");
    EXPECT_EQ(g.goodsType, 1);
    EXPECT_EQ(g.activityGoodsId, 88);
    // Search results spell "activityprice" in lower case; the key with a capital P is ignored
    // below.
    EXPECT_FLOAT_EQ(g.activityprice, 9.9f);
    EXPECT_EQ(g.status, 1);
    EXPECT_EQ(g.goodName, "婴儿湿巾 80抽 第4款");
    EXPECT_EQ(g.goodSuperior, "无香配方");
    EXPECT_FLOAT_EQ(g.price, 13.9f);
    EXPECT_FLOAT_EQ(g.mktprice, 23.0f);
    EXPECT_EQ(g.saleCount, 21);
    EXPECT_FLOAT_EQ(g.discount, 0.8f);
    EXPECT_EQ(g.overplusTime, 5400);
    EXPECT_EQ(page.data[19].goodsId, 3019);

    // Every paging value is read from the reply's "pageInfo" object; the fixture sets prePage to 1
    // even on the first page.
    EXPECT_EQ(page.pageInfo.first, 1);
    EXPECT_TRUE(page.pageInfo.hasNext);
    EXPECT_FALSE(page.pageInfo.hasPre);
    EXPECT_EQ(page.pageInfo.nextPage, 2);
    EXPECT_EQ(page.pageInfo.pageNo, 1);
    EXPECT_EQ(page.pageInfo.pageSize, 20);
    EXPECT_EQ(page.pageInfo.prePage, 1);
    EXPECT_EQ(page.pageInfo.totalCount, 45);
    EXPECT_EQ(page.pageInfo.totalPages, 3);

    // A second page appended to the caller's record; "activityPrice" with a
    // capital P is not this reply's key.
    ZJGoodsListInSearchResult kept = page;
    parseGoodsListInSearchResult(
        "{\"errorCode\":\"y\",\"data\":[{\"goodsId\":4000,\"activityPrice\":9.5}],"
        "\"pageInfo\":{\"pageNo\":2,\"hasNext\":true}}",
        &kept);
    // The second reply's one result is appended after the first page's 20, giving 21.
    ASSERT_EQ(kept.data.size(), 21u);
    EXPECT_EQ(kept.data[20].goodsId, 4000);
    // The capital-P key is not read, so activityprice is 0, the absent value.
    EXPECT_EQ(kept.data[20].activityprice, 0.0f);
    EXPECT_EQ(kept.pageInfo.pageNo, 2);
    EXPECT_TRUE(kept.pageInfo.hasNext);
    // pageInfo is read afresh for every reply: keys absent from page two read 0 instead of keeping
    // page one's values or the defaults of 1, 10 and 1.
    EXPECT_EQ(kept.pageInfo.nextPage, 0);
    EXPECT_EQ(kept.pageInfo.pageSize, 0);
    EXPECT_EQ(kept.pageInfo.first, 0);
    EXPECT_EQ(kept.pageInfo.totalCount, 0);

    // No "pageInfo": every paging field reads 0 or false.
    const auto bare = parsed<ZJGoodsListInSearchResult>("{\"errorCode\":\"y\"}", parseGoodsListInSearchResult);
    EXPECT_EQ(bare.pageInfo.pageNo, 0);
    EXPECT_EQ(bare.pageInfo.nextPage, 0);
    EXPECT_EQ(bare.pageInfo.first, 0);
    EXPECT_FALSE(bare.pageInfo.hasNext);
}

TEST(SearchParsers, FilterFacets)
{
    // Each facet has a key, a label and its choices; the third facet has no choices.
    const auto filters = parsed<ZJSearchFilterListData>(replyFixture("search_filter.json"), parseSearchFilterListData);
    EXPECT_EQ(filters.errorCode, "y");
    ASSERT_EQ(filters.faceList.size(), 3u);
    EXPECT_EQ(filters.faceList[0].type, "brand");
    EXPECT_EQ(filters.faceList[0].typeValue, "品牌");
    EXPECT_EQ(filters.faceList[0].params, (std::vector<std::string>{"贝贝乐", "禾禾", "宝宝星"}));
    EXPECT_EQ(filters.faceList[1].params.size(), 3u);
    EXPECT_TRUE(filters.faceList[2].params.empty());

    const auto absent = parsed<ZJSearchFilterListData>(
        "{\"errorCode\":\"y\",\"faceList\":[{\"type\":\"age\"}]}", parseSearchFilterListData);
    ASSERT_EQ(absent.faceList.size(), 1u);
    // A facet without a "params" key reads as an empty choice list.
    EXPECT_TRUE(absent.faceList[0].params.empty());

    // The other-filters record has an empty name and state 0 by default.
    const ZJOtherFiltersData other;
    EXPECT_EQ(other.name, "");
    EXPECT_EQ(other.state, 0);
}

TEST(SearchParsers, HotWords)
{
    ZJDataStructure envelope;
    std::vector<std::string> words;
    // Hot words come from "brandNameList" into a separate vector, while the envelope goes into its
    // own record.
    parseHotSearchWords(replyFixture("hot_search.json").c_str(), &envelope, &words);
    EXPECT_EQ(envelope.errorCode, "y");
    EXPECT_EQ(words, (std::vector<std::string>{"奶粉", "纸尿裤", "湿巾", "米粉", "奶瓶"}));

    // A string and true give two words.
    ZJDataStructure env2;
    std::vector<std::string> two;
    parseHotSearchWords("{\"errorCode\":\"y\",\"brandNameList\":[\"奶粉\",true]}", &env2, &two);
    // The string rule turns true into "true", so a mixed list still gives one word per element.
    EXPECT_EQ(two, (std::vector<std::string>{"奶粉", "true"}));

    // A failed reply keeps the list and empties the envelope.
    parseHotSearchWords("{\"errorCode\":\"y\",\"brandNameList\":[\"x\",{}]}", &env2, &two);
    // The {} element fails the string rule, so the envelope is emptied and "x" is not added: the
    // list keeps its two earlier words.
    EXPECT_EQ(env2.errorCode, "");
    EXPECT_EQ(two.size(), 2u);
    // A body that is not JSON fails the same way and leaves the list unchanged.
    parseHotSearchWords("<html>", &env2, &two);
    EXPECT_EQ(two.size(), 2u);
    // With no list to fill, the envelope is still read.
    parseHotSearchWords("{\"errorCode\":\"y\"}", &env2, nullptr);
    EXPECT_EQ(env2.errorCode, "y");
}

TEST(SearchParsers, EvaluationsWithTheirPaging)
{
    // The counts, paging and comments all come from one reply; its paging is read in the comments
    // form.
    const auto list = parsed<ZJGoodsCommentListData>(replyFixture("evaluate_list.json"), parseGoodsCommentListData);
    EXPECT_EQ(list.errorCode, "y");
    EXPECT_EQ(list.goodNum, 50);
    EXPECT_EQ(list.middleNum, 4);
    EXPECT_EQ(list.badNum, 2);
    EXPECT_EQ(list.allNum, 56);
    EXPECT_EQ(list.pageInfo.pageNo, 1);
    EXPECT_EQ(list.pageInfo.nextPage, 2);
    EXPECT_TRUE(list.pageInfo.hasNext);
    EXPECT_EQ(list.pageInfo.pageSize, 10);
    EXPECT_EQ(list.pageInfo.first, 1);
    ASSERT_EQ(list.items.size(), 2u);
    const ZJGoodsCommentData& c = list.items[0];
    EXPECT_EQ(c.id, 801);
    EXPECT_EQ(c.orderItemId, 9001);
    EXPECT_EQ(c.memberId, 3001);
    EXPECT_EQ(c.memberName, "mama01");
    EXPECT_EQ(c.goodsId, 1001);
    EXPECT_EQ(c.score, 5);
    EXPECT_EQ(c.content, "宝宝很爱喝，物流很快");
    // evaluateDate is a number while evaDate is a text date, two forms of one day.
    EXPECT_EQ(c.evaluateDate, 1462100000);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.evaDate, "2016-05-01");
    EXPECT_EQ(c.headImg, "/upload/head/3001.jpg");
    EXPECT_EQ(c.nickname, "小雨妈妈");
    EXPECT_EQ(c.isReply, 1);
    EXPECT_EQ(c.replyContent, "感谢您的支持！");
    EXPECT_EQ(list.items[1].score, 3);
    EXPECT_EQ(list.items[1].status, 1); // the first has status == isReply
    EXPECT_EQ(list.items[1].isReply, 0);

    // The comments paging form names the page "page" and the flag "hasNextPage"; 1 reads as true
    // by the bool rule, and pageSize keeps the default 10 because this form has no such key.
    const auto page3 = parsed<ZJGoodsCommentListData>(
        "{\"errorCode\":\"y\",\"evaluateList\":{\"page\":3,\"nextPage\":4,\"hasNextPage\":1,\"items\":[]}}",
        parseGoodsCommentListData);
    EXPECT_EQ(page3.pageInfo.pageNo, 3);
    EXPECT_EQ(page3.pageInfo.nextPage, 4);
    EXPECT_TRUE(page3.pageInfo.hasNext);
    EXPECT_EQ(page3.pageInfo.pageSize, 10);
    EXPECT_TRUE(page3.items.empty());

    const auto none = parsed<ZJGoodsCommentListData>("{\"errorCode\":\"y\"}", parseGoodsCommentListData);
    // Without "evaluateList" the three paging fields it assigns read 0 or false, while pageSize 10
    // and first 1 keep the defaults.
    EXPECT_FALSE(none.pageInfo.hasNext);
    EXPECT_EQ(none.pageInfo.nextPage, 0);
    EXPECT_EQ(none.pageInfo.pageNo, 0);
    EXPECT_EQ(none.pageInfo.pageSize, 10);
    EXPECT_EQ(none.pageInfo.first, 1);
}

} // namespace
