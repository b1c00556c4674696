/*
 * Builds the JSON of the home-screen, category and activity replies from small pieces that nest.
 * Single entries (advert, meeting, floorGoods, leafCategory, activityGoods) go into containers
 * (homeFloor, branchCategory, mainCategory, childMeeting). List wrappers place those containers
 * under a named key through ReplyJson::withList, or on an envelope. Count-based overloads generate
 * numbered fixtures whose ids and picture paths come from their positions. useRichHome registers
 * four of these replies on a DemoShop at once. Every piece is a plain Json::Value, so a test can
 * change one before passing it on.
 */
#include "tests/support/ReplyBuildersHome.h"

#include "tests/support/DemoShop.h"
#include "tests/support/ReplyJson.h"

namespace HomeReplies {

// Unlike the cart builders' refusal, this returns the tree rather than text, so it can be passed
// to TestServer::Reply::json like the other replies here.
Json::Value refusal(const std::string& code, const std::string& text)
{
    return ReplyJson::envelope(code, text);
}

// ---------------------------------------------------------------- home

Json::Value advert(int id, int type, const std::string& imgSrc, const std::string& linkSrc,
                   const std::string& linkName, int linkId)
{
    Json::Value ad(Json::objectValue);
    ad["id"] = id;
    ad["imgSrc"] = imgSrc;
    ad["linkSrc"] = linkSrc;
    ad["type"] = type;
    ad["linkName"] = linkName;
    ad["linkId"] = linkId;
    return ad;
}

Json::Value adverts(const std::vector<Json::Value>& list)
{
    return ReplyJson::withList("indexAdvertisingList", ReplyJson::arrayOf(list));
}

std::string advertPicture(int i)
{
    // Takes a zero-based index, so i = 0 gives banner1.jpg.
    return "/upload/ad/banner" + std::to_string(i + 1) + ".jpg";
}

Json::Value adverts(int count)
{
    std::vector<Json::Value> list;
    for (int i = 0; i < count; ++i)
    {
        // Ids start at 11 with type 0: adverts(3) gives ids 11, 12 and 13 with banner1 to banner3.
        list.push_back(advert(11 + i, 0, advertPicture(i)));
    }
    return adverts(list);
}

Json::Value flashSale(const std::string& secPic)
{
    Json::Value reply = ReplyJson::envelope();
    reply["secPic"] = secPic;
    return reply;
}

Json::Value meeting(int id, const std::string& name, const std::string& logImg)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    // Only id, name and logImg vary; every other field is the same for every meeting.
    entry["usePlace"] = 1;
    entry["parentId"] = 0;
    entry["name"] = name;
    entry["descript"] = "";
    entry["status"] = 1;
    entry["createTime"] = 1462000000;
    entry["opName"] = "";
    entry["logImg"] = logImg;
    entry["startTime"] = 1462068000;
    entry["endTime"] = 1462672800;
    entry["leftTimeStr"] = "";
    entry["lowdiscount"] = 0.5;
    return entry;
}

Json::Value meetings(const std::vector<Json::Value>& list)
{
    return ReplyJson::withList("meetingList", ReplyJson::arrayOf(list));
}

Json::Value meetings(int count)
{
    std::vector<Json::Value> list;
    for (int i = 0; i < count; ++i)
    {
        // Ids start at 5 and names are numbered from 1: meetings(2) gives ids 5 and 6, with logo
        // paths built from those ids.
        const int id = 5 + i;
        list.push_back(meeting(id, "会场" + std::to_string(i + 1), "/upload/meeting/" + std::to_string(id) + ".jpg"));
    }
    return meetings(list);
}

Json::Value floorGoods(int goodsId, int goodsType, const std::string& indexImage)
{
    Json::Value goods(Json::objectValue);
    goods["goodsId"] = goodsId;
    // goodsImage is derived from goodsId, separately from the indexImage passed in.
    goods["goodsImage"] = "/upload/goods/" + std::to_string(goodsId) + ".jpg";
    goods["goodsType"] = goodsType;
    goods["activityGoodsId"] = 0;
    goods["startTime"] = "";
    goods["endTime"] = "";
    goods["status"] = 1;
    goods["goodName"] = "商品" + std::to_string(goodsId);
    goods["goodSuperior"] = "";
    goods["price"] = 99.0;
    goods["mktprice"] = 129.0;
    goods["activityPrice"] = 0.0;
    goods["saleCount"] = 10;
    goods["overplusTime"] = 0;
    goods["discount"] = 0.77;
    goods["indexGoodsId"] = goodsId;
    goods["indexImage"] = indexImage;
    return goods;
}

Json::Value homeFloor(int id, const std::string& image, const std::vector<Json::Value>& goods)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    // The floor name is the id followed by "F" (3 gives "3F"), and catId is 100 + id.
    entry["name"] = std::to_string(id) + "F";
    entry["status"] = 1;
    entry["catId"] = 100 + id;
    entry["image"] = image;
    entry["catNameS"] = "";
    entry["goodsList"] = ReplyJson::arrayOf(goods);
    return entry;
}

Json::Value floors(const std::vector<Json::Value>& list)
{
    return ReplyJson::withList("floorList", ReplyJson::arrayOf(list));
}

std::string floorGoodsPicture(int floorIndex, int goodsIndex)
{
    // floorIndex 0 with goodsIndex 2 gives /upload/index/102.jpg.
    return "/upload/index/" + std::to_string((floorIndex + 1) * 100 + goodsIndex) + ".jpg";
}

Json::Value floors(const std::vector<int>& goodsPerFloor)
{
    std::vector<Json::Value> list;
    for (std::size_t f = 0; f < goodsPerFloor.size(); ++f)
    {
        const int floorIndex = static_cast<int>(f);
        std::vector<Json::Value> goods;
        for (int g = 0; g < goodsPerFloor[f]; ++g)
        {
            // Goods on zero-based floor f get id (f + 1) * 100 + g, the same number as their
            // picture: floor index 1, goods 3 gives id 203 and 203.jpg. Floor ids count from 1,
            // and a count of zero or less leaves that floor without goods.
            goods.push_back(floorGoods((floorIndex + 1) * 100 + g, 1, floorGoodsPicture(floorIndex, g)));
        }
        list.push_back(homeFloor(floorIndex + 1, "/upload/floor/" + std::to_string(floorIndex + 1) + ".jpg", goods));
    }
    return floors(list);
}

Json::Value hotWords(const std::vector<std::string>& words)
{
    return ReplyJson::withList("brandNameList", ReplyJson::arrayOf(words));
}

void useRichHome(DemoShop& shop)
{
    shop.on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(adverts(3)));
    // Unlike the other pictures, which are paths, the flash-sale picture is prefixed with
    // shop.baseUrl().
    shop.on(ZJRequestGetSecKillPic, TestServer::Reply::json(flashSale(shop.baseUrl() + "upload/seckill/today.jpg")));
    shop.on(ZJRequestGetMeetingInfo, TestServer::Reply::json(meetings(2)));
    // Five floors of four goods each.
    shop.on(ZJRequestGetIndexFloorInfo, TestServer::Reply::json(floors(std::vector<int>{4, 4, 4, 4, 4})));
}

// ---------------------------------------------------------------- categories

Json::Value leafCategory(int catId, const std::string& name, const std::string& image)
{
    Json::Value leaf(Json::objectValue);
    leaf["catId"] = catId;
    // parentId drops the last digit: catId 1234 gives parent 123.
    leaf["parentId"] = catId / 10;
    leaf["typeId"] = 3;
    leaf["catName"] = name;
    leaf["alias"] = "";
    leaf["image"] = image;
    return leaf;
}

Json::Value branchCategory(int catId, const std::string& name, const std::vector<Json::Value>& leaves)
{
    // Reuses leafCategory, so a branch gets the same catId / 10 parent and typeId 3, plus its
    // sonList.
    Json::Value branch = leafCategory(catId, name, "/upload/cat/" + std::to_string(catId) + ".png");
    branch["sonList"] = ReplyJson::arrayOf(leaves);
    return branch;
}

Json::Value mainCategory(int catId, const std::string& name, const std::vector<Json::Value>& branches)
{
    Json::Value main = leafCategory(catId, name, "/upload/cat/" + std::to_string(catId) + ".png");
    // Overrides the derived parent so that main categories sit at the top level.
    main["parentId"] = 0;
    main["sonList"] = ReplyJson::arrayOf(branches);
    return main;
}

Json::Value mainCategories(const std::vector<Json::Value>& mains)
{
    return ReplyJson::withList("mainGoodsCatList", ReplyJson::arrayOf(mains));
}

Json::Value branchCategories(const std::vector<Json::Value>& branches)
{
    return ReplyJson::withList("branchCategoryList", ReplyJson::arrayOf(branches));
}

std::vector<Json::Value> leaves(int first, int count, const std::string& prefix)
{
    std::vector<Json::Value> list;
    for (int i = 0; i < count; ++i)
    {
        const int id = first + i;
        // Ids run from first to first + count - 1, and names are prefix plus a number from 1. With
        // catId / 10, leaves(121, 3, ...) all have parent 12.
        list.push_back(leafCategory(id, prefix + std::to_string(i + 1), "/upload/cat/" + std::to_string(id) + ".png"));
    }
    return list;
}

// ---------------------------------------------------------------- activity

Json::Value activityGoods(int goodsId, const std::string& name, double price, double mktprice, double discount,
                          int saleCount)
{
    // Starts from floorGoods with an empty indexImage, then overrides the fields. activityPrice
    // equals price, and indexGoodsId is reset to 0.
    Json::Value goods = floorGoods(goodsId, 1, "");
    goods["goodName"] = name;
    goods["price"] = price;
    goods["mktprice"] = mktprice;
    goods["activityPrice"] = price;
    goods["discount"] = discount;
    goods["saleCount"] = saleCount;
    goods["indexGoodsId"] = 0;
    return goods;
}

Json::Value childMeeting(int id, const std::string& name, const std::vector<Json::Value>& goods)
{
    Json::Value child(Json::objectValue);
    child["id"] = id;
    child["name"] = name;
    child["descript"] = "";
    child["logImg"] = "/upload/meeting/" + std::to_string(id) + ".jpg";
    Json::Value entry(Json::objectValue);
    entry["childMeeting"] = child;
    entry["childMeetingGoods"] = ReplyJson::arrayOf(goods);
    return entry;
}

std::vector<Json::Value> activityGoodsList(int first, int count)
{
    std::vector<Json::Value> list;
    for (int i = 0; i < count; ++i)
    {
        const int id = first + i;
        // For position i: price 50 + i, market price 80 + i, discount 0.6 and sales 10 * (i + 1);
        // i = 2 gives 52, 82 and 30.
        list.push_back(activityGoods(id, "商品" + std::to_string(id), 50.0 + i, 80.0 + i, 0.6, 10 * (i + 1)));
    }
    return list;
}

Json::Value activityDetail(const std::string& mainTopImg, const std::vector<Json::Value>& children)
{
    // resultList takes the childMeeting entries as given; the envelope supplies the success code.
    Json::Value reply = ReplyJson::envelope();
    reply["mainTopImg"] = mainTopImg;
    reply["resultList"] = ReplyJson::arrayOf(children);
    return reply;
}

} // namespace HomeReplies
