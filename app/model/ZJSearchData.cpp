/*
 * Reads the search and goods-page replies: a page of search results, the filter facets, the goods
 * comments and the hot search words. The first three parsers fill their record inside
 * ZJJsonReader::parse and move each built element into its vector. The comments take their paging
 * from the nested "evaluateList" through readEvaluatePageInfo. parseHotSearchWords writes into the
 * caller's vector outside any record and changes it only after a sound read.
 */
#include "app/model/ZJSearchData.h"

#include <utility>

#include "app/model/ZJJsonReader.h"

void parseGoodsListInSearchResult(const char* json, ZJGoodsListInSearchResult* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJGoodsListInSearchResult& result) {
        // Each result is moved onto result.data only after its last field is read, so goods is not
        // used after the move; entries are appended to whatever data already holds.
        root.forEach("data", [&result](const ZJJsonReader& entry) {
            ZJGoodsInSearchResult goods;
            goods.goodsId = entry.readInt("goodsId");
            goods.productId = entry.readInt("productId");
            goods.goodsImage = entry.readString("goodsImage");
            goods.goodsType = entry.readInt("goodsType");
            goods.activityGoodsId = entry.readInt("activityGoodsId");
            goods.status = entry.readInt("status");
            goods.goodName = entry.readString("goodName");
            goods.goodSuperior = entry.readString("goodSuperior");
            goods.price = entry.readFloat("price");
            goods.mktprice = entry.readFloat("mktprice");
            goods.saleCount = entry.readInt("saleCount");
            goods.activityprice = entry.readFloat("activityprice");
            goods.overplusTime = entry.readInt("overplusTime");
            goods.discount = entry.readFloat("discount");
            result.data.push_back(std::move(goods));
        });
        readPageInfo(root, &result.pageInfo);
    });
}

void parseSearchFilterListData(const char* json, ZJSearchFilterListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJSearchFilterListData& data) {
        root.forEach("faceList", [&data](const ZJJsonReader& entry) {
            ZJSearchFilterData facet;
            facet.type = entry.readString("type");
            facet.typeValue = entry.readString("typeValue");
            // readStringList fills this facet's own params before the move, so each facet carries
            // its own list into faceList.
            entry.readStringList("params", &facet.params);
            data.faceList.push_back(std::move(facet));
        });
    });
}

void parseGoodsCommentListData(const char* json, ZJGoodsCommentListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJGoodsCommentListData& data) {
        // The four counts come from the reply root, while the paging and the items come from
        // inside "evaluateList".
        data.goodNum = root.readInt("goodNum");
        data.badNum = root.readInt("badNum");
        data.middleNum = root.readInt("middleNum");
        data.allNum = root.readInt("allNum");

        const ZJJsonReader list = root.object("evaluateList");
        readEvaluatePageInfo(list, &data.pageInfo);
        list.forEach("items", [&data](const ZJJsonReader& entry) {
            ZJGoodsCommentData comment;
            comment.id = entry.readInt("id");
            comment.orderItemId = entry.readInt("orderItemId");
            comment.memberId = entry.readInt("memberId");
            comment.memberName = entry.readString("memberName");
            comment.goodsId = entry.readInt("goodsId");
            comment.score = entry.readInt("score");
            // evaluateDate is read as an int and evaDate as text; both are stored, and neither is
            // derived from the other here.
            comment.evaluateDate = entry.readInt("evaluateDate");
            comment.status = entry.readInt("status");
            comment.nickname = entry.readString("nickname");
            comment.headImg = entry.readString("headImg");
            comment.content = entry.readString("content");
            comment.evaDate = entry.readString("evaDate");
            comment.isReply = entry.readInt("isReply");
            comment.replyContent = entry.readString("replyContent");
            data.items.push_back(std::move(comment));
        });
    });
}

void parseHotSearchWords(const char* json, ZJDataStructure* out, std::vector<std::string>* words)
{
    // Without a record there is no envelope to judge the reply by, so nothing is read and *words
    // stays untouched.
    if (out == nullptr)
        return;
    // The words are read into a copy too, and kept only with the envelope.
    std::vector<std::string> read;
    if (words != nullptr)
        read = *words;
    // committed stays false if parse never runs the lambda, and in that case the caller's words
    // are kept as they were.
    bool committed = false;
    ZJJsonReader::parse(json, out, [&read, &committed](const ZJJsonReader& root, ZJDataStructure&) {
        root.readStringList("brandNameList", &read);
        // sound() is checked after readStringList, so any malformed mark set up to and including
        // that read stops the commit.
        committed = root.sound();
    });
    if (committed && words != nullptr)
        *words = std::move(read);
}
