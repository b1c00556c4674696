#ifndef ZJ_TESTS_SUPPORT_DEMOMEMBER_H
#define ZJ_TESTS_SUPPORT_DEMOMEMBER_H

// The demo shop's member: the one account that any name and password sign
// in to, with its cart, orders, addresses, followed goods, points, red
// packets and promotion figures, as DemoCatalogue's member requests see and
// change them. It starts from the table of DemoCatalogueTable, its dates
// moved to the day the shop runs (the catalogue's calendar); figures are
// worked out as a shop's server would (the cart's and orders' amounts, the
// counts of orders by state, the points and earnings balances).
//
// Made and used by DemoCatalogue; all member functions may be called from
// any thread.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/common/ZJRequestType.h"
#include "tests/support/TestServer.h"

class DemoCatalogue;

class DemoMember
{
public:
    // Registers the member's pictures with the catalogue being built.
    explicit DemoMember(DemoCatalogue& catalogue);

    // The reply to a request of a kind the goods side does not answer.
    TestServer::Reply answer(ZJRequestType kind, const TestServer::Request& request);

    bool follows(int goodsId) const;

private:
    struct CartLine
    {
        int product = 0;
        int count = 0;
    };

    struct OrderLine
    {
        int item = 0;
        int product = 0;
        int count = 0;
        int price = 0;   // fen, as bought
    };

    struct Order
    {
        int id = 0;
        int status = 1;
        std::string createTime;
        std::vector<OrderLine> lines;
        int shop = 0;
        std::string payment;
        long long points = 0;      // fen deducted for points
        int pointsUsed = 0;
        long long redPacket = 0;   // fen
        int redPacketId = 0;
        long long coupon = 0;      // fen
        long long fare = 0;        // fen
        std::string remark;
        std::string consignee;
        std::string mobile;
        std::string address;

        long long goodsAmount() const;
        long long finalMoney() const;
    };

    struct Address
    {
        int id = 0;
        std::string name;
        std::string mobile;
        int province = 0;
        int city = 0;
        int area = 0;
        int street = 0;
        int town = 0;
        std::string detail;
        std::string zipCode;
        bool isDefault = false;
    };

    struct RedPacket
    {
        int id = 0;
        std::string name;
        std::string text;
        long long value = 0;   // fen
        long long used = 0;    // fen
        std::string from;
        std::string until;
        double share = 1.0;
        int kind = 1;
        int state = 1;         // 1 unused, 2 used, 3 expired
    };

    struct Entry
    {
        int count = 0;
        std::string text;
        std::string time;
        int type = 1;
    };

    // The products and counts of "productId-count,..."; false when a part
    // is not one of a known product with a count of 1 or more.
    bool readLines(const std::string& text, std::vector<CartLine>* lines) const;
    // The lines of the cart and of the order form, with the lines' totals.
    Json::Value cartLine(const CartLine& line, bool checkStock) const;
    // trade, when given, gets the shop prices' total in fen.
    Json::Value cartTotals(const std::vector<CartLine>& lines, long long* trade = nullptr) const;
    static long long freightOf(long long goodsAmount);

    Json::Value addressValue(const Address& address) const;
    Json::Value orderLines(const Order& order) const;
    Json::Value shopValue(int shopId) const;
    const Address* defaultAddress() const;
    Order* findOrder(int id);
    int pointsBalance() const;
    int earningsBalance() const;
    int unusedRedPackets() const;
    std::string now() const;
    void addPoints(int count, const std::string& text);

    TestServer::Reply signIn(const TestServer::Request& request);
    TestServer::Reply cart();
    TestServer::Reply addToCart(const TestServer::Request& request);
    TestServer::Reply changeCart(ZJRequestType kind, const TestServer::Request& request);
    TestServer::Reply orderForm(const TestServer::Request& request);
    TestServer::Reply placeOrder(const TestServer::Request& request);
    TestServer::Reply orders(const TestServer::Request& request);
    TestServer::Reply orderDetail(const TestServer::Request& request);
    TestServer::Reply orderTrack(const TestServer::Request& request);
    TestServer::Reply orderAction(ZJRequestType kind, const TestServer::Request& request);
    TestServer::Reply evaluate(const TestServer::Request& request);
    TestServer::Reply addresses();
    TestServer::Reply saveAddress(ZJRequestType kind, const TestServer::Request& request);
    TestServer::Reply mineInfo();
    TestServer::Reply account();
    TestServer::Reply saveProfile(ZJRequestType kind, const TestServer::Request& request);
    TestServer::Reply pointsList(const TestServer::Request& request);
    TestServer::Reply redPackets(ZJRequestType kind, const TestServer::Request& request);
    TestServer::Reply assets();
    TestServer::Reply followed();
    TestServer::Reply follow(ZJRequestType kind, const TestServer::Request& request);
    TestServer::Reply nearShops();
    TestServer::Reply spread();
    TestServer::Reply sales();
    TestServer::Reply promotionOrders(const TestServer::Request& request);
    TestServer::Reply referrals(const TestServer::Request& request);
    TestServer::Reply earnings(const TestServer::Request& request);
    TestServer::Reply exchangeTerms();
    TestServer::Reply exchange(ZJRequestType kind, const TestServer::Request& request);

    DemoCatalogue& m_catalogue;
    mutable std::mutex m_mutex;
    std::string m_account = "13800138000";
    std::string m_nickname = "豆豆妈妈";
    int m_sex = 2;
    std::string m_birth = "1992-06-18";
    std::string m_headPicture;
    std::vector<CartLine> m_cart;
    std::vector<Order> m_orders;
    std::vector<Address> m_addresses;
    std::vector<RedPacket> m_redPackets;
    std::vector<Entry> m_points;       // newest first
    std::vector<Entry> m_earnings;     // newest first
    std::set<int> m_followed;
    int m_nextOrderId = 0;
    int m_nextAddressId = 0;
    std::vector<std::string> m_referralPictures;
};

#endif
