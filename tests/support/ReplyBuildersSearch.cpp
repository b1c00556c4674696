#include "tests/support/ReplyBuildersSearch.h"

#include <json/json.h>

#include "tests/support/ReplyJson.h"

namespace CAKit {
namespace TestKit {

ZJGoodsInSearchResult searchRow(const SearchPage& page, int index)
{
    ZJGoodsInSearchResult row;
    row.goodsId = page.firstGoodsId + index;
    row.productId = row.goodsId * 10;
    row.goodsImage = "/upload/goods/" + std::to_string(row.goodsId) + ".jpg";
    row.goodsType = 0;
    row.status = 1;
    row.goodName = page.namePrefix + " " + std::to_string(row.goodsId);
    row.goodSuperior = "";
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
        Json::Value info(Json::objectValue);
        info["first"] = 1;
        info["hasNext"] = page.hasNext;
        info["hasPre"] = page.pageNo > 1;
        info["nextPage"] = page.nextPage;
        info["pageNo"] = page.pageNo;
        info["pageSize"] = 10;
        info["prePage"] = page.pageNo > 1 ? page.pageNo - 1 : 1;
        info["totalCount"] = 0;
        info["totalPages"] = 0;
        root["pageInfo"] = info;
    }
    return ReplyJson::compact(root, true);
}

std::string filterGroupsReply(const std::vector<ZJSearchFilterData>& groups)
{
    Json::Value root = ReplyJson::envelope();
    Json::Value faces(Json::arrayValue);
    for (const ZJSearchFilterData& group : groups)
    {
        Json::Value face(Json::objectValue);
        face["type"] = group.type;
        face["typeValue"] = group.typeValue;
        Json::Value params(Json::arrayValue);
        for (const std::string& value : group.params)
        {
            params.append(value);
        }
        face["params"] = params;
        faces.append(face);
    }
    root["faceList"] = faces;
    return ReplyJson::compact(root, true);
}

std::string hotWordsReply(const std::vector<std::string>& words)
{
    Json::Value root = ReplyJson::envelope();
    Json::Value list(Json::arrayValue);
    for (const std::string& word : words)
    {
        list.append(word);
    }
    root["brandNameList"] = list;
    return ReplyJson::compact(root, true);
}

std::string errorReply(const std::string& errorCode, const std::string& errorText)
{
    return ReplyJson::compact(ReplyJson::envelope(errorCode, errorText), true);
}

} // namespace TestKit
} // namespace CAKit
