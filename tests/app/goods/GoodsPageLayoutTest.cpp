// The goods page's view tree at 640 x 1136 (P = (1136 - 128) x 0.67 =
// 675.36): the page before its first answer, the fill of an answer (texts,
// frames, the good rate, the option row's two heights moving what
// lies below, 0, 1 and 5 recommended goods), the picture buttons, and the
// pull-up that opens the description.

#include <algorithm>
#include <string>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "GoodsScreenTest.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDesAndSkuViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace GoodsReplies;

namespace {

// Screen width in the test's logical pixels: every full-width frame below uses W, and W - 48 is
// the text width left by the 24-pixel margins on each side.
const float W = 640.0f;
// Height of the picture pager at the top of the scroll content, so the information block starts
// one pixel below it at P + 1 = 676.36.
const float P = 675.36f;

// Adds to GoodsScreenTest a snapshot of the frames below the price row and a finger-release
// helper. The tests drive the shared app and its shop replies through start, pushGoodsPage,
// openGoods and reloadWith.
class GoodsPageLayoutTest : public GoodsScreenTest
{
protected:
    // The frames below the price row, for comparing two fills.
    struct Below
    {
        // Y origins only, not heights: a block that keeps its height but moves shows up as the
        // same shift in every field, which is how the 40-pixel move of the option row is checked.
        float service, description, comments, recommend, pullUp;
        int contentHeight;
    };
    // Reads the origins straight from the live views, so it must be called after the reload being
    // measured has finished.
    static Below below(ZJGoodsDetailViewController* page)
    {
        return {page->getServiceView()->getFrame().origin.y, page->getDescriptionButton()->getFrame().origin.y,
                page->getCommentsButton()->getFrame().origin.y, page->getRecommendView()->getFrame().origin.y,
                page->getPullUpView()->getFrame().origin.y, page->getContentHeight()};
    }

    // Lower edge of a view in its superview's coordinates; each block is expected to start at the
    // previous block's bottom plus a fixed gap (0, 20 or -1).
    static float bottom(CAView* view) { return view->getFrame().origin.y + view->getFrame().size.height; }

    // Lifts a finger off the page with its content at the offset: the
    // pull-up reads the offset as the finger leaves.
    void releaseAt(ZJGoodsDetailViewController* page, float offsetY)
    {
        // Touch id 7 goes down at y 700, then four 10-pixel moves take it to 660. Ticking after
        // each move lets the scroll view see a real drag before the release.
        app.touchDown(7, DPoint(320, 700));
        for (int i = 1; i <= 4; ++i)
        {
            app.touchMove(7, DPoint(320, 700.0f - 10.0f * i));
            app.tick();
        }
        // The offset is forced here rather than produced by the 40-pixel finger travel, so the
        // offset read at release is exactly the value the test asked for.
        page->getScrollView()->setContentOffset(DPoint(0, offsetY), false);
        // Released at 660, the last move's position (700 - 4 x 10), so the lift adds no extra
        // travel.
        app.touchUp(7, DPoint(320, 660));
        // Back to the top at once: the bounce is not what is looked at.
        page->getScrollView()->stopDeceleration();
        // Returning to offset 0 makes each call start from the top, so consecutive releases in one
        // test do not stack their offsets.
        page->getScrollView()->setContentOffset(DPoint(0, 0), false);
        app.tick();
    }
};

// The reply is held at the shop, so the page stays in its unanswered state for the whole test
// until releaseHeld at the end.
TEST_F(GoodsPageLayoutTest, ThePageBeforeItsFirstAnswer)
{
    ASSERT_TRUE(start());
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(sampleGoods().toJson()).hold());
    ZJGoodsDetailViewController* page = pushGoodsPage("1001");
    ASSERT_NE(page, nullptr);

    // The scroll view starts at y 128 and is 1008 high, reaching the screen's 1136 bottom.
    EXPECT_TRUE(frameIs(page->getScrollView(), 0, 128, W, 1008));
    EXPECT_TRUE(frameIs(page->getImagePageView(), 0, 0, W, P));
    // Before any answer the pager has one page whose image view, tagged 100, has an empty URL.
    ASSERT_EQ(page->getImagePageView()->getPageCount(), 1u);
    CommonUrlImageView* placeholder =
        dynamic_cast<CommonUrlImageView*>(page->getImagePageView()->getPageViewAtIndex(0)->getSubviewByTag(100));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getUrl(), "");
    // The 70-pixel buttons are centred on the pager's height: y = 337.68 - 35 = 302.68. Next sits
    // at 640 - 94 = 546, leaving 24 pixels on the right, the same margin as prev on the left.
    EXPECT_TRUE(frameIs(page->getPrevImageButton(), 24, P / 2 - 35, 70, 70));
    EXPECT_TRUE(frameIs(page->getNextImageButton(), W - 94, P / 2 - 35, 70, 70));
    EXPECT_FALSE(page->getPrevImageButton()->isVisible());
    EXPECT_FALSE(page->getNextImageButton()->isVisible());
    // The placeholder layout is chained. Info ends at 780.36, spec follows 20 lower at 800.36,
    // service at P + 215 directly under spec's 90 pixels, description 20 below service's bottom P
    // + 425, comments flush at P + 535, recommend 20 below at P + 645, and the pull-up flush at P
    // + 725.
    EXPECT_TRUE(frameIs(page->getInfoView(), 0, 676.36f, W, 104));
    EXPECT_TRUE(frameIs(page->getSpecButton(), 0, 800.36f, W, 90));
    EXPECT_TRUE(frameIs(page->getServiceView(), 0, P + 215, W, 210));
    EXPECT_TRUE(frameIs(page->getDescriptionButton(), 0, P + 445, W, 90));
    EXPECT_TRUE(frameIs(page->getCommentsButton(), 0, P + 535, W, 90));
    EXPECT_TRUE(frameIs(page->getRecommendView(), 0, P + 645, W, 80));
    EXPECT_TRUE(frameIs(page->getPullUpView(), 0, P + 725, W, 90));
    // Content height is the pull-up's bottom (P + 815 = 1490.36) plus 98, the height of the bottom
    // bar's buttons.
    EXPECT_FLOAT_EQ(page->getScrollView()->getScrollContentSize().height, 1588.36f);
    EXPECT_FALSE(page->getSellerLabel()->isVisible());
    EXPECT_FALSE(page->getServiceTagsView()->isVisible());
    EXPECT_FALSE(page->getReturnPolicyLabel()->isVisible());
    EXPECT_TRUE(page->getPullUpView()->isVisible());

    // The bottom bar: follow and cart 120 wide, the actions 200.
    const DRect bar = page->getFollowButton()->getSuperview()->getFrame();
    // The bar sits flush with the screen bottom: 1136 - 98 = 1038.
    EXPECT_FLOAT_EQ(bar.origin.y, 1038);
    EXPECT_TRUE(frameIs(page->getFollowButton(), 0, 0, 120, 98));
    EXPECT_TRUE(frameIs(page->getCartButton(), 120, 0, 120, 98));
    EXPECT_TRUE(frameIs(page->getAddToCartButton(), 240, 0, 200, 98));
    EXPECT_TRUE(frameIs(page->getBuyNowButton(), 440, 0, 200, 98));
    // x evaluates to 40 + 13.12 = 53.12 inside the 120-wide follow button.
    EXPECT_TRUE(frameIs(page->getFollowMarkView(), 60 - 20 + 0.16f * 82, 22, 38, 32));
    EXPECT_EQ(page->getFollowLabel()->getText(), "关注");
    EXPECT_EQ(page->getBuyNowButton()->getControlState(), CAControlStateNormal);
    // No sharing service key in this build: no share button.
    EXPECT_FALSE(page->getShareButton()->isVisible());
    // Before the answer the page's rows do nothing.
    scrollAndTap(page, page->getCommentsButton());
    // Ten ticks give a screen change time to happen; the top screen must still be the goods page.
    app.tick(10);
    EXPECT_EQ(app.topScreen(), page);
    // Lets the parked reply go out so the test does not end with a request still held.
    app.shop().releaseHeld();
}

TEST_F(GoodsPageLayoutTest, AnAnswerFillsTheBlocksOneBelowTheOther)
{
    ASSERT_TRUE(start());
    GoodsDetail goods = sampleGoods();
    goods.recommended = recommendedGoods(5);
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    // The pictures in, the top of the page as the shopper first sees it.
    app.settle(30);
    app.expectScreen("goods_page");

    // The name and selling-point heights depend on the text and font (32 and 26) wrapped to 592
    // pixels, so they are measured rather than fixed.
    const float N = measuredHeight(32, goods.name, W - 48);
    const float U = measuredHeight(26, goods.goodSuperior, W - 48);
    EXPECT_EQ(page->getNameLabel()->getText(), goods.name);
    EXPECT_TRUE(frameIs(page->getNameLabel(), 24, 20, W - 48, N));
    EXPECT_EQ(page->getSuperiorLabel()->getText(), goods.goodSuperior);
    EXPECT_TRUE(frameIs(page->getSuperiorLabel(), 24, 20 + N, W - 48, U));

    // r is the price row's top inside the info view: 20 of padding plus the two measured text
    // heights.
    const float r = 20 + N + U;
    const float A = measuredWidth(38, "¥12.50");
    // The price row is the price text's height plus 20, and all three labels in the row share this
    // height h.
    const float h = measuredHeight(38, "¥12.50", A) + 20;
    const float M = measuredWidth(26, "¥20.00");
    const float K = measuredWidth(26, "已售320");
    EXPECT_EQ(page->getPriceLabel()->getText(), "¥12.50");
    EXPECT_TRUE(frameIs(page->getPriceLabel(), 30, r, A, h));
    EXPECT_EQ(page->getMarketPriceLabel()->getText(), "¥20.00");
    // Market price starts 4 pixels after the price label ends (30 + A + 4).
    EXPECT_TRUE(frameIs(page->getMarketPriceLabel(), A + 34, r, M, h));
    // The strike line is 2 pixels thick and centred on the row height, at x 0 across the market
    // label's measured width.
    EXPECT_TRUE(frameIs(page->getMarketPriceLine(), 0, h / 2 - 1, M, 2));
    EXPECT_EQ(page->getSoldLabel()->getText(), "已售320");
    // The sold label is right-aligned, ending 20 pixels from the right edge.
    EXPECT_TRUE(frameIs(page->getSoldLabel(), W - K - 20, r, K, h));
    // The info view's height is exactly r + h, so the option row's y follows from the measured
    // texts.
    EXPECT_TRUE(frameIs(page->getInfoView(), 0, P + 1, W, r + h));

    // The option row under the information, 130 high with the
    // product's values under the quantity.
    EXPECT_EQ(page->getCountLabel()->getText(), "数量:1件");
    EXPECT_TRUE(page->getSpecTextLabel()->isVisible());
    EXPECT_EQ(page->getSpecTextLabel()->getText(), "红色 S");
    // With option text shown the row is 130 high; the next test checks the 90-high form.
    EXPECT_TRUE(frameIs(page->getSpecButton(), 0, P + 1 + r + h, W, 130));
    EXPECT_EQ(page->getDeliveryLabel()->getText(), "今日达");
    EXPECT_FLOAT_EQ(page->getDeliveryLabel()->getFrame().size.width, measuredWidth(26, "今日达"));
    EXPECT_TRUE(page->getSellerLabel()->isVisible());
    EXPECT_TRUE(page->getServiceTagsView()->isVisible());
    EXPECT_TRUE(page->getReturnPolicyLabel()->isVisible());

    EXPECT_FLOAT_EQ(page->getServiceView()->getFrame().origin.y, bottom(page->getSpecButton()));
    EXPECT_FLOAT_EQ(page->getDescriptionButton()->getFrame().origin.y, bottom(page->getServiceView()) + 20);
    // Comments overlaps the description row by one pixel (bottom - 1), unlike the flush rows in
    // the unanswered layout.
    EXPECT_FLOAT_EQ(page->getCommentsButton()->getFrame().origin.y, bottom(page->getDescriptionButton()) - 1);
    // 19 good of 20 comments gives 95%.
    const std::string summary = "(好评95%, 20人已评)";
    EXPECT_EQ(page->getCommentSummaryLabel()->getText(), summary);
    EXPECT_FLOAT_EQ(page->getCommentSummaryLabel()->getFrame().size.width, measuredWidth(26, summary));

    // Four of the five recommended goods, two rows of 290-wide cells.
    const float C = 290;
    const float Y = bottom(page->getCommentsButton()) + 20;
    EXPECT_TRUE(page->getRecommendView()->isVisible());
    // Block height 2 x 290 + 424 = 1004, with the cell grid 924 high starting 80 down; 80 + 924 =
    // 1004.
    EXPECT_TRUE(frameIs(page->getRecommendView(), 0, Y, W, 2 * C + 424));
    EXPECT_TRUE(frameIs(page->getRecommendGoodsView(), 0, 80, W, 2 * C + 344));
    std::vector<CAButton*> recommended;
    for (unsigned int i = 0; i < page->getRecommendGoodsView()->getSubviewsCount(); ++i)
    {
        recommended.push_back(dynamic_cast<CAButton*>(page->getRecommendGoodsView()->getSubviews().at(i)));
    }
    // Five recommended goods are served but only four cells are built.
    ASSERT_EQ(recommended.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        CAButton* cell = recommended[static_cast<std::size_t>(i)];
        ASSERT_NE(cell, nullptr);
        // Each cell is 452 high on a 472-pixel row step (20 between rows). For example, i = 3
        // gives x 330 and y 472.
        EXPECT_TRUE(frameIs(cell, 20 + (C + 20) * (i % 2), (C + 182) * (i / 2), C, C + 162));
        EXPECT_EQ(cell->getTag(), goods.recommended[static_cast<std::size_t>(i)].goodsId);
        const std::string price = "¥" + floatToString(2, goods.recommended[static_cast<std::size_t>(i)].price);
        const std::string market = "¥" + floatToString(2, goods.recommended[static_cast<std::size_t>(i)].mktprice);
        CALabel* priceLabel = findViewByLabelText(cell, price);
        CALabel* marketLabel = findViewByLabelText(cell, market);
        ASSERT_NE(priceLabel, nullptr);
        ASSERT_NE(marketLabel, nullptr);
        const float E = measuredWidth(30, price);
        // Inside a cell the price sits at x 10, y 382, 52 high, with the market price 20 pixels
        // after the price's measured width.
        EXPECT_TRUE(frameIs(priceLabel, 10, C + 92, E, 52));
        EXPECT_TRUE(frameIs(marketLabel, E + 20, C + 92, measuredWidth(24, market), 52));
        EXPECT_NE(findViewByLabelText(cell, goods.recommended[static_cast<std::size_t>(i)].name), nullptr);
    }
    // The pull-up sits 20 below the recommend block's bottom (Y + 1004).
    const float e = Y + 2 * C + 444;
    EXPECT_TRUE(frameIs(page->getPullUpView(), 0, e, W, 90));
    // Content height is the pull-up's bottom (e + 90) plus 98, the same rule as in the unanswered
    // layout.
    EXPECT_EQ(page->getContentHeight(), static_cast<int>(e + 188));
    EXPECT_FLOAT_EQ(page->getScrollView()->getScrollContentSize().height, e + 188);

    // A recommended goods opens its own page.
    scrollAndTap(page, recommended[1]);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() != page; }, 60));
    ZJGoodsDetailViewController* opened = app.topScreenAs<ZJGoodsDetailViewController>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getGoodsId(), std::to_string(goods.recommended[1].goodsId));
}

TEST_F(GoodsPageLayoutTest, TheSpecificationRowAndTheRecommendedBlockMoveWhatFollows)
{
    ASSERT_TRUE(start());
    GoodsDetail goods = sampleGoods();
    goods.recommended = recommendedGoods(1);
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    const Below tall = below(page);
    // One goods: one cell, the block still two rows high.
    EXPECT_EQ(page->getRecommendGoodsView()->getSubviewsCount(), 1u);
    // Even with one goods the block keeps its two-row height of 1004.
    EXPECT_FLOAT_EQ(page->getRecommendView()->getFrame().size.height, 2 * 290 + 424);

    // The same goods with a product without values: the row is 90 high and
    // everything below it 40 higher.
    GoodsDetail plain = goods;
    // An empty option text hides the text line and shrinks the option row from 130 to 90, so every
    // later block moves up by 40.
    plain.products[0].specView = "";
    ASSERT_TRUE(reloadWith(page, plain));
    EXPECT_FALSE(page->getSpecTextLabel()->isVisible());
    EXPECT_FLOAT_EQ(page->getSpecButton()->getFrame().size.height, 90);
    const Below low = below(page);
    EXPECT_FLOAT_EQ(low.service, tall.service - 40);
    EXPECT_FLOAT_EQ(low.description, tall.description - 40);
    EXPECT_FLOAT_EQ(low.comments, tall.comments - 40);
    EXPECT_FLOAT_EQ(low.recommend, tall.recommend - 40);
    EXPECT_FLOAT_EQ(low.pullUp, tall.pullUp - 40);
    EXPECT_EQ(low.contentHeight, tall.contentHeight - 40);

    // The same answer again lays the page out the same way.
    ASSERT_TRUE(reloadWith(page, plain));
    const Below again = below(page);
    EXPECT_FLOAT_EQ(again.pullUp, low.pullUp);
    EXPECT_EQ(again.contentHeight, low.contentHeight);

    // No recommended goods: no block, the pull-up hint 20 below the
    // comments row.
    plain.recommended.clear();
    ASSERT_TRUE(reloadWith(page, plain));
    EXPECT_FALSE(page->getRecommendView()->isVisible());
    EXPECT_FLOAT_EQ(page->getPullUpView()->getFrame().origin.y, bottom(page->getCommentsButton()) + 20);
    // Without the block, content height is the pull-up's y plus 188, as in the filled layout.
    EXPECT_EQ(page->getContentHeight(), static_cast<int>(bottom(page->getCommentsButton()) + 20 + 188));
}

TEST_F(GoodsPageLayoutTest, RecommendedCellsFollowTheGoodsOfEachAnswer)
{
    ASSERT_TRUE(start());
    GoodsDetail goods = sampleGoods();
    // The second argument sets the ids, which start at 2001 here; the cells' tags below run 3001,
    // 3002, 3003 after the second call.
    goods.recommended = recommendedGoods(2, 2001);
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    // Known by their ids: cells made again may take the freed ones'
    // addresses.
    const std::vector<unsigned int> cells = objectIds(page->getRecommendGoodsView()->getSubviews());

    // The same goods: the cells stay.
    ASSERT_TRUE(reloadWith(page, goods));
    ASSERT_EQ(page->getRecommendGoodsView()->getSubviewsCount(), 2u);
    EXPECT_EQ(objectIds(page->getRecommendGoodsView()->getSubviews()), cells);

    // Other goods: cells of their own, opening their own pages.
    goods.recommended = recommendedGoods(3, 3001);
    ASSERT_TRUE(reloadWith(page, goods));
    ASSERT_EQ(page->getRecommendGoodsView()->getSubviewsCount(), 3u);
    for (unsigned int i = 0; i < 3; ++i)
    {
        CAView* cell = page->getRecommendGoodsView()->getSubviews().at(i);
        EXPECT_EQ(cell->getTag(), static_cast<int>(3001 + i));
        EXPECT_NE(findViewByLabelText(cell, goods.recommended[i].name), nullptr);
    }
    CAButton* third = dynamic_cast<CAButton*>(page->getRecommendGoodsView()->getSubviews().at(2));
    ASSERT_NE(third, nullptr);
    scrollAndTap(page, third);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() != page; }, 60));
    ZJGoodsDetailViewController* opened = app.topScreenAs<ZJGoodsDetailViewController>();
    ASSERT_NE(opened, nullptr);
    // The third cell's tag 3003 becomes the opened page's goods id.
    EXPECT_EQ(opened->getGoodsId(), "3003");
}

TEST_F(GoodsPageLayoutTest, TheGoodRateShowsOnlyOverACountOfComments)
{
    ASSERT_TRUE(start());
    GoodsDetail goods = sampleGoods();
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    struct Case
    {
        const char* evaCount;
        const char* goodCount;
        const char* summary;  // null: no summary
    };
    // The summary appears only when evaCount reads as a positive number; "0", "00", empty,
    // non-numeric and negative counts hide it. The rate is truncated: 2 x 100 / 3 gives 66, not
    // 67. A good count above the comment count shows 100%, and a negative good count shows 0%.
    const std::vector<Case> cases = {
        {"20", "19", "(好评95%, 20人已评)"},
        {"3", "1", "(好评33%, 3人已评)"},
        {"3", "2", "(好评66%, 3人已评)"},
        {"0", "5", nullptr},
        {"", "5", nullptr},
        {"00", "5", nullptr},
        {"abc", "1", nullptr},
        {"-4", "1", nullptr},
        {"1", "2147483647", "(好评100%, 1人已评)"},
        {"5", "-3", "(好评0%, 5人已评)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.evaCount);
        goods.evaCount = c.evaCount;
        goods.goodCount = c.goodCount;
        // All cases reload the same page, so each case also shows that a hidden summary comes back
        // when a later answer has a valid count.
        ASSERT_TRUE(reloadWith(page, goods));
        EXPECT_EQ(page->getCommentSummaryLabel()->isVisible(), c.summary != nullptr);
        if (c.summary != nullptr)
        {
            EXPECT_EQ(page->getCommentSummaryLabel()->getText(), c.summary);
        }
    }
}

TEST_F(GoodsPageLayoutTest, PictureButtonsStepThroughThePictures)
{
    ASSERT_TRUE(start());
    struct Case
    {
        int pictures;
        bool prev, next;
    };
    GoodsDetail goods = sampleGoods();
    goods.images = pictures(1);
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    // Tracks the expected page count across cases, because an answer without pictures leaves the
    // previous pages in place.
    unsigned int pages = 1;
    // Prev is hidden in every case because the pager is on its first page; next shows only when
    // there is a second picture. The 0 case runs after 4 and keeps those 4 pages.
    for (const Case& c : std::vector<Case>{{1, false, false}, {2, false, true}, {4, false, true}, {0, false, false}})
    {
        SCOPED_TRACE(c.pictures);
        goods.images = pictures(c.pictures);
        ASSERT_TRUE(reloadWith(page, goods));
        // No pictures: the pages stay as they were.
        pages = c.pictures > 0 ? static_cast<unsigned int>(c.pictures) : pages;
        EXPECT_EQ(page->getImagePageView()->getPageCount(), pages);
        EXPECT_EQ(page->getPrevImageButton()->isVisible(), c.prev);
        EXPECT_EQ(page->getNextImageButton()->isVisible(), c.next);
        if (c.pictures > 0)
        {
            CommonUrlImageView* first = dynamic_cast<CommonUrlImageView*>(
                page->getImagePageView()->getPageViewAtIndex(0)->getSubviewByTag(100));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->getUrl(), getServerBaseUrl() + goods.images[0]);
            // Each picture is inset by 24 on all sides within its pager page: 592 x 627.36.
            EXPECT_TRUE(frameIs(first, 24, 24, W - 48, P - 48));
        }
    }

    // Four pictures: the buttons step page by page, the last one hides next.
    goods.images = pictures(4);
    ASSERT_TRUE(reloadWith(page, goods));
    // Brings the pager on screen first so the taps reach its buttons.
    scrollTo(page, page->getImagePageView());
    for (int expected = 1; expected <= 3; ++expected)
    {
        tap(app, page->getNextImageButton());
        ASSERT_TRUE(settle(app, page->getImagePageView()));
        app.tick(2);
        EXPECT_EQ(page->getImagePageView()->getCurrentPage(), expected);
        EXPECT_EQ(page->getCurrentImageIndex(), expected);
        EXPECT_TRUE(page->getPrevImageButton()->isVisible());
        // On the fourth picture (index 3), next is hidden.
        EXPECT_EQ(page->getNextImageButton()->isVisible(), expected < 3);
    }
    // A swipe back to the third picture: the buttons step from there.
    drag(app, {DPoint(150, 400), DPoint(500, 400)}, 8);
    ASSERT_TRUE(settle(app, page->getImagePageView()));
    app.tick(2);
    EXPECT_EQ(page->getCurrentImageIndex(), 2);
    tap(app, page->getPrevImageButton());
    ASSERT_TRUE(settle(app, page->getImagePageView()));
    app.tick(2);
    EXPECT_EQ(page->getImagePageView()->getCurrentPage(), 1);
    EXPECT_EQ(page->getCurrentImageIndex(), 1);

    // From the last picture, a reload: the pager stays on its page and the
    // buttons step from there.
    tap(app, page->getNextImageButton());
    ASSERT_TRUE(settle(app, page->getImagePageView()));
    tap(app, page->getNextImageButton());
    ASSERT_TRUE(settle(app, page->getImagePageView()));
    app.tick(2);
    ASSERT_EQ(page->getCurrentImageIndex(), 3);
    // The second argument gives a different picture set of the same size, so the page index is
    // kept across the reload.
    goods.images = pictures(4, 1002);
    ASSERT_TRUE(reloadWith(page, goods));
    EXPECT_EQ(page->getImagePageView()->getCurrentPage(), 3);
    EXPECT_EQ(page->getCurrentImageIndex(), 3);
    EXPECT_TRUE(page->getPrevImageButton()->isVisible());
    EXPECT_FALSE(page->getNextImageButton()->isVisible());
    // Fewer pictures than the page shown: the last one.
    goods.images = pictures(2, 1003);
    ASSERT_TRUE(reloadWith(page, goods));
    EXPECT_EQ(page->getImagePageView()->getCurrentPage(), 1);
    EXPECT_EQ(page->getCurrentImageIndex(), 1);
    EXPECT_FALSE(page->getNextImageButton()->isVisible());
    tap(app, page->getPrevImageButton());
    ASSERT_TRUE(settle(app, page->getImagePageView()));
    app.tick(2);
    EXPECT_EQ(page->getImagePageView()->getCurrentPage(), 0);
    EXPECT_TRUE(page->getNextImageButton()->isVisible());
    // The pictures of the page shown and its neighbour are asked for.
    for (int i = 0; i < 2; ++i)
    {
        CommonUrlImageView* picture = dynamic_cast<CommonUrlImageView*>(
            page->getImagePageView()->getPageViewAtIndex(i)->getSubviewByTag(100 + i));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getUrl(), getServerBaseUrl() + goods.images[static_cast<std::size_t>(i)]);
    }
}

TEST_F(GoodsPageLayoutTest, PullingUpPastTheEndOpensTheDescriptionOncePerAppearance)
{
    ASSERT_TRUE(start());
    // Before the answer: nothing.
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(sampleGoods().toJson()).hold());
    ZJGoodsDetailViewController* early = pushGoodsPage("1001");
    ASSERT_NE(early, nullptr);
    // 1588.36 is the unanswered content height, so this offset is 200 past the end. Even that far,
    // an unanswered page opens nothing.
    releaseAt(early, 1588.36f + 200 - 1008);
    EXPECT_EQ(app.topScreen(), early);
    app.shop().releaseHeld();
    app.pressBack();
    app.tick(2);

    ZJGoodsDetailViewController* page = openGoods(sampleGoods());
    ASSERT_NE(page, nullptr);
    const float visible = page->getScrollView()->getFrame().size.height;
    const float end = static_cast<float>(page->getContentHeight());

    // Exactly 100 past the content's end is not enough; the threshold needs more than 100.
    releaseAt(page, end + 100 - visible);
    EXPECT_EQ(app.topScreen(), page);
    EXPECT_FALSE(page->isPullUpOpened());

    const unsigned int stack = app.stackSize();
    // 101 past the end opens the description, which is pushed as one more screen carrying the same
    // goods id.
    releaseAt(page, end + 101 - visible);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJGoodsDesAndSkuViewController>() != nullptr; }, 60));
    EXPECT_TRUE(page->isPullUpOpened());
    EXPECT_EQ(app.stackSize(), stack + 1);
    EXPECT_EQ(app.topScreenAs<ZJGoodsDesAndSkuViewController>()->getGoodsId(), "1001");

    // The same pull's end again, before the page has come back: nothing.
    page->scrollViewDidEndDragging(page->getScrollView());
    app.tick(20);
    EXPECT_EQ(app.stackSize(), stack + 1);

    // Back on the page, it opens once more.
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == page; }, 60));
    // The flag is cleared when the page is shown again, which allows one more opening per
    // appearance.
    EXPECT_FALSE(page->isPullUpOpened());
    releaseAt(page, end + 150 - visible);
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == stack + 1; }, 60));
    // A deeper pull (150 past the end) opens it again, bringing the stack back to one above the
    // page.
    EXPECT_TRUE(page->isPullUpOpened());
}

} // namespace
