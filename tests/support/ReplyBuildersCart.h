#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSCART_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSCART_H

// Shop replies for the cart, fill-order, payment-and-delivery and cashier
// tests, built from a few values (the canned fixtures hold one case each).
// Pictures point at the demo shop's generated ones; the shop rewrites no
// host in them (paths only).
//
//   using namespace ReplyBuildersCart;
//   shop.on(ZJRequestShoppingCart, TestServer::Reply::json(
//       cartReply({line(1001, "A", 10, 2, 50), line(1002, "B", 5, 1, 0, 0, "已下架")}, 30, 25)));
//   shop.on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(12, 10.5f)));
//   shop.on(ZJRequestAddOrder, TestServer::Reply::json(refusal("NOLOGIN", "请登录")));
//
// Link: the test program takes ReplyBuildersCart.cpp in (tests/app/cart).

#include <string>
#include <vector>

namespace ReplyBuildersCart {

struct Line
{
    int goodsId = 0;
    int productId = 0;
    std::string name;
    float price = 0.0f;
    int count = 1;
    int store = 10;
    int isValid = 1;
    std::string reason;
};

// A cart line (goods id = product id / 10 unless set after).
Line line(int productId, const std::string& name, float price, int count, int store, int isValid = 1,
          const std::string& reason = std::string());

// Request 29: the lines and the cart's totals.
std::string cartReply(const std::vector<Line>& lines, float totalAmount, float tradeAmount);
// Request 30: the new totals.
std::string priceReply(float totalAmount, float tradeAmount);

struct Address
{
    int id = 7;
    std::string name = "王芳";
    std::string mobile = "13800138000";
    std::string address = "北京 朝阳区";
    std::string detailAddress = "建国路 88 号";
    // The area ids of its region (those of MineReplies::address) and its
    // default mark.
    int province = 1;
    int city = 72;
    int area = 2819;
    int street = 51975;
    int town = 0;
    int isDefault = 1;
};

struct FillOrder
{
    Address address;
    std::vector<Line> lines;
    float tradeAmount = 100.0f;
    float fare = 10.0f;
    int jfCount = 500;
    float jfCashRatio = 0.1f;
    float usejfratio = 0.2f;
    int redPackageCount = 2;
};

// Requests 27 and 33.
std::string fillOrderReply(const FillOrder& order);

struct Shop
{
    int shopId = 0;
    std::string name;
    std::string address;
    int distance = 0;
};

// Request 35.
std::string shopListReply(const std::vector<Shop>& shops);
// Request 44.
std::string addOrderReply(int orderId, const std::string& orderNum, float finalMoney);
// Request 60 for WeChat: "y" with "resInfo" (timestamp as text).
std::string wechatCheckOrderReply(const std::string& appId, const std::string& timestamp);
// Any refused reply: the code and the text.
std::string refusal(const std::string& errorCode, const std::string& errorText);

} // namespace ReplyBuildersCart

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSCART_H
