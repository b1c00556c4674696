#pragma once

#include <string>
#include <vector>

#include "app/model/ZJAddressData.h"
#include "app/model/ZJDataStructure.h"

// One line of the shopping cart (also a line of the fill-order reply).
// selected is the state of the line's check box; the parsers set it to
// whether isValid is 1, it is not part of the reply.
struct ZJProductInShopCartData
{
    int goodsId = 0;
    int productId = 0;
    std::string goodName;
    std::string goodImage;   // picture path below the server base
    int store = 0;           // stock
    float mktPrice = 0.0f;
    float price = 0.0f;      // yuan
    int productNum = 0;      // quantity
    int isValid = 1;         // 1: can be bought, otherwise no longer
    std::string noValReason;
    bool selected = true;
};

// The price summary of the cart, from the reply's object "cart". As part of
// the cart and fill-order records its own envelope stays empty.
struct ZJShopCartPriceData : public ZJDataStructure
{
    float totalAmount = 0.0f;
    float tradeAmount = 0.0f;
};

// The shopping cart: its lines and the price summary.
struct ZJShopCartData : public ZJDataStructure
{
    std::vector<ZJProductInShopCartData> cartGoodsList;
    ZJShopCartPriceData cart;
};

// The input of the fill-order page (buy at once, or checkout of the cart).
struct ZJFillOrderData : public ZJDataStructure
{
    ZJAddressData address;   // id 0 when the member has no address
    std::vector<ZJProductInShopCartData> cartGoodsList;
    ZJShopCartPriceData cart;
    int jfCount = 0;           // the member's points
    float jfCashRatio = 0.0f;  // yuan per point
    float usejfratio = 0.0f;   // share of the goods amount that points may pay
    float fare = 0.0f;         // freight, yuan
    int redPackageCount = 0;   // usable red packets
};

// One delivery shop. shop_id -1 means no shop; distance is in metres.
struct ZJShopDelivery
{
    std::string personh;
    int distance = -1;
    int shop_id = -1;
    std::string address;
    std::string shopName;
    std::string mobile;
};

// The delivery shops near the member.
struct ZJShopDeliveryListData : public ZJDataStructure
{
    std::vector<ZJShopDelivery> shopList;
};

// The answer to placing an order.
struct ZJOrderPayInfoData : public ZJDataStructure
{
    int orderId = 0;
    std::string orderNum;
    float finalMoney = 0.0f;
};

void parseShopCartData(const char* json, ZJShopCartData* out);
void parseShopCartPriceData(const char* json, ZJShopCartPriceData* out);
void parseFillOrderData(const char* json, ZJFillOrderData* out);
void parseShopDeliveryListData(const char* json, ZJShopDeliveryListData* out);
void parseOrderPayInfoData(const char* json, ZJOrderPayInfoData* out);
