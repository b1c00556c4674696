/*
 * Maps each request number to its server path through a fixed table indexed by that number, then
 * joins the path onto the server base to form the full URL. getRequestUrl checks the number
 * against kZJRequestTypeCount and the table entry for null before it reads the base, so an unknown
 * or pathless number never touches the environment. getServerBaseUrl builds the base anew on each
 * call, either from the environment variable or from the compile-time host, which a build can
 * replace by defining ZJ_SERVER_HOST itself.
 */
#include "app/common/ZJRequestType.h"

#include <cstdlib>

#ifndef ZJ_SERVER_HOST
#define ZJ_SERVER_HOST "shop.example.com"
#endif

namespace
{

// One path per request number; nullptr where the number has no operation.
// The paths are sent exactly as the server spells them.
const char* const kRequestPaths[kZJRequestTypeCount] = {
    "/appindexpage/getIndexAdvertisingList.do",          // 0
    "/appindexpage/getSecKillPic.do",                    // 1
    "/appindexpage/getThemeMarketInfo.do",               // 2
    "/appindexpage/getMeetingInfo.do",                   // 3
    "/appindexpage/getIndexFloorInfo.do",                // 4
    "/appindexpage/countCilck.do",                       // 5
    "/app/scan/creditExchange.do",                       // 6
    "/appchildren/getChildrenMeetingInfo.do",            // 7
    "/appthemeMarket/getThemeMarketInfo.do",             // 8
    "/appversion/getVersion.do",                         // 9
    "/category/getMainCategory.do",                      // 10
    "/category/getBranchCategory.do",                    // 11
    "/appindexpage/getHotSearch.do",                     // 12
    "/appsearch/queryGoodsByName.do",                    // 13
    "/appsearch/faceByGoodsByName.do",                   // 14
    "/app/appMemberRegister/sendCaptcha.do",             // 15
    "/app/appMemberRegister/memberRegister.do",          // 16
    "/app/appMemberLogin/login.do",                      // 17
    "/app/memberInfo/doChangePwd.do",                    // 18
    "/app/appMemberLogin/loginOut.do",                   // 19
    "/app/getPassword/sendCaptcha.do",                   // 20
    "/app/getPassword/doCaptchaValidate.do",             // 21
    "/app/getPassword/doUpdatePassword.do",              // 22
    "/appDetail/detail.do",                              // 23
    "/appDetail/getEvaluateList.do",                     // 24
    "/app/memberFollowGoods/doFollow.do",                // 25
    "/app/memberFollowGoods/doDeleteFollowedGoods.do",   // 26
    "/app/shoppingCart/buyRightNow.do",                  // 27
    "/app/shoppingCart/addShoppingCart.do",              // 28
    "/app/shoppingCart/shoppingcart.do",                 // 29
    "/app/shoppingCart/changeCheckProduct.do",           // 30
    "/app/shoppingCart/delectshopcart.do",               // 31
    "/app/shoppingCart/emptyMyCart.do",                  // 32
    "/app/shoppingCart/countshopcart.do",                // 33
    "/app/redPackage/getRedPacketListCount.do",          // 34
    "/app/order/getNearShop.do",                         // 35
    "/app/memberInfo/getPostAddress.do",                 // 36
    "/app/memberInfo/doAddPostAddress.do",               // 37
    "/app/memberInfo/updatePostAddress.do",              // 38
    "/app/memberInfo/changeDefaultAddress.do",           // 39
    "/app/memberInfo/deletePostAddress.do",              // 40
    "/app/getDeliveryarea.do",                           // 41
    nullptr,                                             // 42
    nullptr,                                             // 43
    "/app/order/addOrder.do",                            // 44
    "/app/memberInfo/getBaseInfo.do",                    // 45
    "/app/memberInfo/getJfList.do",                      // 46
    "/app/memberInfo/getSpread.do",                      // 47
    "/app/memberInfo/getMyAccount.do",                   // 48
    "/app/memberInfo/saveHeadImg.do",                    // 49
    "/app/memberInfo/saveNickname.do",                   // 50
    "/app/memberInfo/saveSex.do",                        // 51
    "/app/memberInfo/saveBirth.do",                      // 52
    "/app/memberInfo/getOrderList.do",                   // 53
    "/app/memberInfo/getOrder.do",                       // 54
    "/app/memberInfo/saveReceipt.do",                    // 55
    "/app/evaluate/saveEvaluates.do",                    // 56
    "/app/memberInfo/getOrderTrack.do",                  // 57
    "/app/order/cancelOrder.do",                         // 58
    "/app/order/delOrder.do",                            // 59
    "/app/checkOrder.do",                                // 60
    "/app/memberProperty/getPropertyInfo.do",            // 61
    nullptr,                                             // 62
    "/app/redPackage/getRedPacketList.do",               // 63
    "/app/memberFollowGoods/showFollowedGoods.do",       // 64
    "/app/memberInfo/getShopJfInfo.do",                  // 65
    "/app/memberInfo/getReeOrderList.do",                // 66
    "/app/memberInfo/getReeMemberList.do",               // 67
    "/app/memberInfo/getShopJfList.do",                  // 68
    "/app/memberInfo/getShopJf.do",                      // 69
    "/app/memberInfo/exchange.do",                       // 70
    "/app/memberInfo/cashApply.do",                      // 71
    "/app/shop/beSpread.do",                             // 72
    "/app/shop/result.do",                               // 73
    "/appfeedback/doFeedback.do",                        // 74
};

} // namespace

std::string getServerBaseUrl()
{
    // Read on every call: the override may be set by a test or a local shop
    // after start-up, and nothing here is worth caching.
    const char* base = std::getenv("ZJ_SERVER_BASE");
    // An empty value counts as unset, which also keeps text.back() below from ever being called on
    // an empty string.
    if (base != nullptr && base[0] != '\0')
    {
        std::string text(base);
        // Only the last character is checked: a value ending in ":8080" gains one "/", while a
        // value already ending in "//" keeps both slashes.
        if (text.back() != '/')
        {
            text += '/';
        }
        return text;
    }
    // Without the override the port is written out, and the result still ends in "/", as in the
    // override branch, so callers can rely on that closing slash either way.
    return std::string("http://") + ZJ_SERVER_HOST + ":80/";
}

// The int32_t cast fixes the width whatever type the enum has underneath; for example -1 becomes
// 4294967295 and is rejected by the same test as 75.
std::string getRequestUrl(const ZJRequestType& type)
{
    // Compared unsigned, so negative numbers fall out with the large ones.
    const uint32_t number = static_cast<uint32_t>(static_cast<int32_t>(type));
    // The table has exactly kZJRequestTypeCount entries, so this bound check must come before the
    // index; a number of 75 or more would otherwise read past the table.
    if (number >= static_cast<uint32_t>(kZJRequestTypeCount))
    {
        return std::string();
    }
    // Entries 42, 43 and 62 are null in the table, so a number inside the range can still have no
    // path.
    const char* path = kRequestPaths[number];
    if (path == nullptr)
    {
        return std::string();
    }
    // The path keeps its leading "/" and the base always ends in "/", so the URL has "//" at the
    // join; for 9 it is the base followed by "/appversion/getVersion.do".
    return getServerBaseUrl() + path;
}
