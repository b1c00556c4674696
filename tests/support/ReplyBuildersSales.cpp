#include "tests/support/ReplyBuildersSales.h"

#include <json/value.h>
#include <json/writer.h>

namespace SalesReplies {

namespace {

Json::Value envelope(const std::string& code, const std::string& text)
{
    Json::Value root(Json::objectValue);
    root["errorCode"] = code;
    root["errorText"] = text;
    return root;
}

std::string write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

Json::Value pageInfo(const Page& page)
{
    Json::Value info(Json::objectValue);
    info["pageNo"] = page.pageNo;
    info["hasNext"] = page.hasNext;
    info["nextPage"] = page.nextPage;
    info["pageSize"] = 10;
    info["first"] = 1;
    info["hasPre"] = page.pageNo > 1;
    info["prePage"] = page.pageNo > 1 ? page.pageNo - 1 : 1;
    info["totalCount"] = 0;
    info["totalPages"] = 0;
    return info;
}

// A "y" reply of one page: its page info and the rows under listKey, each
// written by fill.
template <class Row, class Fill>
std::string listPage(const Page& page, const char* listKey, const std::vector<Row>& rows, Fill fill)
{
    Json::Value root = envelope("y", "");
    root["pageInfo"] = pageInfo(page);
    Json::Value list(Json::arrayValue);
    for (const Row& row : rows)
    {
        Json::Value entry(Json::objectValue);
        fill(row, entry);
        list.append(entry);
    }
    root[listKey] = list;
    return write(root);
}

} // namespace

std::string command(const std::string& code, const std::string& text)
{
    return write(envelope(code, text));
}

std::string noLogin(const std::string& text)
{
    return command("NOLOGIN", text);
}

std::string salesInfo(const SalesFigures& figures)
{
    Json::Value root = envelope("y", "");
    root["jfCount"] = figures.jfCount;
    root["ljCount"] = figures.ljCount;
    root["oCount"] = figures.oCount;
    root["mCount"] = figures.mCount;
    root["isShop"] = figures.isShop;
    return write(root);
}

std::string spread(const std::string& refereeNum, const std::string& refereeUrl, const std::string& logoUrl)
{
    Json::Value root = envelope("y", "");
    root["refereeNum"] = refereeNum;
    root["refereeUrl"] = refereeUrl;
    root["logoUrl"] = logoUrl;
    return write(root);
}

std::string shopResult(int status, const std::string& note, const std::string& image)
{
    Json::Value root = envelope("y", "");
    Json::Value apply(Json::objectValue);
    apply["id"] = 17;
    apply["memberId"] = 315;
    apply["shopType"] = 2;
    apply["status"] = status;
    apply["note"] = note;
    apply["image"] = image;
    root["shopApply"] = apply;
    return write(root);
}

std::string shopResultWithoutApply()
{
    return write(envelope("y", ""));
}

std::string shopJf(int jfCount, const std::string& ratio, const std::string& quota)
{
    Json::Value root = envelope("y", "");
    root["jfCount"] = jfCount;
    root["ratio"] = ratio;
    root["quota"] = quota;
    return write(root);
}

std::string historyPage(const Page& page, const std::vector<ZJMySalesHistory>& rows)
{
    return listPage(page, "shopJfList", rows, [](const ZJMySalesHistory& row, Json::Value& entry) {
        entry["type"] = row.type;
        entry["count"] = row.count;
        entry["time"] = row.time;
        entry["content"] = row.content;
    });
}

std::string memberPage(const Page& page, const std::vector<ZJMySalesRecMember>& rows)
{
    return listPage(page, "reeMemberList", rows, [](const ZJMySalesRecMember& row, Json::Value& entry) {
        entry["memberLv"] = row.memberLv;
        entry["nickname"] = row.nickname;
        entry["time"] = row.time;
        entry["amount"] = row.amount;
        entry["headImg"] = row.headImg;
    });
}

std::string orderPage(const Page& page, const std::vector<ZJMySalesOrder>& rows)
{
    return listPage(page, "reeOrderList", rows, [](const ZJMySalesOrder& row, Json::Value& entry) {
        entry["orderNum"] = row.orderNum;
        entry["nickname"] = row.nickname;
        entry["time"] = row.time;
        entry["amount"] = row.amount;
        entry["status"] = row.status;
    });
}

std::vector<ZJMySalesHistory> historyRows(int count, int first)
{
    std::vector<ZJMySalesHistory> rows;
    for (int i = first; i < first + count; ++i)
    {
        ZJMySalesHistory row;
        row.type = i % 2 == 0 ? "1" : "2";
        row.count = i % 2 == 0 ? "+" + std::to_string(10 + i) + ".50" : "-" + std::to_string(100 + i);
        row.time = "2015-12-" + std::to_string(10 + i % 18) + " 10:21";
        row.content = "收益 " + std::to_string(i);
        rows.push_back(row);
    }
    return rows;
}

std::vector<ZJMySalesRecMember> memberRows(int count, int first, const std::string& headImg)
{
    std::vector<ZJMySalesRecMember> rows;
    for (int i = first; i < first + count; ++i)
    {
        ZJMySalesRecMember row;
        row.memberLv = i % 2 == 0 ? "普通会员" : "金卡会员";
        row.nickname = "会员 " + std::to_string(i);
        row.time = "2015-11-" + std::to_string(10 + i % 18);
        row.amount = std::to_string(45 + i) + ".00";
        row.headImg = headImg;
        rows.push_back(row);
    }
    return rows;
}

std::vector<ZJMySalesOrder> orderRows(int count, int first)
{
    std::vector<ZJMySalesOrder> rows;
    for (int i = first; i < first + count; ++i)
    {
        ZJMySalesOrder row;
        row.orderNum = "20151201" + std::to_string(10 + i);
        row.nickname = "会员 " + std::to_string(i);
        row.time = "2015-12-01 08:" + std::to_string(10 + i % 50);
        row.amount = std::to_string(100 + i) + ".50";
        row.status = i % 2 == 0 ? "已结算" : "未结算";
        rows.push_back(row);
    }
    return rows;
}

} // namespace SalesReplies
