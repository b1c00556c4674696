#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSHOME_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSHOME_H

// Replies of the home tab, the category tab and the activity page, built as
// JSON values for the screen tests (part of zj_screenkit). Every builder
// gives a whole reply with "errorCode" "y" and "errorText" "" unless it says
// otherwise; picture fields are paths relative to the server base, which the
// demo shop answers with a picture of the path's own colour
// (DemoShop::pictureColour), so a pixel tells one picture from another and
// from the placeholder.
//
//   using namespace HomeReplies;
//   app.shop().on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(adverts(3)));
//   app.shop().on(ZJRequestGetIndexFloorInfo, TestServer::Reply::json(floors(std::vector<int>{4, 3, 6})));
//   app.shop().on(ZJRequestGetMeetingInfo, TestServer::Reply::json(refusal("NOLOGIN", "请先登录")));
//   useRichHome(app.shop());   // the home replies of the screenshots, before boot

#include <string>
#include <vector>

#include <json/json.h>

class DemoShop;

namespace HomeReplies {

// A reply header alone: {"errorCode": code, "errorText": text}.
Json::Value refusal(const std::string& code, const std::string& text);

// ---------------------------------------------------------------- home

// One carousel advert.
Json::Value advert(int id, int type, const std::string& imgSrc, const std::string& linkSrc = "",
                   const std::string& linkName = "", int linkId = 0);
Json::Value adverts(const std::vector<Json::Value>& list);
// count adverts: ids 11, 12, ..., type 0, pictures "/upload/ad/banner<i>.jpg"
// (i from 1).
Json::Value adverts(int count);
// The path of advert i's picture in adverts(count).
std::string advertPicture(int i);

// The flash-sale reply; secPic is a whole URL.
Json::Value flashSale(const std::string& secPic);

Json::Value meeting(int id, const std::string& name, const std::string& logImg);
Json::Value meetings(const std::vector<Json::Value>& list);
// count meetings: ids 5, 6, ..., names "会场<i>", pictures
// "/upload/meeting/<id>.jpg".
Json::Value meetings(int count);

// One goods of a floor.
Json::Value floorGoods(int goodsId, int goodsType, const std::string& indexImage);
Json::Value homeFloor(int id, const std::string& image, const std::vector<Json::Value>& goods);
Json::Value floors(const std::vector<Json::Value>& list);
// One floor per entry with that many goods: floor f (from 0) has id f + 1,
// picture "/upload/floor/<f+1>.jpg"; its goods g has id (f + 1) * 100 + g,
// type 1 and picture floorGoodsPicture(f, g).
Json::Value floors(const std::vector<int>& goodsPerFloor);
std::string floorGoodsPicture(int floorIndex, int goodsIndex);

Json::Value hotWords(const std::vector<std::string>& words);

// The home replies of the screenshots and the benchmark on the shop: three
// adverts, a flash sale, two meetings, five floors of four goods.
void useRichHome(DemoShop& shop);

// ---------------------------------------------------------------- categories

Json::Value leafCategory(int catId, const std::string& name, const std::string& image);
Json::Value branchCategory(int catId, const std::string& name, const std::vector<Json::Value>& leaves);
Json::Value mainCategory(int catId, const std::string& name, const std::vector<Json::Value>& branches);
// The main reply: "mainGoodsCatList" with the main categories and their
// "sonList" trees.
Json::Value mainCategories(const std::vector<Json::Value>& mains);
// The branch reply: "branchCategoryList".
Json::Value branchCategories(const std::vector<Json::Value>& branches);
// count leaves of a branch: ids first, first + 1, ..., names "<prefix><i>",
// pictures "/upload/cat/<id>.png".
std::vector<Json::Value> leaves(int first, int count, const std::string& prefix);

// ---------------------------------------------------------------- activity

// One goods of a child meeting, picture "/upload/goods/<id>.jpg".
Json::Value activityGoods(int goodsId, const std::string& name, double price, double mktprice,
                          double discount, int saleCount);
Json::Value childMeeting(int id, const std::string& name, const std::vector<Json::Value>& goods);
// count goods: ids first, first + 1, ..., names "商品<id>".
std::vector<Json::Value> activityGoodsList(int first, int count);
Json::Value activityDetail(const std::string& mainTopImg, const std::vector<Json::Value>& children);

} // namespace HomeReplies

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSHOME_H
