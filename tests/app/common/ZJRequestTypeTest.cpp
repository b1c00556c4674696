#include <gtest/gtest.h>
#include <cstdint>
#include <string>

#include "TestWritableDir.h"
#include "app/common/ZJRequestType.h"

namespace
{

// One expected entry: the enum value, the number it must equal, and the path appended to the base.
struct RequestRow
{
    ZJRequestType type;
    int number;
    const char* path; // nullptr: no URL
};

// The server's operations as it names them, misspellings included.
const RequestRow kRequestTable[] = {
        {ZJRequestGetIndexAdvertisingList, 0, "/appindexpage/getIndexAdvertisingList.do"},
        {ZJRequestGetSecKillPic, 1, "/appindexpage/getSecKillPic.do"},
        {ZJRequestGetIndexThemeMarketInfo, 2, "/appindexpage/getThemeMarketInfo.do"},
        {ZJRequestGetMeetingInfo, 3, "/appindexpage/getMeetingInfo.do"},
        {ZJRequestGetIndexFloorInfo, 4, "/appindexpage/getIndexFloorInfo.do"},
        {ZJRequestCountClick, 5, "/appindexpage/countCilck.do"},
        {ZJRequestScanCreditExchange, 6, "/app/scan/creditExchange.do"},
        {ZJRequestGetChildrenMeetingInfo, 7, "/appchildren/getChildrenMeetingInfo.do"},
        {ZJRequestGetThemeMarketInfo, 8, "/appthemeMarket/getThemeMarketInfo.do"},
        {ZJRequestGetVersion, 9, "/appversion/getVersion.do"},
        {ZJRequestGetMainCategory, 10, "/category/getMainCategory.do"},
        {ZJRequestGetBranchCategory, 11, "/category/getBranchCategory.do"},
        {ZJRequestGetHotSearch, 12, "/appindexpage/getHotSearch.do"},
        {ZJRequestQueryGoodsByName, 13, "/appsearch/queryGoodsByName.do"},
        {ZJRequestFaceByGoodsByName, 14, "/appsearch/faceByGoodsByName.do"},
        {ZJRequestRegisterSendCaptcha, 15, "/app/appMemberRegister/sendCaptcha.do"},
        {ZJRequestMemberRegister, 16, "/app/appMemberRegister/memberRegister.do"},
        {ZJRequestLogin, 17, "/app/appMemberLogin/login.do"},
        {ZJRequestChangePwd, 18, "/app/memberInfo/doChangePwd.do"},
        {ZJRequestLoginOut, 19, "/app/appMemberLogin/loginOut.do"},
        {ZJRequestPasswordSendCaptcha, 20, "/app/getPassword/sendCaptcha.do"},
        {ZJRequestCaptchaValidate, 21, "/app/getPassword/doCaptchaValidate.do"},
        {ZJRequestUpdatePassword, 22, "/app/getPassword/doUpdatePassword.do"},
        {ZJRequestGoodsDetail, 23, "/appDetail/detail.do"},
        {ZJRequestGetEvaluateList, 24, "/appDetail/getEvaluateList.do"},
        {ZJRequestFollowGoods, 25, "/app/memberFollowGoods/doFollow.do"},
        {ZJRequestDeleteFollowedGoods, 26, "/app/memberFollowGoods/doDeleteFollowedGoods.do"},
        {ZJRequestBuyRightNow, 27, "/app/shoppingCart/buyRightNow.do"},
        {ZJRequestAddShoppingCart, 28, "/app/shoppingCart/addShoppingCart.do"},
        {ZJRequestShoppingCart, 29, "/app/shoppingCart/shoppingcart.do"},
        {ZJRequestChangeCheckProduct, 30, "/app/shoppingCart/changeCheckProduct.do"},
        {ZJRequestDeleteShopCart, 31, "/app/shoppingCart/delectshopcart.do"},
        {ZJRequestEmptyMyCart, 32, "/app/shoppingCart/emptyMyCart.do"},
        {ZJRequestCountShopCart, 33, "/app/shoppingCart/countshopcart.do"},
        {ZJRequestGetRedPacketListCount, 34, "/app/redPackage/getRedPacketListCount.do"},
        {ZJRequestGetNearShop, 35, "/app/order/getNearShop.do"},
        {ZJRequestGetPostAddress, 36, "/app/memberInfo/getPostAddress.do"},
        {ZJRequestAddPostAddress, 37, "/app/memberInfo/doAddPostAddress.do"},
        {ZJRequestUpdatePostAddress, 38, "/app/memberInfo/updatePostAddress.do"},
        {ZJRequestChangeDefaultAddress, 39, "/app/memberInfo/changeDefaultAddress.do"},
        {ZJRequestDeletePostAddress, 40, "/app/memberInfo/deletePostAddress.do"},
        {ZJRequestGetDeliveryArea, 41, "/app/getDeliveryarea.do"},
        {ZJRequestNoPath42, 42, nullptr},
        {ZJRequestNoPath43, 43, nullptr},
        {ZJRequestAddOrder, 44, "/app/order/addOrder.do"},
        {ZJRequestGetBaseInfo, 45, "/app/memberInfo/getBaseInfo.do"},
        {ZJRequestGetJfList, 46, "/app/memberInfo/getJfList.do"},
        {ZJRequestGetSpread, 47, "/app/memberInfo/getSpread.do"},
        {ZJRequestGetMyAccount, 48, "/app/memberInfo/getMyAccount.do"},
        {ZJRequestSaveHeadImg, 49, "/app/memberInfo/saveHeadImg.do"},
        {ZJRequestSaveNickname, 50, "/app/memberInfo/saveNickname.do"},
        {ZJRequestSaveSex, 51, "/app/memberInfo/saveSex.do"},
        {ZJRequestSaveBirth, 52, "/app/memberInfo/saveBirth.do"},
        {ZJRequestGetOrderList, 53, "/app/memberInfo/getOrderList.do"},
        {ZJRequestGetOrder, 54, "/app/memberInfo/getOrder.do"},
        {ZJRequestSaveReceipt, 55, "/app/memberInfo/saveReceipt.do"},
        {ZJRequestSaveEvaluates, 56, "/app/evaluate/saveEvaluates.do"},
        {ZJRequestGetOrderTrack, 57, "/app/memberInfo/getOrderTrack.do"},
        {ZJRequestCancelOrder, 58, "/app/order/cancelOrder.do"},
        {ZJRequestDelOrder, 59, "/app/order/delOrder.do"},
        {ZJRequestCheckOrder, 60, "/app/checkOrder.do"},
        {ZJRequestGetPropertyInfo, 61, "/app/memberProperty/getPropertyInfo.do"},
        {ZJRequestNoPath62, 62, nullptr},
        {ZJRequestGetRedPacketList, 63, "/app/redPackage/getRedPacketList.do"},
        {ZJRequestShowFollowedGoods, 64, "/app/memberFollowGoods/showFollowedGoods.do"},
        {ZJRequestGetShopJfInfo, 65, "/app/memberInfo/getShopJfInfo.do"},
        {ZJRequestGetReeOrderList, 66, "/app/memberInfo/getReeOrderList.do"},
        {ZJRequestGetReeMemberList, 67, "/app/memberInfo/getReeMemberList.do"},
        {ZJRequestGetShopJfList, 68, "/app/memberInfo/getShopJfList.do"},
        {ZJRequestGetShopJf, 69, "/app/memberInfo/getShopJf.do"},
        {ZJRequestExchange, 70, "/app/memberInfo/exchange.do"},
        {ZJRequestCashApply, 71, "/app/memberInfo/cashApply.do"},
        {ZJRequestBeSpread, 72, "/app/shop/beSpread.do"},
        {ZJRequestShopResult, 73, "/app/shop/result.do"},
        {ZJRequestFeedback, 74, "/appfeedback/doFeedback.do"},
};

// The expected base when ZJ_SERVER_BASE is unset: scheme, the compiled-in host, port 80 and a
// closing slash.
const std::string kBuiltInBase = std::string("http://") + ZJ_SERVER_HOST + ":80/";

TEST(RequestTable, EveryNumberGivesItsUrl)
{
    // Unset for the whole test, so a value in the caller's environment cannot change the base.
    ScopedEnv noOverride("ZJ_SERVER_BASE", nullptr);
    // 75 rows cover the numbers 0 to 74; a row added or lost fails here before any URL is
    // compared.
    ASSERT_EQ(sizeof(kRequestTable) / sizeof(kRequestTable[0]), 75u);
    for (const RequestRow& row : kRequestTable)
    {
        SCOPED_TRACE(row.number);
        // Each enum value must equal the server's number for that operation.
        EXPECT_EQ(static_cast<int>(row.type), row.number);
        // A null path expects empty text, not the bare base.
        const std::string expected = row.path == nullptr ? std::string() : kBuiltInBase + row.path;
        EXPECT_EQ(getRequestUrl(row.type), expected);
        // Same number, same text: the request manager spots repeats by URL.
        EXPECT_EQ(getRequestUrl(row.type), getRequestUrl(row.type));
    }
}

TEST(RequestTable, KeepsTheDoubleSlashAfterTheBase)
{
    ScopedEnv noOverride("ZJ_SERVER_BASE", nullptr);
    EXPECT_EQ(getServerBaseUrl(), kBuiltInBase);
    EXPECT_EQ(getRequestUrl(ZJRequestLogin), kBuiltInBase + "/app/appMemberLogin/login.do");
    // Two operations share the name getThemeMarketInfo under different folders, so their URLs must
    // differ.
    EXPECT_NE(getRequestUrl(ZJRequestGetIndexThemeMarketInfo), getRequestUrl(ZJRequestGetThemeMarketInfo));
}

TEST(RequestTable, NumbersWithoutPathGiveEmptyText)
{
    ScopedEnv noOverride("ZJ_SERVER_BASE", nullptr);
    // The holes in the table (42, 43, 62), the first numbers past its end, and negative and
    // extreme values must all give empty text.
    const int32_t numbers[] = {42, 43, 62, 75, 76, 1000, -1, -75, INT32_MIN, INT32_MAX};
    for (int32_t number : numbers)
    {
        SCOPED_TRACE(number);
        EXPECT_EQ(getRequestUrl(static_cast<ZJRequestType>(number)), "");
    }
}

TEST(RequestTable, EnvironmentReplacesTheWholeBase)
{
    {
        // An override is used exactly as given, with no port added, and still yields the double
        // slash; numbers without a path stay empty.
        ScopedEnv local("ZJ_SERVER_BASE", "http://127.0.0.1:18080/");
        EXPECT_EQ(getServerBaseUrl(), "http://127.0.0.1:18080/");
        EXPECT_EQ(getRequestUrl(ZJRequestCheckOrder), "http://127.0.0.1:18080//app/checkOrder.do");
        EXPECT_EQ(getRequestUrl(ZJRequestNoPath42), "");
    }
    {
        // Without a closing slash one is added, so the paths keep their
        // usual double slash.
        ScopedEnv local("ZJ_SERVER_BASE", "https://127.0.0.1:4443");
        EXPECT_EQ(getRequestUrl(ZJRequestFeedback), "https://127.0.0.1:4443//appfeedback/doFeedback.do");
    }
    {
        // An empty value counts as unset and falls back to the built-in base.
        ScopedEnv empty("ZJ_SERVER_BASE", "");
        EXPECT_EQ(getRequestUrl(ZJRequestGetIndexAdvertisingList),
                  kBuiltInBase + "/appindexpage/getIndexAdvertisingList.do");
    }
}

} // namespace
