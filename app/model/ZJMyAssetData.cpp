/*
 * Reads the member centre's asset replies: the asset summary, the red packets, the followed goods
 * and the points history. Each parser runs inside ZJJsonReader::parse. The list parsers build one
 * element per array entry with forEach and push it onto the record's vector. The points history
 * also reads the shared paging block through readPageInfo.
 */
#include "app/model/ZJMyAssetData.h"

#include "app/model/ZJJsonReader.h"

void parseMyAssetData(const char* json, ZJMyAssetData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMyAssetData& data) {
        data.couponPrice = root.readInt("couponPrice");
        data.cashCount = root.readFloat("cashCount");
        data.jfcount = root.readInt("jfcount");
        data.redPacket = root.readInt("redPacket");
    });
}

void parseRedpacketListData(const char* json, ZJRedpacketListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJRedpacketListData& data) {
        // The lambda appends and clears nothing, so a record that already holds packets keeps them
        // ahead of this reply's.
        root.forEach("retList", [&](const ZJJsonReader& entry) {
            ZJRedpacketData packet;
            packet.id = entry.readInt("id");
            packet.content = entry.readString("content");
            packet.packageName = entry.readString("packageName");
            packet.packagePrice = entry.readFloat("packagePrice");
            packet.useEnd = entry.readString("useEnd");
            packet.usePrice = entry.readFloat("usePrice");
            packet.useStart = entry.readString("useStart");
            packet.usePercent = entry.readFloat("usePercent");
            packet.type = entry.readInt("type");
            data.retList.push_back(packet);
        });
    });
}

void parseGoodsListDataInAttention(const char* json, ZJGoodsListDataInAttention* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJGoodsListDataInAttention& data) {
        // The followed goods come under the key "result", the one list here whose key does not
        // name its content.
        root.forEach("result", [&](const ZJJsonReader& entry) {
            ZJGoodsInAttention goods;
            goods.id = entry.readInt("id");
            goods.goods_id = entry.readInt("goods_id");
            goods.middle_pic = entry.readString("middle_pic");
            goods.price = entry.readFloat("price");
            goods.mktprice = entry.readFloat("mktprice");
            goods.name = entry.readString("name");
            data.result.push_back(goods);
        });
    });
}

void parseMyPointsDetailListData(const char* json, ZJMyPointsDetailListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMyPointsDetailListData& data) {
        data.jfcount = root.readInt("jfcount");
        root.forEach("jfList", [&](const ZJJsonReader& entry) {
            ZJMyPointsDetailData points;
            points.count = entry.readString("count");
            points.content = entry.readString("content");
            points.createTime = entry.readString("createTime");
            data.jfList.push_back(points);
        });
        // The paging block is read after the entries, but both come from the same root, so the
        // order of the two reads does not change what is stored.
        readPageInfo(root, &data.pageInfo);
    });
}
