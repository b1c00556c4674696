#ifndef ZJ_TESTS_SUPPORT_DEMOCATALOGUETABLE_H
#define ZJ_TESTS_SUPPORT_DEMOCATALOGUETABLE_H

// The demo shop's catalogue as a compact table: what a shop keeper would
// type in. Everything the shop answers is worked out from it by
// DemoCatalogue (goods pages, products, lists, totals, pictures), so each
// fact is written once here and every reply agrees with every other.
//
// Money is in yuan as written on a price tag; DemoCatalogue counts in fen.
// Dates and times are written as seen on the table's day, 2024-05-12 at
// 10:00; the shop moves them to the day and time it starts (DemoCalendar):
// an order of half an hour before is half an hour old, a red packet valid
// for seven more weeks still is.

#include <vector>

struct DemoCatalogueTable
{
    // One category; main categories have parent 0, branches a main category,
    // leaves a branch.
    struct Category
    {
        int id;
        int parent;
        const char* name;
    };

    // The option groups a goods offers, by kind of goods. A goods with
    // kind Single has one product and no options.
    enum class Options
    {
        Single,
        Milk,       // 规格: 900g, 400g, 900g×3罐
        Nappy,      // 包装: 单包, 2包装, 整箱4包
        Wipes,      // 包装: 单包, 6包装
        Bottle,     // 容量 and 颜色
        Teat,       // 规格: S, M, L
        Flavour,    // 口味
        Colour,     // 颜色
        Toy,        // 款式: 标准版, 豪华版
        Clothes,    // 颜色 and 尺码
        Shoes,      // 颜色 and 鞋码
        Lotion,     // 规格: 200ml, 400ml
    };

    // One goods. shortName is what its pictures say (a space where the
    // words may break). price and mktprice are those of its first product;
    // the others follow from the option values. delivery: 1 same day, 2 next
    // day, 3 later. reviews: how many shoppers judged it; goodShare: the
    // share of good judgements in percent.
    struct Goods
    {
        int id;
        int leaf;
        const char* brand;
        const char* name;
        const char* shortName;
        const char* superior;
        double price;
        double mktprice;
        int sales;
        Options options;
        int delivery;
        const char* origin;
        int reviews;
        int goodShare;
    };

    // A carousel advert. kind 2 opens meeting `target`; kind 1 opens goods
    // `target` (target > 0) or the shop's page `page`.
    struct Advert
    {
        int id;
        int kind;
        int target;
        const char* page;
        const char* title;
    };

    struct ChildMeeting
    {
        int id;
        const char* name;
        const char* text;
        std::vector<int> goods;
    };

    struct Meeting
    {
        int id;
        const char* name;
        const char* text;
        const char* timeLeft;
        double lowestDiscount;
        std::vector<ChildMeeting> children;
    };

    // A home floor: its main category, its banner (a meeting when
    // bannerMeeting, else a goods) and the three goods under it.
    struct Floor
    {
        int id;
        int category;
        const char* title;
        const char* bannerTitle;
        bool bannerMeeting;
        int bannerTarget;
        std::vector<int> goods;
    };

    // A delivery area with the areas under it. Provinces are numbered 1, 2,
    // ...; every other area is its parent's id × 100 plus its place among
    // its siblings, counted from 1 (北京市 1, its first district 10101).
    struct Region
    {
        const char* name;
        const char* deliveryText;
        std::vector<Region> children;
    };

    struct Shop
    {
        int id;
        const char* name;
        const char* keeper;
        const char* address;
        const char* phone;
        int distance;
    };

    // One goods line of an order: the goods, which of its products, how many.
    struct Line
    {
        int goods;
        int product;
        int count;
    };

    // The member's orders as they stand when the shop starts; status 1 to
    // 6 (to pay, to deliver, to receive, to evaluate, done, closed).
    struct Order
    {
        int id;
        int status;
        const char* createTime;
        std::vector<Line> lines;
        int shop;
        const char* payment;
        double points;
        double redPacket;
        double coupon;
        const char* remark;
    };

    // state: 1 unused, 2 used, 3 expired. kind 1 is used up at once.
    struct RedPacket
    {
        int id;
        const char* name;
        const char* text;
        double value;
        double used;
        const char* from;
        const char* until;
        double share;
        int kind;
        int state;
    };

    struct Address
    {
        int id;
        const char* name;
        const char* mobile;
        std::vector<int> areas;   // province, city, district, street[, village] ids (see regions)
        const char* detail;
        const char* zipCode;
        bool isDefault;
    };

    struct PointsEntry
    {
        int count;
        const char* text;
        const char* time;
    };

    // A member the demo member recommended.
    struct Referral
    {
        const char* nickname;
        const char* since;
        bool withPicture;
    };

    // An order of a recommended member (an index into referrals); a settled
    // one has earned its commission.
    struct PromotionOrder
    {
        int referral;
        double amount;
        const char* time;
        bool settled;
    };

    struct Earning
    {
        int count;
        const char* text;
        const char* time;
        int type;
    };

    std::vector<Category> categories;
    std::vector<Goods> goods;
    std::vector<Advert> adverts;
    std::vector<Meeting> meetings;
    std::vector<Floor> floors;
    std::vector<const char*> hotWords;
    std::vector<Region> regions;
    std::vector<Shop> shops;
    std::vector<Order> orders;
    std::vector<RedPacket> redPackets;
    std::vector<Address> addresses;
    std::vector<PointsEntry> points;
    std::vector<Line> cart;
    std::vector<int> followed;
    std::vector<Referral> referrals;
    std::vector<PromotionOrder> promotionOrders;
    std::vector<Earning> earnings;       // besides the commissions of settled orders

    // The one table of the demo shop.
    static const DemoCatalogueTable& get();
};

#endif
