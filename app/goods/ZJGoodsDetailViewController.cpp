/*
 * Builds and fills the goods detail screen: a scroll view holding a picture pager, the name and
 * price block, the option row, service lines, rows to the description and the comments, up to four
 * recommended goods and a pull-up hint, with a fixed bottom bar of follow, cart, add-to-cart and
 * buy-now buttons. viewDidLoad lays every view out at fixed placeholder positions; viewDidAppear
 * hands loadGoodsDetail to ZJScreenLoad, and the reply goes through m_freshness.readLoad to
 * onGoodsDetailReply, which stores m_goodsDetail, picks m_selectedProduct and calls fillDetailPage
 * to re-place everything from measured text. Buttons are told apart by tag; follows go through
 * m_freshness, the cart add through ZJRecordFreshness, and buying runs through the option chooser,
 * onSpecViewConfirm, the buy request and the fill-order screen. A share result is carried back
 * onto a page through the file-level g_goodsDetailPage and g_shareResultText and a scheduled
 * showShareResult.
 */
#include "app/goods/ZJGoodsDetailViewController.h"

#include <algorithm>
#include <cstdlib>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDesAndSkuViewController.h"
#include "app/goods/ZJGoodsDetailCommentsViewController.h"
#include "app/goods/ZJSpecViewController.h"
#include "app/model/ZJShopCartData.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

#ifndef ZJ_MOBILE_SITE_BASE
// With no base given at build time this empty default makes mobileSiteBase fall back to
// getServerBaseUrl().
#define ZJ_MOBILE_SITE_BASE ""
#endif

using namespace CAKit;

// Each constructor and each shareGoods set it to their page, and only the destructor of the page
// it names clears it, so with several detail pages open it names the newest made or the last to
// share.
ZJGoodsDetailViewController* g_goodsDetailPage = nullptr;
// Written by onShareResult and read by showShareResult on its scheduled call; empty means there is
// nothing to show, and showShareResult leaves it as it is.
std::string g_shareResultText;


namespace
{

// Colours as red, green, blue and alpha from 0 to 255; kClear is white at alpha 0 and kBottomBar
// is black at alpha 210.
const CAColorRGBA8 kSecondaryText = {102, 102, 102, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kBottomBar = {0, 0, 0, 210};
const CAColorRGBA8 kAddToCart = {254, 129, 0, 255};
const CAColorRGBA8 kBuyNow = {205, 20, 28, 255};
const CAColorRGBA8 kServiceTag = {106, 119, 182, 255};
const CAColorRGBA8 kRecommendName = {71, 71, 71, 255};

// The bottom bar covers the last 98 points of the scroll view, which is why content sizes end 98
// beyond the pull-up hint.
const float kBottomHeight = 98.0f;
// Height of the option, description and comments rows; arrowAt centres its arrow at y 45, half of
// it.
const float kRowHeight = 90.0f;
// Height of the option row when the product has option text, leaving room for the second line
// placed at y 60.
const float kSpecRowTall = 130.0f;

// Tags of the page's buttons.
const int kTagBuyNow = 0;
// onPageButtonClicked handles the option, description, comments, picture-step and share tags;
// onBottomButtonClicked handles buy now, add to cart and follow; onCartButtonClicked accepts only
// kTagCart.
const int kTagAddToCart = 1;
const int kTagSpec = 2;
const int kTagDescription = 3;
const int kTagComments = 4;
const int kTagPrevImage = 5;
const int kTagNextImage = 6;
const int kTagFollow = 7;
const int kTagCart = 9;
const int kTagShare = 11;
// A picture page holds its picture under 100 + the page's index.
const int kPictureTagBase = 100;
// The cart tab of the main tab bar.
const unsigned int kCartTab = 2;

// Picture names handed to CAImage::create as they stand.
const char* const kFramePicture = "zj/frame_im_w.png";
const char* const kArrowPicture = "zj/cell_next.png";
const char* const kMarkPicture = "zj/goodsdetail_mark.png";
const char* const kNoMarkPicture = "zj/goodsdetail_not_mark.png";
// What a follow and an unfollow the shop took say.
const char* const kFollowedText = "关注成功";
const char* const kUnfollowedText = "已取消关注";

// A label placed by its frame with the given size, colour and horizontal alignment, always centred
// vertically.
CALabel* makeLabel(const DRect& frame, int fontSize, const CAColorRGBA8& color, CATextAlignment alignment)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setTextAlignment(alignment);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

// Like makeLabel, but the rect is read as a centre: callers pass x as left edge plus half the
// width, so 24 + S / 2 puts the left edge at 24.
CALabel* makeCentredLabel(const DRect& centre, int fontSize, const CAColorRGBA8& color, CATextAlignment alignment)
{
    CALabel* label = CALabel::createWithCenter(centre);
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setTextAlignment(alignment);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

// A stretchable frame picture, the background of every row button and recommended-goods cell.
CAScale9ImageView* framePicture()
{
    return CAScale9ImageView::createWithImage(CAImage::create(kFramePicture));
}

CAImageView* arrowAt(float width)
{
    // The 14 by 26 arrow centred at (width - 27, 45) ends 20 points from the right edge and sits
    // mid-height in a 90-tall row; in the 130-tall option row it keeps y 45.
    CAImageView* arrow = CAImageView::createWithCenter(DRect(width - 27, 45, 14, 26));
    arrow->setImage(CAImage::create(kArrowPicture));
    return arrow;
}

// The caller adds the target; the same frame picture is set for every state.
CAButton* rowButton(const DRect& frame, int tag)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setBackgroundViewForState(CAControlStateAll, framePicture());
    button->setTag(tag);
    return button;
}

// The currency sign followed by the value as floatToString formats it with 2 as its first
// argument; used for both sale and market prices.
std::string priceText(float value)
{
    return "¥" + floatToString(2, value);
}

// withHeight and withWidth keep a frame's origin and change one side only.
DRect withHeight(const DRect& frame, float height)
{
    return DRect(frame.origin.x, frame.origin.y, frame.size.width, height);
}

DRect withWidth(const DRect& frame, float width)
{
    return DRect(frame.origin.x, frame.origin.y, width, frame.size.height);
}

// The frame's bottom edge in its parent's coordinates; fillDetailPage chains rows with it so each
// starts where the one above ends.
float bottomOf(CAView* view)
{
    const DRect frame = view->getFrame();
    return frame.origin.y + frame.size.height;
}

// Null when there is no application, in which case openSpecChooser does nothing.
CAWindow* rootWindow()
{
    CAApplication* application = CAApplication::getApplication();
    return application != nullptr ? application->getRootWindow() : nullptr;
}

// The good rate of the comments row: goodCount / evaCount in whole
// percent, truncated; in single precision, as the server's figures are
// meant. A good count below 0 or above all comments (a damaged reply)
// reads as none or all of them, so the rate stays within 0 to 100.
int goodRate(int goodCount, int evaCount)
{
    // Clamping first: 12 good of 10 reads as 10 and gives 100, -3 reads as 0; the caller only
    // calls with evaCount above 0, so the division has a non-zero divisor.
    goodCount = std::min(std::max(goodCount, 0), evaCount);
    // Each step is held in a volatile float, so it is stored at single precision rather than kept
    // wider: 2 of 3 gives a share near 0.6666667, a percent near 66.67, and the cast truncates it
    // to 66; 7 of 7 gives exactly 100.
    volatile float good = static_cast<float>(goodCount);
    volatile float all = static_cast<float>(evaCount);
    volatile float share = good / all;
    volatile float percent = share * 100.0f;
    return static_cast<int>(percent);
}

// Code 200 shows the fixed success text, code 100 shows nothing, and any other code shows the text
// the sharing service passed; the platform number is not used.
void onShareResult(int platform, int code, const std::string& text)
{
    (void)platform;
    g_shareResultText.clear();
    if (code == 200)
    {
        g_shareResultText = "分享成功";
    }
    else if (code != 100)
    {
        g_shareResultText = text;
    }
    // No toast is scheduled when there is no text or no page to show it on.
    if (g_shareResultText.empty() || g_goodsDetailPage == nullptr)
    {
        return;
    }
    // Shown from the frame loop a tenth of a second later, never inside the
    // sharing service's report.
    CAScheduler::schedule(schedule_selector(ZJGoodsDetailViewController::showShareResult), g_goodsDetailPage, 0.0f, 0,
                          0.1f, false);
}

// Adapts the share board's callback, which passes a pointer; a null message reads as empty text,
// so a code other than 200 or 100 without a message shows nothing.
void onShareBoardResult(int platform, int code, std::string* message)
{
    onShareResult(platform, code, message != nullptr ? *message : std::string());
}

} // namespace

// Every view pointer stays null until viewDidLoad; the count text starts at "1", product id 0
// means no product asked for, and m_freshness is tied to follow records with loadGoodsDetail as
// the load it runs.
ZJGoodsDetailViewController::ZJGoodsDetailViewController()
    : m_pScrollView(nullptr)
    , m_pImagePageView(nullptr)
    , m_pPrevImageButton(nullptr)
    , m_pNextImageButton(nullptr)
    , m_pBuyNowButton(nullptr)
    , m_pAddToCartButton(nullptr)
    , m_pFollowButton(nullptr)
    , m_pFollowLabel(nullptr)
    , m_pFollowMarkView(nullptr)
    , m_pInfoView(nullptr)
    , m_pNameLabel(nullptr)
    , m_pSuperiorLabel(nullptr)
    , m_pPriceLabel(nullptr)
    , m_pMarketPriceLabel(nullptr)
    , m_pMarketPriceLine(nullptr)
    , m_pSpecButton(nullptr)
    , m_pSpecTextLabel(nullptr)
    , m_pCountLabel(nullptr)
    , m_pDescriptionButton(nullptr)
    , m_pCommentsButton(nullptr)
    , m_pDeliveryLabel(nullptr)
    , m_pRecommendView(nullptr)
    , m_pRecommendGoodsView(nullptr)
    , m_pProgressHub(nullptr)
    , m_pServiceView(nullptr)
    , m_pSellerLabel(nullptr)
    , m_pServiceTagsView(nullptr)
    , m_pReturnPolicyLabel(nullptr)
    , m_pPullUpView(nullptr)
    , m_pSoldLabel(nullptr)
    , m_pCommentSummaryLabel(nullptr)
    , m_pCartButton(nullptr)
    , m_pShareButton(nullptr)
    , m_nCurrentImageIndex(0)
    , m_nProductId(0)
    , m_sCountText("1")
    , m_nContentHeight(0)
    , m_bPullUpOpened(false)
    , m_freshness(ZJRecordKind::Follows, this, schedule_selector(ZJGoodsDetailViewController::loadGoodsDetail))
    , m_pSpecChooser(nullptr)
{
    g_goodsDetailPage = this;
}

// The global is cleared only if it still names this page; the chooser is let go before the views
// so it no longer calls back into the page.
ZJGoodsDetailViewController::~ZJGoodsDetailViewController()
{
    if (g_goodsDetailPage == this)
    {
        g_goodsDetailPage = nullptr;
    }
    releaseChooser();
    releaseViews();
}

// Only detaches delegates that still point here and forgets the pointers: nothing is removed or
// released here, as the view tree holds the views.
void ZJGoodsDetailViewController::releaseViews()
{
    // The views may outlive the page's use of them (a frame's autorelease
    // pool): none of them calls it again.
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    if (m_pImagePageView != nullptr && m_pImagePageView->getPageViewDelegate() == this)
    {
        m_pImagePageView->setPageViewDelegate(nullptr);
    }
    m_pScrollView = nullptr;
    m_pImagePageView = nullptr;
    m_pPrevImageButton = nullptr;
    m_pNextImageButton = nullptr;
    m_pBuyNowButton = nullptr;
    m_pAddToCartButton = nullptr;
    m_pFollowButton = nullptr;
    m_pFollowLabel = nullptr;
    m_pFollowMarkView = nullptr;
    m_pInfoView = nullptr;
    m_pNameLabel = nullptr;
    m_pSuperiorLabel = nullptr;
    m_pPriceLabel = nullptr;
    m_pMarketPriceLabel = nullptr;
    m_pMarketPriceLine = nullptr;
    m_pSpecButton = nullptr;
    m_pSpecTextLabel = nullptr;
    m_pCountLabel = nullptr;
    m_pDescriptionButton = nullptr;
    m_pCommentsButton = nullptr;
    m_pDeliveryLabel = nullptr;
    m_pRecommendView = nullptr;
    m_pRecommendGoodsView = nullptr;
    m_pProgressHub = nullptr;
    m_pServiceView = nullptr;
    m_pSellerLabel = nullptr;
    m_pServiceTagsView = nullptr;
    m_pReturnPolicyLabel = nullptr;
    m_pPullUpView = nullptr;
    m_pSoldLabel = nullptr;
    m_pCommentSummaryLabel = nullptr;
    m_pCartButton = nullptr;
    m_pShareButton = nullptr;
    // With the ids gone, onRecommendGoodsClicked opens nothing for a cell still on screen, and a
    // later fill rebuilds the cells.
    m_vRecommendIds.clear();
}

// Does nothing when no chooser is held; otherwise it takes the page off the chooser's delegate if
// still set, and drops the one reference the page kept from new in openSpecChooser.
void ZJGoodsDetailViewController::releaseChooser()
{
    if (m_pSpecChooser == nullptr)
    {
        return;
    }
    if (m_pSpecChooser->getDelegate() == this)
    {
        m_pSpecChooser->setDelegate(nullptr);
    }
    m_pSpecChooser->release();
    m_pSpecChooser = nullptr;
}

// Must be set before the page's first load, since loadGoodsDetail sends it as "goodsId".
void ZJGoodsDetailViewController::setGoodsId(const std::string& goodsId)
{
    m_sGoodsId = goodsId;
}

// 0, the constructor's value, means none asked; chooseProduct then takes the goods' first product.
void ZJGoodsDetailViewController::setProductId(int productId)
{
    m_nProductId = productId;
}

// True only once a reply with errorCode "y" has been stored; m_goodsDetail is assigned only from
// such replies, so once true it stays true for the page's life.
bool ZJGoodsDetailViewController::isPageLoaded() const
{
    return m_goodsDetail.errorCode == "y";
}

// A configured base gets a trailing slash if it lacks one, so "abc" becomes "abc/" and a picture
// path can be appended straight after it.
std::string ZJGoodsDetailViewController::mobileSiteBase()
{
    std::string base = ZJ_MOBILE_SITE_BASE;
    if (base.empty())
    {
        return getServerBaseUrl();
    }
    if (base.back() != '/')
    {
        base += '/';
    }
    return base;
}

// The share button is shown only when the share client reports an app key.
bool ZJGoodsDetailViewController::isShareAvailable()
{
    return ZJShareClient::getInstance()->hasAppKey();
}

// ---------------------------------------------------------------- building

void ZJGoodsDetailViewController::viewDidLoad()
{
    // The hub comes first, then the scroll view, which starts below the navigation bar and reaches
    // the view's bottom; the detail page is built into it, and the bottom bar is added last over
    // its lower 98 points.
    CAView* view = getView();
    const DExtent size = view->getFrame().size;

    m_pProgressHub = ZJProgressHub::create(view);

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, size.width,
                                                        size.height - ZJNavigationBar::kHeight));
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setScrollViewDelegate(this);
    view->addSubview(m_pScrollView);

    buildNavigationBar();
    buildDetailPage();
    buildBottomBar();
}

void ZJGoodsDetailViewController::buildNavigationBar()
{
    const float width = getView()->getFrame().size.width;
    // addBackBar returns the bar the share button is put into, 88 points square at 98 from the
    // right edge.
    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), "商品详情");

    m_pShareButton = CAButton::createWithFrame(DRect(width - 98, 40, 88, 88), CAButtonTypeCustom);
    m_pShareButton->setBackgroundViewForState(CAControlStateAll,
                                              CAImageView::createWithImage(CAImage::create("zj/share_imv.jpg")));
    m_pShareButton->addTarget(this, control_selector(ZJGoodsDetailViewController::onPageButtonClicked),
                              CAControlEventTouchUpInside);
    m_pShareButton->setTag(kTagShare);
    // Without the sharing service's key there is nothing to share with.
    m_pShareButton->setVisible(isShareAvailable());
    bar->addSubview(m_pShareButton);
}

void ZJGoodsDetailViewController::buildBottomBar()
{
    const DExtent size = getView()->getFrame().size;
    const float W = size.width;
    // Follow and cart each take 3/16 of the width and the two action buttons 5/16 each, so 2F + 2G
    // fills it: at width 640, F is 120 and G 200, and the buttons start at 0, 120, 240 and 440.
    const float F = W * 3.0f / 16.0f;
    const float G = W * 5.0f / 16.0f;

    CAView* bar = CAView::createWithFrameAndColor(DRect(0, size.height - kBottomHeight, W, kBottomHeight), kBottomBar);
    getView()->addSubview(bar);
    bar->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, W, 1), ZJPalette::kLineGrey));

    m_pFollowButton = CAButton::createWithFrame(DRect(0, 0, F, kBottomHeight), CAButtonTypeCustom);
    m_pFollowButton->setTag(kTagFollow);
    m_pFollowButton->addTarget(this, control_selector(ZJGoodsDetailViewController::onBottomButtonClicked),
                               CAControlEventTouchUpInside);
    bar->addSubview(m_pFollowButton);
    // The follow picture and text move right by 0.16 * (F - 38) and the cart's move left by 0.16 *
    // (F - 42); at F = 120 that is 13.12 and 12.48 points, bringing the two groups nearer each
    // other.
    const float followShift = 0.16f * (F - 38.0f);
    m_pFollowMarkView = CAImageView::createWithFrame(DRect(F / 2 - 20 + followShift, 22, 38, 32));
    m_pFollowMarkView->setImage(CAImage::create(kNoMarkPicture));
    m_pFollowMarkView->setImageViewScaleType(CAImageViewScaleTypeFitImageInside);
    m_pFollowButton->addSubview(m_pFollowMarkView);
    // A 44-tall label centred at y 76, below the 32-tall mark that starts at y 22.
    m_pFollowLabel = makeCentredLabel(DRect(F / 2 + followShift, 76, F, 44), 22, ZJPalette::kWhite,
                                      CATextAlignmentCenter);
    m_pFollowLabel->setText("关注");
    m_pFollowButton->addSubview(m_pFollowLabel);

    m_pCartButton = CAButton::createWithFrame(DRect(F, 0, F, kBottomHeight), CAButtonTypeCustom);
    m_pCartButton->setTag(kTagCart);
    m_pCartButton->addTarget(this, control_selector(ZJGoodsDetailViewController::onCartButtonClicked),
                             CAControlEventTouchUpInside);
    bar->addSubview(m_pCartButton);
    const float cartShift = 0.16f * (F - 42.0f);
    CAImageView* cartPicture = CAImageView::createWithFrame(DRect(F / 2 - 21 - cartShift, 20, 42, 36));
    cartPicture->setImage(CAImage::create("zj/shopcart_imv.png"));
    cartPicture->setImageViewScaleType(CAImageViewScaleTypeFitImageInside);
    m_pCartButton->addSubview(cartPicture);
    CALabel* cartText = makeCentredLabel(DRect(F / 2 - cartShift, 76, F, 44), 22, ZJPalette::kWhite,
                                         CATextAlignmentCenter);
    cartText->setText("购物车");
    m_pCartButton->addSubview(cartText);

    // The member holds a reference to the page's button pointer, so the loop below sets
    // m_pAddToCartButton and m_pBuyNowButton themselves.
    struct Action
    {
        CAButton*& button;
        float x;
        const CAColorRGBA8& colour;
        const char* title;
        int tag;
    };
    const Action actions[] = {
        {m_pAddToCartButton, 2 * F, kAddToCart, "加入购物车", kTagAddToCart},
        {m_pBuyNowButton, 2 * F + G, kBuyNow, "立即购买", kTagBuyNow},
    };
    for (const Action& action : actions)
    {
        action.button = CAButton::createWithFrame(DRect(action.x, 0, G, kBottomHeight), CAButtonTypeCustom);
        action.button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(action.colour));
        // Highlighted and disabled use the same grey; markPageUnavailable disables these buttons
        // when the goods never loaded.
        action.button->setBackgroundViewForState(CAControlStateHighlighted,
                                                 CAView::createWithColor(ZJPalette::kPressedGrey));
        action.button->setBackgroundViewForState(CAControlStateDisabled,
                                                 CAView::createWithColor(ZJPalette::kPressedGrey));
        action.button->setTitleForState(CAControlStateAll, action.title);
        action.button->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
        action.button->setTitleFontSize(30);
        action.button->setTag(action.tag);
        action.button->addTarget(this, control_selector(ZJGoodsDetailViewController::onBottomButtonClicked),
                                 CAControlEventTouchUpInside);
        bar->addSubview(action.button);
    }
}

void ZJGoodsDetailViewController::buildDetailPage()
{
    const DExtent size = getView()->getFrame().size;
    const float W = size.width;
    // The picture area is 67% of the height below the navigation bar: with 1000 points there, P is
    // 670; fillDetailPage recomputes P the same way.
    const float P = (size.height - ZJNavigationBar::kHeight) * 0.67f;

    m_pImagePageView = CAPageView::createWithFrame(DRect(0, 0, W, P), CAPageView::Horizontal);
    m_pImagePageView->setPageViewDelegate(this);
    // One placeholder page, tagged 0 with its picture tagged 100, gives the pager a page before
    // the goods arrive; fillPictures replaces it once there are images.
    CAView* placeholder = CAView::createWithFrame(DRect(0, 0, W, P));
    placeholder->setTag(0);
    CommonUrlImageView* placeholderPicture = CommonUrlImageView::createWithFrame(DRect(0, 0, W, P));
    placeholderPicture->setTag(kPictureTagBase);
    placeholder->addSubview(placeholderPicture);
    CAVector<CAView*> pages;
    pages.pushBack(placeholder);
    m_pImagePageView->setViews(pages);
    m_pScrollView->addSubview(m_pImagePageView);

    m_pPrevImageButton = CAButton::createWithFrame(DRect(24, P / 2 - 35, 70, 70), CAButtonTypeCustom);
    m_pPrevImageButton->setImageForState(CAControlStateNormal, CAImage::create("zj/detail_image_pre.png"));
    m_pPrevImageButton->setTag(kTagPrevImage);
    m_pPrevImageButton->addTarget(this, control_selector(ZJGoodsDetailViewController::onPageButtonClicked),
                                  CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pPrevImageButton);

    m_pNextImageButton = CAButton::createWithFrame(DRect(W - 94, P / 2 - 35, 70, 70), CAButtonTypeCustom);
    m_pNextImageButton->setImageForState(CAControlStateNormal, CAImage::create("zj/detail_image_next.png"));
    m_pNextImageButton->setTag(kTagNextImage);
    m_pNextImageButton->addTarget(this, control_selector(ZJGoodsDetailViewController::onPageButtonClicked),
                                  CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pNextImageButton);

    // Sets the step buttons for page 0; with the record holding no images yet, both are hidden.
    loadImagesAround(0);

    m_pScrollView->addSubview(CAView::createWithFrameAndColor(DRect(0, P, W, 1), ZJPalette::kLineGrey));

    buildInfoView(W, P);
    buildSpecButton(W, P);
    buildServiceView(W, P);
    buildLinkRows(W, P);
    buildRecommendView(W, P);

    // Placeholder layout until fillDetailPage re-places everything: info at P + 1, option row at P
    // + 125, service lines at P + 215, description at P + 445, comments at P + 535,
    // recommendations at P + 645 and this hint at P + 725.
    m_pPullUpView = CAView::createWithFrame(DRect(0, P + 725, W, 90));
    CALabel* hint = makeLabel(DRect(0, 0, W, 90), 32, ZJPalette::kMainText, CATextAlignmentCenter);
    hint->setText("上拉查看图文详情");
    m_pPullUpView->addSubview(hint);
    m_pScrollView->addSubview(m_pPullUpView);

    // P + 913 is the hint's top at P + 725 plus its 90 points plus the 98-point bottom bar, so the
    // hint scrolls clear of the bar.
    m_pScrollView->setScrollContentSize(DExtent(W, P + 913));
}

void ZJGoodsDetailViewController::buildInfoView(float W, float P)
{
    // Sizes here are placeholders; fillDetailPage gives the name, sub-title, price labels and this
    // view their measured frames.
    m_pInfoView = CAView::createWithFrame(DRect(0, P + 1, W, 104));
    m_pScrollView->addSubview(m_pInfoView);

    m_pNameLabel = makeLabel(DRect(24, 15, W - 48, 104), 32, ZJPalette::kMainText, CATextAlignmentLeft);
    m_pNameLabel->setWordWrap(true);
    m_pInfoView->addSubview(m_pNameLabel);

    m_pSuperiorLabel = makeLabel(DRect(24, 119, W - 48, 0), 26, ZJPalette::kRed, CATextAlignmentLeft);
    m_pSuperiorLabel->setWordWrap(true);
    m_pInfoView->addSubview(m_pSuperiorLabel);

    m_pPriceLabel = makeLabel(DRect(24, 209, 0, 0), 38, ZJPalette::kRed, CATextAlignmentLeft);
    m_pPriceLabel->setBold(true);
    m_pInfoView->addSubview(m_pPriceLabel);

    m_pMarketPriceLabel = makeLabel(DRect(34, 209, 0, 0), 26, kSecondaryText, CATextAlignmentLeft);
    m_pInfoView->addSubview(m_pMarketPriceLabel);
    // The market price's strike line is a 2-tall child of its label; fillDetailPage centres it
    // across the label's measured width.
    m_pMarketPriceLine = CAView::createWithCenter(DRect(0, 0, 0, 2));
    m_pMarketPriceLine->setColor(kSecondaryText);
    m_pMarketPriceLabel->addSubview(m_pMarketPriceLine);

    // Starts with zero width at 20 from the right edge; fillDetailPage widens it leftwards to fit
    // the sold text.
    m_pSoldLabel = makeLabel(DRect(W - 20, 209, 0, 0), 26, ZJPalette::kRed, CATextAlignmentLeft);
    m_pInfoView->addSubview(m_pSoldLabel);
}

void ZJGoodsDetailViewController::buildSpecButton(float W, float P)
{
    m_pSpecButton = rowButton(DRect(0, P + 125, W, kRowHeight), kTagSpec);
    m_pSpecButton->addTarget(this, control_selector(ZJGoodsDetailViewController::onPageButtonClicked),
                             CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pSpecButton);

    const std::string title = "规格：";
    // S is the title's measured width at size 30; the count and option labels start at 24 + S,
    // right after it.
    const float S = ZJTextMetrics::width(title, 30);
    const float titleHeight = ZJTextMetrics::height(title, 30, static_cast<int>(S));
    CALabel* titleLabel = makeCentredLabel(DRect(24 + S / 2, 45, S, titleHeight), 30, kSecondaryText,
                                           CATextAlignmentLeft);
    titleLabel->setText(title);
    m_pSpecButton->addSubview(titleLabel);
    m_pSpecButton->addSubview(arrowAt(W));

    // The count sits on the top line (y 15 to 75) and the option text on the second (y 60 to 120),
    // which shows only in the 130-tall row; the count is 24 points narrower, leaving room for the
    // arrow.
    m_pCountLabel = makeLabel(DRect(24 + S, 15, W - 58 - S, 60), 28, ZJPalette::kMainText, CATextAlignmentLeft);
    m_pSpecButton->addSubview(m_pCountLabel);

    m_pSpecTextLabel = makeLabel(DRect(24 + S, 60, W - 34 - S, 60), 28, ZJPalette::kMainText, CATextAlignmentLeft);
    m_pSpecTextLabel->setWordWrap(true);
    m_pSpecTextLabel->setNumberOfLine(1);
    m_pSpecButton->addSubview(m_pSpecTextLabel);
}

void ZJGoodsDetailViewController::buildServiceView(float W, float P)
{
    m_pServiceView = CAView::createWithFrame(DRect(0, P + 215, W, 210));
    m_pScrollView->addSubview(m_pServiceView);

    const std::string serviceTitle = "服务：";
    const std::string freeText = "28免运费";
    const std::string noteTitle = "提示：";
    // V, Q and T are measured widths of the service title, the free-shipping text and the note
    // title; the labels after each title start at 24 plus its width.
    const float V = ZJTextMetrics::width(serviceTitle, 30);
    const float Q = ZJTextMetrics::width(freeText, 26);
    const float T = ZJTextMetrics::width(noteTitle, 30);

    CALabel* title = makeLabel(
        DRect(24, 20, V, ZJTextMetrics::height(serviceTitle, 30, static_cast<int>(V))), 30,
        kSecondaryText, CATextAlignmentLeft);
    title->setText(serviceTitle);
    m_pServiceView->addSubview(title);

    const std::string seller = "由芮澜发货并提供售货服务";
    const int sellerWidth = static_cast<int>(ZJTextMetrics::width(seller, 28));
    m_pSellerLabel = makeLabel(DRect(24 + V, 20, static_cast<float>(sellerWidth),
                                     ZJTextMetrics::height(seller, 28, sellerWidth)),
                               28, ZJPalette::kMainText, CATextAlignmentLeft);
    m_pSellerLabel->setText(seller);
    // Seller, tags and return policy stay hidden until a goods reply calls
    // setServiceLinesVisible(true).
    m_pSellerLabel->setVisible(false);
    m_pServiceView->addSubview(m_pSellerLabel);

    m_pServiceTagsView = CAView::createWithFrame(DRect(24 + V, 80, W - 24 - V, 40));
    m_pServiceTagsView->setVisible(false);
    m_pServiceView->addSubview(m_pServiceTagsView);
    CAImageView* freePicture = CAImageView::createWithFrame(DRect(0, 4, 32, 32));
    freePicture->setImage(CAImage::create("zj/free_fee.png"));
    m_pServiceTagsView->addSubview(freePicture);
    CALabel* freeLabel = makeLabel(DRect(37, 0, Q, 40), 26, kServiceTag, CATextAlignmentLeft);
    freeLabel->setText(freeText);
    m_pServiceTagsView->addSubview(freeLabel);
    // Tag row: free picture at 0, its text at 37 with width Q, delivery picture at Q + 57 and
    // delivery text at Q + 94; with Q = 100 those are 157 and 194.
    CAImageView* deliveryPicture = CAImageView::createWithFrame(DRect(Q + 57, 4, 32, 32));
    deliveryPicture->setImage(CAImage::create("zj/nextday.png"));
    m_pServiceTagsView->addSubview(deliveryPicture);
    const std::string delivery = "今日达";
    m_pDeliveryLabel = makeLabel(DRect(Q + 94, 0, ZJTextMetrics::width(delivery, 26), 40), 26,
                                 kServiceTag, CATextAlignmentLeft);
    m_pDeliveryLabel->setText(delivery);
    m_pServiceTagsView->addSubview(m_pDeliveryLabel);

    CALabel* note = makeLabel(DRect(24, 135, T, ZJTextMetrics::height(noteTitle, 30, static_cast<int>(T))),
                              30, kSecondaryText, CATextAlignmentLeft);
    note->setText(noteTitle);
    m_pServiceView->addSubview(note);

    const std::string policy = "支持7天无理由退货";
    const int policyWidth = static_cast<int>(ZJTextMetrics::width(policy, 28));
    m_pReturnPolicyLabel = makeLabel(DRect(24 + T, 135, static_cast<float>(policyWidth),
                                           ZJTextMetrics::height(policy, 28, policyWidth)),
                                     28, kServiceTag, CATextAlignmentLeft);
    m_pReturnPolicyLabel->setText(policy);
    m_pReturnPolicyLabel->setVisible(false);
    m_pServiceView->addSubview(m_pReturnPolicyLabel);
}

void ZJGoodsDetailViewController::buildLinkRows(float W, float P)
{
    struct Row
    {
        // A reference to the page's button pointer, so the loop sets m_pDescriptionButton and
        // m_pCommentsButton.
        CAButton*& button;
        float y;
        int tag;
        const char* title;
    };
    const Row rows[] = {
        {m_pDescriptionButton, P + 445, kTagDescription, "图文详情"},
        {m_pCommentsButton, P + 535, kTagComments, "商品评价"},
    };
    for (const Row& row : rows)
    {
        row.button = rowButton(DRect(0, row.y, W, kRowHeight), row.tag);
        row.button->addTarget(this, control_selector(ZJGoodsDetailViewController::onPageButtonClicked),
                              CAControlEventTouchUpInside);
        m_pScrollView->addSubview(row.button);
        const float D = ZJTextMetrics::width(row.title, 30);
        CALabel* title = makeCentredLabel(DRect(24 + D / 2, 45, D, kRowHeight), 30, kSecondaryText,
                                          CATextAlignmentLeft);
        title->setText(row.title);
        row.button->addSubview(title);
        row.button->addSubview(arrowAt(W));
        // Only the comments row gets the summary label, placed right after its title at 24 + D
        // with zero width until fillDetailPage fills it.
        if (row.tag == kTagComments)
        {
            m_pCommentSummaryLabel = makeLabel(DRect(24 + D, 0, 0, kRowHeight), 26, ZJPalette::kRed,
                                               CATextAlignmentLeft);
            row.button->addSubview(m_pCommentSummaryLabel);
        }
    }
}

void ZJGoodsDetailViewController::buildRecommendView(float W, float P)
{
    m_pRecommendView = CAView::createWithFrameAndColor(DRect(0, P + 645, W, 80), ZJPalette::kPageGrey);
    m_pScrollView->addSubview(m_pRecommendView);

    CAView* header = CAView::createWithFrameAndColor(DRect(0, 0, W, 80), ZJPalette::kPageGrey);
    m_pRecommendView->addSubview(header);
    const std::string title = "推荐商品";
    const float R = ZJTextMetrics::width(title, 30);
    const float L = (W - R - 80) / 2;
    CALabel* titleLabel = makeCentredLabel(DRect(W / 2, 40, R, 60), 30, kSecondaryText, CATextAlignmentCenter);
    titleLabel->setText(title);
    header->addSubview(titleLabel);
    header->addSubview(CAView::createWithCenterAndColor(DRect(20 + L / 2, 40, L, 1), kSecondaryText));
    header->addSubview(CAView::createWithCenterAndColor(DRect(W - 20 - L / 2, 40, L, 1), kSecondaryText));

    // The cells' container, under the 80-tall header and of zero height until fillDetailPage sizes
    // it.
    m_pRecommendGoodsView = CAView::createWithFrameAndColor(DRect(0, 80, W, 0), kClear);
    m_pRecommendView->addSubview(m_pRecommendGoodsView);
}

// ---------------------------------------------------------------- life cycle

void ZJGoodsDetailViewController::viewDidUnload()
{
    // The page has left the window: its views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJGoodsDetailViewController::loadGoodsDetail), this);
    // Unscheduling the pending load first keeps its timer from firing into a page whose views are
    // forgotten; fillDetailPage and loadImagesAround return early while the pointers are null.
    releaseViews();
}

void ZJGoodsDetailViewController::viewDidAppear()
{
    // Reset so that dragging past the end can open the description once more after coming back to
    // this page.
    m_bPullUpOpened = false;
    ZJScreenLoad::appear(this, schedule_selector(ZJGoodsDetailViewController::loadGoodsDetail), m_pProgressHub,
                         m_freshness);
}

void ZJGoodsDetailViewController::viewDidDisappear()
{
    // The counterpart of appear, given the same selector, hub and freshness.
    ZJScreenLoad::cancel(this, schedule_selector(ZJGoodsDetailViewController::loadGoodsDetail), m_pProgressHub,
                         m_freshness);
}

// ---------------------------------------------------------------- load

void ZJGoodsDetailViewController::loadGoodsDetail(float dt)
{
    (void)dt;
    // Unscheduled first, so each scheduled or repeating call sends exactly one load.
    CAScheduler::unschedule(schedule_selector(ZJGoodsDetailViewController::loadGoodsDetail), this);
    // Who asks, when somebody is signed in (the page needs no token).
    CommonHttpParams params = ZJScreenRequest::isSignedIn() ? ZJScreenRequest::memberIdParams() : CommonHttpParams();
    // The member id params are added only when somebody is signed in; the goods id is always sent.
    params["goodsId"] = m_sGoodsId;
    // Refused, the same load of this page is on its way, and its answer
    // comes here.
    m_freshness.sendLoad(m_pProgressHub, ZJScreenRequest::post(getRequestUrl(ZJRequestGoodsDetail), params),
                         commonhttpdata_selector(ZJGoodsDetailViewController::onGoodsDetailReply));
}

void ZJGoodsDetailViewController::onGoodsDetailReply(int* status, const char* body)
{
    // An answer to an earlier load (sent for another member) is not what
    // the page asks now; one the shop may have read before a follow it took
    // since (on this page or another) is dropped: the page stays as the
    // follow left it, and asks again once none is out.
    m_freshness.readLoad(nullptr, [&]() {
        // Called here for an answer the lambda reads, and again after readLoad whichever way it
        // went.
        hideHubWhenIdle();
        ZJGoodsDetailData reply;
        if (!readGoodsReply(status, body, &reply))
        {
            // A follow mark that was not known to be the shop's is still
            // not: a follow asked waits for the next load. The page stays as
            // it was shown; only a page that never had its goods cannot act.
            if (!isPageLoaded())
            {
                markPageUnavailable();
            }
            return ZJLoadFreshness::Reading::NotRead;
        }
        // Stored before chooseProduct and fillDetailPage, which both read the new record; the
        // product is chosen first because the fill shows its prices and option text.
        m_goodsDetail = reply;
        chooseProduct();
        setServiceLinesVisible(true);
        fillDetailPage();
        setBottomButtonsState(CAControlStateNormal);
        // A follow that waited for the goods acts on the mark read.
        return ZJLoadFreshness::Reading::Read;
    });
    hideHubWhenIdle();
}

// Gives true only for a body that parses with errorCode "y"; a refused reply shows the refusal as
// a toast, and the caller drops whatever was parsed into reply.
bool ZJGoodsDetailViewController::readGoodsReply(int* status, const char* body, ZJGoodsDetailData* reply)
{
    const ZJReplyStatus::Outcome outcome = ZJReplyStatus::read(status, body, getView());
    if (outcome == ZJReplyStatus::OutcomeEmpty || outcome == ZJReplyStatus::OutcomeFailed)
    {
        return false;
    }
    // The body's first character is read only after the outcome says there is a body, so empty
    // text counts as a failed read.
    if (outcome != ZJReplyStatus::OutcomeBody || body[0] == '\0')
    {
        return false;
    }
    parseGoodsDetailData(body, reply);
    if (reply->errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(*reply));
        return false;
    }
    return true;
}

// The hub stays while m_freshness reports a request out, so a follow still on its way keeps it
// showing after a load reply.
void ZJGoodsDetailViewController::hideHubWhenIdle()
{
    if (m_pProgressHub != nullptr && !m_freshness.isBusy())
    {
        m_pProgressHub->hide();
    }
}

// With products 5 and 7, an asked id of 7 takes the second, 9 or 0 takes the first; an empty list
// leaves the previous choice as it was.
void ZJGoodsDetailViewController::chooseProduct()
{
    const std::vector<ZJSingleProductData>& products = m_goodsDetail.productBeanList;
    if (products.empty())
    {
        return;
    }
    // The product asked for, else (none asked for, or one the goods no
    // longer has) the first.
    for (const ZJSingleProductData& product : products)
    {
        if (m_nProductId != 0 && product.productId == m_nProductId)
        {
            m_selectedProduct = product;
            return;
        }
    }
    m_selectedProduct = products.front();
}

// Reached only when a read failed and no goods were ever stored: the bottom actions are disabled
// and the service lines hidden.
void ZJGoodsDetailViewController::markPageUnavailable()
{
    setBottomButtonsState(CAControlStateDisabled);
    setServiceLinesVisible(false);
}

void ZJGoodsDetailViewController::setBottomButtonsState(int state)
{
    // Only the buy, add and follow buttons; the cart and share buttons keep their state.
    for (CAButton* button : {m_pBuyNowButton, m_pAddToCartButton, m_pFollowButton})
    {
        if (button != nullptr)
        {
            button->setControlState(static_cast<CAControlState>(state));
        }
    }
}

void ZJGoodsDetailViewController::setServiceLinesVisible(bool visible)
{
    // The market price's strike line, the recommendations and the pull-up hint are shown or hidden
    // with the service lines; fillDetailPage may hide the recommendations again.
    for (CAView* view : {static_cast<CAView*>(m_pSellerLabel), m_pServiceTagsView,
                         static_cast<CAView*>(m_pReturnPolicyLabel), m_pMarketPriceLine, m_pRecommendView,
                         m_pPullUpView})
    {
        if (view != nullptr)
        {
            view->setVisible(visible);
        }
    }
}

void ZJGoodsDetailViewController::updateFollowMark()
{
    if (m_pFollowMarkView == nullptr || m_pFollowLabel == nullptr)
    {
        return;
    }
    // Any non-zero isFocus reads as followed.
    const bool followed = m_goodsDetail.isFocus != 0;
    m_pFollowMarkView->setImage(CAImage::create(followed ? kMarkPicture : kNoMarkPicture));
    m_pFollowLabel->setText(followed ? "已关注" : "关注");
}

// ---------------------------------------------------------------- fill

void ZJGoodsDetailViewController::fillDetailPage()
{
    // Returns while the views are gone, as after viewDidUnload.
    if (m_pScrollView == nullptr)
    {
        return;
    }
    const DExtent size = getView()->getFrame().size;
    const float W = size.width;
    const float P = (size.height - ZJNavigationBar::kHeight) * 0.67f;
    const ZJGoodsData& goods = m_goodsDetail.goods;

    fillPictures(W, P);

    // Name and sub-title.
    const float N = ZJTextMetrics::height(goods.name, 32, static_cast<int>(W - 48));
    m_pNameLabel->setFrame(DRect(24, 20, W - 48, N));
    m_pNameLabel->setText(goods.name);
    const float U = ZJTextMetrics::height(goods.goodSuperior, 26, static_cast<int>(W - 48));
    m_pSuperiorLabel->setFrame(DRect(24, 20 + N, W - 48, U));
    m_pSuperiorLabel->setText(goods.goodSuperior);

    // The price row: price, struck market price, sold count at the right.
    const float r = 20 + N + U;
    const std::string price = priceText(m_selectedProduct.price);
    const float A = ZJTextMetrics::width(price, 38);
    const float B = ZJTextMetrics::height(price, 38, static_cast<int>(A));
    const float h = B + 20;
    m_pPriceLabel->setFrame(DRect(30, r, A, h));
    m_pPriceLabel->setText(price);

    const std::string market = priceText(m_selectedProduct.mktprice);
    const float M = ZJTextMetrics::width(market, 26);
    m_pMarketPriceLabel->setFrame(DRect(A + 34, r, M, h));
    m_pMarketPriceLabel->setText(market);
    m_pMarketPriceLine->setCenter(DRect(M / 2, h / 2, M, 2));

    // saleCount is appended as it arrived, with no number read from it.
    const std::string sold = "已售" + m_goodsDetail.saleCount;
    const float K = ZJTextMetrics::width(sold, 26);
    m_pSoldLabel->setFrame(DRect(W - K - 20, r, K, h));
    m_pSoldLabel->setText(sold);

    m_pInfoView->setFrame(withHeight(m_pInfoView->getFrame(), r + h));

    // The count shown is the one last confirmed in the chooser, "1" before that.
    m_pCountLabel->setText("数量:" + m_sCountText + "件");

    // The option row grows for the product's values.
    const DRect specFrame = m_pSpecButton->getFrame();
    if (!m_selectedProduct.specView.empty())
    {
        m_pSpecTextLabel->setVisible(true);
        m_pSpecTextLabel->setText(m_selectedProduct.specView);
        m_pSpecButton->setFrame(DRect(specFrame.origin.x, bottomOf(m_pInfoView), specFrame.size.width, kSpecRowTall));
    }
    else
    {
        m_pSpecTextLabel->setVisible(false);
        m_pSpecButton->setFrame(DRect(specFrame.origin.x, bottomOf(m_pInfoView), specFrame.size.width, kRowHeight));
    }

    m_pDeliveryLabel->setText(goods.label);
    // The delivery label keeps its x at Q + 94 and takes the width of the goods' label text.
    m_pDeliveryLabel->setFrame(withWidth(m_pDeliveryLabel->getFrame(), ZJTextMetrics::width(goods.label, 26)));

    // Each block follows the one above: an option row ending at 400 puts the service lines at 400
    // to 610, the description row at 630 to 720, and the comments row at 719 to 809, overlapping
    // the description by one point so their frame lines meet.
    m_pServiceView->setFrameOrigin(DPoint(0, bottomOf(m_pSpecButton)));
    m_pDescriptionButton->setFrameOrigin(DPoint(0, bottomOf(m_pServiceView) + 20));
    m_pCommentsButton->setFrameOrigin(DPoint(0, bottomOf(m_pDescriptionButton) - 1));

    // The good rate, only over a count of comments that reads as a number
    // above 0.
    const int evaCount = std::atoi(m_goodsDetail.evaCount.c_str());
    if (evaCount > 0)
    {
        const int goodCount = std::atoi(m_goodsDetail.goodCount.c_str());
        const std::string summary =
            "(好评" + intToString(goodRate(goodCount, evaCount)) + "%, " + m_goodsDetail.evaCount + "人已评)";
        m_pCommentSummaryLabel->setVisible(true);
        m_pCommentSummaryLabel->setFrame(
            withWidth(m_pCommentSummaryLabel->getFrame(), ZJTextMetrics::width(summary, 26)));
        m_pCommentSummaryLabel->setText(summary);
    }
    else
    {
        m_pCommentSummaryLabel->setVisible(false);
    }

    const float top = bottomOf(m_pCommentsButton) + 20;
    float end = top;
    if (!m_goodsDetail.recommendGoods.empty())
    {
        // C is each cell's width in a two-column grid with 20-point margins; the grid's height
        // always covers two rows: (C + 182) + (C + 162) = 2C + 344, the 80-point header makes 2C +
        // 424, and 20 more below gives end; at width 640, C is 290 and end is top + 1024.
        const float C = (W - 60) / 2;
        fillRecommendGoods(W, top);
        m_pRecommendView->setFrame(DRect(0, top, W, 2 * C + 424));
        m_pRecommendGoodsView->setFrame(DRect(0, 80, W, 2 * C + 344));
        end = top + 2 * C + 444;
    }
    else
    {
        // Called with the empty list so any earlier cells are removed and their ids forgotten,
        // then the block is hidden and the hint moves up to top.
        fillRecommendGoods(W, top);
        m_pRecommendView->setVisible(false);
    }

    m_pPullUpView->setFrameOrigin(DPoint(0, end));
    // end plus 188 is the 90-point hint and the 98-point bottom bar; m_nContentHeight keeps the
    // figure for scrollViewDidEndDragging.
    m_nContentHeight = static_cast<int>(end + 188);
    m_pScrollView->setScrollContentSize(DExtent(W, end + 188));

    updateFollowMark();
}

void ZJGoodsDetailViewController::fillPictures(float W, float P)
{
    const std::vector<std::string>& images = m_goodsDetail.imageList;
    const int count = static_cast<int>(images.size());
    // With no images the pager keeps the pages it had, the placeholder or an earlier list.
    if (count > 0)
    {
        CAVector<CAView*> pages;
        for (int i = 0; i < count; ++i)
        {
            CAView* page = CAView::createWithFrameAndColor(DRect(W * i, 0, W, P), kClear);
            page->setTag(i);
            // The picture is inset 24 points on each side of its page and tagged 100 + index,
            // which loadImagesAround looks it up by.
            CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 24, W - 48, P - 48));
            picture->setImageViewScaleType(CAImageViewScaleTypeFitImageInside);
            picture->setTag(kPictureTagBase + i);
            picture->setUrl(getServerBaseUrl() + images[static_cast<std::size_t>(i)]);
            page->addSubview(picture);
            pages.pushBack(page);
        }
        m_pImagePageView->setViews(pages);
    }
    // The buttons step from the page the pager shows, whatever the pages
    // were before.
    const int last = std::max(0, static_cast<int>(m_pImagePageView->getPageCount()) - 1);
    // Clamps to the pager's pages: showing page 4 of 5 when a reply brings 3 images moves it to
    // page 2 before the step buttons are set.
    const int page = std::max(0, std::min(m_pImagePageView->getCurrentPage(), last));
    if (page != m_pImagePageView->getCurrentPage())
    {
        m_pImagePageView->setCurrentPage(page, false, false);
    }
    m_nCurrentImageIndex = page;
    loadImagesAround(page);
}

void ZJGoodsDetailViewController::fillRecommendGoods(float W, float top)
{
    (void)top;
    const std::vector<ZJGoodsData>& goodsList = m_goodsDetail.recommendGoods;
    // At most the first four goods are shown, filling two rows of two.
    const std::size_t shown = std::min<std::size_t>(goodsList.size(), 4);
    std::vector<int> ids;
    for (std::size_t i = 0; i < shown; ++i)
    {
        ids.push_back(goodsList[i].goodsId);
    }
    // Cells are made anew only for other goods: a cell must open the goods
    // it shows.
    if (ids == m_vRecommendIds && m_pRecommendGoodsView->getSubviewsCount() == shown)
    {
        return;
    }
    m_pRecommendGoodsView->removeAllSubviews();
    m_vRecommendIds = ids;

    const float C = (W - 60) / 2;
    for (std::size_t i = 0; i < shown; ++i)
    {
        const ZJGoodsData& goods = goodsList[i];
        // Cell i goes to column i % 2 and row i / 2: at width 640, C is 290 and the cells sit at x
        // 20 and 330, y 0 and 472, each 290 by 452.
        const int column = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        CAButton* cell = CAButton::createWithFrame(DRect(20 + (C + 20) * column, (C + 182) * row, C, C + 162),
                                                   CAButtonTypeCustom);
        cell->setBackgroundViewForState(CAControlStateAll, framePicture());
        // The tag carries the goods id that onRecommendGoodsClicked opens, checked against
        // m_vRecommendIds there.
        cell->setTag(goods.goodsId);
        cell->addTarget(this, control_selector(ZJGoodsDetailViewController::onRecommendGoodsClicked),
                        CAControlEventTouchUpInside);
        m_pRecommendGoodsView->addSubview(cell);

        CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(10, 10, C - 20, C - 20));
        picture->setImageViewScaleType(CAImageViewScaleTypeFitImageInside);
        picture->setUrl(getServerBaseUrl() + goods.middlePic);
        cell->addSubview(picture);

        CALabel* name = makeLabel(DRect(10, C, C - 20, 92), 28, kRecommendName, CATextAlignmentLeft);
        name->setWordWrap(true);
        name->setText(goods.name);
        cell->addSubview(name);

        const std::string price = priceText(goods.price);
        const float E = ZJTextMetrics::width(price, 30);
        CALabel* priceLabel = makeLabel(DRect(10, C + 92, E, 52), 30, ZJPalette::kRed, CATextAlignmentCenter);
        priceLabel->setBold(true);
        priceLabel->setText(price);
        cell->addSubview(priceLabel);

        const std::string market = priceText(goods.mktprice);
        // The market price follows the sale price 10 points after its width E, with a 2-tall
        // strike line at y 26, half the label's 52-point height.
        const float F = ZJTextMetrics::width(market, 24);
        CALabel* marketLabel = makeLabel(DRect(E + 20, C + 92, F, 52), 24, kSecondaryText, CATextAlignmentCenter);
        marketLabel->setBold(true);
        marketLabel->setText(market);
        marketLabel->addSubview(CAView::createWithCenterAndColor(DRect(F / 2, 26, F, 2), kSecondaryText));
        cell->addSubview(marketLabel);
    }
}

void ZJGoodsDetailViewController::loadImagesAround(int index)
{
    // Returns while the views are gone.
    if (m_pPrevImageButton == nullptr || m_pNextImageButton == nullptr || m_pImagePageView == nullptr)
    {
        return;
    }
    const int count = static_cast<int>(m_goodsDetail.imageList.size());
    if (count == 0)
    {
        m_pPrevImageButton->setVisible(false);
        m_pNextImageButton->setVisible(false);
        return;
    }
    // With 3 images, page 0 shows only the next button, page 2 only the previous one; with 1 image
    // both are hidden.
    m_pPrevImageButton->setVisible(index > 0);
    m_pNextImageButton->setVisible(index < count - 1);
    // URLs are set for the page shown and its neighbours, each looked up by pager index and by its
    // picture's tag 100 + index; a subview of another type at that tag is passed over.
    for (int picture : {index, index - 1, index + 1})
    {
        // Only a page and a picture that both exist.
        if (picture < 0 || picture >= count)
        {
            continue;
        }
        CAView* page = m_pImagePageView->getPageViewAtIndex(picture);
        CommonUrlImageView* image =
            page != nullptr ? dynamic_cast<CommonUrlImageView*>(page->getSubviewByTag(kPictureTagBase + picture))
                            : nullptr;
        if (image != nullptr)
        {
            image->setUrl(getServerBaseUrl() + m_goodsDetail.imageList[static_cast<std::size_t>(picture)]);
        }
    }
}

void ZJGoodsDetailViewController::pageViewDidFinishPaging(CAPageView* pageView)
{
    if (pageView == nullptr)
    {
        return;
    }
    // Keeps the step buttons' index in step with a swipe, so they step from the page shown.
    m_nCurrentImageIndex = pageView->getCurrentPage();
    loadImagesAround(m_nCurrentImageIndex);
}

void ZJGoodsDetailViewController::scrollViewDidEndDragging(CAScrollView* view)
{
    if (view == nullptr)
    {
        return;
    }
    // bottom is the visible area's lower edge in content coordinates, truncated to whole points.
    const int bottom = static_cast<int>(view->getContentOffset().y + view->getFrame().size.height);
    // Opens only when that edge is over 100 points past m_nContentHeight: with content 2000 and a
    // 900-tall view, the offset must pass 1200; m_bPullUpOpened keeps it to once per appearance,
    // and only after the goods have loaded.
    if (static_cast<float>(bottom - (m_nContentHeight + 100)) > 0.01f && !m_bPullUpOpened && isPageLoaded())
    {
        m_bPullUpOpened = true;
        openDescription();
    }
}

// ---------------------------------------------------------------- page buttons

void ZJGoodsDetailViewController::onPageButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    // Every page button, share included, does nothing until the goods have loaded.
    if (control == nullptr || !isPageLoaded())
    {
        return;
    }
    switch (control->getTag())
    {
    case kTagSpec:
        openSpecChooser();
        break;
    case kTagDescription:
        openDescription();
        break;
    case kTagComments:
    {
        ZJGoodsDetailCommentsViewController* comments = new ZJGoodsDetailCommentsViewController();
        // The comments screen gets the id from the loaded record, not m_sGoodsId.
        comments->setGoodsId(intToString(m_goodsDetail.goods.goodsId));
        ZJScreenNavigation::pushScreen(comments);
        break;
    }
    case kTagPrevImage:
        // The index moves first and the pager follows it; at the first or last image the press
        // does nothing.
        if (m_nCurrentImageIndex >= 1)
        {
            --m_nCurrentImageIndex;
            m_pImagePageView->setCurrentPage(m_nCurrentImageIndex, true, true);
        }
        break;
    case kTagNextImage:
        if (m_nCurrentImageIndex < static_cast<int>(m_goodsDetail.imageList.size()) - 1)
        {
            ++m_nCurrentImageIndex;
            m_pImagePageView->setCurrentPage(m_nCurrentImageIndex, true, true);
        }
        break;
    case kTagShare:
        shareGoods();
        break;
    default:
        break;
    }
}

void ZJGoodsDetailViewController::openSpecChooser()
{
    CAWindow* window = rootWindow();
    // No window, or a modal already on screen, means no chooser, so a second press does not stack
    // another.
    if (window == nullptr || window->getModalViewController() != nullptr)
    {
        return;
    }
    ZJSpecViewController* chooser = new ZJSpecViewController();
    chooser->setDelegate(this);
    chooser->setGoodsDetailData(m_goodsDetail);
    chooser->setSelectedProduct(m_selectedProduct);
    chooser->setCountText(m_sCountText);
    // The chooser gets the record, the chosen product and the count, and reports back through
    // onSpecViewConfirm.
    window->presentModalViewController(chooser, true);
    // The page keeps its own reference until it opens another chooser or
    // goes, so it can take itself off the chooser first.
    releaseChooser();
    m_pSpecChooser = chooser;
}

void ZJGoodsDetailViewController::openDescription()
{
    ZJGoodsDesAndSkuViewController* description = new ZJGoodsDesAndSkuViewController();
    description->setGoodsId(intToString(m_goodsDetail.goods.goodsId));
    description->setGoodsDescription(m_goodsDetail.goods.intro);
    description->setGoodsProperties(m_goodsDetail.goodsTypeAndProps);
    ZJScreenNavigation::pushScreen(description);
}

void ZJGoodsDetailViewController::onCartButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    // Only the cart button's tag is acted on.
    if (control == nullptr || control->getTag() != kTagCart)
    {
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    // The root navigation's first screen must be a tab bar controller, or the press does nothing.
    CATabBarController* tabs =
        navigation != nullptr ? dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0)) : nullptr;
    if (tabs == nullptr)
    {
        return;
    }
    // The page may go with the pop: nothing of it is used afterwards.
    navigation->popToRootViewControllerAnimated(true);
    // The tab is chosen after the pop through the locals only, with the page's members untouched.
    tabs->selectViewControllerAtIndex(kCartTab);
}

void ZJGoodsDetailViewController::onRecommendGoodsClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    // The tag is the goods id of a cell made for the current goods.
    const int goodsId = control->getTag();
    // A tag not among the current cells' ids, as from cells since replaced or after releaseViews,
    // opens nothing.
    if (std::find(m_vRecommendIds.begin(), m_vRecommendIds.end(), goodsId) == m_vRecommendIds.end())
    {
        return;
    }
    ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
    // No product id is set, so the new page shows the goods' first product.
    page->setGoodsId(intToString(goodsId));
    ZJScreenNavigation::pushScreen(page);
}

// ---------------------------------------------------------------- actions

void ZJGoodsDetailViewController::onBottomButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    // Signing in comes first for every bottom button: the login screen opens and nothing else
    // happens.
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJLoginViewController* login = new ZJLoginViewController();
        ZJScreenNavigation::pushScreen(login);
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    switch (control->getTag())
    {
    case kTagBuyNow:
        // Goods status other than 1 and a product stock of 0 are refused with a toast; otherwise
        // the chooser opens, and the purchase is asked only after onSpecViewConfirm.
        if (m_goodsDetail.goods.status != 1)
        {
            ZJToastView::show(getView(), "商品已失效");
            return;
        }
        if (m_selectedProduct.store == 0)
        {
            ZJToastView::show(getView(), "库存不足");
            return;
        }
        openSpecChooser();
        break;
    case kTagAddToCart:
        // Nothing is known to add before the goods have arrived.
        if (!isPageLoaded())
        {
            return;
        }
        // The cart gets the loaded goods id, the chosen product and the count text, such as "2".
        params["goodsId"] = intToString(m_goodsDetail.goods.goodsId);
        params["productId"] = intToString(m_selectedProduct.productId);
        params["pcount"] = m_sCountText;
        // A change of the cart's lines: the cart tab's load that the shop
        // may have read before it is not shown.
        ZJRecordFreshness::sendChange(ZJRecordKind::CartLines, m_pProgressHub,
                                      ZJScreenRequest::post(getRequestUrl(ZJRequestAddShoppingCart), params), this,
                                      commonhttpdata_selector(ZJGoodsDetailViewController::onAddShoppingCartReply));
        break;
    case kTagFollow:
        if (!isPageLoaded())
        {
            return;
        }
        // Asks for the opposite of the mark shown, so a press toggles the follow.
        requestFollow(m_goodsDetail.isFocus == 0);
        break;
    default:
        break;
    }
}

void ZJGoodsDetailViewController::requestFollow(bool follow)
{
    // A mark not known to be the shop's (a follow of unknown outcome, one
    // from another page, a load that failed): the follow waits for the
    // goods, and acts on the mark they bring.
    if (!m_freshness.mayChange(getView(), [this, follow] { requestFollow(follow); }))
    {
        // When mayChange turns the follow down, the lambda holds it to be asked again later with
        // the same direction.
        return;
    }
    if (!isPageLoaded())
    {
        return;
    }
    // Nothing is sent when the shop's mark already matches: the toast says what was asked.
    if ((m_goodsDetail.isFocus != 0) == follow)
    {
        // The shop holds what was asked already.
        ZJToastView::show(getView(), follow ? kFollowedText : kUnfollowedText, 1);
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["goodsId"] = intToString(m_goodsDetail.goods.goodsId);
    // Follow and unfollow use different requests and different reply handlers, which set isFocus
    // to 1 and 0.
    const ZJRequestType kind = follow ? ZJRequestFollowGoods : ZJRequestDeleteFollowedGoods;
    const CommonHttpDataCallback callback =
        follow ? commonhttpdata_selector(ZJGoodsDetailViewController::onFollowGoodsReply)
               : commonhttpdata_selector(ZJGoodsDetailViewController::onDeleteFollowedGoodsReply);
    m_freshness.sendChange(m_pProgressHub, ZJScreenRequest::post(getRequestUrl(kind), params), callback);
}

void ZJGoodsDetailViewController::onSpecViewConfirm(const std::string& countText, const ZJSingleProductData& product)
{
    m_sCountText = countText;
    m_selectedProduct = product;
    // The page is refilled before the checks, so the chosen product and count show even when
    // buying is refused.
    fillDetailPage();
    if (m_goodsDetail.goods.status != 1)
    {
        ZJToastView::show(getView(), "商品已失效");
        return;
    }
    if (m_selectedProduct.store == 0)
    {
        ZJToastView::show(getView(), "库存不足");
        return;
    }
    requestBuyRightNow();
}

void ZJGoodsDetailViewController::requestBuyRightNow()
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    // The product and count joined by a dash: product 57 with count "2" sends "57-2".
    params["productIdAndCount"] = intToString(m_selectedProduct.productId) + "-" + m_sCountText;
    ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestBuyRightNow), params, this,
                          commonhttpdata_selector(ZJGoodsDetailViewController::onBuyRightNowReply));
}

bool ZJGoodsDetailViewController::replyHasBody(int* status, const char* body)
{
    // Also needs non-empty text; the hub is passed to the status check, unlike the follow reply's
    // check.
    return ZJReplyStatus::hasBody(status, body, getView(), m_pProgressHub) && body[0] != '\0';
}

bool ZJGoodsDetailViewController::acceptHeader(const ZJDataStructure& header)
{
    return ZJLoadFailure::acceptRecord(header, getView());
}

void ZJGoodsDetailViewController::onAddShoppingCartReply(int* status, const char* body)
{
    if (!replyHasBody(status, body))
    {
        return;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    if (acceptHeader(reply))
    {
        ZJToastView::show(getView(), "恭喜你，商品已添加至购物车", 0, 1.0f, nullptr, true);
    }
}

void ZJGoodsDetailViewController::onFollowGoodsReply(int* status, const char* body)
{
    readFollowReply(status, body, 1, kFollowedText);
}

void ZJGoodsDetailViewController::onDeleteFollowedGoodsReply(int* status, const char* body)
{
    readFollowReply(status, body, 0, kUnfollowedText);
}

void ZJGoodsDetailViewController::readFollowReply(int* status, const char* body, int isFocus, const char* doneText)
{
    // The follow button goes back to normal unless the page was disabled because its goods never
    // loaded.
    if (m_pFollowButton != nullptr && m_pFollowButton->getControlState() != CAControlStateDisabled)
    {
        m_pFollowButton->setControlState(CAControlStateNormal);
    }
    // Whether the shop's answer was read: a failed transfer, an empty body
    // or one that does not read may come from a shop that took the follow.
    bool known = false;
    bool accepted = false;
    if (ZJReplyStatus::hasBody(status, body, getView()) && body[0] != '\0')
    {
        ZJDataStructure reply;
        parseDataStructure(body, &reply);
        // known is true only for a body that parses with a non-empty errorCode; accepted is the
        // header check's verdict.
        known = !reply.errorCode.empty();
        accepted = acceptHeader(reply);
    }
    // The follow answered is out no more; a reply to none of the page's
    // follows changes no mark.
    if (m_freshness.takeChangeAnswer(known) && accepted)
    {
        m_goodsDetail.isFocus = isFocus;
        updateFollowMark();
        ZJToastView::show(getView(), doneText, 1);
    }
    hideHubWhenIdle();
}

void ZJGoodsDetailViewController::onBuyRightNowReply(int* status, const char* body)
{
    if (!replyHasBody(status, body))
    {
        return;
    }
    ZJFillOrderData reply;
    // An accepted reply opens the fill-order screen with its data, marked as a buy at once.
    parseFillOrderData(body, &reply);
    if (!acceptHeader(reply))
    {
        return;
    }
    ZJFillOrderViewController* fillOrder = new ZJFillOrderViewController();
    fillOrder->setFillOrderData(reply);
    fillOrder->setBuyAtOnce(true);
    ZJScreenNavigation::pushScreen(fillOrder);
}

// ---------------------------------------------------------------- sharing

void ZJGoodsDetailViewController::shareGoods()
{
    const ZJGoodsData& goods = m_goodsDetail.goods;
    const std::string link = m_goodsDetail.shareUrl;
    // The share picture is built from mobileSiteBase, while the page's own pictures use
    // getServerBaseUrl.
    const std::string picture = mobileSiteBase() + goods.middlePic;
    SocialShareManager* share = SocialShareManager::getInstance(nullptr);
    // Platforms 1 and 2 get the same picture, title and link; platform 1 gets the sub-title as its
    // text and platform 2 the name.
    share->setPlatformShareContent(1, goods.goodSuperior.c_str(), picture.c_str(), goods.name.c_str(), link.c_str());
    share->setPlatformShareContent(2, goods.name.c_str(), picture.c_str(), goods.name.c_str(), link.c_str());
    // The board opens only when isPlatformAppInstalled(1) holds; otherwise a toast says so and
    // nothing is shared.
    if (!ZJAppToolManager::getInstance()->isPlatformAppInstalled(1))
    {
        ZJToastView::show(getView(), "你未安装微信客户端", 1);
        return;
    }
    // The result shows on the page that asked for the share.
    g_goodsDetailPage = this;
    share->openShareBoard("", "", &onShareBoardResult);
}

void ZJGoodsDetailViewController::showShareResult(float dt)
{
    (void)dt;
    // Unscheduled first, so the scheduled call shows one toast; the text stays until the next
    // onShareResult clears it.
    CAScheduler::unschedule(schedule_selector(ZJGoodsDetailViewController::showShareResult), this);
    if (!g_shareResultText.empty())
    {
        ZJToastView::show(getView(), g_shareResultText, 1);
    }
}
