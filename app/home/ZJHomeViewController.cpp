/*
 * Builds and runs the home tab: a scroll view holding the advert carousel, four quick entries, the
 * meetings block, the flash sale picture and the goods floors, with a top bar for scanning and
 * search and a button back to the top. viewDidLoad builds the views once, then loadHomeData sends
 * five GETs. Each of the four block replies sets its arrived flag, and the progress hub ends only
 * when all four are in. An accepted reply stores its data and marks its block changed, so
 * relayoutBlocks rebuilds only that block but moves every block below it. A scanned text is
 * handled on the next scheduler tick by ZJHomeLinks, through the m_pointsExchange gate.
 */
#include "app/home/ZJHomeViewController.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPageControl.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJScanUrl.h"
#include "app/common/ZJSearchHistory.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/home/ZJActivityViewController.h"
#include "app/home/ZJHomeLinks.h"
#include "app/home/ZJSearchViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJSearchData.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// Seconds between the carousel's automatic page turns, and the wait before the first turn after
// buildCarousel; both go to scheduleCarouselTimer.
const float ZJHomeViewController::kCarouselInterval = 6.0f;
const float ZJHomeViewController::kCarouselFirstDelay = 2.0f;

namespace
{

// Indexed by the quick entry button's tag, so this order must match kQuickEntryImages and the
// QuickEntry values that onQuickEntryClicked switches on.
const std::string kQuickEntryTitles[ZJHomeViewController::kQuickEntryCount] = {
    unicode_to_utf8(L"分类"),
    unicode_to_utf8(L"溪贝"),
    unicode_to_utf8(L"我的关注"),
    unicode_to_utf8(L"购物车"),
};

const char* const kQuickEntryImages[ZJHomeViewController::kQuickEntryCount] = {
    "zj/home_categlory_bt.png",
    "zj/home_jf_bt.png",
    "zj/home_focus_bt.png",
    "zj/home_shopcart_bt.png",
};

// The tags that buildPage gives the quick entry buttons, left to right.
enum QuickEntry
{
    QuickEntryCategory = 0,
    QuickEntryPoints = 1,
    QuickEntryFollowed = 2,
    QuickEntryCart = 3,
};

// Main tab indexes passed to ZJHomeLinks::showMainTab by the category and cart quick entries.
const unsigned int kCategoryTab = 1;
const unsigned int kCartTab = 2;

// Heights given for this design width are scaled to the real width; for example floorMetrics makes
// a floor title 55 × 320 / 640 = 27.5 high on a 320-wide view.
const float kDesignWidth = 640.0f;
const float kGap = 10.0f;
const float kQuickEntryHeight = 160.0f;
const float kMeetingGap = 5.0f;
const float kFloorGap = 5.0f;
const float kBottomMargin = 20.0f;
const float kBarTop = 40.0f;
const float kBarBand = 88.0f;
const float kDotSide = 14.0f;
const float kDotGap = 20.0f;
const float kToTopSide = 87.0f;
const float kToTopInset = 117.0f;
// Offsets closer than this count as equal.
const float kEpsilon = 0.0000001f;
// Pulled down this far or more, the bar hides.
const float kBarHidePull = 4.0f;

// kBarRed has alpha 0 because scrollViewDidScroll sets the alpha from the scroll offset each time;
// kClear is the bar's colour at the top of the page.
const CAColorRGBA8 kClear = {0, 0, 0, 0};
const CAColorRGBA8 kWhiteClear = {255, 255, 255, 0};
const CAColorRGBA8 kEntryTitleColor = {102, 102, 102, 255};
const CAColorRGBA8 kHintColor = {208, 208, 208, 255};
const CAColorRGBA8 kBarRed = {221, 39, 39, 0};
const CAColorRGBA8 kFirstDotColor = {0, 255, 0, 255};
const CAColorRGBA8 kFirstCurrentDotColor = {205, 20, 28, 255};

// A path on the shop server; onFlashSaleClicked puts getServerBaseUrl() in front of it.
const char* const kFlashSalePage = "/mobile/index/secKillPage.htm";

CAButton* customButton(const DRect& frame)
{
    return CAButton::createWithFrame(frame, CAButtonTypeCustom);
}

// Signed in means only that the shared member data holds a member id; its token is not checked
// here.
bool isSignedIn()
{
    return !g_memberData.memberId.empty();
}

// The goods screen takes its id as text, so the number is converted first.
void pushGoodsPage(int goodsId)
{
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId(intToString(goodsId));
    ZJScreenNavigation::pushScreen(goods);
}

// The name is optional: with null the activity screen is pushed without one, as floor goods of
// type 2 do.
void pushActivityPage(int meetingId, const std::string* name)
{
    ZJActivityViewController* activity = new ZJActivityViewController();
    if (name != nullptr)
    {
        activity->setMeetingName(*name);
    }
    activity->setMeetingId(intToString(meetingId));
    ZJScreenNavigation::pushScreen(activity);
}

void pushWebPage(const std::string& url)
{
    ZJSessionWebViewController* page = new ZJSessionWebViewController();
    page->setUrl(url);
    ZJScreenNavigation::pushScreen(page);
}

} // namespace

// Every view pointer stays null until viewDidLoad, and each method that uses views checks for null
// first. A last settled page of -1 means no carousel paging has finished yet. The points gate is
// bound to this screen and calls onScanCreditReply when an exchange's reply comes back.
ZJHomeViewController::ZJHomeViewController()
    : m_viewSize(0, 0)
    , m_pProgressHub(nullptr)
    , m_pScrollView(nullptr)
    , m_pCarouselPageView(nullptr)
    , m_pPageControl(nullptr)
    , m_pQuickEntryView(nullptr)
    , m_pFlashSaleButton(nullptr)
    , m_pFlashSaleImageView(nullptr)
    , m_pMeetingsView(nullptr)
    , m_pNavigationBar(nullptr)
    , m_bAdsArrived(false)
    , m_bFlashSaleArrived(false)
    , m_bFloorsArrived(false)
    , m_bMeetingsArrived(false)
    , m_bFlashSaleChanged(false)
    , m_bFloorsChanged(false)
    , m_bMeetingsChanged(false)
    , m_pFloorsView(nullptr)
    , m_nLastSettledPage(-1)
    , m_pToTopButton(nullptr)
    , m_pScanButton(nullptr)
    , m_pSearchBox(nullptr)
    , m_pSearchButton(nullptr)
    , m_pointsExchange(this, commonhttpdata_selector(ZJHomeViewController::onScanCreditReply))
{
    // The gate's "not known" notice calls onPointsUnknownClicked when its button is pressed.
    ZJHomeLinks::setPointsNotice(m_pointsExchange, this,
                                 alertbutton_selector(ZJHomeViewController::onPointsUnknownClicked));
}

// Unhooks this screen from any views still built, so they no longer call into a destroyed
// controller.
ZJHomeViewController::~ZJHomeViewController()
{
    releaseViews();
}

// ---------------------------------------------------------------- sizes

float ZJHomeViewController::carouselHeight() const
{
    // Carousel height: 350 at the 640 design width, scaled to the view's width.
    return scaleHeightToWidth(kDesignWidth, 350.0f, m_viewSize.width);
}

// Height of one meeting row and of the flash sale picture: 290 at the design width, scaled.
float ZJHomeViewController::blockHeight() const
{
    return scaleHeightToWidth(kDesignWidth, 290.0f, m_viewSize.width);
}

namespace
{

// Floor geometry from the width.
struct FloorMetrics
{
    // Title image strip at the top of the floor.
    float titleHeight;
    // Full-width banner (slot 0) under the title.
    float bannerHeight;
    // Width of the two stacked cells on the left (slots 1 and 2).
    float bigWidth;
    // Width of the tall cell on the right (slot 3).
    float smallWidth;
    float cellHeight;
    // The whole floor: title, banner, gap, two cells, gap.
    float height;
};

// The row under the banner splits width minus a 5 gap as 19 : 13, so big + gap + small fills the
// width. At width 640: bigWidth = 635 × 19 / 32 ≈ 377.03, smallWidth ≈ 257.97, cellHeight ≈
// 188.52, and height = 55 + 240 + 5 + 377.03 + 5 ≈ 682.03.
FloorMetrics floorMetrics(float width)
{
    FloorMetrics m;
    m.titleHeight = width * 55.0f / kDesignWidth;
    m.bannerHeight = width * 240.0f / kDesignWidth;
    m.bigWidth = (width - 5.0f) * 19.0f / 32.0f;
    m.smallWidth = (width - 5.0f) * 13.0f / 32.0f;
    m.cellHeight = m.bigWidth * 190.0f / 380.0f;
    m.height = m.titleHeight + m.bannerHeight + kFloorGap + 2.0f * m.cellHeight + kFloorGap;
    return m;
}

} // namespace

// Height of one floor; layoutFloors multiplies it by the number of floors.
float ZJHomeViewController::floorHeight() const
{
    return floorMetrics(m_viewSize.width).height;
}

// ---------------------------------------------------------------- view

void ZJHomeViewController::viewDidLoad()
{
    // The size is read once here, and all geometry in this screen is derived from it.
    m_viewSize = getView()->getFrame().size;
    // The hub is made before any request goes out, since loadHomeData passes it to each send.
    m_pProgressHub = ZJProgressHub::create(getView());
    // The page goes in before the top bar, so the bar and the to-top button are added later and
    // lie above the scroll view.
    buildPage();
    buildTopBar();
    loadHomeData();
}

void ZJHomeViewController::buildPage()
{
    const float w = m_viewSize.width;
    const float h = m_viewSize.height;
    const float hC = carouselHeight();
    const float hB = blockHeight();

    // Fills the view. This screen is its delegate for scrolling, stopping and the header refresh.
    m_pScrollView = CAScrollView::createWithFrame(DRect(0, 0, w, h));
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setScrollViewDelegate(this);
    // Pulling this header down far enough reaches scrollViewHeaderRefreshTriggered, which reloads
    // every block.
    m_pScrollView->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    getView()->addSubview(m_pScrollView);

    m_pCarouselPageView = CAPageView::createWithFrame(DRect(0, 0, w, hC), CAPageView::Horizontal);
    m_pCarouselPageView->setPageViewDelegate(this);
    m_pScrollView->addSubview(m_pCarouselPageView);

    // A one-dot placeholder; buildCarousel replaces it with a control that has one dot per advert.
    m_pPageControl = CAPageControl::createWithCenter(DRect(w / 2, hC - 13, kDotSide, kDotSide));
    m_pPageControl->setNumberOfPages(1);
    m_pPageControl->setPageIndicatorTintColor(kFirstDotColor);
    m_pPageControl->setCurrentPageIndicatorTintColor(kFirstCurrentDotColor);
    m_pScrollView->addSubview(m_pPageControl);

    // The quick entry row sits kGap under the carousel. Its four buttons each take a quarter of
    // the width and are tagged 0–3.
    m_pQuickEntryView = CAView::createWithFrame(DRect(0, hC + kGap, w, kQuickEntryHeight));
    m_pScrollView->addSubview(m_pQuickEntryView);
    for (int i = 0; i < kQuickEntryCount; ++i)
    {
        CAButton* button = customButton(DRect(w / 4 * i, 0, w / 4, kQuickEntryHeight));
        button->setTag(i);
        button->addTarget(this, control_selector(ZJHomeViewController::onQuickEntryClicked),
                          CAControlEventTouchUpInside);
        m_pQuickEntryView->addSubview(button);

        CAImageView* icon = CAImageView::createWithImage(CAImage::create(kQuickEntryImages[i]));
        // w / 8 is the middle of a quarter; at width 640 the quarter is 160 wide and the 80-wide
        // icon spans 40 to 120.
        icon->setFrame(DRect(w / 8 - 40, 20, 80, 80));
        button->addSubview(icon);

        // The title is measured at the same font size 28 it is drawn with, so the label can be
        // centred under the icon.
        const float t = ZJTextMetrics::width(kQuickEntryTitles[i], 28);
        CALabel* title = CALabel::createWithFrame(DRect(w / 8 - t / 2, 100, t, 50));
        title->setText(kQuickEntryTitles[i]);
        title->setFontSize(28);
        title->setColor(kEntryTitleColor);
        title->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        button->addSubview(title);
    }

    // Starting positions only: 180 = kGap + quick entry height + kGap, and each later block adds
    // one block height and kGap. layoutMeetings, layoutFlashSale and layoutFloors move the blocks
    // once data arrives.
    m_pMeetingsView = CAView::createWithFrame(DRect(0, hC + 180, w, hB));
    m_pScrollView->addSubview(m_pMeetingsView);

    m_pFlashSaleButton = customButton(DRect(0, hC + 190 + hB, w, hB));
    m_pFlashSaleButton->addTarget(this, control_selector(ZJHomeViewController::onFlashSaleClicked),
                                  CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pFlashSaleButton);
    m_pFlashSaleImageView = CommonUrlImageView::createWithFrame(DRect(0, 0, w, hB));
    m_pFlashSaleButton->addSubview(m_pFlashSaleImageView);

    m_pFloorsView = CAView::createWithFrame(DRect(0, hC + 200 + 2 * hB, w, hB));
    m_pScrollView->addSubview(m_pFloorsView);
}

void ZJHomeViewController::buildTopBar()
{
    const float w = m_viewSize.width;
    const float h = m_viewSize.height;

    // The bar is made with new and init, added to the view, then released; from then on the view
    // hierarchy holds it.
    m_pNavigationBar = new ZJNavigationBar(false);
    m_pNavigationBar->init();
    // No back button on a root tab. The bar starts clear and gets its colour from the scroll
    // offset.
    m_pNavigationBar->setLeftButtonVisible(false, true);
    m_pNavigationBar->setColor(kClear);
    m_pNavigationBar->setNavigationController(ZJScreenNavigation::rootNavigation());
    getView()->addSubview(m_pNavigationBar);
    m_pNavigationBar->release();

    // The band under the status area that holds the scan button, the search box and the search
    // button.
    CAView* content = CAView::createWithFrame(DRect(0, kBarTop, w, kBarBand));
    content->setColor(kWhiteClear);
    m_pNavigationBar->addSubview(content);

    m_pScanButton = customButton(DRect(0, 0, kBarBand, kBarBand));
    m_pScanButton->setBackgroundViewForState(CAControlStateNormal,
                                             CAImageView::createWithImage(CAImage::create("zj/scan1.png")));
    m_pScanButton->addTarget(this, control_selector(ZJHomeViewController::onScanClicked),
                             CAControlEventTouchUpInside);
    content->addSubview(m_pScanButton);

    // From x 88, just right of the scan button, which is kBarBand wide. It is w − 173 wide, so it
    // ends at w − 85, where the search button starts.
    m_pSearchBox = customButton(DRect(88, 14, w - 173, 60));
    m_pSearchBox->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(ZJPalette::kWhite));
    m_pSearchBox->addTarget(this, control_selector(ZJHomeViewController::onSearchClicked),
                            CAControlEventTouchUpInside);
    content->addSubview(m_pSearchBox);

    CAImageView* icon = CAImageView::createWithImage(CAImage::create("zj/search_im.png"));
    icon->setFrame(DRect(10, 14, 32, 32));
    m_pSearchBox->addSubview(icon);

    // Starts at 56, past the icon (10 + 32) and a 14 gap. Its width leaves about 20 before the
    // box's right edge.
    CALabel* hint = CALabel::createWithFrame(DRect(56, 0, w - 249, 60));
    hint->setText(unicode_to_utf8(L"搜索商品"));
    hint->setFontSize(28);
    hint->setColor(kHintColor);
    hint->setTextAlignment(CATextAlignmentLeft);
    hint->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pSearchBox->addSubview(hint);

    // The search box and this button both open the search screen.
    m_pSearchButton = customButton(DRect(w - 85, 0, 80, kBarBand));
    m_pSearchButton->addTarget(this, control_selector(ZJHomeViewController::onSearchClicked),
                               CAControlEventTouchUpInside);
    content->addSubview(m_pSearchButton);
    CAImageView* searchMark = CAImageView::createWithImage(CAImage::create("zj/search.png"));
    searchMark->setCenter(DRect(40, kBarBand / 2, 44, 44));
    m_pSearchButton->addSubview(searchMark);

    // Bottom right, inset 117 from both edges, and 87 square. It stays hidden until the page is
    // scrolled more than one view height.
    m_pToTopButton = customButton(DRect(w - kToTopInset, h - kToTopInset, kToTopSide, kToTopSide));
    m_pToTopButton->setBackgroundViewForState(
        CAControlStateAll, CAImageView::createWithImage(CAImage::create("zj/search_totop_imv.png")));
    m_pToTopButton->addTarget(this, control_selector(ZJHomeViewController::onToTopClicked),
                              CAControlEventTouchUpInside);
    m_pToTopButton->setVisible(false);
    getView()->addSubview(m_pToTopButton);
}

void ZJHomeViewController::viewDidUnload()
{
    // The view's subviews go right after this; a later load builds anew.
    stopCarouselTimer();
    releaseViews();
}

// Clears this screen as scroll and page delegate, but only while it still is the delegate. It
// drops its targets only when views were built. Nulling every pointer makes later replies and
// timers find no views, and resetting the settled page makes the next carousel start fresh.
void ZJHomeViewController::releaseViews()
{
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    if (m_pCarouselPageView != nullptr && m_pCarouselPageView->getPageViewDelegate() == this)
    {
        m_pCarouselPageView->setPageViewDelegate(nullptr);
    }
    if (m_pScrollView != nullptr || m_pNavigationBar != nullptr)
    {
        ZJViewDetach::dropTargets(getView(), this);
    }
    m_pProgressHub = nullptr;
    m_pScrollView = nullptr;
    m_pCarouselPageView = nullptr;
    m_pPageControl = nullptr;
    m_pQuickEntryView = nullptr;
    m_pFlashSaleButton = nullptr;
    m_pFlashSaleImageView = nullptr;
    m_pMeetingsView = nullptr;
    m_pNavigationBar = nullptr;
    m_pFloorsView = nullptr;
    m_pToTopButton = nullptr;
    m_pScanButton = nullptr;
    m_pSearchBox = nullptr;
    m_pSearchButton = nullptr;
    m_nLastSettledPage = -1;
}

void ZJHomeViewController::viewDidAppear()
{
    // The tab asks for status bar style 1 while shown; viewDidDisappear sets 0 again.
    CAApplication::getApplication()->setStatusBarStyle(1);
    // An exchange answered while the tab was away is read now.
    m_pointsExchange.appear();
    // Nothing below applies before views exist.
    if (m_pScrollView == nullptr)
    {
        return;
    }
    m_pScrollView->layoutPullViews();
    m_pScrollView->startDeceleration();
    // After a return, the carousel turns again at once, with no first delay, but only once adverts
    // have arrived and there are at least two pages.
    if (m_bAdsArrived)
    {
        if (m_pCarouselPageView->getPageCount() > 1)
        {
            scheduleCarouselTimer(0.0f);
        }
        else
        {
            stopCarouselTimer();
        }
    }
    // Replies that came while the tab was not shown were never delivered:
    // a load they belonged to would never end.
    if (ZJScreenLoad::takeWithheld(this) && !isLoadEnded())
    {
        loadHomeData();
    }
    else if (!isLoadEnded())
    {
        // The blocks still on their way keep the hub up until the load ends.
        const struct
        {
            bool arrived;
            ZJRequestType request;
        } blocks[] = {
            {m_bAdsArrived, ZJRequestGetIndexAdvertisingList},
            {m_bFlashSaleArrived, ZJRequestGetSecKillPic},
            {m_bFloorsArrived, ZJRequestGetIndexFloorInfo},
            {m_bMeetingsArrived, ZJRequestGetMeetingInfo},
        };
        for (const auto& block : blocks)
        {
            if (!block.arrived)
            {
                ZJScreenLoad::showWhileOut(this, m_pProgressHub,
                                           ZJScreenRequest::get(getRequestUrl(block.request), CommonHttpParams()));
            }
        }
    }
}

// The carousel stops while the tab is not shown, and the hub is taken down. The status bar style
// goes back to 0.
void ZJHomeViewController::viewDidDisappear()
{
    CAApplication::getApplication()->setStatusBarStyle(0);
    stopCarouselTimer();
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
    if (m_pScrollView != nullptr)
    {
        m_pScrollView->layoutPullViews();
        m_pScrollView->startDeceleration();
    }
}

// The index is bounded by the row's subview count, then looked up by tag. It is null for an
// out-of-range index or a subview that is no button.
CAButton* ZJHomeViewController::getQuickEntryButton(int index) const
{
    if (m_pQuickEntryView == nullptr || index < 0 ||
        index >= static_cast<int>(m_pQuickEntryView->getSubviewsCount()))
    {
        return nullptr;
    }
    return dynamic_cast<CAButton*>(m_pQuickEntryView->getSubviewByTag(index));
}

// floorIndex picks the floor view, in the order rebuildFloors added them. The button's tag is
// floor × kFloorSlots + slot; for example floor 2, slot 3 has tag 11.
CAButton* ZJHomeViewController::getFloorButton(int floorIndex, int slot) const
{
    if (m_pFloorsView == nullptr || floorIndex < 0 || slot < 0 || slot >= kFloorSlots)
    {
        return nullptr;
    }
    const CAVector<CAView*>& floors = m_pFloorsView->getSubviews();
    if (floorIndex >= static_cast<int>(floors.size()))
    {
        return nullptr;
    }
    return dynamic_cast<CAButton*>(floors.at(static_cast<unsigned int>(floorIndex))
                                       ->getSubviewByTag(floorIndex * kFloorSlots + slot));
}

// ---------------------------------------------------------------- loading

void ZJHomeViewController::loadHomeData()
{
    // Stopped so it cannot turn pages that are about to be replaced. buildCarousel schedules it
    // again.
    stopCarouselTimer();
    // Clearing all four flags means the load ends only after every block of this round has
    // replied. The changed flags are cleared until a reply is accepted.
    m_bAdsArrived = false;
    m_bFlashSaleArrived = false;
    m_bFloorsArrived = false;
    m_bMeetingsArrived = false;
    m_bFlashSaleChanged = false;
    m_bFloorsChanged = false;
    m_bMeetingsChanged = false;
    // A send refused as a copy of one still pending is answered by that one:
    // the load waits for it as for its own.
    const CommonHttpParams none;
    ZJScreenRequest::sendGet(m_pProgressHub, getRequestUrl(ZJRequestGetIndexAdvertisingList), none, this,
                             commonhttpdata_selector(ZJHomeViewController::onAdListReply));
    ZJScreenRequest::sendGet(m_pProgressHub, getRequestUrl(ZJRequestGetSecKillPic), none, this,
                             commonhttpdata_selector(ZJHomeViewController::onFlashSaleReply));
    ZJScreenRequest::sendGet(m_pProgressHub, getRequestUrl(ZJRequestGetIndexFloorInfo), none, this,
                             commonhttpdata_selector(ZJHomeViewController::onFloorListReply));
    ZJScreenRequest::sendGet(m_pProgressHub, getRequestUrl(ZJRequestGetMeetingInfo), none, this,
                             commonhttpdata_selector(ZJHomeViewController::onActivityListReply));
    // Hot search words are fetched alongside, but no flag tracks them, so the hub never waits for
    // them.
    ZJScreenRequest::sendGet(m_pProgressHub, getRequestUrl(ZJRequestGetHotSearch), none, this,
                             commonhttpdata_selector(ZJHomeViewController::onHotSearchReply));
}

// True once all four blocks have replied, whatever the replies were.
bool ZJHomeViewController::isLoadEnded() const
{
    return m_bAdsArrived && m_bFlashSaleArrived && m_bFloorsArrived && m_bMeetingsArrived;
}

// Called after each block reply. Only the last of the four settles the pull header and hides the
// hub.
void ZJHomeViewController::endLoadIfComplete()
{
    if (!isLoadEnded())
    {
        return;
    }
    if (m_pScrollView != nullptr)
    {
        m_pScrollView->layoutPullViews();
        m_pScrollView->startDeceleration();
    }
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
}

// Marks the block as replied, then reads the status. An empty or failed reply clears the changed
// flag, so the block keeps what it shows. It returns true only when there is a body to parse.
bool ZJHomeViewController::blockReplyArrived(bool& arrived, bool* changed, int status, const char* body)
{
    arrived = true;
    // Before the status: a failed reply ends the load as well.
    endLoadIfComplete();
    const ZJReplyStatus::Outcome outcome = ZJReplyStatus::read(&status, body, getView());
    if (outcome == ZJReplyStatus::OutcomeEmpty || outcome == ZJReplyStatus::OutcomeFailed)
    {
        if (changed != nullptr)
        {
            *changed = false;
        }
    }
    return outcome == ZJReplyStatus::OutcomeBody;
}

// Only an error code of "y" is accepted. It marks the block changed so the next relayout rebuilds
// it. Any other code shows the refusal text as a toast and leaves the old data in place.
bool ZJHomeViewController::blockReplyAccepted(const ZJDataStructure& reply, bool* changed)
{
    if (reply.errorCode != "y")
    {
        if (changed != nullptr)
        {
            *changed = false;
        }
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply));
        return false;
    }
    if (changed != nullptr)
    {
        *changed = true;
    }
    return true;
}

// Adverts have no changed flag: an accepted list rebuilds the carousel straight away.
void ZJHomeViewController::onAdListReply(int* status, const char* body)
{
    if (!blockReplyArrived(m_bAdsArrived, nullptr, *status, body))
    {
        return;
    }
    ZJHomeAdDataList reply;
    parseHomeAdDataList(body, &reply);
    if (blockReplyAccepted(reply, nullptr))
    {
        // The stored list changes only on acceptance, so a refusal keeps the pages and their taps
        // as they were.
        m_adListData = reply;
        buildCarousel();
    }
}

void ZJHomeViewController::onFlashSaleReply(int* status, const char* body)
{
    if (!blockReplyArrived(m_bFlashSaleArrived, &m_bFlashSaleChanged, *status, body))
    {
        return;
    }
    ZJHomeKillData reply;
    parseHomeKillData(body, &reply);
    if (blockReplyAccepted(reply, &m_bFlashSaleChanged))
    {
        // relayoutBlocks rebuilds only the blocks flagged changed, but moves every block and
        // resizes the content.
        m_flashSaleData = reply;
        relayoutBlocks();
    }
}

void ZJHomeViewController::onFloorListReply(int* status, const char* body)
{
    if (!blockReplyArrived(m_bFloorsArrived, &m_bFloorsChanged, *status, body))
    {
        return;
    }
    ZJHomeFloorListData reply;
    parseHomeFloorListData(body, &reply);
    if (blockReplyAccepted(reply, &m_bFloorsChanged))
    {
        m_floorListData = reply;
        relayoutBlocks();
    }
}

void ZJHomeViewController::onActivityListReply(int* status, const char* body)
{
    if (!blockReplyArrived(m_bMeetingsArrived, &m_bMeetingsChanged, *status, body))
    {
        return;
    }
    ZJHomeActivityListData reply;
    parseHomeActivityListData(body, &reply);
    if (blockReplyAccepted(reply, &m_bMeetingsChanged))
    {
        m_activityListData = reply;
        relayoutBlocks();
    }
}

// Silent on failure. The shared hot search words are replaced only when the reply is accepted.
void ZJHomeViewController::onHotSearchReply(int* status, const char* body)
{
    if (*status != 0 || body == nullptr)
    {
        return;
    }
    ZJDataStructure reply;
    std::vector<std::string> words;
    parseHotSearchWords(body, &reply, &words);
    if (reply.errorCode == "y")
    {
        g_hotSearchWords = words;
    }
}

void ZJHomeViewController::onCountClickReply(int* status, const char* body)
{
    if (*status != 0 || body == nullptr)
    {
        return;
    }
    // The count's outcome is not shown.
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
}

// ---------------------------------------------------------------- carousel

void ZJHomeViewController::buildCarousel()
{
    // Ads can arrive after the views are released; then nothing is built.
    if (m_pCarouselPageView == nullptr)
    {
        return;
    }
    const float w = m_viewSize.width;
    const float hC = carouselHeight();
    const std::string base = getServerBaseUrl();
    const std::vector<ZJAdData>& ads = m_adListData.indexAdvertisingList;

    CAVector<CAView*> pages;
    // One button per advert, tagged with its index in the list so onCarouselClicked can find its
    // advert. Its picture is the server base plus imgSrc.
    for (std::size_t i = 0; i < ads.size(); ++i)
    {
        CAButton* page = customButton(DRect(0, 0, w, hC));
        page->setTag(static_cast<int>(i));
        page->addTarget(this, control_selector(ZJHomeViewController::onCarouselClicked),
                        CAControlEventTouchUpInside);
        CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(0, 0, w, hC));
        picture->setUrl(base + ads[i].imgSrc);
        page->addSubview(picture);
        pages.pushBack(page);
    }
    m_pCarouselPageView->setViews(pages);

    // The old dots are removed whatever the new count is, so no stale control stays behind.
    if (m_pPageControl != nullptr)
    {
        m_pPageControl->removeFromSuperview();
        m_pPageControl = nullptr;
    }
    // No adverts, no dots (the width would come out negative).
    const int n = static_cast<int>(ads.size());
    if (n > 0)
    {
        // Dots and gaps: for 3 adverts the width is 14 × 3 + 20 × 2 = 82, centred on the carousel.
        const float width = kDotSide * n + kDotGap * (n - 1);
        m_pPageControl = CAPageControl::createWithCenter(DRect(w / 2, hC - 13, width, kDotSide));
        m_pPageControl->setNumberOfPages(n);
        m_pPageControl->setCurrentPage(0);
        m_pPageControl->setPageIndicatorImage(CAImage::create("zj/home_pagectrl_normal.png"));
        m_pPageControl->setCurrentPageIndicatorImage(CAImage::create("zj/home_pagectrl_selected.png"));
        m_pScrollView->addSubview(m_pPageControl);
    }

    // A fresh page set has no settled page, so the first paging that finishes cannot be taken for
    // a wrap.
    m_nLastSettledPage = -1;
    m_pCarouselPageView->setCurrentPage(0, false, true);
    // With fewer than two pages there is nothing to turn. Otherwise the first turn waits
    // kCarouselFirstDelay, then one comes every kCarouselInterval.
    if (n < 2)
    {
        stopCarouselTimer();
    }
    else
    {
        scheduleCarouselTimer(kCarouselFirstDelay);
    }
}

void ZJHomeViewController::scheduleCarouselTimer(float delay)
{
    // Repeats without end every kCarouselInterval, starting after the delay given.
    CAScheduler::schedule(schedule_selector(ZJHomeViewController::onCarouselTimer), this, kCarouselInterval,
                          kCCRepeatForever, delay, false);
}

void ZJHomeViewController::stopCarouselTimer()
{
    CAScheduler::unschedule(schedule_selector(ZJHomeViewController::onCarouselTimer), this);
}

void ZJHomeViewController::onCarouselTimer(float dt)
{
    (void)dt;
    // Stops itself once the carousel is gone or has dropped below two pages.
    if (m_pCarouselPageView == nullptr || m_pCarouselPageView->getPageCount() < 2)
    {
        stopCarouselTimer();
        return;
    }
    // On the last page the pager keeps the page; the end of that paging
    // wraps to the first.
    m_pCarouselPageView->setCurrentPage(m_pCarouselPageView->getCurrentPage() + 1, true, true);
}

// Wraps the carousel. A paging that finishes on the last page when the last page was already
// settled jumps to the first page without animation. One that finishes on page 0 after page 0
// jumps to the last page. For example, with 3 pages settled on 2, the timer asks for page 3; the
// pager stays on 2, which matches the last settled page, so it goes to 0. A user drag that ends
// where it started at either end wraps the same way.
void ZJHomeViewController::pageViewDidFinishPaging(CAPageView* pageView)
{
    if (pageView == nullptr || pageView != m_pCarouselPageView)
    {
        return;
    }
    const int current = pageView->getCurrentPage();
    const int count = static_cast<int>(pageView->getPageCount());
    if (count == current + 1 && current == m_nLastSettledPage)
    {
        pageView->setCurrentPage(0, false, false);
    }
    else if (current == 0 && current == m_nLastSettledPage)
    {
        pageView->setCurrentPage(count - 1, false, false);
    }
    // The dots follow the page actually shown after any wrap.
    if (m_pPageControl != nullptr)
    {
        m_pPageControl->setCurrentPage(pageView->getCurrentPage());
        m_pPageControl->updateCurrentPageDisplay();
    }
    m_nLastSettledPage = pageView->getCurrentPage();
}

// ---------------------------------------------------------------- blocks

void ZJHomeViewController::relayoutBlocks()
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    const float meetings = layoutMeetings();
    const float flashSale = layoutFlashSale();
    const float floors = layoutFloors();
    const float hC = carouselHeight();
    m_pScrollView->setScrollContentSize(DExtent(m_viewSize.width, hC + kGap + kQuickEntryHeight + kGap + meetings +
                                                                     kGap + flashSale + kGap + floors + kBottomMargin));
}

float ZJHomeViewController::layoutMeetings()
{
    if (m_pScrollView == nullptr)
    {
        return 0.0f;
    }
    // Sits kGap under the quick entry row. The quick entry view is built together with the scroll
    // view, so the scroll view check covers it.
    const DRect entries = m_pQuickEntryView->getFrame();
    const DRect frame = m_pMeetingsView->getFrame();
    m_pMeetingsView->setFrameOrigin(DPoint(frame.origin.x, entries.origin.y + entries.size.height + kGap));

    const std::vector<ZJHomeActivityData>& list = m_activityListData.meetingList;
    const float w = m_viewSize.width;
    const float hB = blockHeight();
    // n rows with a gap between each. With a block height of 290, three rows give 3 × 295 − 5 =
    // 880, and an empty list gives 0 instead of −5.
    const float height = std::max(0.0f, static_cast<float>(list.size()) * (hB + kMeetingGap) - kMeetingGap);
    // Rows are rebuilt and the frame resized only for newly accepted data. Otherwise only the
    // origin moves.
    if (m_bMeetingsChanged)
    {
        m_pMeetingsView->removeAllSubviews();
        const std::string base = getServerBaseUrl();
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            // Each row is tagged with its index in the meeting list for onMeetingClicked.
            CAButton* row = customButton(DRect(0, (hB + kMeetingGap) * static_cast<float>(i), w, hB));
            row->setTag(static_cast<int>(i));
            row->addTarget(this, control_selector(ZJHomeViewController::onMeetingClicked),
                           CAControlEventTouchUpInside);
            CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(0, 0, w, hB));
            picture->setUrl(base + list[i].logImg);
            row->addSubview(picture);
            m_pMeetingsView->addSubview(row);
        }
        const DRect moved = m_pMeetingsView->getFrame();
        m_pMeetingsView->setFrame(DRect(moved.origin.x, moved.origin.y, moved.size.width, height));
        m_bMeetingsChanged = false;
    }
    return height;
}

float ZJHomeViewController::layoutFlashSale()
{
    if (m_pScrollView == nullptr)
    {
        return 0.0f;
    }
    const DRect meetings = m_pMeetingsView->getFrame();
    const DRect frame = m_pFlashSaleButton->getFrame();
    // Sits kGap under the meetings, so it moves whenever the meeting list changes height.
    m_pFlashSaleButton->setFrameOrigin(DPoint(frame.origin.x, meetings.origin.y + meetings.size.height + kGap));
    if (m_bFlashSaleChanged)
    {
        // A whole URL: no server base in front.
        m_pFlashSaleImageView->setUrl(m_flashSaleData.secPic);
        m_bFlashSaleChanged = false;
    }
    // The block always takes one block height, even before any picture has come.
    return blockHeight();
}

float ZJHomeViewController::layoutFloors()
{
    if (m_pScrollView == nullptr)
    {
        return 0.0f;
    }
    const DRect flashSale = m_pFlashSaleButton->getFrame();
    const DRect frame = m_pFloorsView->getFrame();
    // Sits kGap under the flash sale picture. Its height is the floor count times one floor's
    // height.
    m_pFloorsView->setFrameOrigin(DPoint(frame.origin.x, flashSale.origin.y + flashSale.size.height + kGap));
    const float height = static_cast<float>(m_floorListData.floorList.size()) * floorHeight();
    if (m_bFloorsChanged)
    {
        rebuildFloors();
        const DRect moved = m_pFloorsView->getFrame();
        m_pFloorsView->setFrame(DRect(moved.origin.x, moved.origin.y, moved.size.width, height));
        m_bFloorsChanged = false;
    }
    return height;
}

void ZJHomeViewController::rebuildFloors()
{
    // Old floors go first, so their buttons no longer reach onFloorGoodsClicked.
    if (m_pFloorsView->getSubviewsCount() > 0)
    {
        m_pFloorsView->removeAllSubviews();
    }
    const float w = m_viewSize.width;
    const FloorMetrics m = floorMetrics(w);
    const std::string base = getServerBaseUrl();
    const std::vector<ZJHomeFloorData>& floors = m_floorListData.floorList;
    for (std::size_t f = 0; f < floors.size(); ++f)
    {
        const ZJHomeFloorData& data = floors[f];
        // Floors are stacked one floor height apart, in list order.
        CAView* floorView = CAView::createWithFrame(DRect(0, m.height * static_cast<float>(f), w, m.height));
        floorView->setColor(ZJPalette::kPageGrey);
        m_pFloorsView->addSubview(floorView);

        CommonUrlImageView* title = CommonUrlImageView::createWithFrame(DRect(0, 0, w, m.titleHeight));
        title->setUrl(base + data.image);
        floorView->addSubview(title);

        const float cellsTop = m.titleHeight + m.bannerHeight + kFloorGap;
        // Slot 0 is the banner under the title. Slots 1 and 2 are the big cells stacked on the
        // left. Slot 3 is the tall cell on the right, spanning both cells and the gap between
        // them.
        const DRect frames[kFloorSlots] = {
            DRect(0, m.titleHeight, w, m.bannerHeight),
            DRect(0, cellsTop, m.bigWidth, m.cellHeight),
            DRect(0, cellsTop + m.cellHeight + kFloorGap, m.bigWidth, m.cellHeight),
            DRect(m.bigWidth + kFloorGap, cellsTop, m.smallWidth, 2 * m.cellHeight + kFloorGap),
        };
        // A floor shows goods only when it has the four its buttons need.
        const bool hasGoods = data.goodsList.size() >= static_cast<std::size_t>(kFloorSlots);
        // All four buttons are made even without goods. Such a floor shows empty pictures, and
        // onFloorGoodsClicked ignores its taps.
        for (int slot = 0; slot < kFloorSlots; ++slot)
        {
            CAButton* button = customButton(frames[slot]);
            button->setTag(static_cast<int>(f) * kFloorSlots + slot);
            button->addTarget(this, control_selector(ZJHomeViewController::onFloorGoodsClicked),
                              CAControlEventTouchUpInside);
            CommonUrlImageView* picture =
                CommonUrlImageView::createWithFrame(DRect(0, 0, frames[slot].size.width, frames[slot].size.height));
            if (hasGoods)
            {
                picture->setUrl(base + data.goodsList[static_cast<std::size_t>(slot)].indexImage);
            }
            button->addSubview(picture);
            floorView->addSubview(button);
        }
    }
}

// ---------------------------------------------------------------- scrolling

void ZJHomeViewController::scrollViewDidScroll(CAScrollView* view)
{
    if (view == nullptr || view != m_pScrollView)
    {
        return;
    }
    const float y = view->getContentOffset().y;
    const float hC = carouselHeight();

    // The to-top button shows once the offset passes one view height, the same rule onToTopClicked
    // checks.
    const bool showToTop = m_viewSize.height < y;
    if (m_pToTopButton != nullptr && m_pToTopButton->isVisible() != showToTop)
    {
        m_pToTopButton->setVisible(showToTop);
    }

    if (m_pNavigationBar == nullptr)
    {
        return;
    }
    // Over the carousel the bar fades in with the offset: alpha = y × 200 / hC, kept in 0–255.
    // With hC 350, y 175 gives alpha 100, and the bar reaches 200 at the carousel's bottom edge.
    if (0.0f < y && y - hC <= kEpsilon)
    {
        if (!m_pNavigationBar->isVisible())
        {
            m_pNavigationBar->setVisible(true);
        }
        CAColorRGBA8 color = kBarRed;
        color.a = static_cast<unsigned char>(std::min(255, std::max(0, static_cast<int>(y * 200.0f / hC))));
        m_pNavigationBar->setColor(color);
    }
    else if (y - hC > kEpsilon)
    {
        // Past the carousel the bar keeps its colour.
    }
    else if (y <= 0.0f && y + kBarHidePull > kEpsilon)
    {
        if (!m_pNavigationBar->isVisible())
        {
            m_pNavigationBar->setVisible(true);
        }
        m_pNavigationBar->setColor(kClear);
    }
    else if (m_pNavigationBar->isVisible())
    {
        m_pNavigationBar->setVisible(false);
    }
}

// Brings the bar back when the page comes to rest exactly at the top, for example after a pull hid
// it.
void ZJHomeViewController::scrollViewDidStopScrolling(CAScrollView* view)
{
    if (view == nullptr || view != m_pScrollView || m_pNavigationBar == nullptr)
    {
        return;
    }
    if (view->getContentOffset().y == 0.0f && !m_pNavigationBar->isVisible())
    {
        m_pNavigationBar->setVisible(true);
    }
}

// A pull refresh hides the bar and reloads all blocks. Scrolling or coming to rest at the top
// shows it again.
void ZJHomeViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    if (view == nullptr || view != m_pScrollView)
    {
        return;
    }
    if (m_pNavigationBar != nullptr)
    {
        m_pNavigationBar->setVisible(false);
    }
    loadHomeData();
}

void ZJHomeViewController::onToTopClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Jumps to the top without animation, and only when the offset is past one view height, where
    // the button shows.
    if (m_pScrollView != nullptr && m_pScrollView->getContentOffset().y > m_viewSize.height)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
    }
}

// ---------------------------------------------------------------- taps

void ZJHomeViewController::onQuickEntryClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    // The tag is the button's QuickEntry value. Points and followed goods need a signed-in member
    // and open the login screen otherwise.
    switch (control->getTag())
    {
    case QuickEntryCategory:
        ZJHomeLinks::showMainTab(kCategoryTab);
        break;
    case QuickEntryPoints:
        if (isSignedIn())
        {
            ZJScreenNavigation::pushScreen(new ZJMyPointsViewController());
        }
        else
        {
            ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        }
        break;
    case QuickEntryFollowed:
        if (isSignedIn())
        {
            ZJScreenNavigation::pushScreen(new ZJMyAttentionGoodsListViewController());
        }
        else
        {
            ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        }
        break;
    case QuickEntryCart:
        ZJHomeLinks::showMainTab(kCartTab);
        break;
    default:
        break;
    }
}

void ZJHomeViewController::onScanClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // The scanner is opened first, then this screen is set as its delegate, so the scanned text
    // reaches onScanResult.
    ZJAppToolManager* tools = ZJAppToolManager::getInstance();
    tools->openBarCodeScanner();
    tools->setBarCodeDelegate(this);
}

void ZJHomeViewController::onSearchClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    ZJScreenNavigation::pushScreen(new ZJSearchViewController());
}

void ZJHomeViewController::onFlashSaleClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    pushWebPage(getServerBaseUrl() + kFlashSalePage);
}

void ZJHomeViewController::onCarouselClicked(CAControl* control, DPoint point)
{
    (void)point;
    // The reference is taken before the checks but is only read after them.
    const std::vector<ZJAdData>& ads = m_adListData.indexAdvertisingList;
    if (control == nullptr || m_pCarouselPageView == nullptr)
    {
        return;
    }
    // Only a page the carousel shows now stands for the advert of its tag.
    const int index = control->getTag();
    // A button from an older page set can carry a tag that is still in range. It must be the page
    // shown at that index now, or the tap is ignored.
    if (index < 0 || index >= static_cast<int>(ads.size()) ||
        m_pCarouselPageView->getPageViewAtIndex(index) != control)
    {
        return;
    }
    // The advert is copied, so the pushes below read their own data even if the list is replaced
    // meanwhile.
    const ZJAdData ad = ads[static_cast<std::size_t>(index)];
    // Type 1 is a link: a goods link opens that goods page, a web address opens the web page
    // screen, and any other text opens nothing. Type 2 opens the meeting of linkId with linkName.
    // Other types open nothing.
    if (ad.type == 1)
    {
        const std::pair<int, std::string> link = parseScanUrl(ad.linkSrc);
        if (link.first == ZJScanUrlGoods)
        {
            ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
            goods->setGoodsId(link.second);
            ZJScreenNavigation::pushScreen(goods);
        }
        else if (ZJHomeLinks::isWebAddress(ad.linkSrc))
        {
            pushWebPage(ad.linkSrc);
        }
    }
    else if (ad.type == 2)
    {
        pushActivityPage(ad.linkId, &ad.linkName);
    }
    // Every advert with a nonzero id is counted, even one that opened nothing. No hub is shown,
    // and onCountClickReply ignores the outcome.
    if (ad.id != 0)
    {
        CommonHttpParams params;
        params["id"] = intToString(ad.id);
        ZJScreenRequest::send(nullptr, getRequestUrl(ZJRequestCountClick), params, this,
                              commonhttpdata_selector(ZJHomeViewController::onCountClickReply));
    }
}

void ZJHomeViewController::onMeetingClicked(CAControl* control, DPoint point)
{
    (void)point;
    const std::vector<ZJHomeActivityData>& list = m_activityListData.meetingList;
    // Only a row that is still inside the meetings view counts, so rows removed by a rebuild do
    // nothing.
    if (control == nullptr || m_pMeetingsView == nullptr || control->getSuperview() != m_pMeetingsView)
    {
        return;
    }
    const int index = control->getTag();
    if (index < 0 || index >= static_cast<int>(list.size()))
    {
        return;
    }
    const ZJHomeActivityData meeting = list[static_cast<std::size_t>(index)];
    pushActivityPage(meeting.id, &meeting.name);
}

void ZJHomeViewController::onFloorGoodsClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_pFloorsView == nullptr)
    {
        return;
    }
    // A button of the floors shown now: floor × 4 + slot, the slot being the
    // goods' index in its floor.
    CAView* floorView = control->getSuperview();
    if (floorView == nullptr || floorView->getSuperview() != m_pFloorsView)
    {
        return;
    }
    const int tag = control->getTag();
    if (tag < 0)
    {
        return;
    }
    // For example, tag 9 decodes as floor 2, goods 1.
    const std::size_t floorIndex = static_cast<std::size_t>(tag / kFloorSlots);
    const std::size_t goodsIndex = static_cast<std::size_t>(tag % kFloorSlots);
    const std::vector<ZJHomeFloorData>& floors = m_floorListData.floorList;
    if (floorIndex >= floors.size())
    {
        return;
    }
    const std::vector<ZJSingleGoodsData>& goodsList = floors[floorIndex].goodsList;
    // A floor with fewer than four goods shows no pictures, so its taps open nothing.
    if (goodsList.size() < static_cast<std::size_t>(kFloorSlots) || goodsIndex >= goodsList.size())
    {
        return;
    }
    const ZJSingleGoodsData goods = goodsList[goodsIndex];
    // Type 1 opens the goods page and type 2 the meeting of that id without a name. Other types
    // open nothing.
    if (goods.goodsType == 1)
    {
        pushGoodsPage(goods.goodsId);
    }
    else if (goods.goodsType == 2)
    {
        pushActivityPage(goods.goodsId, nullptr);
    }
}

// ---------------------------------------------------------------- scanning

void ZJHomeViewController::onScanResult(std::string text)
{
    // Only the last text is kept. It is handled by a one-shot scheduled call, so the work runs
    // from the scheduler rather than inside the scanner's callback.
    m_sScanText = text;
    CAScheduler::schedule(schedule_selector(ZJHomeViewController::handleScanResult), this, 0.0f, 0, 0.0f, false);
}

void ZJHomeViewController::handleScanResult(float dt)
{
    (void)dt;
    // Unscheduled first, so the call runs once per scan.
    CAScheduler::unschedule(schedule_selector(ZJHomeViewController::handleScanResult), this);
    // Whether an exchange was sent does not matter here; its reply comes back through
    // onScanCreditReply.
    ZJHomeLinks::handleScannedText(m_sScanText, m_pointsExchange);
}

void ZJHomeViewController::onScanCreditReply(int* status, const char* body)
{
    // The gate's reply is read against this screen, which is where its answer shows.
    ZJHomeLinks::handleCreditReply(this, m_pointsExchange, *status, body);
}

void ZJHomeViewController::onPointsUnknownClicked(int index)
{
    (void)index;
    // Any button of the notice opens the points page; the index is not used.
    ZJHomeLinks::openPointsPage();
}
