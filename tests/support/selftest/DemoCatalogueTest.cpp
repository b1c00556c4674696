// The demo shop's catalogue: every reply reads with the app's own parser
// for its kind and has the keys of the kind's canned reply; every goods,
// picture and page it names is there; its figures add up as a shop's do.

#include "tests/support/DemoCatalogue.h"
#include "tests/support/DemoPicture.h"
#include "tests/support/DemoShop.h"
#include "tests/support/TestKit.h"
#include "tests/support/selftest/ShopReplyJson.h"

#include "CAKit/drawing/CAImage.h"
#include "app/model/ZJAddressData.h"
#include "app/model/ZJCategoryData.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJGoodsDetailData.h"
#include "app/model/ZJHomeData.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJMineInfoData.h"
#include "app/model/ZJMyAssetData.h"
#include "app/model/ZJMySalesData.h"
#include "app/model/ZJOrderData.h"
#include "app/model/ZJSearchData.h"
#include "app/model/ZJShopCartData.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ShopReplyJson::collectStrings;
using ShopReplyJson::parseJson;
using Fields = std::vector<std::pair<std::string, std::string>>;
// Reads a body with the app's parser; gives the record's errorCode.
using Parser = std::function<std::string(const std::string&)>;

// Turns an app parser of the form parse(text, record*) into a Parser: the body is parsed into a
// default-built Record and the record's errorCode is the result. Record must be
// default-constructible and have a string errorCode.
template <class Record>
Parser parserOf(void (*parse)(const char*, Record*))
{
    return [parse](const std::string& body) {
        Record record;
        // The parser reads from a C string, so a body with an embedded NUL byte is only read up to
        // that byte.
        parse(body.c_str(), &record);
        return record.errorCode;
    };
}

// A Parser for the hot-word reply, where the parser fills a word list as well as the record.
Parser hotWordsParser()
{
    return [](const std::string& body) {
        ZJDataStructure record;
        std::vector<std::string> words;
        parseHotSearchWords(body.c_str(), &record, &words);
        // An empty word list gives "" whatever errorCode says, so a row that expects "y" fails
        // when the reply carries no words at all.
        return words.empty() ? std::string() : record.errorCode;
    };
}

// A Parser for the member reply that calls parseMemberData directly on a ZJMemberData.
Parser memberParser()
{
    return [](const std::string& body) {
        ZJMemberData record;
        parseMemberData(body.c_str(), &record);
        return record.errorCode;
    };
}


// The key paths of a reply: "floorList[].goodsList[].indexImage".
void keyPaths(const Json::Value& value, const std::string& path, std::set<std::string>& out)
{
    // Objects add one entry per key, joined with '.', and recurse into its value. Arrays add no
    // entry of their own and only append "[]" for their elements.
    // {"floorList":[{"goodsList":[{"indexImage":"x"}]}]} gives "floorList",
    // "floorList[].goodsList" and "floorList[].goodsList[].indexImage". An empty array contributes
    // nothing below its key, so a complete-shape check needs non-empty arrays. Scalars add
    // nothing.
    if (value.isObject())
    {
        for (const std::string& key : value.getMemberNames())
        {
            const std::string child = path.empty() ? key : path + "." + key;
            out.insert(child);
            keyPaths(value[key], child, out);
        }
    }
    else if (value.isArray())
    {
        for (const Json::Value& element : value)
        {
            // Every element shares one path, so the set holds the union of the keys seen across
            // all elements.
            keyPaths(element, path + "[]", out);
        }
    }
}

// Builds an x-www-form-urlencoded body from fields, in their order, percent-encoding each name and
// value with httplib's query encoder and joining the pairs with '&'. No fields give an empty body.
std::string form(const Fields& fields)
{
    std::string body;
    for (const auto& field : fields)
    {
        // A pair always adds at least "=", so after the first pair body is never empty and every
        // later pair gets its '&'.
        body += (body.empty() ? "" : "&") + httplib::detail::encode_query_param(field.first) + "=" +
                httplib::detail::encode_query_param(field.second);
    }
    return body;
}

// A member's request fields and more.
Fields member(Fields more = {})
{
    // The member id and token come first and the extra fields follow in the order given. A
    // duplicate name is not removed, so both copies are sent.
    Fields fields = {{"memberId", "8001"}, {"token", "demo8001"}};
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// One catalogue-mode DemoShop plus one httplib client aimed at its URL, shared by every request of
// a test. The shop member is declared before the client, so it is built first and shop.url() is
// ready when the client is constructed.
class CatalogueShop
{
public:
    CatalogueShop() : shop(DemoShop::Replies::Catalogue), client(shop.url())
    {
        // Keep-alive reuses one connection across the hundreds of requests a test sends, and
        // no-delay keeps each small POST from waiting on Nagle's algorithm.
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        // A 30-second read limit, so that a reply that never comes fails the request instead of
        // hanging the test.
        client.set_read_timeout(30, 0);
    }

    // The reply of a kind to a form POST, as the app sends it.
    std::string ask(ZJRequestType kind, const Fields& fields = {})
    {
        // Posts the encoded fields to "/" followed by the kind's path, with the same form content
        // type the app uses.
        httplib::Result res = client.Post(("/" + DemoShop::pathOf(kind)).c_str(), form(fields),
                                          "application/x-www-form-urlencoded; charset=UTF-8");
        EXPECT_TRUE(res) << kind;
        // A failed request gives "" after the failed expectation, so callers that parse the body
        // fail on it as well instead of dereferencing a null result.
        return res ? res->body : std::string();
    }

    Json::Value askJson(ZJRequestType kind, const Fields& fields = {})
    {
        Json::Value value;
        // A body that is not JSON fails here and leaves value null. Indexing a null value then
        // yields nulls, so later checks fail rather than crash.
        EXPECT_TRUE(parseJson(ask(kind, fields), value)) << kind;
        return value;
    }

    DemoShop shop;
    httplib::Client client;
};


// Objects that carry a goods id (not a meeting's, goods type 2), with the
// product id they name, if any.
void goodsMentions(const Json::Value& value, std::multimap<int, int>& out)
{
    // Gathers (goods id, product id) pairs. An int under "goodsId" or "goods_id" counts unless the
    // same object has goodsType 2, and productId is taken when it is an int, else 0. An object
    // that carries both keys adds two entries.
    if (value.isObject())
    {
        for (const char* key : {"goodsId", "goods_id"})
        {
            if (value[key].isInt() && !(value["goodsType"].isInt() && value["goodsType"].asInt() == 2))
            {
                out.emplace(value[key].asInt(), value["productId"].isInt() ? value["productId"].asInt() : 0);
            }
        }
    }
    // Recurses into object members and array elements alike, so an object's nested objects are
    // searched after its own keys.
    if (value.isArray() || value.isObject())
    {
        for (const Json::Value& child : value)
        {
            goodsMentions(child, out);
        }
    }
}

// The width and height a PNG's header gives.
std::pair<unsigned, unsigned> pngSize(const std::string& png)
{
    // The PNG signature has "PNG" at bytes 1 to 3, and the IHDR chunk's width and height sit
    // big-endian at offsets 16 and 20. At least 24 bytes are needed to read both. Anything shorter
    // or not PNG gives {0, 0}, which matches no expected size.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0)
    {
        return {0, 0};
    }
    auto word = [&png](std::size_t at) {
        // Each byte is cast to unsigned char before widening, so bytes above 0x7F do not
        // sign-extend into the upper bits.
        return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    return {word(16), word(20)};
}

TEST(DemoCatalogue, EveryReplyReadsWithTheAppsParserAndNamesWhatTheShopHas)
{
    CatalogueShop c;
    // A row is one request. The parser must report errorCode, and complete means every key path of
    // the kind's canned reply must appear. Rows whose reply is an error ("n", "NOLOGIN") or a
    // short form are not complete; those rows only check that no extra keys appear.
    struct Row
    {
        ZJRequestType kind;
        Fields fields;
        Parser parser;
        std::string errorCode;   // expected
        bool complete;           // every key of the canned reply is there
    };
    // Parsers shared by several rows are built once here. command reads the plain errorCode-only
    // replies.
    const Parser command = parserOf(&parseDataStructure);
    const Parser fillOrder = parserOf(&parseFillOrderData);
    const Parser search = parserOf(&parseGoodsListInSearchResult);
    const Parser redPackets = parserOf(&parseRedpacketListData);
    const Parser orderList = parserOf(&parseOrderListData);
    const std::vector<Row> rows = {
        {ZJRequestGetIndexAdvertisingList, {}, parserOf(&parseHomeAdDataList), "y", true},
        {ZJRequestGetSecKillPic, {}, parserOf(&parseHomeKillData), "y", true},
        {ZJRequestGetIndexThemeMarketInfo, {}, command, "y", true},
        {ZJRequestGetMeetingInfo, {}, parserOf(&parseHomeActivityListData), "y", true},
        {ZJRequestGetIndexFloorInfo, {}, parserOf(&parseHomeFloorListData), "y", true},
        {ZJRequestCountClick, {{"id", "11"}}, command, "y", true},
        {ZJRequestGetChildrenMeetingInfo, {{"meetingId", "1"}}, parserOf(&parseActivityDetailData), "y", true},
        {ZJRequestGetChildrenMeetingInfo, {{"meetingId", "2"}}, parserOf(&parseActivityDetailData), "y", true},
        {ZJRequestGetChildrenMeetingInfo, {{"meetingId", "3"}}, parserOf(&parseActivityDetailData), "y", true},
        {ZJRequestGetChildrenMeetingInfo, {{"meetingId", "99"}}, parserOf(&parseActivityDetailData), "n", false},
        {ZJRequestGetThemeMarketInfo, {}, command, "y", true},
        {ZJRequestGetVersion, {}, command, "y", true},
        {ZJRequestGetMainCategory, {}, parserOf(&parseAllCategoryData), "y", true},
        {ZJRequestGetBranchCategory, {{"catId", "1"}}, parserOf(&parseCategoryListData), "y", true},
        {ZJRequestGetBranchCategory, {{"catId", "4"}}, parserOf(&parseCategoryListData), "y", true},
        {ZJRequestGetHotSearch, {}, hotWordsParser(), "y", true},
        {ZJRequestQueryGoodsByName, {{"goodsName", "奶粉"}, {"page", "1"}, {"pageSize", "10"}}, search, "y", true},
        {ZJRequestQueryGoodsByName, {{"goodsName", "纸尿裤"}, {"page", "2"}, {"pageSize", "10"}}, search, "y", true},
        {ZJRequestQueryGoodsByName,
         {{"catId", "213"}, {"page", "1"}, {"pageSize", "10"}, {"orderby", "price"}, {"order", "1"}}, search, "y", true},
        {ZJRequestFaceByGoodsByName, {{"goodsName", "奶粉"}}, parserOf(&parseSearchFilterListData), "y", true},
        {ZJRequestFaceByGoodsByName, {{"catId", "2"}}, parserOf(&parseSearchFilterListData), "y", true},
        {ZJRequestRegisterSendCaptcha, {{"mobile", "13900001111"}}, command, "y", true},
        {ZJRequestMemberRegister, {{"mobile", "13900001111"}, {"password", "x"}, {"captcha", "1234"}}, memberParser(), "y", true},
        {ZJRequestLogin, {{"mobile", "anyone"}, {"password", "anything"}}, memberParser(), "y", true},
        {ZJRequestChangePwd, member({{"oldPwd", "a"}, {"newPwd", "b"}, {"newPwd2", "b"}}), command, "y", true},
        {ZJRequestPasswordSendCaptcha, {{"mobile", "13900001111"}}, command, "y", true},
        {ZJRequestCaptchaValidate, {{"mobile", "13900001111"}, {"captcha", "1"}}, command, "y", true},
        {ZJRequestUpdatePassword, {{"mobile", "13900001111"}}, command, "y", true},
        {ZJRequestGoodsDetail, member({{"goodsId", "1001"}}), parserOf(&parseGoodsDetailData), "y", true},
        {ZJRequestGoodsDetail, {{"goodsId", "5001"}}, parserOf(&parseGoodsDetailData), "y", true},
        {ZJRequestGoodsDetail, {{"goodsId", "77"}}, parserOf(&parseGoodsDetailData), "n", false},
        {ZJRequestGetEvaluateList, {{"goodsId", "2005"}, {"page", "1"}, {"pageSize", "10"}},
         parserOf(&parseGoodsCommentListData), "y", true},
        {ZJRequestGetEvaluateList, {{"goodsId", "2005"}, {"score", "2"}, {"page", "1"}, {"pageSize", "10"}},
         parserOf(&parseGoodsCommentListData), "y", true},
        {ZJRequestFollowGoods, member({{"goodsId", "1001"}}), command, "y", true},
        {ZJRequestDeleteFollowedGoods, member({{"goodsId", "1002"}}), command, "y", true},
        {ZJRequestBuyRightNow, member({{"productIdAndCount", "100102-2"}}), fillOrder, "y", true},
        {ZJRequestAddShoppingCart, member({{"goodsId", "1001"}, {"productId", "100101"}, {"pcount", "1"}}), command, "y", true},
        {ZJRequestAddShoppingCart, member({{"goodsId", "1002"}, {"productId", "100101"}, {"pcount", "1"}}), command, "n", false},
        {ZJRequestShoppingCart, member(), parserOf(&parseShopCartData), "y", true},
        {ZJRequestChangeCheckProduct, member({{"productIdAndCount", "100101-2,200501-2"}}),
         parserOf(&parseShopCartPriceData), "y", true},
        {ZJRequestCountShopCart, member({{"productIdAndCount", "100101-2,200501-2"}}), fillOrder, "y", true},
        {ZJRequestGetRedPacketListCount, member({{"type", "1"}}), redPackets, "y", true},
        {ZJRequestGetRedPacketListCount, member({{"type", "2"}}), redPackets, "y", true},
        {ZJRequestGetNearShop, member({{"receiveId", "7"}}), parserOf(&parseShopDeliveryListData), "y", true},
        {ZJRequestGetPostAddress, member(), parserOf(&parseAddressListData), "y", true},
        {ZJRequestAddPostAddress,
         member({{"name", "李娜"}, {"mobile", "13700001111"}, {"province", "3"}, {"city", "302"}, {"area", "30201"},
                 {"street", "3020101"}, {"town", ""}, {"detailAddress", "科技园 5 栋"}, {"zipCode", "518000"},
                 {"isDefault", "0"}}),
         command, "y", true},
        {ZJRequestAddPostAddress,
         member({{"name", "李娜"}, {"mobile", "1"}, {"province", "3"}, {"city", "101"}, {"area", "10101"},
                 {"street", "1010101"}, {"detailAddress", "x"}}),
         command, "n", true},
        {ZJRequestUpdatePostAddress,
         member({{"id", "8"}, {"name", "王建国"}, {"mobile", "13900139000"}, {"province", "2"}, {"city", "201"},
                 {"area", "20101"}, {"street", "2010102"}, {"town", "201010201"}, {"detailAddress", "张江路 9 号"},
                 {"zipCode", "201203"}, {"isDefault", "0"}}),
         command, "y", true},
        {ZJRequestChangeDefaultAddress, member({{"id", "8"}}), command, "y", true},
        {ZJRequestDeletePostAddress, member({{"id", "9"}}), command, "y", true},
        {ZJRequestGetDeliveryArea, member({{"id", "0"}}), parserOf(&parseAddressQueryListData), "y", true},
        {ZJRequestGetDeliveryArea, member({{"id", "20101"}}), parserOf(&parseAddressQueryListData), "y", true},
        {ZJRequestAddOrder,
         member({{"receiceId", "8"}, {"productIdAndCount", "100101-2,200501-2"}, {"isBuyAtOnce", "0"},
                 {"ifusejf", "1"}, {"paymentType", "0"}, {"shopId", "0"}, {"redPackageId", "43"}, {"markText", "谢谢"}}),
         parserOf(&parseOrderPayInfoData), "y", true},
        {ZJRequestGetBaseInfo, member(), parserOf(&parseMineInfoData), "y", true},
        {ZJRequestGetJfList, member({{"page", "1"}, {"pageSize", "10"}}), parserOf(&parseMyPointsDetailListData), "y", true},
        {ZJRequestGetSpread, member(), parserOf(&parseMyRecInfoData), "y", true},
        {ZJRequestGetMyAccount, member(), parserOf(&parseMineBasicInfo), "y", true},
        {ZJRequestSaveHeadImg, member(), command, "y", true},
        {ZJRequestSaveNickname, member({{"nickname", "小豆豆"}}), command, "y", true},
        {ZJRequestSaveSex, member({{"sex", "1"}}), command, "y", true},
        {ZJRequestSaveBirth, member({{"birth", "1990-01-01"}}), command, "y", true},
        {ZJRequestGetOrderList, member({{"type", "0"}, {"page", "1"}, {"pageSize", "10"}}), orderList, "y", true},
        {ZJRequestGetOrderList, member({{"type", "3"}, {"page", "1"}, {"pageSize", "10"}}), orderList, "y", true},
        {ZJRequestGetOrder, member({{"orderId", "5005"}}), parserOf(&parseOrderDetailData), "y", true},
        {ZJRequestGetOrder, member({{"orderId", "9"}}), parserOf(&parseOrderDetailData), "n", false},
        {ZJRequestGetOrderTrack, member({{"orderId", "5005"}}), parserOf(&parseOrderTrackListData), "y", true},
        {ZJRequestSaveReceipt, member({{"orderId", "5005"}}), command, "y", true},
        {ZJRequestSaveEvaluates,
         member({{"evaluateString", R"([{ "orderItemId":50051,"goodsId":1004,"score":1,"content":"好"}])"}}), command,
         "y", true},
        {ZJRequestCancelOrder, member({{"orderId", "5007"}}), command, "y", true},
        {ZJRequestDelOrder, member({{"orderId", "5001"}}), command, "y", true},
        {ZJRequestDelOrder, member({{"orderId", "5008"}}), command, "n", true},
        {ZJRequestCheckOrder, member({{"orderId", "5008"}, {"payType", "alipay"}}), command, "y", true},
        {ZJRequestGetPropertyInfo, member(), parserOf(&parseMyAssetData), "y", true},
        {ZJRequestGetRedPacketList, member({{"type", "1"}}), redPackets, "y", true},
        {ZJRequestGetRedPacketList, member({{"type", "3"}}), redPackets, "y", true},
        {ZJRequestShowFollowedGoods, member(), parserOf(&parseGoodsListDataInAttention), "y", true},
        {ZJRequestGetShopJfInfo, member(), parserOf(&parseMySalesData), "y", true},
        {ZJRequestGetReeOrderList, member({{"type", "1"}, {"page", "1"}, {"pageSize", "10"}}),
         parserOf(&parseMySalesOrderList), "y", true},
        {ZJRequestGetReeMemberList,
         member({{"page", "1"}, {"pageSize", "10"}, {"sort", "total_amount"}, {"order", "desc"}}),
         parserOf(&parseMySalesRecMemberList), "y", true},
        {ZJRequestGetShopJfList, member({{"page", "1"}, {"pageSize", "10"}}), parserOf(&parseMySalesHistoryList), "y", true},
        {ZJRequestGetShopJf, member(), parserOf(&parseSalesExchangeData), "y", true},
        {ZJRequestExchange, member({{"count", "100"}}), command, "y", true},
        {ZJRequestCashApply, member({{"count", "100"}, {"accountType", "1"}}), command, "n", true},
        {ZJRequestBeSpread, member({{"type", "1"}}), command, "y", true},
        {ZJRequestShopResult, member(), parserOf(&parseTransformIDResult), "y", false},
        {ZJRequestScanCreditExchange, member({{"hideCode", "abc"}}), command, "y", true},
        {ZJRequestFeedback, member({{"feedNote", "很好用"}}), command, "y", true},
        {ZJRequestShoppingCart, {}, parserOf(&parseShopCartData), "NOLOGIN", false},
        {ZJRequestEmptyMyCart, member(), command, "y", true},
        {ZJRequestDeleteShopCart, member({{"productIds", "100101"}}), command, "y", true},
        {ZJRequestLoginOut, member(), command, "y", true},
    };

    // kinds collects every kind asked, so the coverage check below can find any kind with a path
    // that has no row. replies keeps every reply for the goods and picture checks that follow.
    std::set<int> kinds;
    std::vector<Json::Value> replies;
    for (const Row& row : rows)
    {
        SCOPED_TRACE("request kind " + std::to_string(row.kind) + " " + form(row.fields));
        kinds.insert(row.kind);
        const std::string body = c.ask(row.kind, row.fields);
        // The app's own parser must reach the expected errorCode, so a reply that passes the JSON
        // checks but that the app reads differently still fails.
        EXPECT_EQ(row.parser(body), row.errorCode) << body;
        Json::Value reply;
        ASSERT_TRUE(parseJson(body, reply));
        replies.push_back(reply);

        // The shop server's own shape: the keys of the kind's canned reply,
        // no others, and all of them when the reply carries its payload.
        std::set<std::string> keys;
        // Both sets use keyPaths, so the reply and the canned fixture of the kind named by
        // DemoShop::fixtureOf are compared by key path, not by value.
        std::set<std::string> expected;
        keyPaths(reply, "", keys);
        Json::Value canned;
        ASSERT_TRUE(parseJson(TestServer::fixture("replies/" + DemoShop::fixtureOf(row.kind) + ".json"), canned));
        keyPaths(canned, "", expected);
        for (const std::string& key : keys)
        {
            // Runs for every row, complete or not: even an error reply may carry only keys the
            // canned reply has.
            EXPECT_EQ(expected.count(key), 1u) << "key not in the canned reply: " << key;
        }
        if (row.complete)
        {
            for (const std::string& key : expected)
            {
                EXPECT_EQ(keys.count(key), 1u) << "key missing: " << key;
            }
        }
    }
    // Every request kind that has a path.
    for (int32_t n = 0; n < kZJRequestTypeCount; ++n)
    {
        // Kinds with an empty path are not served by the shop, so only kinds with a path must
        // appear among the rows.
        if (!DemoShop::pathOf(static_cast<ZJRequestType>(n)).empty())
        {
            EXPECT_EQ(kinds.count(n), 1u) << "request kind " << n << " not asked";
        }
    }

    // Every goods named answers its goods page, and the product a record
    // names is one of its products; every goods of the catalogue too.
    std::multimap<int, int> mentions;
    // Goods ids come from every reply gathered so far, and every catalogue goods is added with
    // product 0. So each goods gets its detail page checked even when no reply names it.
    for (const Json::Value& reply : replies)
    {
        goodsMentions(reply, mentions);
    }
    for (const DemoCatalogue::Goods& goods : c.shop.catalogue()->goods())
    {
        mentions.emplace(goods.id, 0);
    }
    // Caches each goods id's detail page, so a goods named many times is fetched and checked only
    // once.
    std::map<int, ZJGoodsDetailData> pages;
    for (const auto& mention : mentions)
    {
        SCOPED_TRACE("goods " + std::to_string(mention.first));
        if (pages.count(mention.first) == 0)
        {
            // Asked without member fields. The row for goods 77 shows that an unknown id answers
            // "n", so every mentioned id must be a real goods.
            const std::string body = c.ask(ZJRequestGoodsDetail, {{"goodsId", std::to_string(mention.first)}});
            ZJGoodsDetailData& page = pages[mention.first];
            parseGoodsDetailData(body.c_str(), &page);
            Json::Value reply;
            ASSERT_TRUE(parseJson(body, reply));
            // Detail replies join replies, so the pictures and pages they name are checked by the
            // URL loop below.
            replies.push_back(reply);
            ASSERT_EQ(page.errorCode, "y");
            EXPECT_EQ(page.goods.goodsId, mention.first);
            EXPECT_FALSE(page.productBeanList.empty());
            EXPECT_GE(page.imageList.size(), 2u);
            // The good-comment count may not exceed the comment count. atoi reads a non-number as
            // 0.
            EXPECT_LE(std::atoi(page.goodCount.c_str()), std::atoi(page.evaCount.c_str()));
        }
        // Product 0 means that no product was named, so there is nothing more to match.
        if (mention.second != 0)
        {
            const std::vector<ZJSingleProductData>& products = pages[mention.first].productBeanList;
            EXPECT_TRUE(std::any_of(products.begin(), products.end(),
                                    [&mention](const ZJSingleProductData& p) { return p.productId == mention.second; }))
                << "product " << mention.second;
        }
    }

    // Every picture and page named, relative to the server base or whole
    // (the description's pictures inside its page text too), is the shop's.
    const std::string origin = c.shop.url();
    // Paths are stored relative to the server base, so a whole URL and a bare path that name the
    // same file count once.
    std::set<std::string> pictures;
    std::set<std::string> webPages;
    for (const Json::Value& reply : replies)
    {
        std::vector<std::string> texts;
        collectStrings(reply, texts);
        for (std::string text : texts)
        {
            // HTML inside a string, such as a description, names its pictures in src="..."
            // attributes. The text between the quotes is added as one more string to check.
            for (std::size_t at = text.find("src=\""); at != std::string::npos; at = text.find("src=\"", at + 1))
            {
                texts.push_back(text.substr(at + 5, text.find('"', at + 5) - at - 5));
            }
        }
        for (const std::string& text : texts)
        {
            // Every whole URL must point at this shop's own origin, and it is filed as a picture
            // or a web page by isPicturePath of its path.
            if (text.rfind("http", 0) == 0)
            {
                ASSERT_EQ(text.rfind(origin + "/", 0), 0u) << text;
                (DemoShop::isPicturePath(text.substr(origin.size())) ? pictures : webPages)
                    .insert(text.substr(origin.size()));
            }
            else if (text.rfind("/", 0) == 0 && DemoShop::isPicturePath(text))
            {
                pictures.insert(text);
            }
        }
    }
    const std::vector<std::string> named = c.shop.catalogue()->picturePaths();
    // At least 300 distinct pictures must be named by the replies and pages.
    EXPECT_GE(pictures.size(), 300u);
    for (const std::string& path : pictures)
    {
        // Each one the catalogue draws with its name.
        EXPECT_NE(c.shop.catalogue()->pictureLabel(path).text, "") << path;
    }
    // The shop answers a picture path with a picture of the size the path
    // names, whatever else it holds: each path is one, and names its size.
    // Drawing them all takes long in a sanitized tree: those of one size
    // are drawn alike, so one of each size and every twentieth is asked for.
    pictures.insert(named.begin(), named.end());
    // The catalogue's own picture paths are added, so pictures that no reply names are checked
    // too.
    std::set<std::pair<int, int>> sizes;
    std::size_t index = 0;
    for (const std::string& path : pictures)
    {
        ASSERT_TRUE(DemoShop::isPicturePath(path)) << path;
        const DemoShop::Size size = DemoShop::pictureSize(path);
        // The size must be written in the path as "_<width>x<height>.", for example "_400x400." in
        // "/upload/goods/1001/main_400x400.jpg".
        EXPECT_NE(path.find("_" + std::to_string(size.width) + "x" + std::to_string(size.height) + "."),
                  std::string::npos)
            << path;
        // insert's second is true for the first path of a new size, which is always fetched. index
        // only counts the paths whose size was already seen (&& short-circuits). Among those,
        // counts 0, 20, 40 and so on are fetched and the rest skipped.
        if (!sizes.insert({size.width, size.height}).second && index++ % 20 != 0)
        {
            continue;
        }
        httplib::Result res = c.client.Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        // The body must be a PNG of the named size, even when the path ends in ".jpg".
        EXPECT_EQ(pngSize(res->body), std::make_pair(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height)))
            << path;
    }
    // At least three distinct web pages must be named, and each must be served as UTF-8 HTML.
    EXPECT_GE(webPages.size(), 3u);
    for (const std::string& page : webPages)
    {
        httplib::Result res = c.client.Get(page.c_str());
        ASSERT_TRUE(res) << page;
        EXPECT_EQ(res->status, 200) << page;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=UTF-8") << page;
    }
}

} // namespace

namespace {

long long fen(const Json::Value& value)
{
    return std::llround(value.asDouble() * 100.0);
}

TEST(DemoCatalogue, AmountsAddUpOverTheCartTheOrderFormAndTheOrders)
{
    CatalogueShop c;
    // The cart's totals are those of its lines that can be bought.
    auto checkCart = [&c]() {
        // Only lines with isValid 1 count. Each line adds its unit price in fen times productNum,
        // and the cart's totalAmount must equal the market-price sum and tradeAmount the
        // trade-price sum.
        const Json::Value cart = c.askJson(ZJRequestShoppingCart, member());
        long long market = 0;
        long long trade = 0;
        for (const Json::Value& line : cart["cartGoodsList"])
        {
            if (line["isValid"].asInt() == 1)
            {
                market += fen(line["mktPrice"]) * line["productNum"].asInt();
                trade += fen(line["price"]) * line["productNum"].asInt();
            }
        }
        EXPECT_EQ(fen(cart["cart"]["totalAmount"]), market);
        EXPECT_EQ(fen(cart["cart"]["tradeAmount"]), trade);
        return cart;
    };
    Json::Value cart = checkCart();
    // At least two lines, so that the sums above really test an addition.
    ASSERT_GE(cart["cartGoodsList"].size(), 2u);

    // Added goods are in the cart; a second add of the same product adds to its count.
    for (int i = 0; i < 2; ++i)
    {
        // Adding product 300302 twice must succeed both times. The count check below then expects
        // the catalogue cart to hold exactly 2 of it, one per add.
        EXPECT_EQ(c.askJson(ZJRequestAddShoppingCart, member({{"goodsId", "3003"}, {"productId", "300302"}, {"pcount", "1"}}))
                      ["errorCode"].asString(),
                  "y");
    }
    cart = checkCart();
    int added = 0;
    for (const Json::Value& line : cart["cartGoodsList"])
    {
        // A product could appear on more than one line, so the counts of every line with it are
        // summed.
        added += line["productId"].asInt() == 300302 ? line["productNum"].asInt() : 0;
    }
    EXPECT_EQ(added, 2);

    // The checked lines' amounts; the counts sent are kept.
    const Json::Value checked = c.askJson(ZJRequestChangeCheckProduct, member({{"productIdAndCount", "300302-3"}}));
    // The catalogue product's price and mktprice compare with fen() values, so they are held in
    // fen. Checking 3 of the product must give three times each.
    const DemoCatalogue::Product* bottle = c.shop.catalogue()->findProduct(300302);
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(fen(checked["cart"]["tradeAmount"]), bottle->price * 3LL);
    EXPECT_EQ(fen(checked["cart"]["totalAmount"]), bottle->mktprice * 3LL);
    // The cart is read again to check that the change of checked counts still left its totals
    // matching its lines.
    cart = checkCart();

    // The order form: the lines sent, their amounts, freight under 28 yuan only.
    struct FormCase
    {
        std::string lines;
        long long freight;
    };
    // The first form mixes 3 of product 300302 with 2 of the first product of goods 2005 and
    // expects no freight. The second is one of product 201601 and expects 600 fen of freight.
    for (const FormCase& f : {FormCase{"300302-3," + std::to_string(c.shop.catalogue()->findGoods(2005)->first().id) + "-2", 0},
                              FormCase{"201601-1", 600}})
    {
        SCOPED_TRACE(f.lines);
        const Json::Value form = c.askJson(ZJRequestCountShopCart, member({{"productIdAndCount", f.lines}}));
        ASSERT_EQ(form["errorCode"].asString(), "y");
        long long trade = 0;
        for (const Json::Value& line : form["cartGoodsList"])
        {
            trade += fen(line["price"]) * line["productNum"].asInt();
        }
        EXPECT_EQ(fen(form["cart"]["tradeAmount"]), trade);
        EXPECT_EQ(fen(form["fare"]), f.freight);
        // The order form must carry the member's default address.
        EXPECT_EQ(form["address"]["isDefault"].asInt(), 1);
    }

    // Ordering with a red packet and points: the amount is the goods less
    // the packet and the points (at most a fifth of the goods), plus freight.
    const Json::Value before = c.askJson(ZJRequestGetBaseInfo, member());
    // The goods amount of the form for the three bottles is the base of the order checked below.
    const Json::Value form = c.askJson(ZJRequestCountShopCart, member({{"productIdAndCount", "300302-3"}}));
    const long long goods = fen(form["cart"]["tradeAmount"]);
    // Points used are the member's jfCount, capped at a fifth of the goods amount rounded. With
    // goods at 15000 fen the cap is 3000, so a balance of 1200 uses 1200 and a balance of 5000
    // uses 3000.
    const long long points = std::min<long long>(form["jfCount"].asInt(), std::llround(goods * 0.2));
    const Json::Value placed = c.askJson(
        ZJRequestAddOrder, member({{"receiceId", "7"}, {"productIdAndCount", "300302-3"}, {"isBuyAtOnce", "0"},
                                   {"ifusejf", "1"}, {"paymentType", "0"}, {"shopId", "12"}, {"redPackageId", "41"}}));
    ASSERT_EQ(placed["errorCode"].asString(), "y");
    // The final money must be the goods amount less 2000 fen for red packet 41 and less the
    // points, with no freight added.
    EXPECT_EQ(fen(placed["finalMoney"]), goods - 2000 - points);
    const Json::Value after = c.askJson(ZJRequestGetBaseInfo, member());
    // The new order adds one to the awaiting-payment count, and the points used leave the member's
    // balance.
    EXPECT_EQ(after["waitPay"].asInt(), before["waitPay"].asInt() + 1);
    EXPECT_EQ(after["jfcount"].asInt(), before["jfcount"].asInt() - points);
    // Out of the cart, the red packet used, the order first in the list.
    const Json::Value left = c.askJson(ZJRequestShoppingCart, member());
    // An order placed from the cart (isBuyAtOnce 0) removes its products from the cart.
    for (const Json::Value& line : left["cartGoodsList"])
    {
        EXPECT_NE(line["productId"].asInt(), 300302);
    }
    const Json::Value usable = c.askJson(ZJRequestGetRedPacketListCount, member({{"type", "1"}}));
    // Packet 41 must no longer be among the usable packets.
    for (const Json::Value& packet : usable["retList"])
    {
        EXPECT_NE(packet["id"].asInt(), 41);
    }
    const Json::Value list = c.askJson(ZJRequestGetOrderList, member({{"type", "1"}, {"page", "1"}, {"pageSize", "10"}}));
    ASSERT_GE(list["orderList"].size(), 1u);
    // The new order heads the list of orders of type 1 and has status 1.
    EXPECT_EQ(list["orderList"][0]["orderId"].asInt(), placed["orderId"].asInt());
    EXPECT_EQ(list["orderList"][0]["status"].asInt(), 1);
    const std::string pay = c.askJson(ZJRequestCheckOrder, member({{"orderId", placed["orderId"].asString()}}))["errorText"].asString();
    char fee[32];
    // The payment text must carry the final money with two decimals, so 123.4 yuan must appear as
    // total_fee="123.40".
    std::snprintf(fee, sizeof fee, "total_fee=\"%.2f\"", placed["finalMoney"].asDouble());
    EXPECT_NE(pay.find(fee), std::string::npos) << pay;

    // Every order: its lines make its goods amount and count, and its
    // detail's figures make what was paid.
    const Json::Value all = c.askJson(ZJRequestGetOrderList, member({{"type", "0"}, {"page", "1"}, {"pageSize", "50"}}));
    // Page size 50 brings every order onto one page. The eight or more orders include the one just
    // placed.
    ASSERT_GE(all["orderList"].size(), 8u);
    int byStatus[7] = {};
    for (const Json::Value& order : all["orderList"])
    {
        SCOPED_TRACE("order " + order["orderId"].asString());
        // Orders are counted by status. The counts for statuses 1 to 4 are compared with the mine
        // page below.
        ++byStatus[order["status"].asInt()];
        long long trade = 0;
        int count = 0;
        ASSERT_GE(order["orderItems"].size(), 1u);
        for (const Json::Value& item : order["orderItems"])
        {
            // Each item adds its unit price times nums, so the order's tradeAmount must be the sum
            // and sumNum the item count.
            trade += fen(item["price"]) * item["nums"].asInt();
            count += item["nums"].asInt();
        }
        EXPECT_EQ(fen(order["tradeAmount"]), trade);
        EXPECT_EQ(order["sumNum"].asInt(), count);
        const Json::Value detail = c.askJson(ZJRequestGetOrder, member({{"orderId", order["orderId"].asString()}}));
        const Json::Value& base = detail["orderBase"];
        const Json::Value& paid = base["orderPayments"];
        EXPECT_EQ(fen(base["tradeAmount"]), trade);
        EXPECT_EQ(fen(base["finalMoney"]), fen(order["finalMoney"]));
        // The detail's own figures must close: trade amount plus fare, less points, red packet and
        // coupon, is the final money.
        EXPECT_EQ(fen(base["tradeAmount"]) + fen(base["fare"]) - fen(paid["jf"]) - fen(paid["redPackage"]) -
                      fen(paid["coupon"]),
                  fen(base["finalMoney"]));
        // The detail's items must equal the list's items value for value.
        EXPECT_EQ(detail["orderItems"], order["orderItems"]);
    }
    // The mine page counts the orders in each state.
    EXPECT_EQ(after["waitPay"].asInt(), byStatus[1]);
    // after was read after the order was placed, so its counts include the new order.
    EXPECT_EQ(after["waitDelivery"].asInt(), byStatus[2]);
    EXPECT_EQ(after["waitReceipt"].asInt(), byStatus[3]);
    EXPECT_EQ(after["waitEvaluate"].asInt(), byStatus[4]);
    for (int type = 1; type <= 4; ++type)
    {
        // The order list of each type reports in pageInfo.totalCount as many orders as that status
        // has in the full list.
        EXPECT_EQ(c.askJson(ZJRequestGetOrderList, member({{"type", std::to_string(type)}, {"page", "1"}}))["pageInfo"]
                      ["totalCount"].asInt(),
                  byStatus[type]);
    }

    // The points history adds up to the balance everywhere it shows.
    const Json::Value history = c.askJson(ZJRequestGetJfList, member({{"page", "1"}, {"pageSize", "100"}}));
    // Each history entry's count is a signed amount in text, and all of them summed must give the
    // member's point balance, which the page and the asset reply must also show.
    long long sum = 0;
    for (const Json::Value& entry : history["jfList"])
    {
        sum += std::stoll(entry["count"].asString());
    }
    EXPECT_EQ(sum, after["jfcount"].asInt());
    EXPECT_EQ(history["jfcount"].asInt(), after["jfcount"].asInt());
    EXPECT_EQ(c.askJson(ZJRequestGetPropertyInfo, member())["jfcount"].asInt(), after["jfcount"].asInt());

    // Earnings: the history makes the balance; members and orders counted.
    const Json::Value sales = c.askJson(ZJRequestGetShopJfInfo, member());
    const Json::Value earnings = c.askJson(ZJRequestGetShopJfList, member({{"page", "1"}, {"pageSize", "100"}}));
    long long balance = 0;
    long long earned = 0;
    // balance sums every entry, while earned sums only the positive ones. Counts "50" and "-20"
    // give balance 30 and earned 50.
    for (const Json::Value& entry : earnings["shopJfList"])
    {
        balance += std::stoll(entry["count"].asString());
        earned += std::max(0LL, std::stoll(entry["count"].asString()));
    }
    EXPECT_EQ(sales["jfCount"].asInt(), balance);
    EXPECT_EQ(sales["ljCount"].asInt(), earned);
    EXPECT_EQ(c.askJson(ZJRequestGetShopJf, member())["jfCount"].asInt(), balance);
    // The sales page's member and order counts must match the totalCount of the referred-member
    // list and of the referred-order list of type 0.
    EXPECT_EQ(c.askJson(ZJRequestGetReeMemberList, member({{"page", "1"}}))["pageInfo"]["totalCount"].asInt(),
              sales["mCount"].asInt());
    EXPECT_EQ(c.askJson(ZJRequestGetReeOrderList, member({{"type", "0"}, {"page", "1"}}))["pageInfo"]["totalCount"].asInt(),
              sales["oCount"].asInt());
}

// The goods a search finds, over all its pages.
std::vector<Json::Value> allFound(CatalogueShop& c, Fields fields)
{
    // Gathers every goods a search finds by asking pages 1 to 19, ten goods per page. fields is
    // taken by value, so adding pageSize here leaves the caller's fields as they were.
    std::vector<Json::Value> found;
    fields.emplace_back("pageSize", "10");
    for (int page = 1; page < 20; ++page)
    {
        Fields paged = fields;
        paged.emplace_back("page", std::to_string(page));
        const Json::Value reply = c.askJson(ZJRequestQueryGoodsByName, paged);
        for (const Json::Value& goods : reply["data"])
        {
            found.push_back(goods);
        }
        // On the last page the number gathered must equal pageInfo.totalCount. A search still
        // reporting hasNext after 19 pages stops with at most 190 goods and skips this check.
        if (!reply["pageInfo"]["hasNext"].asBool())
        {
            EXPECT_EQ(static_cast<int>(found.size()), reply["pageInfo"]["totalCount"].asInt());
            break;
        }
    }
    return found;
}

TEST(DemoCatalogue, SearchesCategoriesAndAreasNarrowToTheirOwn)
{
    CatalogueShop c;
    const DemoCatalogue& catalogue = *c.shop.catalogue();
    struct WordCase
    {
        const char* word;
        std::size_t atLeast;
    };
    // Each word, including a search of two words and category names, must find at least that many
    // goods.
    for (const WordCase& w : {WordCase{"奶粉", 11}, WordCase{"纸尿裤", 11}, WordCase{"湿巾", 2}, WordCase{"贝贝乐 2段", 1},
                              WordCase{"洗护", 5}, WordCase{"喂养用品", 12}})
    {
        SCOPED_TRACE(w.word);
        const std::vector<Json::Value> found = allFound(c, {{"goodsName", w.word}});
        EXPECT_GE(found.size(), w.atLeast);
        std::set<int> ids;
        for (const Json::Value& goods : found)
        {
            // No goods may come back twice across the pages of one search.
            EXPECT_TRUE(ids.insert(goods["goodsId"].asInt()).second) << "twice: " << goods["goodsId"];
        }

        // Sorting orders what was found; each filter value keeps only its own.
        for (const auto& sort : {std::make_pair("price", "1"), std::make_pair("price", "2"), std::make_pair("buyCount", "2")})
        {
            // Each sort (price rising, price falling, sales falling) must find the same number of
            // goods as the unsorted search.
            const std::vector<Json::Value> sorted =
                allFound(c, {{"goodsName", w.word}, {"orderby", sort.first}, {"order", sort.second}});
            ASSERT_EQ(sorted.size(), found.size());
            // Sorting by buyCount is checked on each goods' saleCount field. Order "1" is checked
            // as rising and "2" as falling, allowing equal neighbours.
            const char* key = std::string(sort.first) == "price" ? "price" : "saleCount";
            for (std::size_t i = 1; i < sorted.size(); ++i)
            {
                const double a = sorted[i - 1][key].asDouble();
                const double b = sorted[i][key].asDouble();
                EXPECT_TRUE(std::string(sort.second) == "1" ? a <= b : a >= b) << key << " " << a << " " << b;
            }
        }
        const Json::Value groups = c.askJson(ZJRequestFaceByGoodsByName, {{"goodsName", w.word}});
        // The filter reply of a word must offer at least two groups of values.
        ASSERT_GE(groups["faceList"].size(), 2u);
        for (const Json::Value& group : groups["faceList"])
        {
            std::size_t total = 0;
            for (const Json::Value& param : group["params"])
            {
                // A filter is written "type:value". Each value alone must find at least one goods,
                // and only goods the plain search found.
                const std::string filter = group["type"].asString() + ":" + param.asString();
                const std::vector<Json::Value> narrowed = allFound(c, {{"goodsName", w.word}, {"filters", filter}});
                EXPECT_GE(narrowed.size(), 1u) << filter;
                total += narrowed.size();
                for (const Json::Value& goods : narrowed)
                {
                    const DemoCatalogue::Goods* record = catalogue.findGoods(goods["goodsId"].asInt());
                    ASSERT_NE(record, nullptr);
                    EXPECT_EQ(ids.count(record->id), 1u) << filter;
                    if (group["type"].asString() == "brand")
                    {
                        // For brand groups the catalogue record of each goods found must have
                        // exactly that brand.
                        EXPECT_EQ(record->brand, param.asString());
                    }
                }
            }
            // Each goods falls under one value of a group.
            EXPECT_EQ(total, found.size()) << group["type"];
        }
        // Two filters joined by '|' may only narrow the search.
        EXPECT_LE(allFound(c, {{"goodsName", w.word}, {"filters", "sameDay:1|haveStore:1"}}).size(), found.size());
    }
    EXPECT_TRUE(allFound(c, {{"goodsName", "没有这种东西"}}).empty());

    // A category's name finds every goods under it, a main category's too.
    for (const DemoCatalogue::Category& category : catalogue.categories())
    {
        // Searching a category's name must find each goods whose leaf, branch or main category is
        // that category. Other goods may be found as well.
        SCOPED_TRACE(category.name);
        std::set<int> found;
        for (const Json::Value& goods : allFound(c, {{"goodsName", category.name}}))
        {
            found.insert(goods["goodsId"].asInt());
        }
        for (const DemoCatalogue::Goods& goods : catalogue.goods())
        {
            if (goods.leaf == category.id || goods.branch == category.id || goods.main == category.id)
            {
                EXPECT_EQ(found.count(goods.id), 1u) << goods.name;
            }
        }
    }

    // Each main category answers its own branches; each leaf finds its own goods.
    const Json::Value mains = c.askJson(ZJRequestGetMainCategory);
    // At least five main categories. The first one's sonList must equal the branch list that
    // asking by its catId gives.
    ASSERT_GE(mains["mainGoodsCatList"].size(), 5u);
    EXPECT_EQ(mains["mainGoodsCatList"][0]["sonList"],
              c.askJson(ZJRequestGetBranchCategory, {{"catId", mains["mainGoodsCatList"][0]["catId"].asString()}})
                  ["branchCategoryList"]);
    for (const Json::Value& main : mains["mainGoodsCatList"])
    {
        SCOPED_TRACE(main["catName"].asString());
        const Json::Value branches = c.askJson(ZJRequestGetBranchCategory, {{"catId", main["catId"].asString()}});
        ASSERT_GE(branches["branchCategoryList"].size(), 2u);
        for (const Json::Value& branch : branches["branchCategoryList"])
        {
            // Each branch's parentId must equal its main's catId, compared as JSON values, so type
            // and value must both match.
            EXPECT_EQ(branch["parentId"], main["catId"]);
            ASSERT_GE(branch["sonList"].size(), 2u);
            for (const Json::Value& leaf : branch["sonList"])
            {
                EXPECT_EQ(leaf["parentId"], branch["catId"]);
                // A catId search of a leaf must find at least one goods, and each goods found must
                // have that leaf in the catalogue.
                const std::vector<Json::Value> found = allFound(c, {{"catId", leaf["catId"].asString()}});
                EXPECT_GE(found.size(), 1u) << leaf["catName"];
                for (const Json::Value& goods : found)
                {
                    EXPECT_EQ(catalogue.findGoods(goods["goodsId"].asInt())->leaf, leaf["catId"].asInt());
                }
            }
        }
    }

    // Each area level answers the places under the one chosen.
    std::vector<int> parents = {0};
    // Walks the area tree breadth first from parent 0. Each place must name its parent and have
    // areaType one above the level of that parent, so the top level is 1.
    int levels = 0;
    while (!parents.empty() && levels < 6)
    {
        std::vector<int> next;
        for (int parent : parents)
        {
            const Json::Value areas = c.askJson(ZJRequestGetDeliveryArea, member({{"id", std::to_string(parent)}}));
            for (const Json::Value& area : areas["deliveryAreaList"])
            {
                EXPECT_EQ(area["parentId"].asInt(), parent);
                EXPECT_EQ(area["areaType"].asInt(), levels + 1);
                next.push_back(area["id"].asInt());
            }
        }
        parents = next;
        // Levels rise only when the round found places, and the bound of six rounds ends the walk
        // even if the tree were deeper. The tree must have exactly five levels.
        levels += next.empty() ? 0 : 1;
    }
    EXPECT_EQ(levels, 5);

    // A goods' comments: the counts of each score are the comments listed
    // under it, and add up to the goods page's count.
    for (int goodsId : {1001, 2005, 4007})
    {
        SCOPED_TRACE(goodsId);
        const Json::Value page = c.askJson(ZJRequestGoodsDetail, {{"goodsId", std::to_string(goodsId)}});
        // Index by score: 0 lists all comments (no score field is sent), and 1 to 3 match goodNum,
        // middleNum and badNum.
        const char* const counts[] = {"allNum", "goodNum", "middleNum", "badNum"};
        Json::Value reply;
        for (int score = 0; score <= 3; ++score)
        {
            int listed = 0;
            for (int n = 1; n < 20; ++n)
            {
                Fields fields = {{"goodsId", std::to_string(goodsId)}, {"page", std::to_string(n)}, {"pageSize", "10"}};
                if (score != 0)
                {
                    fields.emplace_back("score", std::to_string(score));
                }
                reply = c.askJson(ZJRequestGetEvaluateList, fields);
                for (const Json::Value& item : reply["evaluateList"]["items"])
                {
                    EXPECT_TRUE(score == 0 || item["score"].asInt() == score);
                    ++listed;
                }
                // Up to 19 pages of ten per score. The count checked after the loop is read from
                // the last page's reply.
                if (!reply["evaluateList"]["hasNextPage"].asBool())
                {
                    break;
                }
            }
            EXPECT_EQ(listed, reply[counts[score]].asInt()) << counts[score];
        }
        // reply is the last page of score 3. Its good, middle and bad counts must sum to its
        // total, and the goods page must show the same counts as text.
        EXPECT_EQ(reply["goodNum"].asInt() + reply["middleNum"].asInt() + reply["badNum"].asInt(),
                  reply["allNum"].asInt());
        EXPECT_EQ(std::to_string(reply["allNum"].asInt()), page["evaCount"].asString());
        EXPECT_EQ(std::to_string(reply["goodNum"].asInt()), page["goodCount"].asString());
    }
}

// A moment as local time text in a strftime form.
std::string localText(std::time_t moment, const char* format = "%Y-%m-%d %H:%M:%S")
{
    // localtime_r writes into the caller's own struct. The 32-byte buffer is enough for the
    // formats used here: the longest, "%Y-%m-%d %H:%M:%S", needs 20 bytes with its NUL.
    std::tm parts{};
    localtime_r(&moment, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// The catalogue's answer to a member's request, read as JSON.
Json::Value answerOf(DemoCatalogue& catalogue, ZJRequestType kind, const Fields& fields)
{
    // Builds a request with only the method and the member's form fields and asks the catalogue
    // directly, without a socket. Headers, path and query stay empty.
    TestServer::Request request;
    request.method = "POST";
    request.form = member(fields);
    Json::Value value;
    EXPECT_TRUE(parseJson(catalogue.answer(kind, request).body, value)) << kind;
    return value;
}

// The demo's dates follow the day it runs: red packets usable from some
// days ago to weeks ahead, expired ones not, orders, tracking and histories
// in the recent past in their order, new orders numbered by their day.
TEST(DemoCatalogue, DatesFollowTheDayTheShopRuns)
{
    // Seconds in a day. Day steps below add multiples of it to time_t values.
    const long long kDay = 86400;
    // Days far from the table's own; one a few minutes into its day.
    for (const char* startText : {"2031-02-03 00:05:00", "2027-07-19 15:40:00"})
    {
        // Dates are compared as fixed-width text, "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS", whose
        // order as strings is their order in time. The first start is five minutes past midnight,
        // so the last day's orders fall on the date before.
        SCOPED_TRACE(startText);
        std::tm parts{};
        ASSERT_NE(strptime(startText, "%Y-%m-%d %H:%M:%S", &parts), nullptr);
        // -1 lets mktime work out whether daylight saving time is in force for that local time.
        parts.tm_isdst = -1;
        const std::time_t start = std::mktime(&parts);
        std::time_t clock = start;
        // The calendar's lambda holds clock by reference, so assigning clock later moves the
        // catalogue's "now" without building it again.
        DemoCatalogue catalogue("http://127.0.0.1:1", DemoCalendar([&clock] { return clock; }));
        const std::string now = localText(start);
        const std::string today = localText(start, "%Y-%m-%d");
        auto daysFrom = [&](long long days) { return localText(start + days * kDay, "%Y-%m-%d"); };
        auto recent = [&](const std::string& text, long long days) {
            // A text is recent when it lies between now and the given number of days before now. A
            // date without a time compares by its date part.
            return text <= now && text >= localText(start - days * kDay);
        };

        // Red packets: the usable ones valid today, one of them from days ago
        // to weeks ahead; expired ones among those that cannot be used.
        const Json::Value usable = answerOf(catalogue, ZJRequestGetRedPacketListCount, {{"type", "1"}})["retList"];
        ASSERT_GE(usable.size(), 1u);
        bool roomy = false;
        for (const Json::Value& packet : usable)
        {
            SCOPED_TRACE(packet["packageName"].asString());
            EXPECT_LE(packet["useStart"].asString(), today);
            EXPECT_GE(packet["useEnd"].asString(), today);
            // At least one usable packet must have started two or more days ago and still run 14
            // or more days ahead.
            roomy = roomy || (packet["useStart"].asString() <= daysFrom(-2) && packet["useEnd"].asString() >= daysFrom(14));
        }
        EXPECT_TRUE(roomy);
        const Json::Value expired = answerOf(catalogue, ZJRequestGetRedPacketList, {{"type", "3"}})["retList"];
        ASSERT_GE(expired.size(), 1u);
        for (const Json::Value& packet : expired)
        {
            EXPECT_LT(packet["useEnd"].asString(), today) << packet["packageName"];
        }
        // Among the packets that cannot be used, at least one must have expired before today.
        const Json::Value unusable = answerOf(catalogue, ZJRequestGetRedPacketListCount, {{"type", "2"}})["retList"];
        EXPECT_TRUE(std::any_of(unusable.begin(), unusable.end(),
                                [&](const Json::Value& packet) { return packet["useEnd"].asString() < today; }));

        // Orders: newest first, the newest of the last day, numbered by their
        // day; each one's tracking in order, none of it ahead.
        const Json::Value orders =
            answerOf(catalogue, ZJRequestGetOrderList, {{"type", "0"}, {"page", "1"}, {"pageSize", "50"}})["orderList"];
        ASSERT_GE(orders.size(), 8u);
        // The newest order falls within the last day. Each order falls within 60 days, and none is
        // later than the one before it.
        EXPECT_TRUE(recent(orders[0]["createTime"].asString(), 1));
        std::string later = now;
        for (const Json::Value& order : orders)
        {
            const std::string time = order["createTime"].asString();
            SCOPED_TRACE(time);
            EXPECT_TRUE(recent(time, 60));
            EXPECT_LE(time, later);
            later = time;
            // "2031-02-02 23:50:00" gives the day "20310202", and the order number must be that
            // day followed by the order id.
            const std::string day = time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2);
            EXPECT_EQ(order["orderNum"].asString(), day + order["orderId"].asString());
            std::string step = time;
            for (const Json::Value& track :
                 answerOf(catalogue, ZJRequestGetOrderTrack, {{"orderId", order["orderId"].asString()}})["orderTrackList"])
            {
                const std::string at = track["createTime"].asString();
                EXPECT_LE(at, now) << track["note"];
                // Orders with status 6 only need each track entry at or after the order time. The
                // others need each entry at or after the previous one. Every entry must be no
                // later than now.
                EXPECT_GE(at, order["status"].asInt() == 6 ? time : step) << track["note"];
                step = at;
            }
        }

        // The histories: in the recent past, newest first.
        struct History
        {
            // Each history gives its reply kind, the key of its list and the key of its time
            // field.
            ZJRequestType kind;
            const char* list;
            const char* time;
        };
        for (const History& h : {History{ZJRequestGetJfList, "jfList", "createTime"},
                                 History{ZJRequestGetShopJfList, "shopJfList", "time"},
                                 History{ZJRequestGetReeOrderList, "reeOrderList", "time"},
                                 History{ZJRequestGetReeMemberList, "reeMemberList", "time"}})
        {
            SCOPED_TRACE(h.list);
            const Json::Value list = answerOf(catalogue, h.kind, {{"page", "1"}, {"pageSize", "100"}})[h.list];
            ASSERT_GE(list.size(), 3u);
            // The newest entry falls within 30 days, every entry within 200, in order from newest
            // to oldest.
            EXPECT_TRUE(recent(list[0][h.time].asString(), 30));
            std::string newer = now;
            for (const Json::Value& entry : list)
            {
                EXPECT_TRUE(recent(entry[h.time].asString(), 200)) << entry[h.time];
                EXPECT_LE(entry[h.time].asString(), newer);
                newer = entry[h.time].asString();
            }
        }
        // Comments of the past days; meetings on now.
        TestServer::Request comments;
        comments.form = {{"goodsId", "1001"}, {"page", "1"}, {"pageSize", "10"}};
        Json::Value reply;
        // Without member fields, since the comment list is asked by goods only. Each comment date
        // must fall within the last 30 days.
        ASSERT_TRUE(parseJson(catalogue.answer(ZJRequestGetEvaluateList, comments).body, reply));
        for (const Json::Value& item : reply["evaluateList"]["items"])
        {
            EXPECT_TRUE(recent(item["evaDate"].asString(), 30)) << item["evaDate"];
        }
        ASSERT_TRUE(parseJson(catalogue.answer(ZJRequestGetMeetingInfo, TestServer::Request()).body, reply));
        for (const Json::Value& meeting : reply["meetingList"])
        {
            // Meeting times are whole seconds compared with the start moment. Every meeting must
            // have begun by then and not yet ended.
            EXPECT_LE(meeting["startTime"].asInt64(), static_cast<long long>(start));
            EXPECT_GT(meeting["endTime"].asInt64(), static_cast<long long>(start));
        }

        // An order placed a day later: of that day, numbered by it, first.
        clock = start + kDay;
        // receiceId is sent under that name. Ordering one of product 100101 directly (isBuyAtOnce
        // 1) a day later must give an order number that starts with the new day in YYYYMMDD form.
        const Json::Value placed = answerOf(
            catalogue, ZJRequestAddOrder,
            {{"receiceId", "7"}, {"productIdAndCount", "100101-1"}, {"isBuyAtOnce", "1"}, {"paymentType", "0"}});
        ASSERT_EQ(placed["errorCode"], "y");
        const std::string tomorrow = localText(clock, "%Y%m%d");
        EXPECT_EQ(placed["orderNum"].asString(), tomorrow + placed["orderId"].asString());
        const Json::Value first =
            answerOf(catalogue, ZJRequestGetOrderList, {{"type", "0"}, {"page", "1"}, {"pageSize", "10"}})["orderList"][0];
        // The new order heads the list, created at exactly the moved clock's local time.
        EXPECT_EQ(first["orderId"], placed["orderId"]);
        EXPECT_EQ(first["createTime"].asString(), localText(clock));
        EXPECT_EQ(first["orderNum"], placed["orderNum"]);
    }
}

TEST(DemoCatalogue, PicturesCarryTheNameOfWhatTheyShow)
{
    // Labels need the font. Without it the test is skipped, not failed.
    if (!DemoPicture::hasFont())
    {
        ZJ_SKIP_MISSING_TOOL("the bundle's font is missing: " << DemoPicture::fontPath());
    }
    DemoShop demo(DemoShop::Replies::Catalogue);
    // A DemoShop built with no argument (the tests' shop) is the one expected to serve plain
    // pictures.
    DemoShop tests;
    struct Case
    {
        const DemoShop* shop;
        std::string path;
        bool labelled;
    };
    const std::string goods = "/upload/goods/1001/main_400x400.jpg";
    const Case cases[] = {
        {&demo, goods, true},
        {&demo, "/upload/floor/1/title_640x55.jpg", true},
        {&demo, "/upload/ad/11_640x350.jpg", true},
        {&demo, "/upload/goods/1001.jpg", false},   // not one of the catalogue's
        {&tests, goods, false},                     // the tests' shop: plain colours
    };
    // Each case's picture must decode through the app's own image class at the size its path
    // names. Pixels whose colour differs from the path's colour count as inked.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string png = c.shop->servedPicture(c.path).body;
        CAKit::CAImage* image = new CAKit::CAImage();
        ASSERT_TRUE(image->decodeImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
        const DemoShop::Size size = DemoShop::pictureSize(c.path);
        ASSERT_EQ(image->getPixelsWide(), static_cast<unsigned>(size.width));
        ASSERT_EQ(image->getPixelsHigh(), static_cast<unsigned>(size.height));
        const DemoShop::Colour colour = DemoShop::pictureColour(c.path);
        // Four bytes per pixel for RGBA8888, else three.
        const unsigned step = image->getPixelFormat() == CAKit::CAImagePixelFormat_RGBA8888 ? 4 : 3;
        std::size_t inked = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(size.width) * size.height; ++i)
        {
            const unsigned char* p = image->getData() + i * step;
            // Only the red, green and blue bytes are compared. Alpha is not looked at.
            inked += p[0] != colour.r || p[1] != colour.g || p[2] != colour.b ? 1 : 0;
        }
        // The image was allocated with new. release() ends the reference held here.
        image->release();
        if (c.labelled)
        {
            // Text: a share of the picture, well inside it.
            EXPECT_GT(inked, static_cast<std::size_t>(size.width) * size.height / 100);
            EXPECT_LT(inked, static_cast<std::size_t>(size.width) * size.height / 2);
        }
        else
        {
            EXPECT_EQ(inked, 0u);
        }
    }
    // Drawn once, served the same afterwards.
    EXPECT_EQ(demo.servedPicture(goods).body, demo.servedPicture("//" + goods.substr(1) + "?v=1").body);
}

} // namespace
