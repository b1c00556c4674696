#pragma once

#include <string>

#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"   // parseMemberData

// The mine page's summary: points, order counts by state, level and profile.
struct ZJMineInfoData : public ZJDataStructure
{
    int jfcount = 0;
    int waitDelivery = 0;
    int waitPay = 0;
    int waitReceipt = 0;
    int waitEvaluate = 0;
    std::string level;
    int isShop = 0;
    std::string headImg;
    std::string nickname;
};

// The profile that the account manager shows and edits.
// sex: 1 male, 2 female, any other value not given.
struct ZJMineBasicInfo : public ZJDataStructure
{
    std::string headImg;
    std::string uname;
    std::string nickname;
    int sex = 0;
    std::string birth;
};

// The referral information of the recommendation page.
struct ZJMyRecInfoData : public ZJDataStructure
{
    std::string refereeNum;
    std::string refereeUrl;
    std::string logoUrl;
};

void parseMineInfoData(const char* json, ZJMineInfoData* out);
void parseMineBasicInfo(const char* json, ZJMineBasicInfo* out);
void parseMyRecInfoData(const char* json, ZJMyRecInfoData* out);
