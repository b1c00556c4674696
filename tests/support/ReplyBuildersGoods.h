#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSGOODS_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSGOODS_H

// Replies of the goods page's requests for the demo shop: the goods detail
// ("/appDetail/detail.do") and the pages of the evaluation list
// ("/appDetail/getEvaluateList.do"), built from plain records a test edits.
// Link zj_replybuilders_goods.
//
//   using namespace GoodsReplies;
//   GoodsDetail goods = sampleGoods();         // two groups, three products
//   goods.images = pictures(4);
//   goods.recommended = recommendedGoods(5);
//   app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(goods.toJson()));
//
//   CommentPage page = commentPage(1, 10, true);   // page 1, ten rows, more
//   page.items[0].score = 3;
//   app.shop().on(ZJRequestGetEvaluateList, TestServer::Reply::json(page.toJson()));
//
// Numbers are written as JSON numbers, texts as they stand; ids of the
// option groups and values are texts (as the server sends them),
// those of the products' values numbers.

#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

namespace GoodsReplies {

// One product (stock-keeping unit): its values as (specId, specValueId).
struct Product
{
    int productId = 0;
    float price = 0.0f;
    float mktprice = 0.0f;
    int store = 0;
    std::string specView;
    std::vector<std::pair<int, int>> specs;
};

// One option group: its values as (specValueId, specValue) texts.
struct SpecGroup
{
    std::string specId;
    std::string specName;
    std::vector<std::pair<std::string, std::string>> values;
};

struct Recommended
{
    int goodsId = 0;
    std::string name;
    std::string middlePic;
    float price = 0.0f;
    float mktprice = 0.0f;
};

struct Property
{
    std::string name;
    std::string value;
};

struct GoodsDetail
{
    std::string errorCode = "y";
    std::string errorText;
    int goodsId = 1001;
    std::string name = "婴儿配方奶粉 1段 900g";
    std::string goodSuperior = "进口奶源 新西兰直供";
    std::string label = "今日达";
    std::string middlePic = "/upload/goods/1001_m.jpg";
    std::string intro = "<p>适合0-6个月宝宝</p>";
    int status = 1;
    int isFocus = 0;
    std::vector<std::string> images;
    std::vector<Product> products;
    std::vector<SpecGroup> specs;
    std::vector<Property> properties;
    std::vector<Recommended> recommended;
    std::string saleCount = "320";
    std::string goodCount = "19";
    std::string evaCount = "20";
    std::string shareUrl = "http://shop.example.com/wap/goods.do?id=1001";

    Json::Value toJson() const;
    std::string text() const;
};

// Goods 1001 with a colour group (specId "1": 红色 "11", 蓝色 "12") and a
// size group ("2": S "21", M "22"), products 501 red-S (12.5 / 20, stock
// 8), 502 red-M (13 / 21, stock 0) and 503 blue-S (14.5 / 22, stock 300),
// two pictures, two parameters, no recommended goods.
GoodsDetail sampleGoods();
// Picture paths "/upload/goods/<goodsId>_<i>.jpg", i from 1.
std::vector<std::string> pictures(int count, int goodsId = 1001);
// Goods 2001, 2002, ... with names, pictures and prices of their own.
std::vector<Recommended> recommendedGoods(int count, int firstId = 2001);

struct Comment
{
    int id = 0;
    int score = 1;
    std::string content;
    std::string evaDate;
    std::string headImg;
    std::string nickname;
    int isReply = 0;
    std::string replyContent;
};

struct CommentPage
{
    std::string errorCode = "y";
    std::string errorText;
    int goodNum = 0;
    int middleNum = 0;
    int badNum = 0;
    int allNum = 0;
    int page = 1;
    int nextPage = 2;
    bool hasNextPage = false;
    std::vector<Comment> items;
    // false: the reply carries no "evaluateList" object at all.
    bool withEvaluateList = true;

    Json::Value toJson() const;
    std::string text() const;
};

// Evaluation number i (ids 800 + i): nickname, text, a 19-character date
// and time, every third one with the shop's reply, scores 1, 2, 3 in turn.
Comment sampleComment(int index);
// A page of count evaluations starting at sampleComment(firstIndex), with
// the counts 50 / 4 / 2 of 56.
CommentPage commentPage(int page, int count, bool hasNextPage, int firstIndex = 0);

} // namespace GoodsReplies

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSGOODS_H
