/*
 * Turns three member-page replies into their records: each parser hands ZJJsonReader::parse the
 * reply, the target and a lambda that copies top-level keys into the record's fields, one read per
 * field, with no checks of its own.
 */
#include "app/model/ZJMineInfoData.h"

#include "app/model/ZJJsonReader.h"

void parseMineInfoData(const char* json, ZJMineInfoData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMineInfoData& data) {
        data.jfcount = root.readInt("jfcount");
        data.waitPay = root.readInt("waitPay");
        data.waitDelivery = root.readInt("waitDelivery");
        data.waitReceipt = root.readInt("waitReceipt");
        data.waitEvaluate = root.readInt("waitEvaluate");
        data.level = root.readString("level");
        data.isShop = root.readInt("isShop");
        data.headImg = root.readString("headImg");
        data.nickname = root.readString("nickname");
    });
}

void parseMineBasicInfo(const char* json, ZJMineBasicInfo* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMineBasicInfo& data) {
        data.headImg = root.readString("headImg");
        data.nickname = root.readString("nickname");
        data.uname = root.readString("uname");
        // sex is read as a plain int with no range check; the header gives meaning only to 1 and 2
        // and treats every other value as not given.
        data.sex = root.readInt("sex");
        data.birth = root.readString("birth");
    });
}

void parseMyRecInfoData(const char* json, ZJMyRecInfoData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMyRecInfoData& data) {
        data.refereeNum = root.readString("refereeNum");
        data.refereeUrl = root.readString("refereeUrl");
        data.logoUrl = root.readString("logoUrl");
    });
}
