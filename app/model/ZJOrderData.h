#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"
#include "app/model/ZJPageInfo.h"
#include "app/model/ZJShopCartData.h"

// One goods line of an order.
struct ZJProductDataInOrder
{
    int goodsId = 0;
    int productId = 0;
    int itemId = 0;          // id of the order line
    std::string middlePic;   // picture path below the server base
    std::string goodsName;
    int nums = 0;
    float price = 0.0f;
};

// One order: an element of the order list and the base of the order detail.
// status runs from 1 to 6. sumNum comes with the list only, markText (the
// shopper's remark) with the detail only.
struct ZJOrderData
{
    int orderId = 0;
    std::string createTime;
    int status = 0;
    std::string orderNum;
    std::vector<ZJProductDataInOrder> orderItems;
    float tradeAmount = 0.0f;
    int sumNum = 0;
    float finalMoney = 0.0f;
    std::string markText;
};

// One page of the member's orders.
struct ZJOrderListData : public ZJDataStructure
{
    ZJPageInfo pageInfo;
    std::vector<ZJOrderData> orderList;
};

// One order in detail. shop.shop_id is -1 (or 0 when the reply names no
// shop) when the order is not delivered by a shop.
struct ZJOrderDetailData : public ZJDataStructure
{
    ZJOrderData orderBase;
    std::string postName;      // consignee
    std::string address;
    std::string paymentType;
    std::string mobile;
    float totalAmount = 0.0f;
    ZJShopDelivery shop;
    float jf = 0.0f;           // points deduction
    float redPackage = 0.0f;
    float coupon = 0.0f;
    float fare = 0.0f;
};

// One tracking step of an order.
struct ZJOrderTrackData
{
    std::string opName;
    std::string createTime;
    std::string note;
};

// The tracking steps of one order, in the order of the reply.
struct ZJOrderTrackListData : public ZJDataStructure
{
    std::vector<ZJOrderTrackData> orderTrackList;
};

void parseOrderListData(const char* json, ZJOrderListData* out);
void parseOrderDetailData(const char* json, ZJOrderDetailData* out);
void parseOrderTrackListData(const char* json, ZJOrderTrackListData* out);
