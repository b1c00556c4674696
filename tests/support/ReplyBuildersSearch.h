#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSSEARCH_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSSEARCH_H

// Reply builders for the search screen's tests (part of zj_screenkit): pages
// of goods found, filter groups and hot words, as the shop server writes
// them.
//
//   using namespace CAKit::TestKit;
//   SearchPage page;                       // 10 rows, page 1 of several
//   page.rows = 3;
//   page.firstGoodsId = 7000;              // rows 7000, 7001, 7002
//   page.pageNo = 2; page.nextPage = 3; page.hasNext = false;
//   app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(page)));
//
//   app.shop().on(ZJRequestFaceByGoodsByName, TestServer::Reply::json(filterGroupsReply({
//       {"brand", "品牌", {"12", "15"}},
//       {"price", "价格", {"0-100"}},
//   })));
//   hotWordsReply({"奶粉", "湿巾"})          // the home tab's hot-word reply
//   errorReply("n", "没有权限")               // any reply refused by the server
//
// Row i of a page (counted from 0) is goods firstGoodsId + i with product
// (firstGoodsId + i) * 10, the picture "/upload/goods/<goodsId>.jpg" (the
// demo shop draws it in a colour of its path), the name namePrefix + " " +
// goodsId, price 10.9 + i, market price 20 + i, sold count 7 * i and
// discount 0.8.

#include <string>
#include <vector>

#include "app/model/ZJSearchData.h"

namespace CAKit {
namespace TestKit {

struct SearchPage {
    int rows = 10;
    int firstGoodsId = 5000;
    std::string namePrefix = "宝宝湿巾";
    int pageNo = 1;
    int nextPage = 2;
    bool hasNext = true;
    // Without it the reply has no "pageInfo" object at all.
    bool withPageInfo = true;
};

// One row's values, as the page writes them (for assertions).
ZJGoodsInSearchResult searchRow(const SearchPage& page, int index);

// The reply of a goods query (ZJRequestQueryGoodsByName), "errorCode" "y".
std::string searchPageReply(const SearchPage& page);

// The reply of a filter-groups request (ZJRequestFaceByGoodsByName) with
// these groups in this order, "errorCode" "y".
std::string filterGroupsReply(const std::vector<ZJSearchFilterData>& groups);

// The reply of the hot-word request (ZJRequestGetHotSearch), "errorCode" "y".
std::string hotWordsReply(const std::vector<std::string>& words);

// A reply carrying only the header.
std::string errorReply(const std::string& errorCode, const std::string& errorText);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSSEARCH_H
