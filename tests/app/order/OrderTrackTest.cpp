// Order tracking: the timeline of the demo shop's three steps (the first on
// top, red, with the large dot), a note wrapped within its width, an empty
// list clearing the timeline, and the title of each mode.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/order/ZJOrderTrackViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/order/OrderScreenTest.h"

using namespace OrderTests;

namespace {

class OrderTrack : public OrderScreenTest
{
protected:
    ZJOrderTrackViewController* open(bool logistics)
    {
        EXPECT_TRUE(app.bootSignedIn());
        ZJOrderTrackViewController* track = new ZJOrderTrackViewController();
        track->setOrderId("9001");
        track->setLogisticsMode(logistics);
        pushScreen(track);
        EXPECT_TRUE(waitForRequests(ZJRequestGetOrderTrack, 1));
        return track;
    }

    static std::vector<CAView*> rows(ZJOrderTrackViewController* track)
    {
        std::vector<CAView*> result;
        for (CAView* row : track->getScrollView()->getSubviews())
        {
            result.push_back(row);
        }
        return result;
    }

    static float noteHeight(const std::string& note, float width)
    {
        return static_cast<float>(CAFTFontCache::getInstance()->getStringHeight("", 30, note, static_cast<int>(width)) + 1);
    }

    // Shows another screen over the tracking page and comes back: the steps
    // are loaded again.
    void comeBack(std::size_t loads)
    {
        pushScreen(new ZJGoodsDetailViewController());
        app.pressBack();
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderTrack, loads));
    }
};

} // namespace

TEST_F(OrderTrack, TheStepsTopDownTheFirstHighlighted)
{
    ZJOrderTrackViewController* track = open(true);
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(track->getView())->getTitleLabel()->getText(), "物流详情");
    const TestServer::Request request = lastRequest(ZJRequestGetOrderTrack);
    EXPECT_EQ(fieldOrder(request), "memberId,orderId,token");
    EXPECT_EQ(request.field("orderId"), "9001");

    const char* const notes[] = {"订单已提交", "商品已出库", "配送中"};
    const char* const times[] = {"2015-12-12 10:20:30", "2015-12-12 15:00:00", "2015-12-13 09:12:00"};
    const std::vector<CAView*> shown = rows(track);
    ASSERT_EQ(shown.size(), 3u);
    float top = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        SCOPED_TRACE(i);
        CAView* row = shown[i];
        const bool first = i == 0;
        const float margin = first ? 48 : 30;
        CALabel* note = findViewByLabelText(row, notes[i]);
        ASSERT_NE(note, nullptr);
        const float width = static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", 30, notes[i]) + 1);
        const float height = noteHeight(notes[i], width);
        EXPECT_EQ(note->getFrame(), DRect(94, margin, width, height));
        EXPECT_EQ(note->getColor(), first ? CAColorRGBA8({255, 0, 0, 255}) : CAColorRGBA8({90, 88, 88, 255}));
        CALabel* time = findViewByLabelText(row, times[i]);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->getFrame(), DRect(94, margin + height + 10, 640 - 116, 50));
        const float rowHeight = height + margin + 70;
        EXPECT_EQ(row->getFrame(), DRect(0, top, 640, rowHeight));
        // The dot, the line below it down to the row's foot, and above it a
        // line for all but the first step.
        const std::vector<CAScale9ImageView*> pictures = findAllViewsByClass<CAScale9ImageView>(row);
        ASSERT_EQ(pictures.size(), first ? 2u : 3u);
        CAScale9ImageView* dot = pictures[first ? 0 : 1];
        EXPECT_EQ(dot->getFrame(), first ? DRect(26, 58, 29, 29) : DRect(30, 42, 23, 23));
        EXPECT_FLOAT_EQ(pictures.back()->getFrame().getMaxY(), rowHeight);
        if (!first)
        {
            EXPECT_EQ(pictures[0]->getFrame(), DRect(40, 0, 3, 42));
        }
        top += rowHeight;
    }
    EXPECT_FLOAT_EQ(track->getScrollView()->getScrollContentSize().height, std::max(top + 48, 1136.0f - 128));
    EXPECT_FALSE(track->getHub()->isVisible());
    app.expectScreen("order_track");
}

TEST_F(OrderTrack, ALongNoteWrapsAnEmptyListClearsTheTimeline)
{
    ZJOrderTrackViewController* track = open(false);
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(track->getView())->getTitleLabel()->getText(), "订单跟踪");
    const std::string note = "您的订单已由配送员取走，正在送往朝阳区望京街十号的望京店，预计今天下午送达，请保持电话畅通";
    app.shop().on(ZJRequestGetOrderTrack,
                  TestServer::Reply::json(OrderReplies::orderTrack({{"快递", "2015-12-13 09:12:00", note}})));
    comeBack(2);
    std::vector<CAView*> shown = rows(track);
    ASSERT_EQ(shown.size(), 1u);
    CALabel* label = findViewByLabelText(shown[0], note);
    ASSERT_NE(label, nullptr);
    const float height = noteHeight(note, 640 - 116);
    EXPECT_EQ(label->getFrame(), DRect(94, 48, 640 - 116, height));
    EXPECT_GT(height, 80);
    EXPECT_FLOAT_EQ(shown[0]->getFrame().size.height, height + 48 + 70);

    app.shop().on(ZJRequestGetOrderTrack, TestServer::Reply::json(OrderReplies::orderTrack({})));
    comeBack(3);
    EXPECT_TRUE(rows(track).empty());
    EXPECT_TRUE(track->getTrackListData().orderTrackList.empty());
}
