// The cart, price summary, fill-order, delivery-shop, new-order, address and
// delivery-area replies.

#include <gtest/gtest.h>

#include <string>

#include "app/model/ZJAddressData.h"
#include "app/model/ZJShopCartData.h"
#include "tests/app/model/ModelFixtures.h"

namespace
{

TEST(CartParsers, CartFromFixtureSelectsValidLinesOnly)
{
    const auto cart = parsed<ZJShopCartData>(replyFixture("cart.json"), parseShopCartData);
    EXPECT_EQ(cart.errorCode, "y");
    ASSERT_EQ(cart.cartGoodsList.size(), 3u);
    const ZJProductInShopCartData& line = cart.cartGoodsList[0];
    EXPECT_EQ(line.goodsId, 101);
    EXPECT_EQ(line.productId, 1001);
    EXPECT_EQ(line.goodName, "婴儿纸尿裤 L码");
    EXPECT_EQ(line.goodImage, "/upload/goods/101.jpg");
    EXPECT_EQ(line.store, 50);
    EXPECT_FLOAT_EQ(line.mktPrice, 129.9f);
    EXPECT_FLOAT_EQ(line.price, 99.5f);
    EXPECT_EQ(line.productNum, 2);
    EXPECT_EQ(line.isValid, 1);
    EXPECT_TRUE(line.selected);
    // isValid 0 and 2 are both "cannot be bought".
    EXPECT_EQ(cart.cartGoodsList[1].isValid, 0);
    EXPECT_FALSE(cart.cartGoodsList[1].selected);
    EXPECT_EQ(cart.cartGoodsList[1].noValReason, "已下架");
    EXPECT_EQ(cart.cartGoodsList[2].isValid, 2);
    EXPECT_FALSE(cart.cartGoodsList[2].selected);
    EXPECT_FLOAT_EQ(cart.cart.totalAmount, 246.4f);
    EXPECT_FLOAT_EQ(cart.cart.tradeAmount, 198.9f);
    EXPECT_EQ(cart.cart.errorCode, "");
}

TEST(CartParsers, AbsentKeysReadZeroNotTheDefaults)
{
    const ZJProductInShopCartData fresh;
    EXPECT_EQ(fresh.isValid, 1);
    EXPECT_TRUE(fresh.selected);

    // A line without "isValid" cannot be bought; the price part's envelope
    // is not read from the "cart" object.
    const auto cart = parsed<ZJShopCartData>(
        "{\"errorCode\":\"y\",\"cartGoodsList\":[{\"goodsId\":5},null],"
        "\"cart\":{\"errorCode\":\"y\",\"errorText\":\"x\",\"tradeAmount\":3}}",
        parseShopCartData);
    EXPECT_EQ(cart.errorCode, "y");
    ASSERT_EQ(cart.cartGoodsList.size(), 2u);
    EXPECT_EQ(cart.cartGoodsList[0].isValid, 0);
    EXPECT_FALSE(cart.cartGoodsList[0].selected);
    EXPECT_EQ(cart.cartGoodsList[1].goodsId, 0);   // null element: all absent
    EXPECT_FALSE(cart.cartGoodsList[1].selected);
    EXPECT_EQ(cart.cart.errorCode, "");
    EXPECT_EQ(cart.cart.errorText, "");
    EXPECT_FLOAT_EQ(cart.cart.tradeAmount, 3.0f);
    EXPECT_FLOAT_EQ(cart.cart.totalAmount, 0.0f);

    const auto empty = parsed<ZJShopCartData>(
        "{\"errorCode\":\"y\",\"cartGoodsList\":[],\"cart\":{\"totalAmount\":0,\"tradeAmount\":0}}",
        parseShopCartData);
    EXPECT_EQ(empty.errorCode, "y");
    EXPECT_TRUE(empty.cartGoodsList.empty());
}

TEST(CartParsers, LinesAreAppendedAndAFailedReplyKeepsThem)
{
    ZJShopCartData cart;
    const std::string body = replyFixture("cart.json");
    parseShopCartData(body.c_str(), &cart);
    parseShopCartData(body.c_str(), &cart);
    ASSERT_EQ(cart.cartGoodsList.size(), 6u);
    EXPECT_EQ(cart.cartGoodsList[3].goodsId, 101);

    struct Case
    {
        const char* name;
        const char* body;
    };
    const Case malformed[] = {
        {"list as object", "{\"errorCode\":\"y\",\"cartGoodsList\":{\"goodsId\":1}}"},
        {"line as number", "{\"errorCode\":\"y\",\"cartGoodsList\":[7]}"},
        {"price as text", "{\"errorCode\":\"y\",\"cartGoodsList\":[{\"price\":\"9.9\"}]}"},
        {"price beyond float", "{\"errorCode\":\"y\",\"cartGoodsList\":[{\"price\":3.5e38}]}"},
        {"cart as array", "{\"errorCode\":\"y\",\"cart\":[1,2]}"},
        {"late fault", "{\"errorCode\":\"y\",\"cartGoodsList\":[{\"goodsId\":9}],\"cart\":{\"tradeAmount\":[]}}"},
    };
    for (const Case& c : malformed)
    {
        ZJShopCartData kept = cart;
        kept.errorCode = "y";
        kept.errorText = "old";
        parseShopCartData(c.body, &kept);
        EXPECT_EQ(kept.errorCode, "") << c.name;
        EXPECT_EQ(kept.errorText, "") << c.name;
        EXPECT_EQ(kept.cartGoodsList.size(), 6u) << c.name;
        EXPECT_FLOAT_EQ(kept.cart.tradeAmount, 198.9f) << c.name;
    }
}

TEST(CartParsers, PriceSummaryReadsInsideCart)
{
    const auto prices = parsed<ZJShopCartPriceData>(replyFixture("cart_price.json"), parseShopCartPriceData);
    EXPECT_EQ(prices.errorCode, "y");
    EXPECT_FLOAT_EQ(prices.totalAmount, 88.5f);
    EXPECT_FLOAT_EQ(prices.tradeAmount, 79.25f);

    // Top-level amounts are not the summary.
    const auto top = parsed<ZJShopCartPriceData>(
        "{\"errorCode\":\"y\",\"totalAmount\":5,\"tradeAmount\":6}", parseShopCartPriceData);
    EXPECT_EQ(top.errorCode, "y");
    EXPECT_FLOAT_EQ(top.totalAmount, 0.0f);
    EXPECT_FLOAT_EQ(top.tradeAmount, 0.0f);
}

TEST(CartParsers, FillOrderFromFixture)
{
    const auto order = parsed<ZJFillOrderData>(replyFixture("fill_order.json"), parseFillOrderData);
    EXPECT_EQ(order.errorCode, "y");
    const ZJAddressData& a = order.address;
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.memberId, 315);
    EXPECT_EQ(a.name, "王芳");
    EXPECT_EQ(a.province, 1);
    EXPECT_EQ(a.city, 72);
    EXPECT_EQ(a.area, 2819);
    EXPECT_EQ(a.town, 0);
    EXPECT_EQ(a.street, 51975);
    EXPECT_EQ(a.mobile, "13800138000");
    EXPECT_EQ(a.zipCode, "100000");
    EXPECT_EQ(a.isDefault, 1);
    EXPECT_EQ(a.detailAddress, "建国路 88 号 3 单元 501");
    EXPECT_EQ(a.address, "北京 朝阳区 三环以内");
    ASSERT_EQ(order.cartGoodsList.size(), 1u);
    EXPECT_EQ(order.cartGoodsList[0].productId, 1001);
    EXPECT_TRUE(order.cartGoodsList[0].selected);
    EXPECT_FLOAT_EQ(order.cart.totalAmount, 259.0f);
    EXPECT_FLOAT_EQ(order.cart.tradeAmount, 199.0f);
    EXPECT_FLOAT_EQ(order.fare, 10.0f);
    EXPECT_FLOAT_EQ(order.jfCashRatio, 0.01f);
    EXPECT_EQ(order.jfCount, 1500);
    EXPECT_FLOAT_EQ(order.usejfratio, 0.3f);
    EXPECT_EQ(order.redPackageCount, 2);
}

TEST(CartParsers, FillOrderIgnoresReasonsAndZeroesAMissingAddress)
{
    const auto order = parsed<ZJFillOrderData>(
        "{\"errorCode\":\"y\",\"cartGoodsList\":[{\"isValid\":0,\"noValReason\":\"已下架\"}],"
        "\"jfcount\":99,\"cart\":{\"errorCode\":\"y\"}}",
        parseFillOrderData);
    EXPECT_EQ(order.errorCode, "y");
    ASSERT_EQ(order.cartGoodsList.size(), 1u);
    EXPECT_EQ(order.cartGoodsList[0].noValReason, "");
    EXPECT_FALSE(order.cartGoodsList[0].selected);
    // "jfcount" is the points page's spelling; this reply says "jfCount".
    EXPECT_EQ(order.jfCount, 0);
    EXPECT_EQ(order.cart.errorCode, "");
    // No "address": the area ids read 0, not the record's -1.
    EXPECT_EQ(order.address.id, 0);
    EXPECT_EQ(order.address.province, 0);
    EXPECT_EQ(order.address.city, 0);
    EXPECT_EQ(order.address.area, 0);
    EXPECT_EQ(order.address.town, 0);
    EXPECT_EQ(order.address.street, 0);
    EXPECT_EQ(order.address.name, "");
}

TEST(CartParsers, DeliveryShopsAndNewOrder)
{
    const auto shops = parsed<ZJShopDeliveryListData>(replyFixture("near_shop.json"), parseShopDeliveryListData);
    EXPECT_EQ(shops.errorCode, "y");
    ASSERT_EQ(shops.shopList.size(), 2u);
    const ZJShopDelivery& shop = shops.shopList[0];
    EXPECT_EQ(shop.personh, "李店长");
    EXPECT_EQ(shop.distance, 850);
    EXPECT_EQ(shop.shop_id, 12);
    EXPECT_EQ(shop.address, "朝阳区望京街 10 号");
    EXPECT_EQ(shop.mobile, "010-64001234");
    EXPECT_EQ(shop.shopName, "望京店");
    EXPECT_EQ(shops.shopList[1].shop_id, 15);

    // -1 is the unfilled shop; absent keys read 0. The detail's "shopId"
    // spelling is not this list's.
    EXPECT_EQ(ZJShopDelivery().shop_id, -1);
    EXPECT_EQ(ZJShopDelivery().distance, -1);
    const auto bare = parsed<ZJShopDeliveryListData>(
        "{\"errorCode\":\"y\",\"shopList\":[{\"shopId\":3,\"shopName\":\"店\"}]}", parseShopDeliveryListData);
    ASSERT_EQ(bare.shopList.size(), 1u);
    EXPECT_EQ(bare.shopList[0].shop_id, 0);
    EXPECT_EQ(bare.shopList[0].distance, 0);

    const auto pay = parsed<ZJOrderPayInfoData>(replyFixture("add_order.json"), parseOrderPayInfoData);
    EXPECT_EQ(pay.errorCode, "y");
    EXPECT_EQ(pay.orderId, 9001);
    EXPECT_EQ(pay.orderNum, "201512120001");
    EXPECT_FLOAT_EQ(pay.finalMoney, 189.5f);

    // An order number is text; a number there is malformed.
    ZJOrderPayInfoData kept = pay;
    parseOrderPayInfoData("{\"errorCode\":\"y\",\"orderId\":1,\"orderNum\":201512120002}", &kept);
    EXPECT_EQ(kept.errorCode, "");
    EXPECT_EQ(kept.orderId, 9001);
}

TEST(AddressParsers, AddressListFromFixture)
{
    const ZJAddressData fresh;
    EXPECT_EQ(fresh.id, 0);
    EXPECT_EQ(fresh.memberId, 0);
    EXPECT_EQ(fresh.isDefault, 0);
    for (int id : {fresh.province, fresh.city, fresh.area, fresh.town, fresh.street})
        EXPECT_EQ(id, -1);

    const auto list = parsed<ZJAddressListData>(replyFixture("address_list.json"), parseAddressListData);
    EXPECT_EQ(list.errorCode, "y");
    ASSERT_EQ(list.addressList.size(), 2u);
    const ZJAddressData& a = list.addressList[0];
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.isDefault, 1);
    EXPECT_EQ(a.email, "wf@example.com");
    EXPECT_EQ(a.street, 51975);
    const ZJAddressData& b = list.addressList[1];
    EXPECT_EQ(b.id, 8);
    EXPECT_EQ(b.name, "王建国");
    EXPECT_EQ(b.province, 2);
    EXPECT_EQ(b.tel, "021-5555");
    EXPECT_EQ(b.isDefault, 0);
    EXPECT_EQ(b.address, "上海 黄浦区");

    // Two defaults are passed on as they come; a missing province reads 0.
    const auto odd = parsed<ZJAddressListData>(
        "{\"errorCode\":\"y\",\"addressList\":[{\"id\":1,\"isDefault\":1},{\"id\":2,\"isDefault\":1}]}",
        parseAddressListData);
    ASSERT_EQ(odd.addressList.size(), 2u);
    EXPECT_EQ(odd.addressList[1].isDefault, 1);
    EXPECT_EQ(odd.addressList[0].province, 0);

    const auto none = parsed<ZJAddressListData>("{\"errorCode\":\"y\",\"addressList\":[]}", parseAddressListData);
    EXPECT_EQ(none.errorCode, "y");
    EXPECT_TRUE(none.addressList.empty());
}

TEST(AddressParsers, DeliveryAreasFromFixture)
{
    const auto areas = parsed<ZJAddressQueryListData>(replyFixture("delivery_area.json"), parseAddressQueryListData);
    EXPECT_EQ(areas.errorCode, "y");
    ASSERT_EQ(areas.deliveryAreaList.size(), 2u);
    const ZJAddressQueryData& area = areas.deliveryAreaList[0];
    EXPECT_EQ(area.id, 72);
    EXPECT_EQ(area.parentId, 1);
    EXPECT_EQ(area.name, "朝阳区");
    EXPECT_EQ(area.areaType, 2);
    EXPECT_EQ(area.areaCode, "010105");   // leading zero kept
    EXPECT_EQ(area.deliveryDescription, "当日达");
    EXPECT_EQ(areas.deliveryAreaList[1].name, "海淀区");

    // An area code sent as a number has lost its zeros: malformed.
    ZJAddressQueryListData kept = areas;
    parseAddressQueryListData("{\"errorCode\":\"y\",\"deliveryAreaList\":[{\"id\":1,\"areaCode\":10105}]}", &kept);
    EXPECT_EQ(kept.errorCode, "");
    EXPECT_EQ(kept.deliveryAreaList.size(), 2u);
}

} // namespace
