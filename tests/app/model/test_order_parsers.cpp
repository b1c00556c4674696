// The order list, order detail and order tracking replies.

#include <gtest/gtest.h>

#include <string>

#include "app/model/ZJOrderData.h"
#include "tests/app/model/ModelFixtures.h"

namespace
{

TEST(OrderParsers, OrderListFromFixture)
{
    const auto list = parsed<ZJOrderListData>(replyFixture("order_list.json"), parseOrderListData);
    EXPECT_EQ(list.errorCode, "y");
    // The paging fields are copied as the reply gives them: on page 1, prePage is 1, not 0.
    const ZJPageInfo& page = list.pageInfo;
    EXPECT_EQ(page.first, 1);
    EXPECT_TRUE(page.hasNext);
    EXPECT_FALSE(page.hasPre);
    EXPECT_EQ(page.nextPage, 2);
    EXPECT_EQ(page.pageNo, 1);
    EXPECT_EQ(page.pageSize, 10);
    EXPECT_EQ(page.prePage, 1);
    EXPECT_EQ(page.totalCount, 13);
    EXPECT_EQ(page.totalPages, 2);

    // The second order has status 4 and no goods lines, so an order without items gives an empty
    // orderItems.
    ASSERT_EQ(list.orderList.size(), 2u);
    const ZJOrderData& order = list.orderList[0];
    EXPECT_EQ(order.orderId, 9001);
    EXPECT_EQ(order.createTime, "2015-12-12 10:20:30");
    EXPECT_EQ(order.orderNum, "201512120001");
    EXPECT_EQ(order.status, 1);
    EXPECT_FLOAT_EQ(order.tradeAmount, 199.0f);
    EXPECT_EQ(order.sumNum, 3);
    EXPECT_FLOAT_EQ(order.finalMoney, 189.5f);
    ASSERT_EQ(order.orderItems.size(), 2u);
    const ZJProductDataInOrder& item = order.orderItems[0];
    EXPECT_EQ(item.goodsId, 101);
    EXPECT_EQ(item.goodsName, "婴儿纸尿裤 L码");
    EXPECT_EQ(item.itemId, 50001);
    EXPECT_EQ(item.middlePic, "/upload/goods/101_m.jpg");
    EXPECT_EQ(item.nums, 2);
    EXPECT_FLOAT_EQ(item.price, 99.5f);
    EXPECT_EQ(item.productId, 1001);
    EXPECT_EQ(order.orderItems[1].productId, 1003);
    EXPECT_EQ(list.orderList[1].status, 4);
    EXPECT_TRUE(list.orderList[1].orderItems.empty());
}

TEST(OrderParsers, OrderListWithoutPagingAndWithARemark)
{
    // No "pageInfo": every paging field reads 0/false, not 1, 10, 1 and 1.
    // "markText" belongs to the detail only.
    const auto list = parsed<ZJOrderListData>(
        "{\"errorCode\":\"y\",\"orderList\":[{\"orderId\":5,\"markText\":\"请下午送货\"}]}", parseOrderListData);
    EXPECT_EQ(list.errorCode, "y");
    // These zeros show absent paging keys are not filled with defaults such as page 1 or size 10.
    EXPECT_EQ(list.pageInfo.pageNo, 0);
    EXPECT_EQ(list.pageInfo.nextPage, 0);
    EXPECT_EQ(list.pageInfo.pageSize, 0);
    EXPECT_EQ(list.pageInfo.first, 0);
    EXPECT_FALSE(list.pageInfo.hasNext);
    ASSERT_EQ(list.orderList.size(), 1u);
    EXPECT_EQ(list.orderList[0].orderId, 5);
    // markText in a list entry is ignored and stays "".
    EXPECT_EQ(list.orderList[0].markText, "");

    // A default-constructed order holds 0 in these fields, the same values the entry above shows
    // for fields its reply left out.
    const ZJOrderData fresh;
    EXPECT_EQ(fresh.orderId, 0);
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.sumNum, 0);
    EXPECT_FLOAT_EQ(fresh.finalMoney, 0.0f);
}

TEST(OrderParsers, OrderListAppendsAndRejectsBadPaging)
{
    ZJOrderListData list;
    const std::string body = replyFixture("order_list.json");
    parseOrderListData(body.c_str(), &list);
    // Parsing the same two-order reply twice into one record gives four orders. The list appends,
    // so a caller loading the first page again needs to clear orderList first.
    parseOrderListData(body.c_str(), &list);
    EXPECT_EQ(list.orderList.size(), 4u);

    // Each body is malformed in one place: pageInfo as an array, pageNo as text, nextPage at
    // 2147483648 (one past the largest int), orderItems as an object, or a goods line as text.
    const char* malformed[] = {
        "{\"errorCode\":\"y\",\"pageInfo\":[1],\"orderList\":[{\"orderId\":1}]}",
        "{\"errorCode\":\"y\",\"pageInfo\":{\"pageNo\":\"2\"}}",
        "{\"errorCode\":\"y\",\"pageInfo\":{\"nextPage\":2147483648}}",
        "{\"errorCode\":\"y\",\"orderList\":[{\"orderItems\":{\"goodsId\":1}}]}",
        "{\"errorCode\":\"y\",\"orderList\":[{\"orderItems\":[\"101\"]}]}",
    };
    for (const char* body2 : malformed)
    {
        ZJOrderListData kept = list;
        // pageNo 7 marks the record. A failed parse must keep this marker and all four orders
        // while emptying the envelope.
        kept.pageInfo.pageNo = 7;
        parseOrderListData(body2, &kept);
        EXPECT_EQ(kept.errorCode, "") << body2;
        EXPECT_EQ(kept.pageInfo.pageNo, 7) << body2;
        EXPECT_EQ(kept.orderList.size(), 4u) << body2;
    }
}

TEST(OrderParsers, OrderDetailFromFixture)
{
    const auto detail = parsed<ZJOrderDetailData>(replyFixture("order_detail.json"), parseOrderDetailData);
    EXPECT_EQ(detail.errorCode, "y");
    const ZJOrderData& base = detail.orderBase;
    EXPECT_EQ(base.createTime, "2015-12-12 10:20:30");
    EXPECT_EQ(base.orderId, 9001);
    EXPECT_EQ(base.orderNum, "201512120001");
    EXPECT_EQ(base.status, 2);
    EXPECT_FLOAT_EQ(base.tradeAmount, 199.0f);
    EXPECT_FLOAT_EQ(base.finalMoney, 169.5f);
    EXPECT_EQ(base.markText, "请下午送货");
    // The detail does not read sumNum, so it stays 0 even where a list entry would carry it.
    EXPECT_EQ(base.sumNum, 0);
    // The detail's goods lines sit beside orderBase in the reply but are stored in
    // orderBase.orderItems.
    ASSERT_EQ(base.orderItems.size(), 1u);
    EXPECT_EQ(base.orderItems[0].itemId, 50001);
    EXPECT_EQ(base.orderItems[0].goodsName, "婴儿纸尿裤 L码");

    EXPECT_EQ(detail.postName, "王芳");
    EXPECT_EQ(detail.address, "北京 朝阳区 建国路 88 号");
    EXPECT_EQ(detail.paymentType, "支付宝");
    EXPECT_EQ(detail.mobile, "13800138000");
    EXPECT_FLOAT_EQ(detail.totalAmount, 259.0f);
    EXPECT_FLOAT_EQ(detail.fare, 10.0f);
    EXPECT_FLOAT_EQ(detail.jf, 15.0f);
    EXPECT_FLOAT_EQ(detail.redPackage, 20.0f);
    EXPECT_FLOAT_EQ(detail.coupon, 4.5f);

    EXPECT_EQ(detail.shop.personh, "李店长");
    EXPECT_EQ(detail.shop.shop_id, 12);   // from "shopId"
    EXPECT_EQ(detail.shop.distance, -1);  // the detail carries none
    EXPECT_EQ(detail.shop.address, "朝阳区望京街 10 号");
    EXPECT_EQ(detail.shop.mobile, "010-64001234");
    EXPECT_EQ(detail.shop.shopName, "望京店");
}

TEST(OrderParsers, OrderDetailKeysInTheirOwnPlaces)
{
    struct Case
    {
        const char* name;
        const char* body;
        int shopId;
        size_t items;
        int sumNum;
        float fare;
    };
    // Each case gives the shop id, goods line count, sumNum and fare the detail must end with.
    const Case cases[] = {
        // The list's "shop_id" spelling is not the detail's.
        {"shop_id spelling", "{\"errorCode\":\"y\",\"orderBase\":{\"shop\":{\"shop_id\":12}}}", 0, 0, 0, 0.0f},
        {"no shop", "{\"errorCode\":\"y\",\"orderBase\":{\"fare\":6}}", 0, 0, 0, 6.0f},
        // Goods lines inside "orderBase" are not the detail's lines.
        {"lines inside base", "{\"errorCode\":\"y\",\"orderBase\":{\"orderItems\":[{\"goodsId\":1}]}}", 0, 0, 0, 0.0f},
        {"lines beside base", "{\"errorCode\":\"y\",\"orderItems\":[{\"goodsId\":1},{\"goodsId\":2}]}", 0, 2, 0, 0.0f},
        {"sumNum ignored", "{\"errorCode\":\"y\",\"orderBase\":{\"sumNum\":3}}", 0, 0, 0, 0.0f},
        // Amounts at the top level are not read; the base holds them.
        {"top-level fare", "{\"errorCode\":\"y\",\"fare\":8,\"orderBase\":{\"shop\":{\"shopId\":4}}}", 4, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        const auto detail = parsed<ZJOrderDetailData>(c.body, parseOrderDetailData);
        EXPECT_EQ(detail.errorCode, "y") << c.name;
        EXPECT_EQ(detail.shop.shop_id, c.shopId) << c.name;
        // In every sound case distance is -1, since the detail carries no distance.
        EXPECT_EQ(detail.shop.distance, -1) << c.name;
        EXPECT_EQ(detail.orderBase.orderItems.size(), c.items) << c.name;
        EXPECT_EQ(detail.orderBase.sumNum, c.sumNum) << c.name;
        EXPECT_FLOAT_EQ(detail.fare, c.fare) << c.name;
    }

    // Malformed nested objects fail the whole reply.
    for (const char* body : {"{\"errorCode\":\"y\",\"orderBase\":\"9001\"}",
                             "{\"errorCode\":\"y\",\"orderBase\":{\"orderPayments\":[]}}",
                             "{\"errorCode\":\"y\",\"orderBase\":{\"shop\":{\"shopId\":\"12\"}}}"})
    {
        ZJOrderDetailData detail;
        // postName is preset so the check below shows a failed parse leaves it.
        detail.postName = "王芳";
        parseOrderDetailData(body, &detail);
        EXPECT_EQ(detail.errorCode, "") << body;
        EXPECT_EQ(detail.postName, "王芳") << body;
        // A failed parse leaves shop_id at -1. A sound reply with no shop sets it to 0, as the "no
        // shop" case above shows.
        EXPECT_EQ(detail.shop.shop_id, -1) << body;
    }
}

TEST(OrderParsers, TrackingStepsInReplyOrder)
{
    const auto track = parsed<ZJOrderTrackListData>(replyFixture("order_track.json"), parseOrderTrackListData);
    EXPECT_EQ(track.errorCode, "y");
    ASSERT_EQ(track.orderTrackList.size(), 3u);
    EXPECT_EQ(track.orderTrackList[0].opName, "系统");
    EXPECT_EQ(track.orderTrackList[0].createTime, "2015-12-12 10:20:30");
    EXPECT_EQ(track.orderTrackList[0].note, "订单已提交");
    EXPECT_EQ(track.orderTrackList[2].note, "配送中");

    // An empty text where the track list is expected reads as an empty list with a sound "y", not
    // as a failure.
    const auto empty = parsed<ZJOrderTrackListData>("{\"errorCode\":\"y\",\"orderTrackList\":\"\"}",
                                                    parseOrderTrackListData);
    EXPECT_EQ(empty.errorCode, "y");
    EXPECT_TRUE(empty.orderTrackList.empty());
}

} // namespace
