/*
 * Reads the order replies: a page of orders, one order in detail and an order's tracking steps.
 * The list and the detail share ZJOrderData and the helper readOrderItems. That helper appends the
 * goods lines under "orderItems" of whatever object it is given: each list entry in the list
 * reply, and the reply root in the detail. The detail walks the nested objects "orderBase", "shop"
 * and "orderPayments" through ZJJsonReader::object.
 */
#include "app/model/ZJOrderData.h"

#include "app/model/ZJJsonReader.h"

namespace
{

// Appends the goods lines of the array under "orderItems" of holder.
void readOrderItems(const ZJJsonReader& holder, std::vector<ZJProductDataInOrder>* items)
{
    // Lines are pushed onto *items and nothing is cleared first, so the vector the caller passes
    // keeps any lines it already held, ahead of the new ones.
    holder.forEach("orderItems", [&](const ZJJsonReader& entry) {
        ZJProductDataInOrder item;
        item.goodsId = entry.readInt("goodsId");
        item.goodsName = entry.readString("goodsName");
        item.itemId = entry.readInt("itemId");
        item.middlePic = entry.readString("middlePic");
        item.nums = entry.readInt("nums");
        item.price = entry.readFloat("price");
        item.productId = entry.readInt("productId");
        items->push_back(item);
    });
}

} // namespace

void parseOrderListData(const char* json, ZJOrderListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJOrderListData& data) {
        readPageInfo(root, &data.pageInfo);
        root.forEach("orderList", [&](const ZJJsonReader& entry) {
            ZJOrderData order;
            order.orderId = entry.readInt("orderId");
            order.createTime = entry.readString("createTime");
            order.orderNum = entry.readString("orderNum");
            // status is the integer state the header places between 1 and 6; sumNum is filled only
            // here, never by the detail parser.
            order.status = entry.readInt("status");
            order.tradeAmount = entry.readFloat("tradeAmount");
            order.sumNum = entry.readInt("sumNum");
            order.finalMoney = entry.readFloat("finalMoney");
            readOrderItems(entry, &order.orderItems);
            data.orderList.push_back(order);
        });
    });
}

void parseOrderDetailData(const char* json, ZJOrderDetailData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJOrderDetailData& data) {
        // Every order field read here comes from "orderBase". sumNum is not read, so the detail
        // keeps whatever sumNum its record held.
        const ZJJsonReader base = root.object("orderBase");
        ZJOrderData& order = data.orderBase;
        order.createTime = base.readString("createTime");
        order.orderId = base.readInt("orderId");
        order.orderNum = base.readString("orderNum");
        order.status = base.readInt("status");
        order.tradeAmount = base.readFloat("tradeAmount");
        order.finalMoney = base.readFloat("finalMoney");
        order.markText = base.readString("markText");

        data.totalAmount = base.readFloat("totalAmount");
        data.fare = base.readFloat("fare");

        // The detail names the shop's id "shopId", the shop list "shop_id".
        // The detail carries no distance; it keeps what it held.
        const ZJJsonReader shop = base.object("shop");
        data.shop.personh = shop.readString("personh");
        data.shop.shop_id = shop.readInt("shopId");
        data.shop.address = shop.readString("address");
        data.shop.mobile = shop.readString("mobile");
        data.shop.shopName = shop.readString("shopName");

        const ZJJsonReader payments = base.object("orderPayments");
        // The deductions sit in their own "orderPayments" object under "orderBase", apart from
        // totalAmount and fare, which are read from "orderBase" itself.
        data.jf = payments.readFloat("jf");
        data.redPackage = payments.readFloat("redPackage");
        data.coupon = payments.readFloat("coupon");

        // The goods lines stand beside "orderBase", not inside it.
        readOrderItems(root, &order.orderItems);

        // The consignee, address, phone and payment type also come from "orderBase", but they are
        // stored on the detail record, not on order.
        data.address = base.readString("address");
        data.mobile = base.readString("mobile");
        data.paymentType = base.readString("paymentType");
        data.postName = base.readString("postName");
    });
}

void parseOrderTrackListData(const char* json, ZJOrderTrackListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJOrderTrackListData& data) {
        root.forEach("orderTrackList", [&](const ZJJsonReader& entry) {
            ZJOrderTrackData step;
            step.opName = entry.readString("opName");
            step.createTime = entry.readString("createTime");
            step.note = entry.readString("note");
            data.orderTrackList.push_back(step);
        });
    });
}
