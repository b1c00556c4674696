#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSMINE_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSMINE_H

// Replies of the shop for the member centre's tests, built to order instead
// of the demo shop's canned ones. Each answers the JSON text; wrap it with
// TestServer::Reply::json.
//
//   using namespace MineReplies;
//   app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(mineInfo(counts, "http://x/a.jpg")));
//   app.shop().on(ZJRequestGetPostAddress, TestServer::Reply::json(addressList({home(), office()})));
//   app.shop().on(ZJRequestGetJfList, TestServer::Reply::json(pointsPage(1, 10, true, 2, 1500)));
//
// The failure replies every screen is tried against come from failureCases().

#include <functional>
#include <string>
#include <vector>

#include "app/model/ZJAddressData.h"
#include "tests/support/TestServer.h"

namespace MineReplies {

// {"errorCode": code, "errorText": text}
std::string command(const std::string& code = "y", const std::string& text = "操作成功");
std::string noLogin(const std::string& text = "登录已失效，请重新登录");

// The mine page's summary.
struct MineInfo
{
    int waitPay = 0;
    int waitDelivery = 0;
    int waitReceipt = 0;
    int waitEvaluate = 0;
    std::string level = "金卡会员";
    std::string nickname = "小豆妈妈";
    std::string headImg;
};
std::string mineInfo(const MineInfo& info);

// Addresses: a reply of the list and a few ready-made ones.
ZJAddressData address(int id, const std::string& name, int isDefault);
std::string addressList(const std::vector<ZJAddressData>& addresses);

// Delivery areas: (id, name) pairs.
std::string deliveryAreas(const std::vector<std::pair<int, std::string>>& areas);

// One page of the points history: rows with their counts and descriptions,
// the balance and the paging block.
struct PointsRow
{
    std::string count;
    std::string content;
    std::string createTime = "2015-12-12 09:00:00";
};
std::string pointsPage(const std::vector<PointsRow>& rows, int pageNo, bool hasNext, int nextPage, int balance);
// n rows "+<i>" / "第 <i> 条" starting at first.
std::vector<PointsRow> pointsRows(int first, int n);

// Red packets.
struct Redpacket
{
    int id = 1;
    std::string name = "新人红包";
    float price = 20.0f;
    float usePrice = 0.0f;
    float usePercent = 1.0f;
    int type = 1;
    std::string useStart = "2015-12-01";
    std::string useEnd = "2016-01-31";
};
std::string redpackets(const std::vector<Redpacket>& packets);

// The asset summary.
std::string assets(int points, int redPackets);

// n followed goods: ids 1.., goods ids 101.., names "关注商品 <i>".
std::string followedGoods(int n);

// A failure every screen's main request is tried against, and what the
// screen shows for it: the toast text ("" for none; the invalid-JSON reply,
// whose errorText is empty, shows "网络请求超时!"), and whether it signs the
// member out.
struct FailureCase
{
    const char* name;
    std::function<TestServer::Reply()> reply;
    bool toast;              // a toast is shown on the screen
    std::string toastText;   // its text when shown
    bool signsOut;           // "NOLOGIN": the member is signed out, the login shown
};
const std::vector<FailureCase>& failureCases();

} // namespace MineReplies

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSMINE_H
