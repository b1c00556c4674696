/*
 * Builds the shop server's search replies as compact UTF-8 JSON text for tests. searchRow derives
 * one goods row from a SearchPage and an index, and searchPageReply writes exactly those rows, so
 * a test can compare what the screen shows with searchRow's values. Every reply starts from
 * ReplyJson's envelope, "errorCode" "y" unless errorReply is given another code, and page info is
 * added only when the page asks for it.
 */
#include "tests/support/ReplyBuildersSearch.h"

#include <json/json.h>

#include "tests/support/ReplyJson.h"

namespace CAKit {
namespace TestKit {

ZJGoodsInSearchResult searchRow(const SearchPage& page, int index)
{
    ZJGoodsInSearchResult row;
    // Example: firstGoodsId 5000 and index 3 give goods 5003, product 50030, name "宝宝湿巾 5003",
    // price 13.9, market price 23 and sold count 21.
    row.goodsId = page.firstGoodsId + index;
    row.productId = row.goodsId * 10;
    row.goodsImage = "/upload/goods/" + std::to_string(row.goodsId) + ".jpg";
    row.goodsType = 0;
    row.status = 1;
    row.goodName = page.namePrefix + " " + std::to_string(row.goodsId);
    row.goodSuperior = "";
    // The prices are floats, and the reply carries them widened to double, so the text may not
    // read exactly 10.9; assertions should compare with searchRow's float.
    row.price = 10.9f + static_cast<float>(index);
    row.mktprice = 20.0f + static_cast<float>(index);
    row.saleCount = 7 * index;
    row.discount = 0.8f;
    return row;
}

std::string searchPageReply(const SearchPage& page)
{
    Json::Value root = ReplyJson::envelope();
    Json::Value data(Json::arrayValue);
    for (int i = 0; i < page.rows; ++i)
    {
        const ZJGoodsInSearchResult row = searchRow(page, i);
        Json::Value goods(Json::objectValue);
        goods["goodsId"] = row.goodsId;
        goods["productId"] = row.productId;
        goods["goodsImage"] = row.goodsImage;
        goods["goodsType"] = row.goodsType;
        // These keys have no field in the row and are always written as 0, so every goods object
        // has the same set of keys.
        goods["activityGoodsId"] = 0;
        goods["activityprice"] = 0;
        goods["status"] = row.status;
        goods["goodName"] = row.goodName;
        goods["goodSuperior"] = row.goodSuperior;
        goods["price"] = static_cast<double>(row.price);
        goods["mktprice"] = static_cast<double>(row.mktprice);
        goods["saleCount"] = row.saleCount;
        goods["discount"] = static_cast<double>(row.discount);
        goods["overplusTime"] = 0;
        data.append(goods);
    }
    root["data"] = data;
    if (page.withPageInfo)
    {
        root["pageInfo"] = ReplyJson::pageInfo(page.pageNo, page.hasNext, page.nextPage);
    }
    return ReplyJson::compact(root, true);
}

std::string filterGroupsReply(const std::vector<ZJSearchFilterData>& groups)
{
    // Each group becomes {"type", "typeValue", "params"}, with params as an array of texts in the
    // group's order.
    const Json::Value faces = ReplyJson::arrayOf(groups, [](const ZJSearchFilterData& group) {
        Json::Value face(Json::objectValue);
        face["type"] = group.type;
        face["typeValue"] = group.typeValue;
        face["params"] = ReplyJson::arrayOf(group.params);
        return face;
    });
    return ReplyJson::compact(ReplyJson::withList("faceList", faces), true);
}

std::string hotWordsReply(const std::vector<std::string>& words)
{
    return ReplyJson::compact(ReplyJson::withList("brandNameList", ReplyJson::arrayOf(words)), true);
}

std::string errorReply(const std::string& errorCode, const std::string& errorText)
{
    return ReplyJson::compact(ReplyJson::envelope(errorCode, errorText), true);
}

} // namespace TestKit
} // namespace CAKit
