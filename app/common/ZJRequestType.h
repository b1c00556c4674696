#pragma once

#include <cstdint>
#include <string>

// The operations of the shop server, one number each. The number is what the
// screens pass around; getRequestUrl turns it into the full URL.
enum ZJRequestType : int32_t
{
    ZJRequestGetIndexAdvertisingList = 0,
    ZJRequestGetSecKillPic = 1,
    ZJRequestGetIndexThemeMarketInfo = 2,
    ZJRequestGetMeetingInfo = 3,
    ZJRequestGetIndexFloorInfo = 4,
    ZJRequestCountClick = 5,
    ZJRequestScanCreditExchange = 6,
    ZJRequestGetChildrenMeetingInfo = 7,
    ZJRequestGetThemeMarketInfo = 8,
    ZJRequestGetVersion = 9,
    ZJRequestGetMainCategory = 10,
    ZJRequestGetBranchCategory = 11,
    ZJRequestGetHotSearch = 12,
    ZJRequestQueryGoodsByName = 13,
    ZJRequestFaceByGoodsByName = 14,
    ZJRequestRegisterSendCaptcha = 15,
    ZJRequestMemberRegister = 16,
    ZJRequestLogin = 17,
    ZJRequestChangePwd = 18,
    ZJRequestLoginOut = 19,
    ZJRequestPasswordSendCaptcha = 20,
    ZJRequestCaptchaValidate = 21,
    ZJRequestUpdatePassword = 22,
    ZJRequestGoodsDetail = 23,
    ZJRequestGetEvaluateList = 24,
    ZJRequestFollowGoods = 25,
    ZJRequestDeleteFollowedGoods = 26,
    ZJRequestBuyRightNow = 27,
    ZJRequestAddShoppingCart = 28,
    ZJRequestShoppingCart = 29,
    ZJRequestChangeCheckProduct = 30,
    ZJRequestDeleteShopCart = 31,
    ZJRequestEmptyMyCart = 32,
    ZJRequestCountShopCart = 33,
    ZJRequestGetRedPacketListCount = 34,
    ZJRequestGetNearShop = 35,
    ZJRequestGetPostAddress = 36,
    ZJRequestAddPostAddress = 37,
    ZJRequestUpdatePostAddress = 38,
    ZJRequestChangeDefaultAddress = 39,
    ZJRequestDeletePostAddress = 40,
    ZJRequestGetDeliveryArea = 41,
    ZJRequestNoPath42 = 42,
    ZJRequestNoPath43 = 43,
    ZJRequestAddOrder = 44,
    ZJRequestGetBaseInfo = 45,
    ZJRequestGetJfList = 46,
    ZJRequestGetSpread = 47,
    ZJRequestGetMyAccount = 48,
    ZJRequestSaveHeadImg = 49,
    ZJRequestSaveNickname = 50,
    ZJRequestSaveSex = 51,
    ZJRequestSaveBirth = 52,
    ZJRequestGetOrderList = 53,
    ZJRequestGetOrder = 54,
    ZJRequestSaveReceipt = 55,
    ZJRequestSaveEvaluates = 56,
    ZJRequestGetOrderTrack = 57,
    ZJRequestCancelOrder = 58,
    ZJRequestDelOrder = 59,
    ZJRequestCheckOrder = 60,
    ZJRequestGetPropertyInfo = 61,
    ZJRequestNoPath62 = 62,
    ZJRequestGetRedPacketList = 63,
    ZJRequestShowFollowedGoods = 64,
    ZJRequestGetShopJfInfo = 65,
    ZJRequestGetReeOrderList = 66,
    ZJRequestGetReeMemberList = 67,
    ZJRequestGetShopJfList = 68,
    ZJRequestGetShopJf = 69,
    ZJRequestExchange = 70,
    ZJRequestCashApply = 71,
    ZJRequestBeSpread = 72,
    ZJRequestShopResult = 73,
    ZJRequestFeedback = 74,
};

// The number of request kinds; every number from here on has no URL.
constexpr int32_t kZJRequestTypeCount = 75;

// The server base: "http://" + the built-in host + ":80/", or the value of
// the environment variable ZJ_SERVER_BASE when that is set and not empty
// (a closing "/" is added when it has none). Always ends with "/".
std::string getServerBaseUrl();

// The full URL of a request kind: the server base followed by the kind's
// path, exactly as the server expects it (so there are two slashes after the
// base). Kinds without a path (42, 43, 62, 75 and above, negative numbers)
// give the empty string.
std::string getRequestUrl(const ZJRequestType& type);
