/*
 * Reads the home tab replies (carousel, flash-sale picture, meetings and floors) and the activity
 * page reply into their records, and gives the two-column goods cell a field-by-field constructor.
 * Floors and child meetings list goods with the same keys, so one helper builds a
 * ZJSingleGoodsData from an entry and a second appends one per element of a named list. Each
 * parser hands its reading function to ZJJsonReader::parse, which reads the envelope first and
 * commits only a reply read without a malformed value.
 */
#include "app/model/ZJHomeData.h"

#include <utility>

#include "app/model/ZJJsonReader.h"

// The texts are taken by value and moved into the fields, so a caller that passes temporaries
// avoids a second copy.
GoodsListCellDataStruct::GoodsListCellDataStruct(std::string goodsImage_, std::string goodName_,
                                                 float price_, float mktprice_, float discount_,
                                                 int saleCount_)
    : goodsImage(std::move(goodsImage_)),
      goodName(std::move(goodName_)),
      price(price_),
      mktprice(mktprice_),
      discount(discount_),
      saleCount(saleCount_)
{
}

namespace
{

// A goods entry of a floor or of a child meeting; both use the same keys.
ZJSingleGoodsData readSingleGoods(const ZJJsonReader& entry)
{
    ZJSingleGoodsData goods;
    goods.goodsId = entry.readInt("goodsId");
    goods.goodsImage = entry.readString("goodsImage");
    goods.goodsType = entry.readInt("goodsType");
    goods.activityGoodsId = entry.readInt("activityGoodsId");
    goods.startTime = entry.readString("startTime");
    goods.endTime = entry.readString("endTime");
    goods.status = entry.readInt("status");
    goods.goodName = entry.readString("goodName");
    goods.goodSuperior = entry.readString("goodSuperior");
    goods.price = entry.readFloat("price");
    goods.mktprice = entry.readFloat("mktprice");
    goods.activityPrice = entry.readFloat("activityPrice");
    goods.saleCount = entry.readInt("saleCount");
    // A fractional value is truncated toward zero, and one beyond 32 bits fails the whole reply
    // under readInt's rule.
    goods.overplusTime = entry.readInt("overplusTime");
    goods.discount = entry.readFloat("discount");
    goods.indexGoodsId = entry.readInt("indexGoodsId");
    goods.indexImage = entry.readString("indexImage");
    return goods;
}

void readGoodsList(const ZJJsonReader& object, const char* key, std::vector<ZJSingleGoodsData>* out)
{
    // Appends to *out; an object under key marks the reply failed, while a missing key or a scalar
    // value yields nothing.
    object.forEach(key, [out](const ZJJsonReader& entry) { out->push_back(readSingleGoods(entry)); });
}

} // namespace

void parseHomeAdDataList(const char* json, ZJHomeAdDataList* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJHomeAdDataList& data) {
        root.forEach("indexAdvertisingList", [&data](const ZJJsonReader& entry) {
            ZJAdData ad;
            ad.id = entry.readInt("id");
            ad.imgSrc = entry.readString("imgSrc");
            ad.linkSrc = entry.readString("linkSrc");
            ad.type = entry.readInt("type");
            ad.linkName = entry.readString("linkName");
            // A reply without "linkId" sets 0 here, not the record's default -1, because an absent
            // key reads as 0.
            ad.linkId = entry.readInt("linkId");
            data.indexAdvertisingList.push_back(std::move(ad));
        });
    });
}

void parseHomeKillData(const char* json, ZJHomeKillData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJHomeKillData& data) {
        data.secPic = root.readString("secPic");
    });
}

void parseHomeActivityListData(const char* json, ZJHomeActivityListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJHomeActivityListData& data) {
        root.forEach("meetingList", [&data](const ZJJsonReader& entry) {
            ZJHomeActivityData meeting;
            meeting.id = entry.readInt("id");
            meeting.usePlace = entry.readInt("usePlace");
            meeting.parentId = entry.readInt("parentId");
            meeting.name = entry.readString("name");
            meeting.descript = entry.readString("descript");
            meeting.status = entry.readInt("status");
            meeting.createTime = entry.readInt("createTime");
            meeting.opName = entry.readString("opName");
            meeting.logImg = entry.readString("logImg");
            // Meeting times are numbers and pass through readInt's 32-bit rule, unlike the goods
            // times, which are texts.
            meeting.startTime = entry.readInt("startTime");
            meeting.endTime = entry.readInt("endTime");
            meeting.leftTimeStr = entry.readString("leftTimeStr");
            meeting.lowdiscount = entry.readFloat("lowdiscount");
            data.meetingList.push_back(std::move(meeting));
        });
    });
}

void parseHomeFloorListData(const char* json, ZJHomeFloorListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJHomeFloorListData& data) {
        root.forEach("floorList", [&data](const ZJJsonReader& entry) {
            ZJHomeFloorData floor;
            floor.id = entry.readInt("id");
            floor.name = entry.readString("name");
            floor.status = entry.readInt("status");
            floor.catId = entry.readInt("catId");
            floor.image = entry.readString("image");
            floor.catNameS = entry.readString("catNameS");
            // The floor's goods come from the entry's own "goodsList" and go into the fresh floor
            // record before it is pushed.
            readGoodsList(entry, "goodsList", &floor.goodsList);
            data.floorList.push_back(std::move(floor));
        });
    });
}

void parseActivityDetailData(const char* json, ZJActivityDetailData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJActivityDetailData& data) {
        data.mainTopImg = root.readString("mainTopImg");
        root.forEach("resultList", [&data](const ZJJsonReader& entry) {
            ZJChildrenActivityData child;
            // A missing or null "childMeeting" gives an empty reader, so the child keeps id 0 and
            // empty texts, yet its goods are still read from the entry itself.
            const ZJJsonReader meeting = entry.object("childMeeting");
            child.id = meeting.readInt("id");
            child.descript = meeting.readString("descript");
            child.logImg = meeting.readString("logImg");
            child.name = meeting.readString("name");
            readGoodsList(entry, "childMeetingGoods", &child.childMeetingGoods);
            data.resultList.push_back(std::move(child));
        });
    });
}
