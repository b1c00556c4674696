// The asset, red-packet, followed-goods and points replies, and the replies
// of the promotion scheme.

#include <gtest/gtest.h>

#include <string>

#include "app/model/ZJMyAssetData.h"
#include "app/model/ZJMySalesData.h"
#include "tests/app/model/ModelFixtures.h"

namespace
{

TEST(AssetParsers, AssetSummaryFromFixture)
{
    const auto asset = parsed<ZJMyAssetData>(replyFixture("property_info.json"), parseMyAssetData);
    EXPECT_EQ(asset.errorCode, "y");
    EXPECT_EQ(asset.jfcount, 1500);
    EXPECT_FLOAT_EQ(asset.cashCount, 12.5f);
    EXPECT_EQ(asset.couponPrice, 30);
    EXPECT_EQ(asset.redPacket, 3);

    // The sales replies spell it "jfCount"; this one does not.
    const auto other = parsed<ZJMyAssetData>("{\"errorCode\":\"y\",\"jfCount\":9}", parseMyAssetData);
    EXPECT_EQ(other.errorCode, "y");
    EXPECT_EQ(other.jfcount, 0);
}

TEST(AssetParsers, RedPacketsFromFixture)
{
    EXPECT_EQ(ZJRedpacketData().type, 2);
    const auto list = parsed<ZJRedpacketListData>(replyFixture("red_packet_list.json"), parseRedpacketListData);
    EXPECT_EQ(list.errorCode, "y");
    ASSERT_EQ(list.retList.size(), 2u);
    const ZJRedpacketData& p = list.retList[0];
    EXPECT_EQ(p.id, 41);
    EXPECT_FLOAT_EQ(p.packagePrice, 20.0f);
    EXPECT_EQ(p.packageName, "新人红包");
    EXPECT_FLOAT_EQ(p.usePrice, 5.5f);
    EXPECT_EQ(p.content, "满100可用");
    EXPECT_EQ(p.useStart, "2015-12-01");
    EXPECT_EQ(p.useEnd, "2016-01-31");
    EXPECT_EQ(p.usePercent, 0.8f);   // the nearest float, not rounded further
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(list.retList[1].type, 2);

    // An absent "type" reads 0, not the record's 2.
    const auto bare = parsed<ZJRedpacketListData>("{\"errorCode\":\"y\",\"retList\":[{\"id\":1}]}",
                                                  parseRedpacketListData);
    ASSERT_EQ(bare.retList.size(), 1u);
    EXPECT_EQ(bare.retList[0].type, 0);
}

TEST(AssetParsers, FollowedGoodsFromFixture)
{
    const auto goods = parsed<ZJGoodsListDataInAttention>(replyFixture("followed_goods.json"),
                                                          parseGoodsListDataInAttention);
    EXPECT_EQ(goods.errorCode, "y");
    ASSERT_EQ(goods.result.size(), 2u);
    const ZJGoodsInAttention& g = goods.result[0];
    EXPECT_EQ(g.id, 3);
    EXPECT_EQ(g.goods_id, 101);
    EXPECT_EQ(g.middle_pic, "/upload/goods/101_m.jpg");
    EXPECT_FLOAT_EQ(g.price, 99.5f);
    EXPECT_FLOAT_EQ(g.mktprice, 129.9f);
    EXPECT_EQ(g.name, "婴儿纸尿裤 L码");
    EXPECT_EQ(goods.result[1].goods_id, 205);

    const auto none = parsed<ZJGoodsListDataInAttention>("{\"errorCode\":\"y\",\"result\":[]}",
                                                         parseGoodsListDataInAttention);
    EXPECT_EQ(none.errorCode, "y");
    EXPECT_TRUE(none.result.empty());

    // "result" holds a list here; an object there is malformed.
    ZJGoodsListDataInAttention kept = goods;
    parseGoodsListDataInAttention("{\"errorCode\":\"y\",\"result\":{\"id\":1}}", &kept);
    EXPECT_EQ(kept.errorCode, "");
    EXPECT_EQ(kept.result.size(), 2u);
}

TEST(AssetParsers, PointsHistoryWithPagingAfterTheList)
{
    const auto points = parsed<ZJMyPointsDetailListData>(replyFixture("jf_list.json"), parseMyPointsDetailListData);
    EXPECT_EQ(points.errorCode, "y");
    EXPECT_EQ(points.jfcount, 1500);
    ASSERT_EQ(points.jfList.size(), 2u);
    EXPECT_EQ(points.jfList[0].count, "+10");   // signed text kept as sent
    EXPECT_EQ(points.jfList[0].content, "每日签到");
    EXPECT_EQ(points.jfList[0].createTime, "2015-12-12 09:00:00");
    EXPECT_EQ(points.jfList[1].count, "-200");
    EXPECT_EQ(points.pageInfo.pageNo, 2);
    EXPECT_EQ(points.pageInfo.nextPage, 2);
    EXPECT_FALSE(points.pageInfo.hasNext);
    EXPECT_TRUE(points.pageInfo.hasPre);
    EXPECT_EQ(points.pageInfo.totalCount, 12);

    // Without "pageInfo" the balance and rows are still read.
    const auto bare = parsed<ZJMyPointsDetailListData>(
        "{\"errorCode\":\"y\",\"jfcount\":7,\"jfList\":[{\"count\":\"5\"}]}", parseMyPointsDetailListData);
    EXPECT_EQ(bare.errorCode, "y");
    EXPECT_EQ(bare.jfcount, 7);
    ASSERT_EQ(bare.jfList.size(), 1u);
    EXPECT_EQ(bare.pageInfo.pageNo, 0);
    EXPECT_EQ(bare.pageInfo.nextPage, 0);
    EXPECT_FALSE(bare.pageInfo.hasNext);

    // A count sent as a number is malformed: the text could not be kept.
    ZJMyPointsDetailListData kept = points;
    parseMyPointsDetailListData("{\"errorCode\":\"y\",\"jfcount\":1,\"jfList\":[{\"count\":10}]}", &kept);
    EXPECT_EQ(kept.errorCode, "");
    EXPECT_EQ(kept.jfcount, 1500);
    EXPECT_EQ(kept.jfList.size(), 2u);
}

TEST(SalesParsers, SummaryAndExchangeFromFixtures)
{
    const auto sales = parsed<ZJMySalesData>(replyFixture("shop_jf_info.json"), parseMySalesData);
    EXPECT_EQ(sales.errorCode, "y");
    EXPECT_EQ(sales.jfCount, 350);
    EXPECT_EQ(sales.ljCount, 1200);
    EXPECT_EQ(sales.mCount, 8);
    EXPECT_EQ(sales.oCount, 21);
    EXPECT_EQ(sales.isShop, 1);

    const auto exchange = parsed<ZJSalesExchangeData>(replyFixture("shop_jf.json"), parseSalesExchangeData);
    EXPECT_EQ(exchange.errorCode, "y");
    EXPECT_EQ(exchange.jfCount, 350);
    EXPECT_EQ(exchange.quota, "100");
    EXPECT_EQ(exchange.ratio, "1");
}

TEST(SalesParsers, PagedListsFromFixtures)
{
    const auto orders = parsed<ZJMySalesOrderList>(replyFixture("ree_order_list.json"), parseMySalesOrderList);
    EXPECT_EQ(orders.errorCode, "y");
    EXPECT_TRUE(orders.pageInfo.hasNext);
    EXPECT_EQ(orders.pageInfo.nextPage, 2);
    EXPECT_EQ(orders.pageInfo.totalPages, 3);
    ASSERT_EQ(orders.reeOrderList.size(), 2u);
    const ZJMySalesOrder& o = orders.reeOrderList[0];
    EXPECT_EQ(o.amount, "189.50");   // two decimals as the server wrote them
    EXPECT_EQ(o.nickname, "小豆妈妈");
    EXPECT_EQ(o.orderNum, "201512120001");
    EXPECT_EQ(o.status, "已付款");
    EXPECT_EQ(o.time, "2015-12-12 10:20");

    const auto members = parsed<ZJMySalesRecMemberList>(replyFixture("ree_member_list.json"),
                                                         parseMySalesRecMemberList);
    EXPECT_EQ(members.errorCode, "y");
    EXPECT_FALSE(members.pageInfo.hasNext);
    EXPECT_EQ(members.pageInfo.pageNo, 1);
    EXPECT_EQ(members.pageInfo.totalCount, 2); // the two above are the defaults too
    ASSERT_EQ(members.reeMemberList.size(), 2u);
    const ZJMySalesRecMember& m = members.reeMemberList[0];
    EXPECT_EQ(m.memberLv, "普通会员");
    EXPECT_EQ(m.nickname, "糖糖");
    EXPECT_EQ(m.time, "2015-11-02");
    EXPECT_EQ(m.amount, "45.00");
    EXPECT_EQ(m.headImg, "http://img.example.com/head/400.jpg");

    const auto history = parsed<ZJMySalesHistoryList>(replyFixture("shop_jf_list.json"), parseMySalesHistoryList);
    EXPECT_EQ(history.errorCode, "y");
    EXPECT_EQ(history.pageInfo.pageNo, 2);
    EXPECT_EQ(history.pageInfo.nextPage, 3);
    ASSERT_EQ(history.shopJfList.size(), 2u);
    const ZJMySalesHistory& h = history.shopJfList[0];
    EXPECT_EQ(h.type, "1");
    EXPECT_EQ(h.content, "推广订单收益");
    EXPECT_EQ(h.count, "+18.95");
    EXPECT_EQ(h.time, "2015-12-12 10:21");
}

TEST(SalesParsers, PagedListsWithoutPagingStillReadTheirRows)
{
    const auto orders = parsed<ZJMySalesOrderList>(
        "{\"errorCode\":\"y\",\"reeOrderList\":[{\"orderNum\":\"1\"}]}", parseMySalesOrderList);
    EXPECT_EQ(orders.reeOrderList.size(), 1u);
    EXPECT_FALSE(orders.pageInfo.hasNext);
    EXPECT_EQ(orders.pageInfo.pageNo, 0);

    // Rows are appended to what the record held; a malformed page keeps it.
    ZJMySalesHistoryList history;
    const std::string body = replyFixture("shop_jf_list.json");
    parseMySalesHistoryList(body.c_str(), &history);
    parseMySalesHistoryList(body.c_str(), &history);
    EXPECT_EQ(history.shopJfList.size(), 4u);
    parseMySalesHistoryList("{\"errorCode\":\"y\",\"shopJfList\":[{\"count\":18.95}]}", &history);
    EXPECT_EQ(history.errorCode, "");
    EXPECT_EQ(history.shopJfList.size(), 4u);
    EXPECT_EQ(history.pageInfo.nextPage, 3);

    // A sales amount is text; a number there is malformed.
    ZJMySalesRecMemberList members;
    parseMySalesRecMemberList("{\"errorCode\":\"y\",\"reeMemberList\":[{\"amount\":45}]}", &members);
    EXPECT_EQ(members.errorCode, "");
    EXPECT_TRUE(members.reeMemberList.empty());
    EXPECT_EQ(members.pageInfo.pageNo, 1);   // untouched defaults
}

TEST(SalesParsers, ApplicationState)
{
    const auto apply = parsed<ZJTransformIDResult>(replyFixture("shop_result.json"), parseTransformIDResult);
    EXPECT_EQ(apply.errorCode, "y");
    EXPECT_EQ(apply.id, 17);
    EXPECT_EQ(apply.memberId, 315);
    EXPECT_EQ(apply.shopType, 2);
    EXPECT_EQ(apply.status, 0);
    EXPECT_EQ(apply.note, "资料审核中");
    EXPECT_EQ(apply.image, "/upload/apply/315.jpg");

    struct Case
    {
        const char* name;
        const char* body;
        const char* errorCode;
        int value;   // id, memberId and status
        int shopType;
    };
    const Case cases[] = {
        {"not JSON", "<html>", "", -1, 1},
        // No application object: the record's own values stay (a fresh
        // record's "no application"), never a status 0 read from nothing.
        {"shopApply null", "{\"errorCode\":\"y\",\"shopApply\":null}", "y", -1, 1},
        {"no shopApply", "{\"errorCode\":\"y\"}", "y", -1, 1},
        {"keys at the top", "{\"errorCode\":\"y\",\"id\":5,\"status\":2}", "y", -1, 1},
        {"shopApply as list", "{\"errorCode\":\"y\",\"shopApply\":[{\"status\":2}]}", "", -1, 1},
    };
    for (const Case& c : cases)
    {
        const auto result = parsed<ZJTransformIDResult>(c.body, parseTransformIDResult);
        EXPECT_EQ(result.errorCode, c.errorCode) << c.name;
        EXPECT_EQ(result.id, c.value) << c.name;
        EXPECT_EQ(result.memberId, c.value) << c.name;
        EXPECT_EQ(result.status, c.value) << c.name;
        EXPECT_EQ(result.shopType, c.shopType) << c.name;
        EXPECT_EQ(result.note, "") << c.name;
        EXPECT_EQ(result.image, "") << c.name;
    }

    // The same for a record that holds a state already: it keeps it.
    ZJTransformIDResult refused;
    refused.status = 2;
    refused.note = "照片不清晰";
    parseTransformIDResult("{\"errorCode\":\"y\",\"shopApply\":null}", &refused);
    EXPECT_EQ(refused.errorCode, "y");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.note, "照片不清晰");
}

} // namespace
