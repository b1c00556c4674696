/*
 * Reads the promotion replies: the summary, three paged lists, the exchange terms and the state of
 * the promoter application. Each parser gives ZJJsonReader::parse a lambda. The list parsers read
 * the "pageInfo" block with readPageInfo and then append one text-only element per array entry.
 * parseTransformIDResult reads the nested "shopApply" object only when the reply carries one.
 */
#include "app/model/ZJMySalesData.h"

#include "app/model/ZJJsonReader.h"

void parseMySalesData(const char* json, ZJMySalesData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMySalesData& data) {
        // The key here is "jfCount" with a capital C, while the asset and mine-page replies spell
        // their points key "jfcount", so the readers are not interchangeable.
        data.jfCount = root.readInt("jfCount");
        data.ljCount = root.readInt("ljCount");
        data.mCount = root.readInt("mCount");
        data.oCount = root.readInt("oCount");
        data.isShop = root.readInt("isShop");
    });
}

void parseMySalesOrderList(const char* json, ZJMySalesOrderList* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMySalesOrderList& data) {
        readPageInfo(root, &data.pageInfo);
        // Every field of an order is read as text, amount and status included, so the screens show
        // them as received; entries are appended to reeOrderList, which is not cleared first.
        root.forEach("reeOrderList", [&](const ZJJsonReader& entry) {
            ZJMySalesOrder order;
            order.amount = entry.readString("amount");
            order.nickname = entry.readString("nickname");
            order.orderNum = entry.readString("orderNum");
            order.status = entry.readString("status");
            order.time = entry.readString("time");
            data.reeOrderList.push_back(order);
        });
    });
}

void parseMySalesRecMemberList(const char* json, ZJMySalesRecMemberList* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMySalesRecMemberList& data) {
        readPageInfo(root, &data.pageInfo);
        root.forEach("reeMemberList", [&](const ZJJsonReader& entry) {
            ZJMySalesRecMember member;
            member.memberLv = entry.readString("memberLv");
            member.nickname = entry.readString("nickname");
            member.time = entry.readString("time");
            member.amount = entry.readString("amount");
            member.headImg = entry.readString("headImg");
            data.reeMemberList.push_back(member);
        });
    });
}

void parseMySalesHistoryList(const char* json, ZJMySalesHistoryList* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMySalesHistoryList& data) {
        readPageInfo(root, &data.pageInfo);
        // History entries come under "shopJfList"; type and count stay in the text the server
        // writes.
        root.forEach("shopJfList", [&](const ZJJsonReader& entry) {
            ZJMySalesHistory history;
            history.type = entry.readString("type");
            history.content = entry.readString("content");
            history.count = entry.readString("count");
            history.time = entry.readString("time");
            data.shopJfList.push_back(history);
        });
    });
}

void parseSalesExchangeData(const char* json, ZJSalesExchangeData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJSalesExchangeData& data) {
        data.jfCount = root.readInt("jfCount");
        // quota and ratio stay text; jfCount is the only number in this reply.
        data.quota = root.readString("quota");
        data.ratio = root.readString("ratio");
    });
}

void parseTransformIDResult(const char* json, ZJTransformIDResult* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJTransformIDResult& data) {
        // Without an application object (absent or null) the record keeps
        // what it held: a fresh one still says "no application" (-1), not
        // "under review" (0).
        const Json::Value* found = root.find("shopApply");
        if (found == nullptr || found->isNull())
        {
            return;
        }
        // This line is reached only with a non-null "shopApply"; all six fields are then assigned
        // together from that one object.
        const ZJJsonReader apply = root.object("shopApply");
        data.id = apply.readInt("id");
        data.memberId = apply.readInt("memberId");
        data.shopType = apply.readInt("shopType");
        data.status = apply.readInt("status");
        data.note = apply.readString("note");
        data.image = apply.readString("image");
    });
}
