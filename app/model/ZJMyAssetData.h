#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"
#include "app/model/ZJPageInfo.h"

// The asset summary of the member centre.
struct ZJMyAssetData : public ZJDataStructure
{
    int jfcount = 0;         // points balance
    float cashCount = 0.0f;
    int couponPrice = 0;
    int redPacket = 0;       // number of red packets
};

// One red packet. type 1 is a packet used up at its first use.
struct ZJRedpacketData
{
    int id = 0;
    float packagePrice = 0.0f;   // face value
    std::string packageName;
    float usePrice = 0.0f;       // amount already used
    std::string content;
    std::string useStart;
    std::string useEnd;
    float usePercent = 0.0f;
    int type = 2;
};

// The member's red packets (both red-packet requests answer with it).
struct ZJRedpacketListData : public ZJDataStructure
{
    std::vector<ZJRedpacketData> retList;
};

// One followed goods item.
struct ZJGoodsInAttention
{
    int id = 0;
    float price = 0.0f;
    std::string name;
    int goods_id = 0;
    std::string middle_pic;   // picture path below the server base
    float mktprice = 0.0f;
};

// The followed goods; the reply holds them under "result".
struct ZJGoodsListDataInAttention : public ZJDataStructure
{
    std::vector<ZJGoodsInAttention> result;
};

// One entry of the points history. count is a signed amount as the server
// writes it ("+10").
struct ZJMyPointsDetailData
{
    std::string createTime;
    std::string content;
    std::string count;
};

// One page of the points history with the current balance.
struct ZJMyPointsDetailListData : public ZJDataStructure
{
    int jfcount = 0;
    std::vector<ZJMyPointsDetailData> jfList;
    ZJPageInfo pageInfo;
};

void parseMyAssetData(const char* json, ZJMyAssetData* out);
void parseRedpacketListData(const char* json, ZJRedpacketListData* out);
void parseGoodsListDataInAttention(const char* json, ZJGoodsListDataInAttention* out);
void parseMyPointsDetailListData(const char* json, ZJMyPointsDetailListData* out);
