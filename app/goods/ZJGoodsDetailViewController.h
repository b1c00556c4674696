#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/goods/ZJSpecViewDelegate.h"
#include "app/model/ZJGoodsDetailData.h"
#include "app/shell/kit/ZJLoadFreshness.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImageView;
class CALabel;
class CAView;
} // namespace CAKit

class ZJGoodsDetailViewController;
class ZJProgressHub;
class ZJSpecViewController;

// The goods page that last opened the share sheet (at first: the one made
// last), where the share result shows; null once that page has gone.
extern ZJGoodsDetailViewController* g_goodsDetailPage;
// The message of the last share result; empty for none.
extern std::string g_shareResultText;

// The goods page. Every screen that shows goods opens it the same way:
//
//   ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
//   page->setGoodsId(intToString(goodsId));
//   page->setProductId(productId);        // optional: a product to preselect
//                                         // (the first one when the goods
//                                         // have no such product)
//   navigationController->pushViewController(page, true);
//   page->release();
//
// The page loads its goods 0.3 s after each appearance ("goodsId", and
// "memberId" when a member is signed in; shown again while its load is still
// on its way, it keeps the hub up until that load answers) and shows the
// pictures, name, sub-title, prices, sold count, the chosen product and
// quantity, the service block, the description and comments rows with the
// good rate, up to four recommended goods and, under the bottom bar,
// follow, cart, "加入购物车" and "立即购买". Until a load is accepted the
// bottom bar's three buttons are disabled and the service lines, the
// recommended block and the pull-up hint are hidden; a load that fails after
// one was accepted leaves the page as it is shown.
//
// "立即购买" and the option row open the chooser; its "确认" refills
// the page and buys now: the server's checkout record opens the fill-order
// screen. Members only: buy now, add to cart, follow (the login screen
// otherwise); a reply saying the login is no longer valid goes through
// ZJNoLoginHandler. The share button (shown only while the sharing service
// has its app key) shares the goods to the two WeChat platforms; its
// picture is the mobile site base (build setting ZJ_MOBILE_SITE_BASE,
// default the server base) followed by the goods' middle picture.
//
// Pulling the page up 101 units past its end opens the description, once
// each time the page comes on screen.
//
// The goods load is weighed against every follow and unfollow, of this page
// or another (ZJLoadFreshness, kind Follows): a load the shop may have read
// before one is never shown, and is asked again once none is out. While the
// follow mark is not known to be the shop's (a follow of unknown outcome,
// one on another page, a load that failed) a tap on "关注" waits for the
// goods and acts on the mark they bring; when that load fails the shopper
// is told the follow was not made. Adding to the cart is a change of the
// cart's lines (ZJRecordFreshness).
class ZJGoodsDetailViewController : public CAKit::CAViewController,
                                    public CAPageViewDelegate,
                                    public ZJSpecViewDelegate,
                                    public CAKit::CAScrollViewDelegate
{
public:
    ZJGoodsDetailViewController();
    virtual ~ZJGoodsDetailViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CAPageViewDelegate: the picture index follows the pager.
    virtual void pageViewDidFinishPaging(CAPageView* pageView) override;
    // CAScrollViewDelegate: the pull-up past the end of the page.
    virtual void scrollViewDidEndDragging(CAKit::CAScrollView* view) override;

    // The goods id as decimal text, sent as "goodsId" when the page loads.
    virtual std::string getGoodsId() { return m_sGoodsId; }
    virtual void setGoodsId(const std::string& goodsId);

    // ZJSpecViewDelegate: the chooser's "确认" refills the page and buys now.
    virtual void onSpecViewConfirm(const std::string& countText, const ZJSingleProductData& product) override;

    // The product to preselect when the goods arrive; 0 selects the first.
    int getProductId() const { return m_nProductId; }
    void setProductId(int productId);

    // The load (a one-shot timer) and its reply.
    void loadGoodsDetail(float dt);
    void onGoodsDetailReply(int* status, const char* body);
    // The follow mark and text of goodsDetail.isFocus.
    void updateFollowMark();
    // Button targets.
    void onPageButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onCartButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onRecommendGoodsClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onBottomButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // The actions and their replies.
    void requestBuyRightNow();
    void onBuyRightNowReply(int* status, const char* body);
    void onAddShoppingCartReply(int* status, const char* body);
    void onFollowGoodsReply(int* status, const char* body);
    void onDeleteFollowedGoodsReply(int* status, const char* body);
    void shareGoods();
    // The share result, 0.1 s after it came (a timer on g_goodsDetailPage).
    void showShareResult(float dt);

    // Puts goodsDetail, selectedProduct and countText into the page.
    void fillDetailPage();
    // Shows the picture buttons for a page and loads its picture and its
    // neighbours'.
    void loadImagesAround(int index);

    // The base before the share picture's path: the build's mobile site, or
    // the server base when the build names none; ends with "/".
    static std::string mobileSiteBase();
    // Whether the page shows its share button: the sharing service has its
    // app key.
    static bool isShareAvailable();

    // What the page holds and shows.
    const ZJGoodsDetailData& getGoodsDetail() const { return m_goodsDetail; }
    const ZJSingleProductData& getSelectedProduct() const { return m_selectedProduct; }
    const std::string& getCountText() const { return m_sCountText; }
    bool isPageLoaded() const;
    int getCurrentImageIndex() const { return m_nCurrentImageIndex; }
    int getContentHeight() const { return m_nContentHeight; }
    bool isPullUpOpened() const { return m_bPullUpOpened; }

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAPageView* getImagePageView() const { return m_pImagePageView; }
    CAKit::CAButton* getPrevImageButton() const { return m_pPrevImageButton; }
    CAKit::CAButton* getNextImageButton() const { return m_pNextImageButton; }
    CAKit::CAButton* getBuyNowButton() const { return m_pBuyNowButton; }
    CAKit::CAButton* getAddToCartButton() const { return m_pAddToCartButton; }
    CAKit::CAButton* getFollowButton() const { return m_pFollowButton; }
    CAKit::CAButton* getCartButton() const { return m_pCartButton; }
    CAKit::CAButton* getShareButton() const { return m_pShareButton; }
    CAKit::CALabel* getFollowLabel() const { return m_pFollowLabel; }
    CAKit::CAImageView* getFollowMarkView() const { return m_pFollowMarkView; }
    CAKit::CAView* getInfoView() const { return m_pInfoView; }
    CAKit::CALabel* getNameLabel() const { return m_pNameLabel; }
    CAKit::CALabel* getSuperiorLabel() const { return m_pSuperiorLabel; }
    CAKit::CALabel* getPriceLabel() const { return m_pPriceLabel; }
    CAKit::CALabel* getMarketPriceLabel() const { return m_pMarketPriceLabel; }
    CAKit::CAView* getMarketPriceLine() const { return m_pMarketPriceLine; }
    CAKit::CAButton* getSpecButton() const { return m_pSpecButton; }
    CAKit::CALabel* getSpecTextLabel() const { return m_pSpecTextLabel; }
    CAKit::CALabel* getCountLabel() const { return m_pCountLabel; }
    CAKit::CAButton* getDescriptionButton() const { return m_pDescriptionButton; }
    CAKit::CAButton* getCommentsButton() const { return m_pCommentsButton; }
    CAKit::CALabel* getDeliveryLabel() const { return m_pDeliveryLabel; }
    CAKit::CAView* getRecommendView() const { return m_pRecommendView; }
    CAKit::CAView* getRecommendGoodsView() const { return m_pRecommendGoodsView; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    CAKit::CAView* getServiceView() const { return m_pServiceView; }
    CAKit::CALabel* getSellerLabel() const { return m_pSellerLabel; }
    CAKit::CAView* getServiceTagsView() const { return m_pServiceTagsView; }
    CAKit::CALabel* getReturnPolicyLabel() const { return m_pReturnPolicyLabel; }
    CAKit::CAView* getPullUpView() const { return m_pPullUpView; }
    CAKit::CALabel* getSoldLabel() const { return m_pSoldLabel; }
    CAKit::CALabel* getCommentSummaryLabel() const { return m_pCommentSummaryLabel; }

private:
    ZJGoodsDetailViewController(const ZJGoodsDetailViewController&) = delete;
    ZJGoodsDetailViewController& operator=(const ZJGoodsDetailViewController&) = delete;

    void buildNavigationBar();
    void buildDetailPage();
    void buildBottomBar();
    void buildInfoView(float width, float pagerHeight);
    void buildSpecButton(float width, float pagerHeight);
    void buildServiceView(float width, float pagerHeight);
    void buildLinkRows(float width, float pagerHeight);
    void buildRecommendView(float width, float pagerHeight);
    void fillPictures(float width, float pagerHeight);
    void fillRecommendGoods(float width, float top);
    void markPageUnavailable();
    // Reads a goods load's reply into reply: true for goods taken ("y");
    // otherwise what failed is shown.
    bool readGoodsReply(int* status, const char* body, ZJGoodsDetailData* reply);
    void setBottomButtonsState(int state);
    void setServiceLinesVisible(bool visible);
    void chooseProduct();
    void openSpecChooser();
    void openDescription();
    // The first steps of an action's reply: hides the hub; true when there
    // is a body to read (a failed transfer has shown its toast).
    bool replyHasBody(int* status, const char* body);
    // The reply header of an action: true for "y"; "NOLOGIN" goes through
    // ZJNoLoginHandler, any other refusal shows its text ("网络请求超时!"
    // when it is blank).
    bool acceptHeader(const ZJDataStructure& header);
    // The reply of a follow or unfollow: the follow button back to normal;
    // on "y" the mark shows isFocus and doneText shows.
    void readFollowReply(int* status, const char* body, int isFocus, const char* doneText);
    // Sends a follow (true) or an unfollow of the goods, through the kit's
    // gate: once the goods are read when the mark is unsure.
    void requestFollow(bool follow);
    // The hub hidden when nothing of the page's is on its way.
    void hideHubWhenIdle();
    void releaseChooser();
    // Takes the page off its views and forgets them (they leave with the
    // window).
    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAPageView* m_pImagePageView;
    CAKit::CAButton* m_pPrevImageButton;
    CAKit::CAButton* m_pNextImageButton;
    CAKit::CAButton* m_pBuyNowButton;
    CAKit::CAButton* m_pAddToCartButton;
    CAKit::CAButton* m_pFollowButton;
    CAKit::CALabel* m_pFollowLabel;
    CAKit::CAImageView* m_pFollowMarkView;
    CAKit::CAView* m_pInfoView;
    CAKit::CALabel* m_pNameLabel;
    CAKit::CALabel* m_pSuperiorLabel;
    CAKit::CALabel* m_pPriceLabel;
    CAKit::CALabel* m_pMarketPriceLabel;
    CAKit::CAView* m_pMarketPriceLine;
    CAKit::CAButton* m_pSpecButton;
    CAKit::CALabel* m_pSpecTextLabel;
    CAKit::CALabel* m_pCountLabel;
    CAKit::CAButton* m_pDescriptionButton;
    CAKit::CAButton* m_pCommentsButton;
    CAKit::CALabel* m_pDeliveryLabel;
    CAKit::CAView* m_pRecommendView;
    CAKit::CAView* m_pRecommendGoodsView;
    ZJProgressHub* m_pProgressHub;
    CAKit::CAView* m_pServiceView;
    CAKit::CALabel* m_pSellerLabel;
    CAKit::CAView* m_pServiceTagsView;
    CAKit::CALabel* m_pReturnPolicyLabel;
    CAKit::CAView* m_pPullUpView;
    CAKit::CALabel* m_pSoldLabel;
    CAKit::CALabel* m_pCommentSummaryLabel;
    CAKit::CAButton* m_pCartButton;
    CAKit::CAButton* m_pShareButton;
    std::string m_sGoodsId;
    int m_nCurrentImageIndex;
    ZJGoodsDetailData m_goodsDetail;
    ZJSingleProductData m_selectedProduct;
    int m_nProductId;
    std::string m_sCountText;
    int m_nContentHeight;
    bool m_bPullUpOpened;
    // The goods load against the follows (the load sent last, each follow
    // or unfollow out): whether its answer may be shown; a reply to an
    // earlier load is dropped.
    ZJLoadFreshness m_freshness;
    // The goods ids of the recommended cells as they were made.
    std::vector<int> m_vRecommendIds;
    // The chooser this page opened last (retained), so the page can take
    // itself off it when it goes.
    ZJSpecViewController* m_pSpecChooser;
};
