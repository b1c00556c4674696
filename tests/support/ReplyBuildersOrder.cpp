/*
 * Turns plain Order, Line, Detail and Step records into Json::Value replies and leaves the
 * conversion to text to the caller. sampleOrder() fills an order, and sampleDetail() wraps it with
 * the Detail defaults. lineJson() writes each goods line for both the list reply and the detail
 * reply.
 */
#include "tests/support/ReplyBuildersOrder.h"

#include "tests/support/ReplyJson.h"

namespace OrderReplies {

Order sampleOrder(int orderId, int status, int lines)
{
    Order order;
    order.orderId = orderId;
    order.status = status;
    order.orderNum = "NO" + std::to_string(orderId);
    // sampleOrder(57, 3, 2) gives goods 101 and 102, items 50001 and 50002, quantities 1 and 2,
    // and prices 10.5 and 11.5.
    for (int i = 0; i < lines; ++i)
    {
        Line line;
        line.goodsId = 101 + i;
        line.productId = 1001 + i;
        line.itemId = 50001 + i;
        line.goodsName = "商品" + std::to_string(i + 1);
        line.middlePic = "/upload/goods/" + std::to_string(line.goodsId) + "_m.jpg";
        line.nums = i + 1;
        line.price = 10.5 + i;
        order.lines.push_back(line);
    }
    // sumNum counts lines, not pieces: the example above gives 2 although its quantities add up to
    // 3. tradeAmount and finalMoney keep their defaults and do not follow the lines.
    order.sumNum = lines;
    return order;
}

Detail sampleDetail(const Order& order)
{
    Detail detail;
    // Only the order is copied in; the consignee, payment, fare and store fields keep their
    // defaults.
    detail.order = order;
    return detail;
}

Json::Value lineJson(const Line& line)
{
    Json::Value value(Json::objectValue);
    value["goodsId"] = line.goodsId;
    value["productId"] = line.productId;
    value["itemId"] = line.itemId;
    value["goodsName"] = line.goodsName;
    value["middlePic"] = line.middlePic;
    value["nums"] = line.nums;
    value["price"] = line.price;
    return value;
}

Json::Value orderJson(const Order& order)
{
    Json::Value value(Json::objectValue);
    value["orderId"] = order.orderId;
    value["createTime"] = order.createTime;
    value["orderNum"] = order.orderNum;
    value["status"] = order.status;
    value["tradeAmount"] = order.tradeAmount;
    value["sumNum"] = order.sumNum;
    value["finalMoney"] = order.finalMoney;
    value["orderItems"] = ReplyJson::arrayOf(order.lines, lineJson);
    return value;
}

Json::Value orderList(const std::vector<Order>& orders, int pageNo, bool hasNext, int nextPage)
{
    Json::Value page = ReplyJson::pageInfo(pageNo, hasNext, nextPage);
    // totalCount is only this page's size, and totalPages is one past pageNo while hasNext holds:
    // orderList({order}, 1, true, 2) gives 1 and 2.
    page["totalCount"] = static_cast<int>(orders.size());
    page["totalPages"] = hasNext ? pageNo + 1 : pageNo;
    Json::Value reply = ReplyJson::withList("orderList", ReplyJson::arrayOf(orders, orderJson));
    reply["pageInfo"] = page;
    return reply;
}

Json::Value orderDetail(const Detail& detail)
{
    const Order& order = detail.order;
    Json::Value base(Json::objectValue);
    base["createTime"] = order.createTime;
    base["orderId"] = order.orderId;
    base["orderNum"] = order.orderNum;
    base["status"] = order.status;
    base["tradeAmount"] = order.tradeAmount;
    base["finalMoney"] = order.finalMoney;
    base["markText"] = order.markText;
    // The total is the trade amount plus the fare, 199 + 10 = 209 with the defaults; the
    // deductions below lower neither it nor finalMoney.
    base["totalAmount"] = order.tradeAmount + detail.fare;
    base["fare"] = detail.fare;
    if (!detail.omitShop)
    {
        Json::Value shop(Json::objectValue);
        shop["personh"] = "李店长";
        shop["shopId"] = detail.shopId;
        shop["address"] = detail.shopAddress;
        shop["mobile"] = "010-64001234";
        shop["shopName"] = detail.shopName;
        base["shop"] = shop;
    }
    Json::Value payments(Json::objectValue);
    payments["jf"] = detail.jf;
    payments["redPackage"] = detail.redPackage;
    payments["coupon"] = detail.coupon;
    base["orderPayments"] = payments;
    base["address"] = detail.address;
    base["mobile"] = detail.mobile;
    base["paymentType"] = detail.paymentType;
    base["postName"] = detail.postName;

    // The goods lines sit at the top level under orderItems, beside orderBase rather than inside
    // it.
    Json::Value reply = ReplyJson::withList("orderItems", ReplyJson::arrayOf(order.lines, lineJson));
    reply["orderBase"] = base;
    return reply;
}

Json::Value orderTrack(const std::vector<Step>& steps)
{
    return ReplyJson::withList("orderTrackList", ReplyJson::arrayOf(steps, [](const Step& step) {
        Json::Value value(Json::objectValue);
        value["opName"] = step.opName;
        value["createTime"] = step.createTime;
        value["note"] = step.note;
        return value;
    }));
}

// Unlike the member and sales builders, this returns a Json::Value, not text.
Json::Value command(const std::string& errorCode, const std::string& errorText)
{
    return ReplyJson::envelope(errorCode, errorText);
}

} // namespace OrderReplies
