/*
 * Builds the sales centre's replies as JSON text, each one passed through ReplyJson::compact with
 * its second argument set to true. The three page builders share listPage(), which pairs the rows
 * with a fill function for each row type. historyRows(), memberRows() and orderRows() make
 * predictable rows for those pages, alternating fields between even and odd indices.
 */
#include "tests/support/ReplyBuildersSales.h"

#include "tests/support/ReplyJson.h"

namespace SalesReplies {

namespace {

// A "y" reply of one page: its page info and the rows under listKey, each
// written by fill.
template <class Row, class Fill>
std::string listPage(const Page& page, const char* listKey, const std::vector<Row>& rows, Fill fill)
{
    // fill is captured by reference and writes each row's keys into a fresh object, so each page
    // builder only has to name its keys.
    Json::Value root = ReplyJson::withList(listKey, ReplyJson::arrayOf(rows, [&fill](const Row& row) {
        Json::Value entry(Json::objectValue);
        fill(row, entry);
        return entry;
    }));
    // The paging block is added after the list; its prePage is whatever ReplyJson::pageInfo
    // writes.
    root["pageInfo"] = ReplyJson::pageInfo(page.pageNo, page.hasNext, page.nextPage);
    return ReplyJson::compact(root, true);
}

} // namespace

std::string command(const std::string& code, const std::string& text)
{
    return ReplyJson::compact(ReplyJson::envelope(code, text), true);
}

std::string noLogin(const std::string& text)
{
    return command("NOLOGIN", text);
}

std::string salesInfo(const SalesFigures& figures)
{
    Json::Value root = ReplyJson::envelope();
    root["jfCount"] = figures.jfCount;
    root["ljCount"] = figures.ljCount;
    root["oCount"] = figures.oCount;
    root["mCount"] = figures.mCount;
    root["isShop"] = figures.isShop;
    return ReplyJson::compact(root, true);
}

std::string spread(const std::string& refereeNum, const std::string& refereeUrl, const std::string& logoUrl)
{
    Json::Value root = ReplyJson::envelope();
    root["refereeNum"] = refereeNum;
    root["refereeUrl"] = refereeUrl;
    root["logoUrl"] = logoUrl;
    return ReplyJson::compact(root, true);
}

std::string shopResult(int status, const std::string& note, const std::string& image)
{
    Json::Value root = ReplyJson::envelope();
    Json::Value apply(Json::objectValue);
    // The application's id, member and shop type are fixed; status, note and image are the parts
    // the screen's cases vary.
    apply["id"] = 17;
    apply["memberId"] = 315;
    apply["shopType"] = 2;
    apply["status"] = status;
    apply["note"] = note;
    apply["image"] = image;
    root["shopApply"] = apply;
    return ReplyJson::compact(root, true);
}

std::string shopResultWithoutApply()
{
    // The same header as shopResult, but with no shopApply key at all.
    return ReplyJson::compact(ReplyJson::envelope(), true);
}

std::string shopJf(int jfCount, const std::string& ratio, const std::string& quota)
{
    Json::Value root = ReplyJson::envelope();
    root["jfCount"] = jfCount;
    root["ratio"] = ratio;
    root["quota"] = quota;
    return ReplyJson::compact(root, true);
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
        // Even indices give type 1 and +<10+i>.50, and odd ones give type 2 and -<100+i>: i = 2
        // gives +12.50 and i = 3 gives -103. For non-negative i, the day 10 + i % 18 stays two
        // digits, from 10 to 27.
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
        // The two level texts alternate by parity; the amount is 45 + i followed by .00, so i = 1
        // gives 46.00. Every row shares the same headImg.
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
        // Order numbers append 10 + i to a fixed prefix. The minute 10 + i % 50 stays between 10
        // and 59, so i = 55 gives minute 15. Even and odd indices alternate the two status texts.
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
