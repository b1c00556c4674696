// Every parser appends the entries of its reply's lists to what the record
// already holds, and never empties a list first: the same reply read twice
// into one record gives every list twice over, the first copy in front.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/ZJAddressData.h"
#include "app/model/ZJCategoryData.h"
#include "app/model/ZJGoodsDetailData.h"
#include "app/model/ZJHomeData.h"
#include "app/model/ZJMyAssetData.h"
#include "app/model/ZJMySalesData.h"
#include "app/model/ZJOrderData.h"
#include "app/model/ZJSearchData.h"
#include "app/model/ZJShopCartData.h"
#include "tests/app/model/ModelFixtures.h"

namespace
{

// Parses the fixture into a fresh record, then again into the same record.
// sizes() gives the sizes of the record's lists; each must have doubled.
template <class Record, class Parser, class Sizes>
void expectAppended(const char* fixture, Parser parser, Sizes sizes)
{
    SCOPED_TRACE(fixture);
    const std::string body = replyFixture(fixture);
    Record record;
    parser(body.c_str(), &record);
    ASSERT_EQ(record.errorCode, "y");
    const std::vector<size_t> once = sizes(record);
    for (size_t size : once)
        ASSERT_GT(size, 0u) << "the fixture needs entries in every list";
    parser(body.c_str(), &record);
    ASSERT_EQ(record.errorCode, "y");
    std::vector<size_t> twice;
    for (size_t size : once)
        twice.push_back(2 * size);
    EXPECT_EQ(sizes(record), twice);
}

TEST(ReplyLists, AreAppendedToWhatTheRecordHolds)
{
    expectAppended<ZJHomeAdDataList>("home_ad.json", parseHomeAdDataList,
                                     [](const ZJHomeAdDataList& r) { return std::vector<size_t>{r.indexAdvertisingList.size()}; });
    expectAppended<ZJHomeActivityListData>("home_meeting.json", parseHomeActivityListData,
                                           [](const ZJHomeActivityListData& r) { return std::vector<size_t>{r.meetingList.size()}; });
    expectAppended<ZJHomeFloorListData>("home_floor.json", parseHomeFloorListData,
                                        [](const ZJHomeFloorListData& r) { return std::vector<size_t>{r.floorList.size()}; });
    expectAppended<ZJActivityDetailData>("activity_detail.json", parseActivityDetailData,
                                         [](const ZJActivityDetailData& r) { return std::vector<size_t>{r.resultList.size()}; });
    expectAppended<ZJAllCategoryData>("category_main.json", parseAllCategoryData, [](const ZJAllCategoryData& r) {
        return std::vector<size_t>{r.mainGoodsCatList.size(), r.sonList.branchCategoryList.size()};
    });
    expectAppended<ZJCategoryListData>("category_branch.json", parseCategoryListData,
                                       [](const ZJCategoryListData& r) { return std::vector<size_t>{r.branchCategoryList.size()}; });
    expectAppended<ZJGoodsDetailData>("goods_detail.json", parseGoodsDetailData, [](const ZJGoodsDetailData& r) {
        return std::vector<size_t>{r.imageList.size(), r.productBeanList.size(), r.specBeanList.size(),
                                   r.goodsTypeAndProps.size(), r.recommendGoods.size()};
    });
    expectAppended<ZJGoodsListInSearchResult>("search_goods.json", parseGoodsListInSearchResult,
                                              [](const ZJGoodsListInSearchResult& r) { return std::vector<size_t>{r.data.size()}; });
    expectAppended<ZJSearchFilterListData>("search_filter.json", parseSearchFilterListData,
                                           [](const ZJSearchFilterListData& r) { return std::vector<size_t>{r.faceList.size()}; });
    expectAppended<ZJGoodsCommentListData>("evaluate_list.json", parseGoodsCommentListData,
                                           [](const ZJGoodsCommentListData& r) { return std::vector<size_t>{r.items.size()}; });
    expectAppended<ZJShopCartData>("cart.json", parseShopCartData,
                                   [](const ZJShopCartData& r) { return std::vector<size_t>{r.cartGoodsList.size()}; });
    expectAppended<ZJFillOrderData>("fill_order.json", parseFillOrderData,
                                    [](const ZJFillOrderData& r) { return std::vector<size_t>{r.cartGoodsList.size()}; });
    expectAppended<ZJShopDeliveryListData>("near_shop.json", parseShopDeliveryListData,
                                           [](const ZJShopDeliveryListData& r) { return std::vector<size_t>{r.shopList.size()}; });
    expectAppended<ZJAddressListData>("address_list.json", parseAddressListData,
                                      [](const ZJAddressListData& r) { return std::vector<size_t>{r.addressList.size()}; });
    expectAppended<ZJAddressQueryListData>("delivery_area.json", parseAddressQueryListData,
                                           [](const ZJAddressQueryListData& r) { return std::vector<size_t>{r.deliveryAreaList.size()}; });
    expectAppended<ZJOrderListData>("order_list.json", parseOrderListData,
                                    [](const ZJOrderListData& r) { return std::vector<size_t>{r.orderList.size()}; });
    // The detail's goods lines land in its base order.
    expectAppended<ZJOrderDetailData>("order_detail.json", parseOrderDetailData,
                                      [](const ZJOrderDetailData& r) { return std::vector<size_t>{r.orderBase.orderItems.size()}; });
    expectAppended<ZJOrderTrackListData>("order_track.json", parseOrderTrackListData,
                                         [](const ZJOrderTrackListData& r) { return std::vector<size_t>{r.orderTrackList.size()}; });
    expectAppended<ZJRedpacketListData>("red_packet_list.json", parseRedpacketListData,
                                        [](const ZJRedpacketListData& r) { return std::vector<size_t>{r.retList.size()}; });
    expectAppended<ZJGoodsListDataInAttention>("followed_goods.json", parseGoodsListDataInAttention,
                                               [](const ZJGoodsListDataInAttention& r) { return std::vector<size_t>{r.result.size()}; });
    expectAppended<ZJMyPointsDetailListData>("jf_list.json", parseMyPointsDetailListData,
                                             [](const ZJMyPointsDetailListData& r) { return std::vector<size_t>{r.jfList.size()}; });
    expectAppended<ZJMySalesOrderList>("ree_order_list.json", parseMySalesOrderList,
                                       [](const ZJMySalesOrderList& r) { return std::vector<size_t>{r.reeOrderList.size()}; });
    expectAppended<ZJMySalesRecMemberList>("ree_member_list.json", parseMySalesRecMemberList,
                                           [](const ZJMySalesRecMemberList& r) { return std::vector<size_t>{r.reeMemberList.size()}; });
    expectAppended<ZJMySalesHistoryList>("shop_jf_list.json", parseMySalesHistoryList,
                                         [](const ZJMySalesHistoryList& r) { return std::vector<size_t>{r.shopJfList.size()}; });

    // The hot words go to a list of the caller's own.
    const std::string body = replyFixture("hot_search.json");
    ZJDataStructure envelope;
    std::vector<std::string> words{"earlier"};
    parseHotSearchWords(body.c_str(), &envelope, &words);
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words.front(), "earlier");
    EXPECT_EQ(words[1], "奶粉");
}

} // namespace
