/*
 * Builds the member centre's shop replies as compact JSON text, so a test only wraps the string
 * with TestServer::Reply::json. Each builder starts from ReplyJson::envelope, adds the fields the
 * screen reads and passes the value to ReplyJson::compact. address() and pointsRows() make the
 * records that addressList() and pointsPage() turn into lists. failureCases() keeps one shared
 * table of failure replies that the screens are tried against.
 */
#include "tests/support/ReplyBuildersMine.h"

#include <json/json.h>

#include "tests/support/ReplyJson.h"

namespace MineReplies {

std::string command(const std::string& code, const std::string& text)
{
    return ReplyJson::compact(ReplyJson::envelope(code, text));
}

std::string noLogin(const std::string& text)
{
    return command("NOLOGIN", text);
}

std::string mineInfo(const MineInfo& info)
{
    Json::Value value = ReplyJson::envelope();
    // jfcount and isShop are fixed here; only the order counts, level, picture and nickname come
    // from info.
    value["jfcount"] = 120;
    value["waitPay"] = info.waitPay;
    value["waitDelivery"] = info.waitDelivery;
    value["waitReceipt"] = info.waitReceipt;
    value["waitEvaluate"] = info.waitEvaluate;
    value["level"] = info.level;
    value["isShop"] = 0;
    value["headImg"] = info.headImg;
    value["nickname"] = info.nickname;
    return ReplyJson::compact(value);
}

ZJAddressData address(int id, const std::string& name, int isDefault)
{
    ZJAddressData a;
    a.id = id;
    a.memberId = 315;
    a.name = name;
    a.province = 1;
    a.city = 72;
    a.area = 2819;
    a.street = 51975;
    a.town = 0;
    // For a non-negative id, 100 + id % 900 is always three digits, so the mobile keeps eleven
    // digits; id 3 gives the suffix 103, and id 900 wraps back to 100.
    a.mobile = "13800138" + std::to_string(100 + id % 900);
    // Likewise 10 + id % 90 is always two digits, giving a six-character code: id 3 gives 100013.
    a.zipCode = "1000" + std::to_string(10 + id % 90);
    a.isDefault = isDefault;
    a.detailAddress = "建国路" + std::to_string(id) + "号";
    a.address = "北京朝阳区";
    return a;
}

std::string addressList(const std::vector<ZJAddressData>& addresses)
{
    // tel and email are written although address() never sets them, so they carry whatever the
    // record holds by default.
    Json::Value value = ReplyJson::withList("addressList", ReplyJson::arrayOf(addresses, [](const ZJAddressData& a) {
        Json::Value entry(Json::objectValue);
        entry["id"] = a.id;
        entry["memberId"] = a.memberId;
        entry["name"] = a.name;
        entry["province"] = a.province;
        entry["city"] = a.city;
        entry["area"] = a.area;
        entry["town"] = a.town;
        entry["street"] = a.street;
        entry["tel"] = a.tel;
        entry["mobile"] = a.mobile;
        entry["email"] = a.email;
        entry["zipCode"] = a.zipCode;
        entry["isDefault"] = a.isDefault;
        entry["detailAddress"] = a.detailAddress;
        entry["address"] = a.address;
        return entry;
    }));
    return ReplyJson::compact(value);
}

std::string deliveryAreas(const std::vector<std::pair<int, std::string>>& areas)
{
    // Every area is written with parentId 0 and areaType 1 and an empty code and description; only
    // id and name vary.
    Json::Value value = ReplyJson::withList("deliveryAreaList", ReplyJson::arrayOf(areas, [](const auto& area) {
        Json::Value entry(Json::objectValue);
        entry["id"] = area.first;
        entry["parentId"] = 0;
        entry["name"] = area.second;
        entry["areaType"] = 1;
        entry["areaCode"] = "";
        entry["deliveryDescription"] = "";
        return entry;
    }));
    return ReplyJson::compact(value);
}

std::string pointsPage(const std::vector<PointsRow>& rows, int pageNo, bool hasNext, int nextPage, int balance)
{
    Json::Value value = ReplyJson::withList("jfList", ReplyJson::arrayOf(rows, [](const PointsRow& row) {
        Json::Value entry(Json::objectValue);
        entry["count"] = row.count;
        entry["content"] = row.content;
        entry["createTime"] = row.createTime;
        return entry;
    }));
    value["jfcount"] = balance;
    // pageInfo comes from the shared ReplyJson block, and then its prePage is overwritten: page 3
    // gives 2, while pages 1 and 0 give 0.
    value["pageInfo"] = ReplyJson::pageInfo(pageNo, hasNext, nextPage);
    // The points list names page 0 before its first page.
    value["pageInfo"]["prePage"] = pageNo > 1 ? pageNo - 1 : 0;
    return ReplyJson::compact(value);
}

std::vector<PointsRow> pointsRows(int first, int n)
{
    std::vector<PointsRow> rows;
    // Rows run from first to first + n - 1, so n of zero or less yields none; pointsRows(5, 2)
    // gives the counts +5 and +6, and createTime keeps its default.
    for (int i = first; i < first + n; ++i)
    {
        PointsRow row;
        row.count = "+" + std::to_string(i);
        row.content = "第 " + std::to_string(i) + " 条";
        rows.push_back(row);
    }
    return rows;
}

std::string redpackets(const std::vector<Redpacket>& packets)
{
    // The record's name and price go out under the keys packageName and packagePrice; content is
    // always empty.
    Json::Value value = ReplyJson::withList("retList", ReplyJson::arrayOf(packets, [](const Redpacket& p) {
        Json::Value entry(Json::objectValue);
        entry["id"] = p.id;
        entry["packageName"] = p.name;
        entry["packagePrice"] = p.price;
        entry["usePrice"] = p.usePrice;
        entry["usePercent"] = p.usePercent;
        entry["type"] = p.type;
        entry["content"] = "";
        entry["useStart"] = p.useStart;
        entry["useEnd"] = p.useEnd;
        return entry;
    }));
    return ReplyJson::compact(value);
}

std::string assets(int points, int redPackets)
{
    Json::Value value = ReplyJson::envelope();
    value["jfcount"] = points;
    value["redPacket"] = redPackets;
    // Cash and coupon totals are fixed; only the points and the red packet count follow the
    // arguments.
    value["cashCount"] = 12.5;
    value["couponPrice"] = 30;
    return ReplyJson::compact(value);
}

std::string followedGoods(int n)
{
    Json::Value value = ReplyJson::envelope();
    // result is made an array first so that n of zero still answers an empty list rather than a
    // missing key.
    value["result"] = Json::Value(Json::arrayValue);
    // followedGoods(2) gives goods 101 and 102, with prices 10 and 20 and market prices 12 and 24.
    for (int i = 1; i <= n; ++i)
    {
        Json::Value entry(Json::objectValue);
        entry["id"] = i;
        entry["goods_id"] = 100 + i;
        entry["name"] = "关注商品 " + std::to_string(i);
        entry["middle_pic"] = "/upload/goods/" + std::to_string(100 + i) + "_m.jpg";
        entry["price"] = 10.0 * i;
        entry["mktprice"] = 12.0 * i;
        value["result"].append(entry);
    }
    return ReplyJson::compact(value);
}

const std::vector<FailureCase>& failureCases()
{
    // A function-local static, built once on the first call and shared by every caller. Each reply
    // is a lambda, so every test gets a fresh TestServer::Reply. Only the empty body expects no
    // toast, and only NOLOGIN signs the member out.
    static const std::vector<FailureCase> cases = {
        {"status 500", [] { return TestServer::Reply::text("boom", 500); }, true, "网络请求超时!", false},
        {"empty body", [] { return TestServer::Reply::empty(200); }, false, "", false},
        {"invalid JSON", [] { return TestServer::Reply::invalidJson(); }, true, "网络请求超时!", false},
        {"connection reset", [] { return TestServer::Reply::connectionReset(); }, true, "网络请求超时!", false},
        {"NOLOGIN", [] { return TestServer::Reply::json(noLogin()); }, true, "登录已失效，请重新登录", true},
    };
    return cases;
}

} // namespace MineReplies
