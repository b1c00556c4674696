#ifndef ZJ_TESTS_SUPPORT_DEMOCATALOGUE_H
#define ZJ_TESTS_SUPPORT_DEMOCATALOGUE_H

// The demo shop's own catalogue: a mother-and-baby shop with categories,
// goods, home blocks, a member with a cart, orders and promotion figures.
// Everything is worked out from the compact table of DemoCatalogueTable;
// the replies are the shop server's JSON shapes.
//
//   DemoCatalogue catalogue("http://127.0.0.1:8080");   // the shop's origin
//   TestServer::Reply reply = catalogue.answer(ZJRequestGoodsDetail, request);
//   catalogue.pictureLabel("/upload/goods/1001/main_400x400.jpg").text;   // "贝贝乐1段奶粉"
//
// What the server works out is worked out here, from the request's fields:
// search matches, filters, sorts and pages; goods pages by id, branches by
// main category, areas by parent; the cart's, the order form's and the
// orders' amounts. The member is one: any account name and password signs
// in, and every member request with a member id acts on the same cart,
// orders, addresses and figures, which change as a shop's would (adding to
// the cart, ordering, cancelling, following, ...). Member requests without
// a member id answer "NOLOGIN".
//
// Pictures are named by their path, "/upload/<area>/<key>_<w>x<h>.jpg", so
// the shop draws each at the size its place on the screen needs; absolute
// addresses (the flash sale picture, head pictures, links) start with the
// origin given. The shop's dates follow the day it runs (DemoCalendar). All
// member functions may be called from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/common/ZJRequestType.h"
#include "tests/support/DemoCalendar.h"
#include "tests/support/DemoPicture.h"
#include "tests/support/TestServer.h"

class DemoMember;

class DemoCatalogue
{
public:
    // One option value of a product: option group and value ids.
    struct OptionValue
    {
        int group = 0;
        int value = 0;
    };

    // One product (stock-keeping unit); money in fen.
    struct Product
    {
        int id = 0;
        int goods = 0;
        std::string specView;
        int price = 0;
        int mktprice = 0;
        int store = 0;
        std::vector<OptionValue> values;
    };

    // One option group of a goods with its values.
    struct OptionGroup
    {
        int id = 0;
        std::string name;
        std::vector<std::pair<int, std::string>> values;
    };

    // One goods with all the catalogue knows of it.
    struct Goods
    {
        int id = 0;
        int leaf = 0;
        int branch = 0;
        int main = 0;
        std::string brand;
        int brandId = 0;
        std::string name;
        std::string shortName;
        std::string superior;
        std::string origin;
        int sales = 0;
        int delivery = 3;
        std::vector<OptionGroup> options;
        std::vector<Product> products;
        int goodReviews = 0;
        int middleReviews = 0;
        int badReviews = 0;
        std::string picture;       // 400 x 400, the lists' picture
        std::string smallPicture;
        std::string bigPicture;
        std::vector<std::string> photos;
        std::vector<std::string> descriptionPictures;

        int reviews() const { return goodReviews + middleReviews + badReviews; }
        // The product shown first: the goods' price.
        const Product& first() const { return products.front(); }
        bool inStock() const;
    };

    struct Category
    {
        int id = 0;
        int parent = 0;
        std::string name;
        std::string picture;
    };

    // One delivery area.
    struct Area
    {
        int id = 0;
        int parent = 0;
        int level = 0;
        std::string name;
        std::string deliveryText;
    };

    // calendar: the days the shop's dates follow (the system clock's).
    explicit DemoCatalogue(const std::string& origin, DemoCalendar calendar = DemoCalendar());
    ~DemoCatalogue();

    DemoCatalogue(const DemoCatalogue&) = delete;
    DemoCatalogue& operator=(const DemoCatalogue&) = delete;

    // The reply to one request of a kind that has a path.
    TestServer::Reply answer(ZJRequestType kind, const TestServer::Request& request);

    // The label a picture of the catalogue is drawn with (lines split by
    // "\n"); an empty text for a path the catalogue does not name. The path
    // as the shop sees it: no query, single slashes.
    DemoPicture::Label pictureLabel(const std::string& path) const;
    // Every picture path the catalogue names (absolute ones without the origin).
    std::vector<std::string> picturePaths() const;

    const std::string& origin() const { return m_origin; }
    const DemoCalendar& calendar() const { return m_calendar; }
    const std::vector<Goods>& goods() const { return m_goods; }
    const Goods* findGoods(int id) const;
    const Product* findProduct(int id) const;
    const std::vector<Category>& categories() const { return m_categories; }
    const Category* findCategory(int id) const;
    const Area* findArea(int id) const;
    // The names of an area and the areas above it, top first, joined by spaces.
    std::string areaPath(int id) const;

    // Shared by the replies: a reply of the JSON value (envelope "y" added
    // when missing), a reply of the envelope alone, money in fen as a JSON
    // number of yuan.
    static TestServer::Reply reply(Json::Value value);
    static TestServer::Reply envelope(const std::string& errorCode, const std::string& text);
    static Json::Value money(long long fen);
    // Yuan as fen; a whole number of up to nine digits, or fallback for any
    // other text (a request's field).
    static long long fenOf(double yuan);
    static int numberOr(const std::string& text, int fallback);
    // The page of a list of total entries that a request asks for ("page"
    // from 1, "pageSize" entries, 10 when not given; at most 1000000 and
    // 100): the entries [begin, end) and the reply's paging block.
    struct Page
    {
        int number = 1;
        int size = 10;
        int begin = 0;
        int end = 0;
        Json::Value info;
    };
    static Page page(const TestServer::Request& request, std::size_t total);
    // A picture path of the catalogue, registered with its label; only
    // while the catalogue is being built.
    std::string picture(const std::string& path, const std::string& label, double middle = 0.5);
    // A head picture ("/upload/head/<key>_<side>x<side>.jpg", showing the
    // first character of the name), registered as picture() does.
    std::string headPicture(const std::string& key, int side, const std::string& name);
    // The head picture of a commenting shopper, empty for those without.
    static std::string reviewerPicture(std::size_t reviewer);

private:
    void buildCategories();
    void buildGoods();
    void buildAreas();
    void buildHome();

    Json::Value goodsCell(const Goods& goods, int goodsType, int indexId, const std::string& indexImage) const;
    Json::Value searchEntry(const Goods& goods) const;
    Json::Value categoryValue(const Category& category) const;
    Json::Value branchValue(const Category& branch) const;

    TestServer::Reply adverts() const;
    TestServer::Reply flashSale() const;
    TestServer::Reply meetings() const;
    TestServer::Reply floors() const;
    TestServer::Reply meetingPage(const TestServer::Request& request) const;
    TestServer::Reply mainCategories() const;
    TestServer::Reply branches(const TestServer::Request& request) const;
    TestServer::Reply hotWords() const;
    TestServer::Reply search(const TestServer::Request& request) const;
    TestServer::Reply searchFilters(const TestServer::Request& request) const;
    TestServer::Reply goodsPage(const TestServer::Request& request) const;
    TestServer::Reply comments(const TestServer::Request& request) const;
    TestServer::Reply areas(const TestServer::Request& request) const;

    // The goods a search asks for (word or category), before filters.
    std::vector<const Goods*> searchBase(const TestServer::Request& request) const;

    std::string m_origin;
    DemoCalendar m_calendar;
    std::vector<Category> m_categories;
    std::vector<Goods> m_goods;
    std::vector<Area> m_areas;
    std::map<std::string, DemoPicture::Label> m_pictureLabels;
    std::map<int, std::string> m_meetingPictures;
    std::unique_ptr<DemoMember> m_member;
};

#endif
