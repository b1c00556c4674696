#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJHomeData.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/scanner/ZJBarCodeManagerDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAPageControl;
class CAView;
} // namespace CAKit

class CommonUrlImageView;
class ZJNavigationBar;
class ZJProgressHub;

// The home tab, tab 0 of the main tab bar: one long page under a clear top
// bar (scan button, search box) that reddens while the advert carousel
// scrolls away. Top to bottom: the carousel with its dots, four quick
// entries ("分类", "溪贝", "我的关注", "购物车"), the meetings, the flash
// sale and the floors of goods, then a back-to-top button once the page has
// scrolled more than a screen. The tab bar makes it with the default
// constructor and sets nothing.
//
// Loading: five GETs (adverts, flash sale, floors, meetings, hot words) when
// the view is built and on pull-to-refresh; the load ends (hub hidden,
// refresh header back to rest) when the fourth block reply has come,
// whatever it said. A block shows only what a good reply brought: a failed
// one keeps the block as it was ("网络请求超时!" for a failed transfer,
// nothing for an empty body, the server's text otherwise, or "网络请求超时!"
// when that is blank). A good hot-word reply replaces g_hotSearchWords. A
// load whose replies were withheld while the tab was not shown is sent
// again when the tab shows.
//
// Blocks are laid out one under the other, 10 apart; a reply rebuilds its
// own block and only moves the others. Carousel: one page per advert, dots
// below, a page every 6 s (first after 2 s) while on screen with two pages
// or more; paging past either end wraps around. Buttons carry indexes into
// the records (carousel and meetings their index; floor buttons floor × 4
// + slot), checked against the records when tapped.
//
// Taps: quick entries 0 and 3 select the category and cart tabs, 1 and 2
// the points page and the followed goods (the login screen for a visitor);
// the search box the search screen; the scan button the scanner (see
// ZJHomeLinks for scanned texts); the flash sale its web page; an advert by
// its type (1 a goods page or a web address, 2 an activity, any other
// nothing), counted on the server when its id is not 0; a meeting its
// activity; a floor goods by its type (1 goods page, 2 activity).
class ZJHomeViewController : public CAKit::CAViewController,
                             public CAPageViewDelegate,
                             public CAKit::CAScrollViewDelegate,
                             public ZJBarCodeManagerDelegate
{
public:
    // Seconds between carousel pages, and before the first after a rebuild.
    static const float kCarouselInterval;
    static const float kCarouselFirstDelay;
    // Quick entries, index = button tag.
    static const int kQuickEntryCount = 4;
    // Floor buttons: the banner and three cells.
    static const int kFloorSlots = 4;

    ZJHomeViewController();
    virtual ~ZJHomeViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // ZJBarCodeManagerDelegate
    virtual void onScanResult(std::string text) override;
    // CAPageViewDelegate: the carousel's wrap-around.
    virtual void pageViewDidFinishPaging(CAPageView* pageView) override;
    // CAScrollViewDelegate
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    virtual void scrollViewDidStopScrolling(CAKit::CAScrollView* view) override;

    // Sends the five GETs and shows the hub.
    void loadHomeData();
    // Whether the current load has had all four block replies.
    bool isLoadEnded() const;

    // Reply callbacks.
    void onAdListReply(int* status, const char* body);
    void onFlashSaleReply(int* status, const char* body);
    void onFloorListReply(int* status, const char* body);
    void onActivityListReply(int* status, const char* body);
    void onHotSearchReply(int* status, const char* body);
    void onCountClickReply(int* status, const char* body);
    void onScanCreditReply(int* status, const char* body);
    // The notice of an exchange whose outcome is not known: the points page.
    void onPointsUnknownClicked(int index);

    // Touch handlers.
    void onQuickEntryClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onFlashSaleClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onScanClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onSearchClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onToTopClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onCarouselClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onMeetingClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onFloorGoodsClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // Blocks.
    void buildCarousel();
    void relayoutBlocks();
    float layoutMeetings();
    float layoutFlashSale();
    float layoutFloors();
    // The carousel timer's step; the timer itself.
    void onCarouselTimer(float dt);
    void scheduleCarouselTimer(float delay);
    void stopCarouselTimer();
    // The scanned text, acted on at the next scheduler update.
    void handleScanResult(float dt);

    // The page's views (null before the view is built).
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAPageView* getCarouselPageView() const { return m_pCarouselPageView; }
    CAKit::CAPageControl* getPageControl() const { return m_pPageControl; }
    CAKit::CAView* getQuickEntryView() const { return m_pQuickEntryView; }
    CAKit::CAButton* getQuickEntryButton(int index) const;
    CAKit::CAView* getMeetingsView() const { return m_pMeetingsView; }
    CAKit::CAButton* getFlashSaleButton() const { return m_pFlashSaleButton; }
    CommonUrlImageView* getFlashSaleImageView() const { return m_pFlashSaleImageView; }
    CAKit::CAView* getFloorsView() const { return m_pFloorsView; }
    ZJNavigationBar* getNavigationBar() const { return m_pNavigationBar; }
    CAKit::CAButton* getScanButton() const { return m_pScanButton; }
    CAKit::CAButton* getSearchBox() const { return m_pSearchBox; }
    CAKit::CAButton* getSearchButton() const { return m_pSearchButton; }
    CAKit::CAButton* getToTopButton() const { return m_pToTopButton; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    // The floor button of a slot (0 banner, 1 and 2 the left cells, 3 the
    // right cell); null when there is no such floor.
    CAKit::CAButton* getFloorButton(int floorIndex, int slot) const;

    // The records of the last good replies.
    const ZJHomeAdDataList& getAdListData() const { return m_adListData; }
    const ZJHomeKillData& getFlashSaleData() const { return m_flashSaleData; }
    const ZJHomeActivityListData& getActivityListData() const { return m_activityListData; }
    const ZJHomeFloorListData& getFloorListData() const { return m_floorListData; }
    const std::string& getScanText() const { return m_sScanText; }

    // Heights that follow the width: the carousel (W × 350 / 640), a block
    // (W × 290 / 640) and one floor.
    float carouselHeight() const;
    float blockHeight() const;
    float floorHeight() const;

private:
    ZJHomeViewController(const ZJHomeViewController&) = delete;
    ZJHomeViewController& operator=(const ZJHomeViewController&) = delete;

    void buildPage();
    void buildTopBar();
    // The steps of every block reply up to the parse: the arrival, the end
    // of the load when it was the fourth (whatever the reply says), then the
    // status. True when there is a body to parse.
    bool blockReplyArrived(bool& arrived, bool* changed, int status, const char* body);
    // A parsed block reply: true for "y"; otherwise the change flag goes and
    // the server's text shows ("网络请求超时!" when it is blank).
    bool blockReplyAccepted(const ZJDataStructure& reply, bool* changed);
    void endLoadIfComplete();
    void rebuildFloors();
    // Takes this screen off every control of its page and off the views
    // that call it; the view pointers are forgotten.
    void releaseViews();

    CAKit::DExtent m_viewSize;
    ZJProgressHub* m_pProgressHub;
    CAKit::CAScrollView* m_pScrollView;
    CAPageView* m_pCarouselPageView;
    CAKit::CAPageControl* m_pPageControl;
    CAKit::CAView* m_pQuickEntryView;
    CAKit::CAButton* m_pFlashSaleButton;
    CommonUrlImageView* m_pFlashSaleImageView;
    CAKit::CAView* m_pMeetingsView;
    ZJNavigationBar* m_pNavigationBar;
    ZJHomeAdDataList m_adListData;
    ZJHomeKillData m_flashSaleData;
    ZJHomeActivityListData m_activityListData;
    ZJHomeFloorListData m_floorListData;
    bool m_bAdsArrived;
    bool m_bFlashSaleArrived;
    bool m_bFloorsArrived;
    bool m_bMeetingsArrived;
    bool m_bFlashSaleChanged;
    bool m_bFloorsChanged;
    bool m_bMeetingsChanged;
    std::string m_sScanText;
    CAKit::CAView* m_pFloorsView;
    int m_nLastSettledPage;
    CAKit::CAButton* m_pToTopButton;
    CAKit::CAButton* m_pScanButton;
    CAKit::CAButton* m_pSearchBox;
    CAKit::CAButton* m_pSearchButton;
    // The points exchange of a scanned code, sent once.
    ZJOnceChange m_pointsExchange;
};
