#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"

// Records of the home tab replies and of the activity (meeting) page.

// One carousel picture. Carries an envelope of its own that is never filled.
struct ZJAdData : public ZJDataStructure
{
    int id = 0;
    std::string imgSrc;
    std::string linkSrc;
    int type = 0;
    std::string linkName;
    int linkId = -1;
};

// The carousel.
struct ZJHomeAdDataList : public ZJDataStructure
{
    std::vector<ZJAdData> indexAdvertisingList;
};

// The flash-sale picture.
struct ZJHomeKillData : public ZJDataStructure
{
    std::string secPic;
};

// One meeting (activity) of the home tab. Its times are numbers.
struct ZJHomeActivityData
{
    int id = 0;
    int usePlace = 0;
    int parentId = 0;
    std::string name;
    std::string descript;
    int status = 0;
    int createTime = 0;
    std::string opName;
    std::string logImg;
    int startTime = 0;
    int endTime = 0;
    std::string leftTimeStr;
    float lowdiscount = 0.0f;
};

struct ZJHomeActivityListData : public ZJDataStructure
{
    std::vector<ZJHomeActivityData> meetingList;
};

// One goods of a floor or of a child meeting. Its times are texts.
struct ZJSingleGoodsData
{
    int goodsId = 0;
    std::string goodsImage;
    int goodsType = 0;
    int activityGoodsId = 0;
    std::string startTime;
    std::string endTime;
    int status = 0;
    std::string goodName;
    std::string goodSuperior;
    float price = 0.0f;
    float mktprice = 0.0f;
    float activityPrice = 0.0f;
    int saleCount = 0;
    int overplusTime = 0;
    float discount = 0.0f;
    int indexGoodsId = 0;
    std::string indexImage;
};

// One floor (a category block of goods) of the home tab.
struct ZJHomeFloorData
{
    int id = 0;
    std::string name;
    int status = 0;
    int catId = 0;
    std::string image;
    std::string catNameS;
    std::vector<ZJSingleGoodsData> goodsList;
};

struct ZJHomeFloorListData : public ZJDataStructure
{
    std::vector<ZJHomeFloorData> floorList;
};

// One child meeting of the activity page: the entry's "childMeeting" object
// and its goods.
struct ZJChildrenActivityData
{
    int id = 0;
    std::string name;
    std::string descript;
    std::string logImg;
    std::vector<ZJSingleGoodsData> childMeetingGoods;
};

// The activity page: its head picture and its child meetings, one per entry
// of "resultList".
struct ZJActivityDetailData : public ZJDataStructure
{
    std::string mainTopImg;
    std::vector<ZJChildrenActivityData> resultList;

    // The activity page calls the child meetings by this name.
    std::vector<ZJChildrenActivityData>& childMeeting() { return resultList; }
    const std::vector<ZJChildrenActivityData>& childMeeting() const { return resultList; }
};

// One goods half of the two-column goods row; built by the screens from
// their own element records, never read from a reply.
struct GoodsListCellDataStruct
{
    GoodsListCellDataStruct() = default;
    GoodsListCellDataStruct(std::string goodsImage, std::string goodName, float price,
                            float mktprice, float discount, int saleCount);

    std::string goodsImage;
    std::string goodName;
    float price = 0.0f;
    float mktprice = 0.0f;
    float discount = 0.0f;
    int saleCount = 0;
};

void parseHomeAdDataList(const char* json, ZJHomeAdDataList* out);
void parseHomeKillData(const char* json, ZJHomeKillData* out);
void parseHomeActivityListData(const char* json, ZJHomeActivityListData* out);
void parseHomeFloorListData(const char* json, ZJHomeFloorListData* out);
void parseActivityDetailData(const char* json, ZJActivityDetailData* out);
