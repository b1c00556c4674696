#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSSALES_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSSALES_H

// Reply bodies of the promotion scheme's requests (65 to 73 and 47), built
// from values, for the screen tests and benchmarks of app/sales:
//
//   using namespace SalesReplies;
//   app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(salesInfo({350, 1200, 21, 8, 1})));
//   app.shop().on(ZJRequestGetShopJfList,
//                 TestServer::Reply::json(historyPage({1, true, 2}, historyRows(10))));
//   app.shop().on(ZJRequestCashApply, TestServer::Reply::json(command("n", "余额不足")));
//
// Every body is a JSON object with "errorCode" ("y" unless given) and
// "errorText"; lists carry "pageInfo".

#include <string>
#include <vector>

#include "app/model/ZJMySalesData.h"

namespace SalesReplies {

// A command reply: {"errorCode": code, "errorText": text}.
std::string command(const std::string& code, const std::string& text = "");
// "NOLOGIN" with the given text.
std::string noLogin(const std::string& text = "登录已失效");

// Request 65.
struct SalesFigures
{
    int jfCount = 0;
    int ljCount = 0;
    int oCount = 0;
    int mCount = 0;
    int isShop = 0;
};
std::string salesInfo(const SalesFigures& figures);

// Request 47.
std::string spread(const std::string& refereeNum, const std::string& refereeUrl, const std::string& logoUrl = "");

// Request 73: the application with a status (and note, picture path), or
// a "y" reply without the object "shopApply".
std::string shopResult(int status, const std::string& note = "", const std::string& image = "");
std::string shopResultWithoutApply();

// Request 69.
std::string shopJf(int jfCount, const std::string& ratio, const std::string& quota);

// The paging block of a list reply.
struct Page
{
    int pageNo = 1;
    bool hasNext = false;
    int nextPage = 1;
};

// Requests 68, 67 and 66.
std::string historyPage(const Page& page, const std::vector<ZJMySalesHistory>& rows);
std::string memberPage(const Page& page, const std::vector<ZJMySalesRecMember>& rows);
std::string orderPage(const Page& page, const std::vector<ZJMySalesOrder>& rows);

// count rows numbered from first: texts carry the number ("收益 7",
// "会员 7", "2015120107"), so a row shows where it came from.
std::vector<ZJMySalesHistory> historyRows(int count, int first = 0);
std::vector<ZJMySalesRecMember> memberRows(int count, int first = 0, const std::string& headImg = "");
std::vector<ZJMySalesOrder> orderRows(int count, int first = 0);

} // namespace SalesReplies

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSSALES_H
