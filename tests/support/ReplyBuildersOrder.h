#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSORDER_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSORDER_H

// Replies of the order requests for the screen tests, built from small
// records instead of fixture files:
//
//   using namespace OrderReplies;
//   Order order = sampleOrder(57, 3, 2);          // id 57, "待收货", 2 lines
//   app.shop().on(ZJRequestGetOrderList,
//                 TestServer::Reply::json(orderList({order}, 1, true, 2)));
//   Detail detail = sampleDetail(order);
//   detail.coupon = 0.01;
//   app.shop().on(ZJRequestGetOrder, TestServer::Reply::json(orderDetail(detail)));
//   app.shop().on(ZJRequestGetOrderTrack, TestServer::Reply::json(orderTrack({{"系统", "t", "订单已提交"}})));
//   app.shop().on(ZJRequestDelOrder, TestServer::Reply::json(command("y")));
//
// Each builder writes the keys the app's parsers read, with the JSON types
// they take (ids and counts as numbers, texts as strings).

#include <string>
#include <vector>

#include <json/json.h>

namespace OrderReplies {

struct Line
{
    int goodsId = 101;
    int productId = 1001;
    int itemId = 50001;
    std::string goodsName = "婴儿纸尿裤 L码";
    std::string middlePic = "/upload/goods/101_m.jpg";
    int nums = 1;
    double price = 99.5;
};

struct Order
{
    int orderId = 9001;
    int status = 1;
    std::string orderNum = "201512120001";
    std::string createTime = "2015-12-12 10:20:30";
    std::vector<Line> lines;
    int sumNum = 1;
    double tradeAmount = 199;
    double finalMoney = 189.5;
    std::string markText;
};

struct Detail
{
    Order order;
    std::string postName = "王芳";
    std::string mobile = "13800138000";
    std::string address = "北京 朝阳区 建国路 88 号";
    std::string paymentType = "支付宝";
    double fare = 10;
    double coupon = 0;
    double redPackage = 0;
    double jf = 0;
    // No "shop" object at all when omitShop is set.
    bool omitShop = false;
    int shopId = -1;
    std::string shopName = "望京店";
    std::string shopAddress = "朝阳区望京街 10 号";
};

struct Step
{
    std::string opName;
    std::string createTime;
    std::string note;
};

// An order of that id and status with n goods lines (goods ids 101, 102,
// ..., item ids 50001, 50002, ..., pictures /upload/goods/<goodsId>_m.jpg),
// its number "NO<id>" and sumNum the number of lines.
Order sampleOrder(int orderId, int status, int lines);
// The order with the usual consignee, payment and fare, no deductions and
// no store (shop id -1).
Detail sampleDetail(const Order& order);

Json::Value lineJson(const Line& line);
Json::Value orderJson(const Order& order);

// Reply of request 53: one page of orders with its paging block.
Json::Value orderList(const std::vector<Order>& orders, int pageNo = 1, bool hasNext = false, int nextPage = 1);
// Reply of request 54.
Json::Value orderDetail(const Detail& detail);
// Reply of request 57.
Json::Value orderTrack(const std::vector<Step>& steps);
// A command reply (requests 55, 56, 58, 59).
Json::Value command(const std::string& errorCode, const std::string& errorText = "");

} // namespace OrderReplies

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSORDER_H
