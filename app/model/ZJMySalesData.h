#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"
#include "app/model/ZJPageInfo.h"

// The promotion summary. jfCount: current earnings; ljCount: total earnings
// (-1 when there is none to show); oCount: promotion orders; mCount:
// recommended members; isShop non-zero for a promoter or store.
struct ZJMySalesData : public ZJDataStructure
{
    int jfCount = 0;
    int ljCount = 0;
    int oCount = 0;
    int mCount = 0;
    int isShop = 0;
};

// One order of a recommended member; every field is text as received.
struct ZJMySalesOrder
{
    std::string orderNum;
    std::string nickname;
    std::string time;
    std::string amount;
    std::string status;
};

// One recommended member; every field is text as received.
struct ZJMySalesRecMember
{
    std::string memberLv;
    std::string nickname;
    std::string time;
    std::string amount;
    std::string headImg;
};

// One entry of the earnings history; every field is text as received.
struct ZJMySalesHistory
{
    std::string type;
    std::string count;
    std::string time;
    std::string content;
};

struct ZJMySalesOrderList : public ZJDataStructure
{
    ZJPageInfo pageInfo;
    std::vector<ZJMySalesOrder> reeOrderList;
};

struct ZJMySalesRecMemberList : public ZJDataStructure
{
    ZJPageInfo pageInfo;
    std::vector<ZJMySalesRecMember> reeMemberList;
};

struct ZJMySalesHistoryList : public ZJDataStructure
{
    ZJPageInfo pageInfo;
    std::vector<ZJMySalesHistory> shopJfList;
};

// The terms of exchanging earnings for cash or points. ratio and quota (the
// minimum amount) are texts as received.
struct ZJSalesExchangeData : public ZJDataStructure
{
    int jfCount = 0;
    std::string ratio;
    std::string quota;
};

// The state of the member's application to become a promoter or store.
// status: -1 no application, 0 under review, 2 refused. A reply without the
// object "shopApply" (or with null) leaves every field as it was.
struct ZJTransformIDResult : public ZJDataStructure
{
    int id = -1;
    int memberId = -1;
    int shopType = 1;
    std::string image;   // picture path below the server base
    int status = -1;
    std::string note;
};

void parseMySalesData(const char* json, ZJMySalesData* out);
void parseMySalesOrderList(const char* json, ZJMySalesOrderList* out);
void parseMySalesRecMemberList(const char* json, ZJMySalesRecMemberList* out);
void parseMySalesHistoryList(const char* json, ZJMySalesHistoryList* out);
void parseSalesExchangeData(const char* json, ZJSalesExchangeData* out);
void parseTransformIDResult(const char* json, ZJTransformIDResult* out);
