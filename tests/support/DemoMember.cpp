/*
 * Keeps the demo shop's one member (cart, orders, addresses, red packets, points, followed goods
 * and promotion earnings) and answers the member's requests with the shop server's JSON shapes.
 * The constructor builds this state from DemoCatalogueTable, using the catalogue's products, areas
 * and calendar. answer then sends each request kind to one reply method, which reads the request's
 * fields, changes the state and builds its reply through DemoCatalogue's helpers. Money is held in
 * fen, points and earnings as whole counts, and times as text moved to the shop's day. Every
 * member-bound reply runs under one mutex taken in answer, so the helpers take none; signIn and
 * follows lock for themselves.
 */
#include "tests/support/DemoMember.h"

#include "tests/support/DemoCatalogue.h"
#include "tests/support/DemoCatalogueTable.h"
#include "tests/support/ReplyJson.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace {

using Table = DemoCatalogueTable;
using Request = TestServer::Request;
using Reply = TestServer::Reply;

// The one member id: every sign-in returns it, and it also shows in addresses, the referee number
// and the referrals' ids.
const int kMemberId = 8001;
const char* const kToken = "demo8001";
// At 0.01 yuan a point, 100 points pay one yuan. Points turn into yuan through this ratio both
// when the table's orders are loaded and when an order is placed.
const double kPointsCash = 0.01;    // yuan per point
// Points may pay at most a fifth of the goods amount: on 100.00 yuan of goods, 20.00 yuan.
const double kPointsShare = 0.2;    // of the goods amount that points may pay
// Goods amounts from 2800 fen up ship free; below that, the 600 fen freight applies (see
// freightOf).
const long long kFreeFreightFrom = 2800;   // fen: the goods page's "28免运费"
const long long kFreight = 600;
// The least count of earnings that exchange accepts, for both points and withdrawals.
const int kExchangeQuota = 100;
// The percent of a settled promotion order's amount that is credited as commission.
const int kCommissionPercent = 10;

// These forward to the catalogue's conversions so that this file can call them unqualified; they
// behave as DemoCatalogue describes.
long long fenOf(double yuan)
{
    return DemoCatalogue::fenOf(yuan);
}

int numberOr(const std::string& text, int fallback)
{
    return DemoCatalogue::numberOr(text, fallback);
}

// Turns fen into a two-decimal amount: 1234 gives "12.34" and 5 gives "0.05".
std::string amountText(long long fen)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", fen / 100, fen % 100);
    return text;
}

// Shows the sign on gains as well: 10 gives "+10", -5 gives "-5", and 0 gives "0" with no plus.
std::string signedText(int count)
{
    return (count > 0 ? "+" : "") + std::to_string(count);
}

// An order's number: the day of its time ("2024-05-12 09:30:12") and its
// serial, "202405125008".
std::string orderNumber(const std::string& time, int serial)
{
    // Takes the year, month and day from fixed positions, so the time must start in the form
    // YYYY-MM-DD.
    return time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2) + std::to_string(serial);
}

// Red packets and points work as the order form shows them, in yuan as
// doubles, and end in fen.
long long redPacketDeduction(long long goodsAmount, long long value, long long used, double share, int kind)
{
    // Kind 1 offers its whole value; the other kinds offer what is left after earlier use.
    const double amount = kind == 1 ? value / 100.0 : (value - used) / 100.0;
    // Kind 1 may cover the whole goods amount; the other kinds may cover only their share of it.
    const double capped = goodsAmount / 100.0 * (kind == 1 ? 1.0 : share);
    // Takes the smaller of offer and cap, with 0.001 yuan of tolerance. Example: goods 10000 fen,
    // value 2000, used 500, share 0.1, kind 2 gives an offer of 15.00 and a cap of 10.00, so 1000
    // fen. With kind 1 the offer is 20.00 against a cap of 100.00, so 2000 fen.
    return fenOf(capped - amount <= 0.001 ? capped : amount);
}

} // namespace

long long DemoMember::Order::goodsAmount() const
{
    long long total = 0;
    for (const OrderLine& line : lines)
    {
        // Widens to long long before multiplying, so that price times count cannot overflow int.
        // Uses the prices kept on the lines, not the catalogue's.
        total += static_cast<long long>(line.price) * line.count;
    }
    return total;
}

long long DemoMember::Order::finalMoney() const
{
    // The deductions never take the goods part below zero, and the fare is added after that clamp.
    // Goods 5000, points 300, red packet 1000 and fare 0 give 3700. Goods 1000 with 1500 of
    // deductions and a 600 fare give 600.
    return std::max(0LL, goodsAmount() - points - redPacket - coupon) + fare;
}

DemoMember::DemoMember(DemoCatalogue& catalogue) : m_catalogue(catalogue)
{
    const Table& table = Table::get();
    const DemoCalendar& calendar = catalogue.calendar();
    // Head picture paths are registered with the catalogue and kept without the origin; the
    // replies put the origin in front when they send them.
    m_headPicture = catalogue.headPicture("member", 160, m_nickname);
    for (std::size_t i = 0; i < table.referrals.size(); ++i)
    {
        // A referral without a picture keeps an empty path, so m_referralPictures stays indexed
        // like the table's referrals, which referrals() relies on.
        m_referralPictures.push_back(table.referrals[i].withPicture
                                         ? catalogue.headPicture("r" + std::to_string(i + 1), 96,
                                                                 table.referrals[i].nickname)
                                         : std::string());
    }
    for (const Table::Line& line : table.cart)
    {
        const DemoCatalogue::Goods* goods = catalogue.findGoods(line.goods);
        // The table names a product by its place among the goods' products; the cart keeps the
        // product's id.
        m_cart.push_back(CartLine{goods->products[static_cast<std::size_t>(line.product)].id, line.count});
    }
    for (const Table::Address& row : table.addresses)
    {
        Address address;
        address.id = row.id;
        address.name = row.name;
        address.mobile = row.mobile;
        // Pointers to the five levels in order, so the row's ids fill province, city, area, street
        // and town in turn. A row with fewer ids leaves the later levels as they are.
        int* const levels[] = {&address.province, &address.city, &address.area, &address.street, &address.town};
        for (std::size_t i = 0; i < row.areas.size() && i < 5; ++i)
        {
            *levels[i] = row.areas[i];
        }
        address.detail = row.detail;
        address.zipCode = row.zipCode;
        address.isDefault = row.isDefault;
        m_addresses.push_back(address);
        // Addresses added later get ids above every id in the table.
        m_nextAddressId = std::max(m_nextAddressId, row.id + 1);
    }
    for (const Table::RedPacket& row : table.redPackets)
    {
        RedPacket packet;
        packet.id = row.id;
        packet.name = row.name;
        packet.text = row.text;
        // Red packet money is held in fen, and its validity dates are moved to the shop's day.
        packet.value = fenOf(row.value);
        packet.used = fenOf(row.used);
        packet.from = calendar.moved(row.from);
        packet.until = calendar.moved(row.until);
        packet.share = row.share;
        packet.kind = row.kind;
        packet.state = row.state;
        m_redPackets.push_back(packet);
    }
    for (const Table::PointsEntry& row : table.points)
    {
        m_points.push_back(Entry{row.count, row.text, calendar.moved(row.time), 1});
    }
    // Addresses are loaded before orders so that the table's orders can take their consignee and
    // address from the default one. The table must therefore hold at least one address, since home
    // is used without a check.
    const Address* home = defaultAddress();
    for (const Table::Order& row : table.orders)
    {
        Order order;
        order.id = row.id;
        order.status = row.status;
        order.createTime = calendar.moved(row.createTime);
        for (const Table::Line& line : row.lines)
        {
            const DemoCatalogue::Product& product =
                catalogue.findGoods(line.goods)->products[static_cast<std::size_t>(line.product)];
            // An item id is the order id times ten plus the line's place from 1: order 5008 gets
            // 50081, 50082, and so on. evaluate finds an order by these ids.
            order.lines.push_back(OrderLine{order.id * 10 + static_cast<int>(order.lines.size()) + 1, product.id,
                                            line.count, product.price});
        }
        order.shop = row.shop;
        order.payment = row.payment;
        order.points = fenOf(row.points);
        // Points used come from the yuan the table gives: 3.50 yuan at 0.01 yuan a point is 350
        // points. This is what cancelling gives back.
        order.pointsUsed = static_cast<int>(std::lround(row.points / kPointsCash));
        order.redPacket = fenOf(row.redPacket);
        order.coupon = fenOf(row.coupon);
        // The table gives no freight; it follows from the goods amount, as it does for a new
        // order.
        order.fare = freightOf(order.goodsAmount());
        order.remark = row.remark;
        order.consignee = home->name;
        order.mobile = home->mobile;
        order.address = catalogue.areaPath(home->street) + " " + home->detail;
        m_orders.push_back(order);
        m_nextOrderId = std::max(m_nextOrderId, row.id + 1);
    }
    m_followed.insert(table.followed.begin(), table.followed.end());

    // Earnings: the commission of each settled order of a recommended
    // member, and what was taken out; newest first.
    for (const Table::PromotionOrder& row : table.promotionOrders)
    {
        if (row.settled)
        {
            // Fen times the percent, divided by 100, gives the commission in fen; the last
            // division by 100 truncates it to whole yuan. For example, 258.00 yuan gives 25800
            // fen, then 2580 fen, then 25.
            const int commission = static_cast<int>(fenOf(row.amount) * kCommissionPercent / 100 / 100);
            m_earnings.push_back(Entry{commission, std::string("推广订单收益 ") + table.referrals[row.referral].nickname,
                                       calendar.moved(row.time), 1});
        }
    }
    for (const Table::Earning& row : table.earnings)
    {
        m_earnings.push_back(Entry{row.count, row.text, calendar.moved(row.time), row.type});
    }
    // Times are texts starting YYYY-MM-DD, so comparing them as strings orders them by time. The
    // stable sort keeps entries with equal times in the order they were added.
    std::stable_sort(m_earnings.begin(), m_earnings.end(),
                     [](const Entry& a, const Entry& b) { return a.time > b.time; });
}

bool DemoMember::follows(int goodsId) const
{
    // Takes the member lock itself, as it is not one of the replies that answer calls under its
    // lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_followed.count(goodsId) > 0;
}

// ------------------------------------------------------------ figures

long long DemoMember::freightOf(long long goodsAmount)
{
    // An amount of 2799 fen pays 600 fen of freight; 2800 fen ships free.
    return goodsAmount >= kFreeFreightFrom ? 0 : kFreight;
}

// Worked out from the entries each time, so the balance always agrees with the list that
// pointsList shows.
int DemoMember::pointsBalance() const
{
    int total = 0;
    for (const Entry& entry : m_points)
    {
        total += entry.count;
    }
    return total;
}

// Sums commissions, table earnings, exchanges and withdrawals alike; the last two are negative
// entries.
int DemoMember::earningsBalance() const
{
    int total = 0;
    for (const Entry& entry : m_earnings)
    {
        total += entry.count;
    }
    return total;
}

// Only state 1 counts; used and expired packets are left out.
int DemoMember::unusedRedPackets() const
{
    return static_cast<int>(
        std::count_if(m_redPackets.begin(), m_redPackets.end(), [](const RedPacket& p) { return p.state == 1; }));
}

// The calendar's current time as text, the form used for new orders' and entries' times.
std::string DemoMember::now() const
{
    return DemoCalendar::timeText(m_catalogue.calendar().now());
}

// Entries go in at the front, so the list stays newest first, the order pointsList pages through.
// The caller holds the member lock.
void DemoMember::addPoints(int count, const std::string& text)
{
    m_points.insert(m_points.begin(), Entry{count, text, now(), 1});
}

// Returns the first address marked default, or failing that the first address; it returns null
// only when there are no addresses.
const DemoMember::Address* DemoMember::defaultAddress() const
{
    for (const Address& address : m_addresses)
    {
        if (address.isDefault)
        {
            return &address;
        }
    }
    return m_addresses.empty() ? nullptr : &m_addresses.front();
}

// The pointer points into m_orders and stays valid only until that vector next changes. An unknown
// id gives null.
DemoMember::Order* DemoMember::findOrder(int id)
{
    for (Order& order : m_orders)
    {
        if (order.id == id)
        {
            return &order;
        }
    }
    return nullptr;
}

// Reads "product-count" pairs separated by commas, such as "1001-2,1002-1". It fails on a part
// without a dash, on a count outside 1 to 9999, on a product the catalogue lacks, and on an empty
// text. A repeated product stays a separate line. On failure, lines may hold the pairs read so
// far, and every caller discards them.
bool DemoMember::readLines(const std::string& text, std::vector<CartLine>* lines) const
{
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
    {
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos)
        {
            return false;
        }
        const int product = numberOr(part.substr(0, dash), -1);
        const int count = numberOr(part.substr(dash + 1), -1);
        if (count < 1 || count > 9999 || m_catalogue.findProduct(product) == nullptr)
        {
            return false;
        }
        lines->push_back(CartLine{product, count});
    }
    return !lines->empty();
}

// ------------------------------------------------------------ records

Json::Value DemoMember::cartLine(const CartLine& line, bool checkStock) const
{
    // The product must exist in the catalogue; products reach the cart only from the table or
    // after a catalogue check.
    const DemoCatalogue::Product* product = m_catalogue.findProduct(line.product);
    const DemoCatalogue::Goods* goods = m_catalogue.findGoods(product->goods);
    Json::Value value(Json::objectValue);
    value["goodsId"] = goods->id;
    // A product with a spec view shows it after the goods' name, separated by a space.
    value["goodName"] = goods->name + (product->specView.empty() ? "" : " " + product->specView);
    value["goodImage"] = goods->picture;
    value["productId"] = product->id;
    value["store"] = product->store;
    value["mktPrice"] = DemoCatalogue::money(product->mktprice);
    value["price"] = DemoCatalogue::money(product->price);
    value["productNum"] = line.count;
    // Without checkStock every line is valid (1). With it, 1 means enough stock, 0 means sold out,
    // and 2 means the store falls short of the count.
    const bool enough = !checkStock || product->store >= line.count;
    value["isValid"] = enough ? 1 : (product->store == 0 ? 0 : 2);
    value["noValReason"] = enough ? "" : (product->store == 0 ? "已售罄" : "库存不足");
    return value;
}

// The amounts of the lines that can be bought: market and shop prices.
Json::Value DemoMember::cartTotals(const std::vector<CartLine>& lines, long long* tradeTotal) const
{
    long long market = 0;
    long long trade = 0;
    for (const CartLine& line : lines)
    {
        const DemoCatalogue::Product* product = m_catalogue.findProduct(line.product);
        if (product != nullptr && product->store >= line.count)
        {
            market += static_cast<long long>(product->mktprice) * line.count;
            trade += static_cast<long long>(product->price) * line.count;
        }
    }
    // tradeTotal is optional; orderForm passes it to work out the freight from the same sum.
    if (tradeTotal != nullptr)
    {
        *tradeTotal = trade;
    }
    Json::Value totals(Json::objectValue);
    totals["totalAmount"] = DemoCatalogue::money(market);
    totals["tradeAmount"] = DemoCatalogue::money(trade);
    return totals;
}

Json::Value DemoMember::addressValue(const Address& address) const
{
    Json::Value value(Json::objectValue);
    value["id"] = address.id;
    value["memberId"] = kMemberId;
    value["name"] = address.name;
    value["province"] = address.province;
    value["city"] = address.city;
    value["area"] = address.area;
    value["town"] = address.town;
    value["street"] = address.street;
    value["tel"] = "";
    value["mobile"] = address.mobile;
    value["email"] = "";
    value["zipCode"] = address.zipCode;
    value["isDefault"] = address.isDefault ? 1 : 0;
    value["detailAddress"] = address.detail;
    // The area text runs down to the town when one is set, and otherwise to the street.
    value["address"] = m_catalogue.areaPath(address.town > 0 ? address.town : address.street);
    return value;
}

Json::Value DemoMember::orderLines(const Order& order) const
{
    return ReplyJson::arrayOf(order.lines, [this](const OrderLine& line) {
        const DemoCatalogue::Product* product = m_catalogue.findProduct(line.product);
        const DemoCatalogue::Goods* goods = m_catalogue.findGoods(product->goods);
        Json::Value value(Json::objectValue);
        value["goodsId"] = goods->id;
        value["goodsName"] = goods->name + (product->specView.empty() ? "" : " " + product->specView);
        value["itemId"] = line.item;
        value["middlePic"] = goods->picture;
        value["nums"] = line.count;
        // The price kept on the line when the order was made, not the catalogue's current price.
        value["price"] = DemoCatalogue::money(line.price);
        value["productId"] = product->id;
        return value;
    });
}

Json::Value DemoMember::shopValue(int shopId) const
{
    Json::Value value(Json::objectValue);
    value["personh"] = "";
    value["shopId"] = -1;
    value["address"] = "";
    value["mobile"] = "";
    value["shopName"] = "";
    // When no shop matches, the reply keeps its empty fields and shop id -1.
    for (const Table::Shop& shop : Table::get().shops)
    {
        if (shop.id == shopId)
        {
            value["personh"] = shop.keeper;
            value["shopId"] = shop.id;
            value["address"] = shop.address;
            value["mobile"] = shop.phone;
            value["shopName"] = shop.name;
        }
    }
    return value;
}

// ------------------------------------------------------------ answers

Reply DemoMember::answer(ZJRequestType kind, const Request& request)
{
    // Requests that need no member.
    switch (kind)
    {
    case ZJRequestMemberRegister:
    case ZJRequestLogin: return signIn(request);
    case ZJRequestRegisterSendCaptcha:
    // Any captcha passes, so sending one only answers success.
    case ZJRequestPasswordSendCaptcha: return DemoCatalogue::envelope("y", "验证码已发送，演示商城任意验证码均可");
    case ZJRequestCaptchaValidate:
    case ZJRequestUpdatePassword:
    case ZJRequestFeedback: return DemoCatalogue::envelope("y", "操作成功");
    case ZJRequestGetIndexThemeMarketInfo:
    case ZJRequestCountClick:
    case ZJRequestGetThemeMarketInfo:
    case ZJRequestGetVersion: return DemoCatalogue::envelope("y", "");
    default: break;
    }
    // Every other kind needs a member id in the request. Its value is not compared, so any
    // non-empty id acts on this one member.
    if (request.field("memberId").empty())
    {
        return DemoCatalogue::envelope("NOLOGIN", "请先登录");
    }
    // One lock covers all the member replies below, so the helpers they call (addPoints,
    // cartTotals and the others) take none. signIn is reached before this point and locks for
    // itself.
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (kind)
    {
    case ZJRequestShoppingCart: return cart();
    case ZJRequestAddShoppingCart: return addToCart(request);
    case ZJRequestChangeCheckProduct:
    case ZJRequestDeleteShopCart:
    case ZJRequestEmptyMyCart: return changeCart(kind, request);
    case ZJRequestBuyRightNow:
    case ZJRequestCountShopCart: return orderForm(request);
    case ZJRequestAddOrder: return placeOrder(request);
    case ZJRequestGetOrderList: return orders(request);
    case ZJRequestGetOrder: return orderDetail(request);
    case ZJRequestGetOrderTrack: return orderTrack(request);
    case ZJRequestSaveReceipt:
    case ZJRequestCancelOrder:
    case ZJRequestDelOrder:
    case ZJRequestCheckOrder: return orderAction(kind, request);
    case ZJRequestSaveEvaluates: return evaluate(request);
    case ZJRequestGetPostAddress: return addresses();
    case ZJRequestAddPostAddress:
    case ZJRequestUpdatePostAddress:
    case ZJRequestChangeDefaultAddress:
    case ZJRequestDeletePostAddress: return saveAddress(kind, request);
    case ZJRequestGetBaseInfo: return mineInfo();
    case ZJRequestGetMyAccount: return account();
    case ZJRequestSaveHeadImg:
    case ZJRequestSaveNickname:
    case ZJRequestSaveSex:
    case ZJRequestSaveBirth: return saveProfile(kind, request);
    case ZJRequestGetJfList: return pointsList(request);
    case ZJRequestGetRedPacketListCount:
    case ZJRequestGetRedPacketList: return redPackets(kind, request);
    case ZJRequestGetPropertyInfo: return assets();
    case ZJRequestShowFollowedGoods: return followed();
    case ZJRequestFollowGoods:
    case ZJRequestDeleteFollowedGoods: return follow(kind, request);
    case ZJRequestGetNearShop: return nearShops();
    case ZJRequestGetSpread: return spread();
    case ZJRequestGetShopJfInfo: return sales();
    case ZJRequestGetReeOrderList: return promotionOrders(request);
    case ZJRequestGetReeMemberList: return referrals(request);
    case ZJRequestGetShopJfList: return earnings(request);
    case ZJRequestGetShopJf: return exchangeTerms();
    case ZJRequestExchange:
    case ZJRequestCashApply: return exchange(kind, request);
    case ZJRequestShopResult: {
        // A promoter already: no application under way.
        Json::Value value(Json::objectValue);
        value["shopApply"] = Json::Value(Json::nullValue);
        return DemoCatalogue::reply(value);
    }
    case ZJRequestScanCreditExchange:
        // Scanning gives 10 points each time, recorded as a new entry at the top of the points
        // list.
        addPoints(10, "扫码得积分");
        return DemoCatalogue::envelope("y", "扫码成功，获得10积分");
    case ZJRequestLoginOut: return DemoCatalogue::envelope("y", "已退出登录");
    // Kinds not named above answer success without changing anything.
    default: return DemoCatalogue::envelope("y", "操作成功");
    }
}

Reply DemoMember::signIn(const Request& request)
{
    // The account is whatever the mobile field holds. No password is checked, and every sign-in
    // returns the same member id and token.
    const std::string account = request.field("mobile");
    if (account.empty())
    {
        return DemoCatalogue::envelope("n", "请输入账号");
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = account;
    }
    Json::Value value(Json::objectValue);
    value["errorText"] = "登录成功";
    value["result"]["memberId"] = kMemberId;
    value["result"]["vir"] = 5;
    value["result"]["cou"] = 2;
    value["result"]["token"] = kToken;
    return DemoCatalogue::reply(value);
}

// ------------------------------------------------------------ cart

Reply DemoMember::cart()
{
    Json::Value value = ReplyJson::withList(
        "cartGoodsList", ReplyJson::arrayOf(m_cart, [this](const CartLine& line) { return cartLine(line, true); }));
    value["cart"] = cartTotals(m_cart);
    return DemoCatalogue::reply(value);
}

Reply DemoMember::addToCart(const Request& request)
{
    const DemoCatalogue::Product* product =
        m_catalogue.findProduct(numberOr(request.field("productId"), -1));
    const int count = numberOr(request.field("pcount"), -1);
    // The product must belong to the goods the request names, and the count must lie between 1 and
    // 9999.
    if (product == nullptr || product->goods != numberOr(request.field("goodsId"), -1) || count < 1 || count > 9999)
    {
        return DemoCatalogue::envelope("n", "商品信息有误");
    }
    auto line = std::find_if(m_cart.begin(), m_cart.end(), [product](const CartLine& l) { return l.product == product->id; });
    // The count already in the cart counts too: with 3 in the cart, adding 2 needs a store of at
    // least 5.
    const long long total = count + (line != m_cart.end() ? line->count : 0);
    if (total > product->store)
    {
        return DemoCatalogue::envelope("n", "库存不足");
    }
    if (line != m_cart.end())
    {
        line->count = static_cast<int>(total);
    }
    else
    {
        // A product not yet in the cart goes in at the top.
        m_cart.insert(m_cart.begin(), CartLine{product->id, static_cast<int>(count)});
    }
    return DemoCatalogue::envelope("y", "已加入购物车");
}

Reply DemoMember::changeCart(ZJRequestType kind, const Request& request)
{
    if (kind == ZJRequestEmptyMyCart)
    {
        m_cart.clear();
        return DemoCatalogue::envelope("y", "购物车已清空");
    }
    if (kind == ZJRequestDeleteShopCart)
    {
        // Takes comma-separated product ids. Ids that are not in the cart, or are not numbers,
        // remove nothing.
        std::istringstream in(request.field("productIds"));
        std::string id;
        while (std::getline(in, id, ','))
        {
            const int product = numberOr(id, -1);
            m_cart.erase(std::remove_if(m_cart.begin(), m_cart.end(),
                                        [product](const CartLine& l) { return l.product == product; }),
                         m_cart.end());
        }
        return DemoCatalogue::envelope("y", "已删除");
    }
    // The lines checked, with their counts: the counts are kept, the
    // amounts are those of the checked lines.
    std::vector<CartLine> lines;
    if (!readLines(request.field("productIdAndCount"), &lines))
    {
        return DemoCatalogue::envelope("n", "商品信息有误");
    }
    // Stock is checked for every line before any count changes, so a rejected request leaves the
    // cart as it was.
    for (const CartLine& line : lines)
    {
        if (line.count > m_catalogue.findProduct(line.product)->store)
        {
            return DemoCatalogue::envelope("n", "库存不足");
        }
    }
    for (const CartLine& line : lines)
    {
        for (CartLine& kept : m_cart)
        {
            // Lines that are not in the cart count in the returned totals but are not added to the
            // cart.
            if (kept.product == line.product)
            {
                kept.count = line.count;
            }
        }
    }
    Json::Value value(Json::objectValue);
    value["cart"] = cartTotals(lines);
    return DemoCatalogue::reply(value);
}

Reply DemoMember::orderForm(const Request& request)
{
    std::vector<CartLine> lines;
    if (!readLines(request.field("productIdAndCount"), &lines))
    {
        return DemoCatalogue::envelope("n", "商品信息有误");
    }
    // All lines are checked before anything is built; the reply names the first goods short of
    // stock by its short name.
    for (const CartLine& line : lines)
    {
        const DemoCatalogue::Product* product = m_catalogue.findProduct(line.product);
        if (line.count > product->store)
        {
            return DemoCatalogue::envelope("n", m_catalogue.findGoods(product->goods)->shortName + " 库存不足");
        }
    }
    Json::Value value(Json::objectValue);
    const Address* address = defaultAddress();
    // When the member has no address, the form gets an empty object.
    value["address"] = address != nullptr ? addressValue(*address) : Json::Value(Json::objectValue);
    value["cartGoodsList"] = ReplyJson::arrayOf(lines, [this](const CartLine& line) {
        // The form's lines can all be bought: no reason why not.
        Json::Value entry = cartLine(line, true);
        entry.removeMember("noValReason");
        return entry;
    });
    long long trade = 0;
    // Every line is in stock by now, so the freight follows the sum of all lines: 2500 fen of
    // goods pays 600 fen, and 3000 fen pays none.
    value["cart"] = cartTotals(lines, &trade);
    value["fare"] = DemoCatalogue::money(freightOf(trade));
    // With these figures the form can work out the points deduction the same way placeOrder does.
    value["jfCashRatio"] = kPointsCash;
    value["jfCount"] = pointsBalance();
    value["usejfratio"] = kPointsShare;
    value["redPackageCount"] = unusedRedPackets();
    return DemoCatalogue::reply(value);
}

Reply DemoMember::placeOrder(const Request& request)
{
    std::vector<CartLine> lines;
    if (!readLines(request.field("productIdAndCount"), &lines))
    {
        return DemoCatalogue::envelope("n", "商品信息有误");
    }
    // The address id arrives in the field "receiceId" and must name one of the member's addresses.
    const int addressId = numberOr(request.field("receiceId"), -1);
    auto address = std::find_if(m_addresses.begin(), m_addresses.end(),
                                [addressId](const Address& a) { return a.id == addressId; });
    if (address == m_addresses.end())
    {
        return DemoCatalogue::envelope("n", "请选择收货地址");
    }
    Order order;
    // Order ids follow the highest id in the table, one per order placed.
    order.id = m_nextOrderId++;
    order.status = 1;
    order.createTime = now();
    for (const CartLine& line : lines)
    {
        const DemoCatalogue::Product* product = m_catalogue.findProduct(line.product);
        // Stock is checked as each line is built; a short line ends the request before any state
        // changes.
        if (line.count > product->store)
        {
            return DemoCatalogue::envelope("n", m_catalogue.findGoods(product->goods)->shortName + " 库存不足");
        }
        order.lines.push_back(OrderLine{order.id * 10 + static_cast<int>(order.lines.size()) + 1, product->id,
                                        line.count, product->price});
    }
    const long long goods = order.goodsAmount();
    order.fare = freightOf(goods);

    // The red packet, then the points, as the order form works them out.
    const int packetId = numberOr(request.field("redPackageId"), -1);
    auto packet = std::find_if(m_redPackets.begin(), m_redPackets.end(),
                               [packetId](const RedPacket& p) { return p.id == packetId && p.state == 1; });
    // A missing or non-numeric id reads as -1 and means no packet. Any other id must name an
    // unused packet.
    if (packetId >= 0 && packet == m_redPackets.end())
    {
        return DemoCatalogue::envelope("n", "红包不可用");
    }
    if (packet != m_redPackets.end())
    {
        order.redPacket = redPacketDeduction(goods, packet->value, packet->used, packet->share, packet->kind);
        order.redPacketId = packet->id;
    }
    // Points apply only when the request asks for them and some goods amount is left after the red
    // packet.
    if (request.field("ifusejf") == "1" && goods - order.redPacket > 0)
    {
        const double whole = pointsBalance() * kPointsCash;
        const double most = goods / 100.0 * kPointsShare;
        // Takes the smaller of what the balance is worth and a fifth of the goods, with 0.01 yuan
        // of tolerance, capped by what the red packet leaves. Example: 1500 points are worth 15.00
        // yuan against 20.00 on 10000 fen of goods, so 15.00. After a 9500 fen red packet only
        // 5.00 is left, so the deduction is 5.00.
        double deduction = whole - most <= 0.01 ? whole : most;
        deduction = std::min(deduction, (goods - order.redPacket) / 100.0);
        order.points = fenOf(deduction);
        const double points = deduction / kPointsCash;
        // The points needed round up unless they are within 0.001 of a whole number. Example:
        // 12.345 yuan is 1234.5 points and costs 1235, while 15.00 yuan costs exactly 1500.
        order.pointsUsed = static_cast<int>(points - std::floor(points) <= 0.001 ? std::floor(points) : std::floor(points) + 1);
    }
    const std::string payment = request.field("paymentType");
    // Payment types "1" and "2" each get their own text; any other value gets the third.
    order.payment = payment == "1" ? "微信支付" : payment == "2" ? "货到付款" : "支付宝";
    // Without a shop field, the shop is 0, which shopValue shows as no shop.
    order.shop = numberOr(request.field("shopId"), 0);
    order.remark = request.field("markText");
    order.consignee = address->name;
    order.mobile = address->mobile;
    order.address = m_catalogue.areaPath(address->town > 0 ? address->town : address->street) + " " + address->detail;

    // State changes only here, after every check has passed. The packet's used amount grows by the
    // deduction, and the packet is marked used when it is kind 1 or fully spent.
    if (packet != m_redPackets.end())
    {
        packet->used += order.redPacket;
        if (packet->kind == 1 || packet->used >= packet->value)
        {
            packet->state = 2;
        }
    }
    if (order.pointsUsed > 0)
    {
        addPoints(-order.pointsUsed, "订单抵扣");
    }
    // A buy-at-once order leaves the cart alone. Otherwise each ordered product leaves the cart,
    // whatever count it had there.
    if (request.field("isBuyAtOnce") != "1")
    {
        for (const CartLine& line : lines)
        {
            m_cart.erase(std::remove_if(m_cart.begin(), m_cart.end(),
                                        [&line](const CartLine& l) { return l.product == line.product; }),
                         m_cart.end());
        }
    }
    // New orders go in at the front; orders() sorts by id in any case.
    m_orders.insert(m_orders.begin(), order);

    Json::Value value(Json::objectValue);
    value["orderId"] = order.id;
    value["orderNum"] = orderNumber(order.createTime, order.id);
    value["finalMoney"] = DemoCatalogue::money(order.finalMoney());
    return DemoCatalogue::reply(value);
}

// ------------------------------------------------------------ orders

Reply DemoMember::orders(const Request& request)
{
    // Type 0 lists every order; types 1 to 6 list only orders with that status.
    const int type = numberOr(request.field("type"), 0);
    std::vector<const Order*> shown;
    for (const Order& order : m_orders)
    {
        if (type == 0 || order.status == type)
        {
            shown.push_back(&order);
        }
    }
    // The highest id comes first, so the newest order heads the first page.
    std::stable_sort(shown.begin(), shown.end(), [](const Order* a, const Order* b) { return a->id > b->id; });
    const DemoCatalogue::Page page = DemoCatalogue::page(request, shown.size());
    Json::Value value(Json::objectValue);
    value["pageInfo"] = page.info;
    value["orderList"] = Json::Value(Json::arrayValue);
    for (int i = page.begin; i < page.end; ++i)
    {
        const Order& order = *shown[static_cast<std::size_t>(i)];
        Json::Value entry(Json::objectValue);
        entry["orderId"] = order.id;
        entry["createTime"] = order.createTime;
        entry["orderNum"] = orderNumber(order.createTime, order.id);
        entry["status"] = order.status;
        entry["tradeAmount"] = DemoCatalogue::money(order.goodsAmount());
        // sumNum counts pieces across all lines, not the number of lines.
        int count = 0;
        for (const OrderLine& line : order.lines)
        {
            count += line.count;
        }
        entry["sumNum"] = count;
        entry["finalMoney"] = DemoCatalogue::money(order.finalMoney());
        entry["orderItems"] = orderLines(order);
        value["orderList"].append(entry);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::orderDetail(const Request& request)
{
    const Order* order = findOrder(numberOr(request.field("orderId"), -1));
    if (order == nullptr)
    {
        return DemoCatalogue::envelope("n", "订单不存在");
    }
    // The market total uses the catalogue's market prices, while the goods amount uses the prices
    // kept on the lines.
    long long market = 0;
    for (const OrderLine& line : order->lines)
    {
        market += static_cast<long long>(m_catalogue.findProduct(line.product)->mktprice) * line.count;
    }
    Json::Value value(Json::objectValue);
    Json::Value& base = value["orderBase"];
    base["createTime"] = order->createTime;
    base["orderId"] = order->id;
    base["orderNum"] = orderNumber(order->createTime, order->id);
    base["status"] = order->status;
    base["tradeAmount"] = DemoCatalogue::money(order->goodsAmount());
    base["finalMoney"] = DemoCatalogue::money(order->finalMoney());
    base["markText"] = order->remark;
    base["totalAmount"] = DemoCatalogue::money(market);
    base["fare"] = DemoCatalogue::money(order->fare);
    base["shop"] = shopValue(order->shop);
    base["orderPayments"]["jf"] = DemoCatalogue::money(order->points);
    base["orderPayments"]["redPackage"] = DemoCatalogue::money(order->redPacket);
    base["orderPayments"]["coupon"] = DemoCatalogue::money(order->coupon);
    base["address"] = order->address;
    base["mobile"] = order->mobile;
    base["paymentType"] = order->payment;
    base["postName"] = order->consignee;
    value["orderItems"] = orderLines(*order);
    return DemoCatalogue::reply(value);
}

Reply DemoMember::orderTrack(const Request& request)
{
    const Order* order = findOrder(numberOr(request.field("orderId"), -1));
    if (order == nullptr)
    {
        return DemoCatalogue::envelope("n", "订单不存在");
    }
    // The steps an order of its state has been through, oldest first, an
    // hour or a day apart from its placing.
    struct Step
    {
        int from;
        const char* who;
        const char* note;
        int hours;
    };
    const Step steps[] = {
        {1, "系统", "您的订单已提交，等待付款", 0},
        {2, "系统", "订单已付款，等待仓库发货", 1},
        {3, "仓库", "商品已出库", 5},
        {3, "快递", "快递员 王师傅(13800001111) 正在为您派送", 20},
        {4, "快递", "您的订单已签收，感谢您的购买", 26},
    };
    std::tm start{};
    // Parses and formats in UTC (timegm and gmtime_r), so adding hours moves the text by exactly
    // those hours, with no time zone or daylight shift in between.
    strptime(order->createTime.c_str(), "%Y-%m-%d %H:%M:%S", &start);
    const std::time_t placed = timegm(&start);
    Json::Value value(Json::objectValue);
    value["orderTrackList"] = Json::Value(Json::arrayValue);
    // A closed order (6) shows only the submission step. Other orders show the steps up to their
    // status, with done (5) counted as received. Status 3 shows the steps at 0, 1, 5 and 20 hours;
    // status 5 shows all five.
    const int reached = order->status == 6 ? 1 : std::min(order->status, 4);
    for (const Step& step : steps)
    {
        if (step.from > reached)
        {
            continue;
        }
        const std::time_t when = placed + step.hours * 3600;
        std::tm parts{};
        gmtime_r(&when, &parts);
        char time[24];
        std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &parts);
        Json::Value entry(Json::objectValue);
        entry["opName"] = step.who;
        entry["createTime"] = time;
        entry["note"] = step.note;
        value["orderTrackList"].append(entry);
    }
    if (order->status == 6)
    {
        Json::Value entry(Json::objectValue);
        entry["opName"] = "系统";
        // The cancellation is shown at the order's creation time.
        entry["createTime"] = order->createTime;
        entry["note"] = "订单已取消";
        value["orderTrackList"].append(entry);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::orderAction(ZJRequestType kind, const Request& request)
{
    Order* order = findOrder(numberOr(request.field("orderId"), -1));
    if (order == nullptr)
    {
        return DemoCatalogue::envelope("n", "订单不存在");
    }
    switch (kind)
    {
    // Paying: only an order still to pay (1) gets the payment text, with its amount from
    // finalMoney written as "12.34".
    case ZJRequestCheckOrder:
        if (order->status != 1)
        {
            return DemoCatalogue::envelope("n", "订单已支付或已关闭");
        }
        // What the payment client is handed: the order and its amount.
        return DemoCatalogue::envelope("y", "out_trade_no=\"" + std::to_string(order->id) + "\"&subject=\"母婴商城订单\"" +
                                               "&total_fee=\"" + amountText(order->finalMoney()) + "\"");
    case ZJRequestCancelOrder:
        if (order->status != 1)
        {
            return DemoCatalogue::envelope("n", "订单不能取消");
        }
        // The points come back; a red packet does not (the order form says so).
        order->status = 6;
        if (order->pointsUsed > 0)
        {
            addPoints(order->pointsUsed, "订单取消退回");
        }
        return DemoCatalogue::envelope("y", "订单已取消");
    // Confirming receipt moves an order from to receive (3) to to evaluate (4).
    case ZJRequestSaveReceipt:
        if (order->status != 3)
        {
            return DemoCatalogue::envelope("n", "订单不能确认收货");
        }
        order->status = 4;
        return DemoCatalogue::envelope("y", "已确认收货");
    // Deletion is allowed only for done (5) and closed (6) orders. The pointer's distance from the
    // vector's data gives the index to erase.
    default:
        if (order->status != 5 && order->status != 6)
        {
            return DemoCatalogue::envelope("n", "订单不能删除");
        }
        m_orders.erase(m_orders.begin() + (order - m_orders.data()));
        return DemoCatalogue::envelope("y", "订单已删除");
    }
}

Reply DemoMember::evaluate(const Request& request)
{
    Json::Value list;
    std::string errors;
    const std::string text = request.field("evaluateString");
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // The evaluations arrive as a JSON array. Text that does not parse, a value that is not an
    // array, or an empty array is refused.
    if (!reader->parse(text.data(), text.data() + text.size(), &list, &errors) || !list.isArray() || list.empty())
    {
        return DemoCatalogue::envelope("n", "评价内容有误");
    }
    Order* judged = nullptr;
    for (Order& order : m_orders)
    {
        for (const OrderLine& line : order.lines)
        {
            // Only the first evaluation's orderItemId picks the order; the other entries are not
            // read.
            const Json::Value& first = list[0u];
            if (first.isObject() && first["orderItemId"].isInt() && first["orderItemId"].asInt() == line.item)
            {
                judged = &order;
            }
        }
    }
    // Only an order to evaluate (4) can be judged. It then becomes done (5) and earns 20 points.
    if (judged == nullptr || judged->status != 4)
    {
        return DemoCatalogue::envelope("n", "订单不能评价");
    }
    judged->status = 5;
    addPoints(20, "评价晒单");
    return DemoCatalogue::envelope("y", "评价成功");
}

// ------------------------------------------------------------ addresses

Reply DemoMember::addresses()
{
    const Json::Value list =
        ReplyJson::arrayOf(m_addresses, [this](const Address& address) { return addressValue(address); });
    return DemoCatalogue::reply(ReplyJson::withList("addressList", list));
}

Reply DemoMember::saveAddress(ZJRequestType kind, const Request& request)
{
    // Every kind except adding must name an existing address by its id.
    const int id = numberOr(request.field("id"), -1);
    auto found = std::find_if(m_addresses.begin(), m_addresses.end(), [id](const Address& a) { return a.id == id; });
    if (kind != ZJRequestAddPostAddress && found == m_addresses.end())
    {
        return DemoCatalogue::envelope("n", "地址不存在");
    }
    if (kind == ZJRequestDeletePostAddress)
    {
        // Deleting the default address passes the mark to the first address left.
        const bool wasDefault = found->isDefault;
        m_addresses.erase(found);
        if (wasDefault && !m_addresses.empty())
        {
            m_addresses.front().isDefault = true;
        }
        return DemoCatalogue::envelope("y", "地址已删除");
    }
    if (kind == ZJRequestChangeDefaultAddress)
    {
        for (Address& address : m_addresses)
        {
            // Afterwards exactly one address is the default: the one named.
            address.isDefault = address.id == id;
        }
        return DemoCatalogue::envelope("y", "已设为默认地址");
    }
    // Edits are made on a copy, so a rejected request leaves the stored address unchanged.
    Address address = kind == ZJRequestAddPostAddress ? Address() : *found;
    address.name = request.field("name");
    address.mobile = request.field("mobile");
    address.detail = request.field("detailAddress");
    address.zipCode = request.field("zipCode");
    int* const levels[] = {&address.province, &address.city, &address.area, &address.street, &address.town};
    const char* const keys[] = {"province", "city", "area", "street", "town"};
    for (int level = 0; level < 5; ++level)
    {
        // A level that is missing or zero is skipped. The next level's parent must then equal 0,
        // so levels cannot be skipped. Example: province 1, city 101 and area 10101 pass, but area
        // 10201 fails because its parent is 102, not 101.
        const int area = numberOr(request.field(keys[level]), 0);
        const DemoCatalogue::Area* known = m_catalogue.findArea(static_cast<int>(area));
        // Each level an area of the level under the one above.
        if (area != 0 && (known == nullptr || known->level != level + 1 ||
                          (level > 0 && known->parent != *levels[level - 1])))
        {
            return DemoCatalogue::envelope("n", "请选择正确的所在地区");
        }
        *levels[level] = static_cast<int>(area);
    }
    // A street passes the loop only with the whole chain of levels above it, so requiring a street
    // also requires province, city and area.
    if (address.name.empty() || address.mobile.empty() || address.street == 0 || address.detail.empty())
    {
        return DemoCatalogue::envelope("n", "请填写完整的收货信息");
    }
    // The address becomes the default when the request asks, when it is the member's first, or
    // when it is the current default being edited.
    const bool makeDefault = request.field("isDefault") == "1" || m_addresses.empty() ||
                             (kind != ZJRequestAddPostAddress && found->isDefault);
    if (makeDefault)
    {
        for (Address& other : m_addresses)
        {
            other.isDefault = false;
        }
    }
    address.isDefault = makeDefault;
    if (kind == ZJRequestAddPostAddress)
    {
        address.id = m_nextAddressId++;
        m_addresses.push_back(address);
        return DemoCatalogue::envelope("y", "地址已添加");
    }
    *std::find_if(m_addresses.begin(), m_addresses.end(), [id](const Address& a) { return a.id == id; }) = address;
    return DemoCatalogue::envelope("y", "地址已保存");
}

// ------------------------------------------------------------ the member centre

Reply DemoMember::mineInfo()
{
    // counts[0] stays unused so a status indexes its own count directly; done and closed orders
    // are not counted.
    int counts[5] = {0, 0, 0, 0, 0};
    for (const Order& order : m_orders)
    {
        if (order.status >= 1 && order.status <= 4)
        {
            ++counts[order.status];
        }
    }
    Json::Value value(Json::objectValue);
    value["jfcount"] = pointsBalance();
    value["waitPay"] = counts[1];
    value["waitDelivery"] = counts[2];
    value["waitReceipt"] = counts[3];
    value["waitEvaluate"] = counts[4];
    value["level"] = "金卡会员";
    value["isShop"] = 1;
    // headImg goes out absolute: the origin in front of the kept path.
    value["headImg"] = m_catalogue.origin() + m_headPicture;
    value["nickname"] = m_nickname;
    return DemoCatalogue::reply(value);
}

Reply DemoMember::account()
{
    Json::Value value(Json::objectValue);
    value["headImg"] = m_catalogue.origin() + m_headPicture;
    value["nickname"] = m_nickname;
    value["uname"] = m_account;
    value["sex"] = m_sex;
    value["birth"] = m_birth;
    return DemoCatalogue::reply(value);
}

Reply DemoMember::saveProfile(ZJRequestType kind, const Request& request)
{
    if (kind == ZJRequestSaveNickname)
    {
        if (request.field("nickname").empty())
        {
            return DemoCatalogue::envelope("n", "昵称不能为空");
        }
        m_nickname = request.field("nickname");
    }
    else if (kind == ZJRequestSaveSex)
    {
        // A sex field that is not a number keeps the current value.
        m_sex = numberOr(request.field("sex"), m_sex);
    }
    else if (kind == ZJRequestSaveBirth)
    {
        m_birth = request.field("birth");
    }
    // A new head picture is taken and kept as the shop's own.
    return DemoCatalogue::envelope("y", "保存成功");
}

Reply DemoMember::pointsList(const Request& request)
{
    // Pages through the entries newest first, the order addPoints keeps them in.
    const DemoCatalogue::Page page = DemoCatalogue::page(request, m_points.size());
    Json::Value value(Json::objectValue);
    value["jfcount"] = pointsBalance();
    value["jfList"] = Json::Value(Json::arrayValue);
    for (int i = page.begin; i < page.end; ++i)
    {
        const Entry& entry = m_points[static_cast<std::size_t>(i)];
        Json::Value item(Json::objectValue);
        item["count"] = signedText(entry.count);
        item["content"] = entry.text;
        item["createTime"] = entry.time;
        value["jfList"].append(item);
    }
    value["pageInfo"] = page.info;
    return DemoCatalogue::reply(value);
}

Reply DemoMember::redPackets(ZJRequestType kind, const Request& request)
{
    // The list by state (1 unused, 2 used, 3 expired); for the order form,
    // 1 the usable ones and 2 the others.
    const int type = numberOr(request.field("type"), 1);
    Json::Value value(Json::objectValue);
    value["retList"] = Json::Value(Json::arrayValue);
    for (const RedPacket& packet : m_redPackets)
    {
        // For the order form's list, type 1 shows unused packets and any other type shows the
        // rest. The plain list shows packets whose state equals type.
        const bool shown = kind == ZJRequestGetRedPacketListCount ? (type == 1) == (packet.state == 1)
                                                                  : packet.state == type;
        if (!shown)
        {
            continue;
        }
        Json::Value entry(Json::objectValue);
        entry["id"] = packet.id;
        entry["content"] = packet.text;
        entry["packageName"] = packet.name;
        entry["packagePrice"] = DemoCatalogue::money(packet.value);
        entry["useEnd"] = packet.until;
        entry["usePrice"] = DemoCatalogue::money(packet.used);
        entry["useStart"] = packet.from;
        entry["usePercent"] = packet.share;
        entry["type"] = packet.kind;
        value["retList"].append(entry);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::assets()
{
    Json::Value value(Json::objectValue);
    // The coupon figure is fixed; orders keep their own coupon amounts.
    value["couponPrice"] = 30;
    value["cashCount"] = earningsBalance();
    value["jfcount"] = pointsBalance();
    value["redPacket"] = unusedRedPackets();
    return DemoCatalogue::reply(value);
}

Reply DemoMember::followed()
{
    Json::Value value(Json::objectValue);
    value["result"] = Json::Value(Json::arrayValue);
    int id = 0;
    // Entry ids run 1, 2, and so on, in the order m_followed yields its goods. Each followed id
    // must name a catalogue goods.
    for (int goodsId : m_followed)
    {
        const DemoCatalogue::Goods* goods = m_catalogue.findGoods(goodsId);
        Json::Value entry(Json::objectValue);
        entry["id"] = ++id;
        entry["goods_id"] = goods->id;
        entry["middle_pic"] = goods->picture;
        entry["price"] = DemoCatalogue::money(goods->first().price);
        entry["mktprice"] = DemoCatalogue::money(goods->first().mktprice);
        entry["name"] = goods->name;
        value["result"].append(entry);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::follow(ZJRequestType kind, const Request& request)
{
    // Following an already followed goods, or unfollowing one not followed, still answers success.
    const DemoCatalogue::Goods* goods = m_catalogue.findGoods(numberOr(request.field("goodsId"), -1));
    if (goods == nullptr)
    {
        return DemoCatalogue::envelope("n", "商品不存在或已下架");
    }
    if (kind == ZJRequestFollowGoods)
    {
        m_followed.insert(goods->id);
        return DemoCatalogue::envelope("y", "关注成功");
    }
    m_followed.erase(goods->id);
    return DemoCatalogue::envelope("y", "已取消关注");
}

Reply DemoMember::nearShops()
{
    // Lists every shop in the table, in table order, with its distance.
    const Json::Value list = ReplyJson::arrayOf(Table::get().shops, [](const Table::Shop& shop) {
        Json::Value entry(Json::objectValue);
        entry["personh"] = shop.keeper;
        entry["distance"] = shop.distance;
        entry["shop_id"] = shop.id;
        entry["address"] = shop.address;
        entry["mobile"] = shop.phone;
        entry["shopName"] = shop.name;
        return entry;
    });
    return DemoCatalogue::reply(ReplyJson::withList("shopList", list));
}

// ------------------------------------------------------------ promotion

Reply DemoMember::spread()
{
    // The referee number is the member id after two zeros, "008001"; the sign-up link carries it
    // as ref.
    const std::string number = "00" + std::to_string(kMemberId);
    Json::Value value(Json::objectValue);
    value["refereeNum"] = number;
    value["refereeUrl"] = m_catalogue.origin() + "/mobile/member/register.htm?ref=" + number;
    value["logoUrl"] = "zj/logo.png";
    return DemoCatalogue::reply(value);
}

Reply DemoMember::sales()
{
    int earned = 0;
    for (const Entry& entry : m_earnings)
    {
        // ljCount sums only gains, so exchanges and withdrawals do not lower the total earned.
        earned += entry.count > 0 ? entry.count : 0;
    }
    Json::Value value(Json::objectValue);
    value["jfCount"] = earningsBalance();
    value["ljCount"] = earned;
    // The member and order counts come from the table and do not change while the shop runs.
    value["mCount"] = static_cast<int>(Table::get().referrals.size());
    value["oCount"] = static_cast<int>(Table::get().promotionOrders.size());
    value["isShop"] = 1;
    return DemoCatalogue::reply(value);
}

Reply DemoMember::promotionOrders(const Request& request)
{
    // 0 all, 1 settled, 2 not yet.
    const int type = numberOr(request.field("type"), 0);
    const Table& table = Table::get();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < table.promotionOrders.size(); ++i)
    {
        // (type == 1) == settled picks settled orders for type 1 and unsettled orders for any
        // other non-zero type.
        if (type == 0 || (type == 1) == table.promotionOrders[i].settled)
        {
            shown.push_back(i);
        }
    }
    const DemoCatalogue::Page page = DemoCatalogue::page(request, shown.size());
    Json::Value value(Json::objectValue);
    value["pageInfo"] = page.info;
    value["reeOrderList"] = Json::Value(Json::arrayValue);
    for (int n = page.begin; n < page.end; ++n)
    {
        const std::size_t i = shown[static_cast<std::size_t>(n)];
        const Table::PromotionOrder& order = table.promotionOrders[i];
        const std::string time = m_catalogue.calendar().moved(order.time);
        Json::Value entry(Json::objectValue);
        entry["amount"] = amountText(fenOf(order.amount));
        entry["nickname"] = table.referrals[static_cast<std::size_t>(order.referral)].nickname;
        // Promotion orders have no id of their own, so 7000 plus the row's place serves as the
        // serial after the day of the moved time.
        entry["orderNum"] = orderNumber(time, 7000 + static_cast<int>(i));
        entry["status"] = order.settled ? "已结算" : "未结算";
        entry["time"] = time;
        value["reeOrderList"].append(entry);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::referrals(const Request& request)
{
    const Table& table = Table::get();
    struct Row
    {
        int memberId;
        long long amount;
        std::size_t index;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < table.referrals.size(); ++i)
    {
        long long amount = 0;
        for (const Table::PromotionOrder& order : table.promotionOrders)
        {
            // A referral's amount is the sum of all its promotion orders, settled or not, in fen.
            amount += order.referral == static_cast<int>(i) ? fenOf(order.amount) : 0;
        }
        // The newest member has the highest id.
        rows.push_back(Row{kMemberId + 200 - static_cast<int>(i), amount, i});
    }
    // Sorts by amount when asked and by member id otherwise, descending unless order is "asc". The
    // stable sort keeps table order among equal amounts.
    const bool byAmount = request.field("sort") == "total_amount";
    const bool ascending = request.field("order") == "asc";
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const long long x = byAmount ? a.amount : a.memberId;
        const long long y = byAmount ? b.amount : b.memberId;
        return ascending ? x < y : x > y;
    });
    const DemoCatalogue::Page page = DemoCatalogue::page(request, rows.size());
    Json::Value value(Json::objectValue);
    value["pageInfo"] = page.info;
    value["reeMemberList"] = Json::Value(Json::arrayValue);
    for (int n = page.begin; n < page.end; ++n)
    {
        const Row& row = rows[static_cast<std::size_t>(n)];
        const Table::Referral& referral = table.referrals[row.index];
        Json::Value entry(Json::objectValue);
        // The level follows the amount in fen: from 100000 (1000.00 yuan) gold, from 30000 silver,
        // and ordinary below that.
        entry["memberLv"] = row.amount >= 100000 ? "金卡会员" : row.amount >= 30000 ? "银卡会员" : "普通会员";
        entry["nickname"] = referral.nickname;
        entry["time"] = m_catalogue.calendar().moved(referral.since);
        entry["amount"] = amountText(row.amount);
        const std::string& picture = m_referralPictures[row.index];
        // A referral without a picture gets an empty headImg rather than the bare origin.
        entry["headImg"] = picture.empty() ? std::string() : m_catalogue.origin() + picture;
        value["reeMemberList"].append(entry);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::earnings(const Request& request)
{
    const DemoCatalogue::Page page = DemoCatalogue::page(request, m_earnings.size());
    Json::Value value(Json::objectValue);
    value["pageInfo"] = page.info;
    value["shopJfList"] = Json::Value(Json::arrayValue);
    for (int i = page.begin; i < page.end; ++i)
    {
        const Entry& entry = m_earnings[static_cast<std::size_t>(i)];
        Json::Value item(Json::objectValue);
        // Type goes out as text: 1 for commissions and points-like gains, 2 for withdrawals, 3 for
        // exchanges, or whatever the table's rows give.
        item["type"] = std::to_string(entry.type);
        item["content"] = entry.text;
        item["count"] = signedText(entry.count);
        item["time"] = entry.time;
        value["shopJfList"].append(item);
    }
    return DemoCatalogue::reply(value);
}

Reply DemoMember::exchangeTerms()
{
    Json::Value value(Json::objectValue);
    value["jfCount"] = earningsBalance();
    // The quota and ratio go out as text; earnings exchange one for one into points (see
    // exchange).
    value["quota"] = std::to_string(kExchangeQuota);
    value["ratio"] = "1";
    return DemoCatalogue::reply(value);
}

Reply DemoMember::exchange(ZJRequestType kind, const Request& request)
{
    const int count = numberOr(request.field("count"), -1);
    // The count must reach the quota and must not exceed the earnings balance. A missing count
    // reads as -1 and fails the first test.
    if (count < kExchangeQuota)
    {
        return DemoCatalogue::envelope("n", "数量大于" + std::to_string(kExchangeQuota) + "才可兑换");
    }
    if (count > earningsBalance())
    {
        return DemoCatalogue::envelope("n", "可用收益不足");
    }
    const int amount = static_cast<int>(count);
    if (kind == ZJRequestExchange)
    {
        // Earnings entries keep minutes only: now() without its seconds. Exchanging moves the
        // count from earnings into points one for one.
        m_earnings.insert(m_earnings.begin(), Entry{-amount, "兑换积分", now().substr(0, 16), 3});
        addPoints(amount, "收益兑换积分");
        return DemoCatalogue::envelope("y", "兑换成功");
    }
    // accountType "2" records a withdrawal with one text; any other value records it with the
    // other.
    const std::string to = request.field("accountType") == "2" ? "提现到银行卡" : "提现到支付宝";
    m_earnings.insert(m_earnings.begin(), Entry{-amount, to, now().substr(0, 16), 2});
    return DemoCatalogue::envelope("y", "提现申请已提交");
}
