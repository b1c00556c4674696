#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"
#include "app/model/ZJPageInfo.h"

// Records of the search results, the search filter facets, the hot search
// words and the goods evaluations.

// One goods of a search result page.
struct ZJGoodsInSearchResult
{
    int goodsId = 0;
    int productId = 0;
    std::string goodsImage;
    int goodsType = 0;
    int activityGoodsId = 0;
    float activityprice = 0.0f;
    int status = 0;
    std::string goodName;
    std::string goodSuperior;
    float price = 0.0f;
    float mktprice = 0.0f;
    int saleCount = 0;
    float discount = 0.0f;
    int overplusTime = 0;
};

// One page of search results.
struct ZJGoodsListInSearchResult : public ZJDataStructure
{
    std::vector<ZJGoodsInSearchResult> data;
    ZJPageInfo pageInfo;
};

// One filter facet: type is the key sent in "filters", typeValue the title
// shown, params the values.
struct ZJSearchFilterData
{
    std::string type;
    std::string typeValue;
    std::vector<std::string> params;
};

struct ZJSearchFilterListData : public ZJDataStructure
{
    std::vector<ZJSearchFilterData> faceList;
};

// One on/off filter of the search screen ("sameDay", "morrow", "haveStore");
// state 1 when the shopper turned it on. Not read from a reply.
struct ZJOtherFiltersData
{
    std::string name;
    int state = 0;
};

// One evaluation of a goods.
struct ZJGoodsCommentData
{
    int id = 0;
    int orderItemId = 0;
    int memberId = 0;
    std::string memberName;
    int goodsId = 0;
    int score = 0;
    std::string content;
    int evaluateDate = 0;
    int status = 0;
    std::string evaDate;
    std::string headImg;
    std::string nickname;
    int isReply = 0;
    std::string replyContent;
};

// One page of evaluations with the counts of good, middle and bad ones. Its
// paging comes from three keys of "evaluateList"; the rest of pageInfo keeps
// its defaults.
struct ZJGoodsCommentListData : public ZJDataStructure
{
    int goodNum = 0;
    int middleNum = 0;
    int badNum = 0;
    int allNum = 0;
    ZJPageInfo pageInfo;
    std::vector<ZJGoodsCommentData> items;
};

void parseGoodsListInSearchResult(const char* json, ZJGoodsListInSearchResult* out);
void parseSearchFilterListData(const char* json, ZJSearchFilterListData* out);
void parseGoodsCommentListData(const char* json, ZJGoodsCommentListData* out);

// The envelope goes to *out and the words of "brandNameList" are appended to
// *words, in reply order. A reply that cannot be read empties the envelope
// and leaves *words as it was.
void parseHotSearchWords(const char* json, ZJDataStructure* out, std::vector<std::string>* words);
