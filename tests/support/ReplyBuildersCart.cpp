/*
 * Builds the demo shop's JSON reply texts for the cart, price, fill-order, shop-list, add-order,
 * WeChat payment check and refused requests. Each builder starts from ReplyJson::envelope(), adds
 * its own fields, and flattens the tree with ReplyJson::compact. Cart lines in cartReply and
 * fillOrderReply go through the same lineJson mapping, so both replies render a line with
 * identical keys. The builders keep no state, so the same input always gives the same text
 * whatever the order of calls.
 */
#include "tests/support/ReplyBuildersCart.h"

#include <json/value.h>

#include "tests/support/ReplyJson.h"

namespace ReplyBuildersCart {

namespace {

// Adds two fields that Line does not hold: the picture path, taken from productId, and mktPrice,
// set to price + 10 (price 10 gives mktPrice 20).
Json::Value lineJson(const Line& l)
{
    Json::Value v(Json::objectValue);
    v["goodsId"] = l.goodsId;
    v["productId"] = l.productId;
    v["goodName"] = l.name;
    v["goodImage"] = "/upload/goods/" + std::to_string(l.productId) + ".jpg";
    v["store"] = l.store;
    v["mktPrice"] = l.price + 10;
    v["price"] = l.price;
    v["productNum"] = l.count;
    v["isValid"] = l.isValid;
    v["noValReason"] = l.reason;
    return v;
}

} // namespace

Line line(int productId, const std::string& name, float price, int count, int store, int isValid,
          const std::string& reason)
{
    Line l;
    // Integer division, so 1001 gives goods id 100, and 1009 gives 100 as well; neighbouring
    // product ids therefore share a goods id unless goodsId is set afterwards.
    l.goodsId = productId / 10;
    l.productId = productId;
    l.name = name;
    l.price = price;
    l.count = count;
    l.store = store;
    l.isValid = isValid;
    l.reason = reason;
    return l;
}

std::string cartReply(const std::vector<Line>& lines, float totalAmount, float tradeAmount)
{
    Json::Value root = ReplyJson::envelope();
    root["cartGoodsList"] = ReplyJson::arrayOf(lines, lineJson);
    // Json::Value's operator[] turns the missing "cart" member into an object on first use, so the
    // second line adds to the same object.
    root["cart"]["totalAmount"] = totalAmount;
    root["cart"]["tradeAmount"] = tradeAmount;
    return ReplyJson::compact(root);
}

std::string priceReply(float totalAmount, float tradeAmount)
{
    Json::Value root = ReplyJson::envelope();
    root["cart"]["totalAmount"] = totalAmount;
    root["cart"]["tradeAmount"] = tradeAmount;
    return ReplyJson::compact(root);
}

std::string fillOrderReply(const FillOrder& order)
{
    Json::Value root = ReplyJson::envelope();
    Json::Value& address = root["address"];
    address["id"] = order.address.id;
    address["name"] = order.address.name;
    address["mobile"] = order.address.mobile;
    address["address"] = order.address.address;
    address["detailAddress"] = order.address.detailAddress;
    address["province"] = order.address.province;
    address["city"] = order.address.city;
    address["area"] = order.address.area;
    address["street"] = order.address.street;
    address["town"] = order.address.town;
    address["isDefault"] = order.address.isDefault;
    root["cartGoodsList"] = ReplyJson::arrayOf(order.lines, lineJson);
    // Both totals come from order.tradeAmount, because FillOrder has no separate total field.
    root["cart"]["totalAmount"] = order.tradeAmount;
    root["cart"]["tradeAmount"] = order.tradeAmount;
    root["fare"] = order.fare;
    root["jfCount"] = order.jfCount;
    root["jfCashRatio"] = order.jfCashRatio;
    root["usejfratio"] = order.usejfratio;
    root["redPackageCount"] = order.redPackageCount;
    return ReplyJson::compact(root);
}

std::string shopListReply(const std::vector<Shop>& shops)
{
    // Only distance, id, address and name vary per shop; the "personh" and "mobile" texts are
    // fixed for every entry.
    return ReplyJson::compact(ReplyJson::withList("shopList", ReplyJson::arrayOf(shops, [](const Shop& s) {
        Json::Value v(Json::objectValue);
        v["personh"] = "店长";
        v["distance"] = s.distance;
        v["shop_id"] = s.shopId;
        v["address"] = s.address;
        v["shopName"] = s.name;
        v["mobile"] = "010-64001234";
        return v;
    })));
}

std::string addOrderReply(int orderId, const std::string& orderNum, float finalMoney)
{
    Json::Value root = ReplyJson::envelope();
    root["orderId"] = orderId;
    root["orderNum"] = orderNum;
    root["finalMoney"] = finalMoney;
    return ReplyJson::compact(root);
}

std::string wechatCheckOrderReply(const std::string& appId, const std::string& timestamp)
{
    Json::Value root = ReplyJson::envelope();
    Json::Value& info = root["resInfo"];
    info["appid"] = appId;
    // Apart from appid and timestamp, every payment field is a fixed text, and the timestamp is
    // written as a JSON string rather than a number.
    info["partnerid"] = "1900";
    info["prepayid"] = "wx2017";
    info["noncestr"] = "n0nce";
    info["package"] = "Sign=WXPay";
    info["sign"] = "C0FFEE";
    info["timestamp"] = timestamp;
    return ReplyJson::compact(root);
}

std::string refusal(const std::string& errorCode, const std::string& errorText)
{
    // The envelope alone, carrying the given code and text with no other fields.
    return ReplyJson::compact(ReplyJson::envelope(errorCode, errorText));
}

} // namespace ReplyBuildersCart
