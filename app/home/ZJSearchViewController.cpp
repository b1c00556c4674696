/*
 * Runs the goods search screen: a key-word field in the top bar, a history view (a horizontal
 * hot-word strip over a table of earlier searches) and a result view (a sort bar over a paged
 * goods table with a pull-up footer). A search, whether typed, picked from a word or set before
 * load, records the word in the shared history, asks for the word's filter groups and asks for
 * page 1 of goods. The last parameters sent for each request are kept, and a reply is shown only
 * when it answers them. The sort bar and the filter popup change what the next query carries, and
 * each change sends page 1 again. Views are reached only through members that releaseViews clears,
 * so every handler checks them for null.
 */
#include "app/home/ZJSearchViewController.h"

#include <algorithm>
#include <cstdio>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAListViewCell.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CATableViewCell.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJSearchHistory.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/home/ZJSearchFilterViewController.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJHomeData.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// Rows asked for per page, sent as "pageSize" with each goods query.
const int ZJSearchViewController::kPageSize = 10;
// Seconds between a pre-set word's view load and its first goods query.
const float ZJSearchViewController::kSearchOnLoadDelay = 0.3f;

namespace
{

const char* const kHistoryTableTag = "zjsearchhistorytableview";
const char* const kResultTableTag = "zjsearchresultgoodslisttableview";
const char* const kHistoryCellIdentifier = "zjsearchwordscell";
const char* const kHotWordCellIdentifier = "zjhotwordslistviewcell";
const char* const kGoodsCellIdentifier = "zjgoodstableviewcell";

// The three quick options, in the order the popup shows them.
const char* const kQuickOptionKeys[] = {"sameDay", "morrow", "haveStore"};

const float kStripHeight = 116.0f;
const float kHistoryTop = 264.0f;
const float kSortBarHeight = 80.0f;
const unsigned int kWordRowHeight = 70;
const unsigned int kGoodsRowHeight = 260;
// Tags that find a reused cell's subviews; the hot-word tag may equal the label tag because the
// two live in cells of different lists.
const int kWordLabelTag = 100;
const int kWordButtonTag = 101;
const int kHotWordButtonTag = 100;

const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kBodyColor = {90, 88, 88, 255};
const CAColorRGBA8 kWordColor = {117, 117, 117, 255};
const CAColorRGBA8 kWordLineColor = {215, 215, 215, 255};
const CAColorRGBA8 kSortColor = {155, 155, 155, 255};
const CAColorRGBA8 kChosenColor = {255, 0, 0, 255};
const CAColorRGBA8 kNoResultColor = {166, 166, 166, 255};
const CAColorRGBA8 kSearchColor = {154, 154, 154, 255};

// The hot-word button's width for a word: at least 80, the word's width
// plus 1 otherwise.
float hotWordWidth(const std::string& word)
{
    // Example: a word 50 wide gives 80, so short words get same-size buttons; a word 120 wide
    // gives 120.
    const float v = ZJTextMetrics::width(word, 28);
    return v - 80.0f < 0.01f ? 80.0f : v;
}

// Lets screens change visibility of members that may already have been cleared by releaseViews.
void setVisible(CAView* view, bool visible)
{
    if (view != nullptr)
    {
        view->setVisible(visible);
    }
}

// Removes only this controller's touch-up target, so a control whose target was set elsewhere
// keeps it.
void dropTarget(CAControl* control, CAObject* target)
{
    if (control != nullptr && control->getTarget(CAControlEventTouchUpInside) == target)
    {
        control->removeTarget(target, nullptr, CAControlEventTouchUpInside);
    }
}

} // namespace

// Every view pointer starts null and is set only in viewDidLoad; sort type 0 is the default order
// and search type 0 a goods-name search.
ZJSearchViewController::ZJSearchViewController()
    : m_pHotWordsView(nullptr)
    , m_pHotWordsList(nullptr)
    , m_pHistoryTable(nullptr)
    , m_pSearchTextField(nullptr)
    , m_pNoResultLabel(nullptr)
    , m_pSortBarView(nullptr)
    , m_pDefaultSortButton(nullptr)
    , m_pSalesSortButton(nullptr)
    , m_pPriceSortButton(nullptr)
    , m_pPriceArrowImageView(nullptr)
    , m_pFilterButton(nullptr)
    , m_pFilterImageView(nullptr)
    , m_pResultTable(nullptr)
    , m_pProgressHub(nullptr)
    , m_nSortType(0)
    , m_bSearchOnLoad(false)
    , m_nSearchType(0)
    , m_pToTopButton(nullptr)
    , m_pSearchButton(nullptr)
    , m_bGoodsReplyDue(false)
    , m_bFilterReplyDue(false)
    , m_bSearchOnLoadDue(false)
{
    // The quick options are made in the order of kQuickOptionKeys, all off (state 0); the popup
    // gets and returns this same list, and encodeFilters turns each one at state 1 into "name:1".
    for (const char* key : kQuickOptionKeys)
    {
        ZJOtherFiltersData option;
        option.name = key;
        option.state = 0;
        m_quickOptions.push_back(option);
    }
}

ZJSearchViewController::~ZJSearchViewController()
{
    // Called also from viewDidUnload; a second run finds every pointer null and does nothing.
    releaseViews();
}

void ZJSearchViewController::releaseViews()
{
    // The lists and the field may be held a little longer than the screen
    // (a frame's autorelease pool, a scroll still moving): none of them may
    // reach it again.
    CATableView* tables[] = {m_pHistoryTable, m_pResultTable};
    // Both tables and the hot-word list report to this controller as data source and delegates, so
    // all three links are cut.
    for (CATableView* table : tables)
    {
        if (table != nullptr)
        {
            table->setTableViewDataSource(nullptr);
            table->setTableViewDelegate(nullptr);
            table->setScrollViewDelegate(nullptr);
        }
    }
    if (m_pHotWordsList != nullptr)
    {
        m_pHotWordsList->setListViewDataSource(nullptr);
        m_pHotWordsList->setListViewDelegate(nullptr);
        m_pHotWordsList->setScrollViewDelegate(nullptr);
    }
    // The field's delegate is cleared only while it is still this controller.
    if (m_pSearchTextField != nullptr && m_pSearchTextField->getTextFieldDelegate() == this)
    {
        m_pSearchTextField->setTextFieldDelegate(nullptr);
    }
    CAButton* buttons[] = {m_pDefaultSortButton, m_pSalesSortButton, m_pPriceSortButton,
                           m_pFilterButton,      m_pToTopButton,     m_pSearchButton};
    for (CAButton* button : buttons)
    {
        dropTarget(button, this);
    }
    // Later handlers test these pointers for null to know the view is gone.
    m_pHotWordsView = nullptr;
    m_pHotWordsList = nullptr;
    m_pHistoryTable = nullptr;
    m_pSearchTextField = nullptr;
    m_pNoResultLabel = nullptr;
    m_pSortBarView = nullptr;
    m_pDefaultSortButton = nullptr;
    m_pSalesSortButton = nullptr;
    m_pPriceSortButton = nullptr;
    m_pPriceArrowImageView = nullptr;
    m_pFilterButton = nullptr;
    m_pFilterImageView = nullptr;
    m_pResultTable = nullptr;
    m_pProgressHub = nullptr;
    m_pToTopButton = nullptr;
    m_pSearchButton = nullptr;
}

// Setting a word before the view loads makes viewDidLoad open the result view and search it.
void ZJSearchViewController::setSearchWord(const std::string& word)
{
    m_sSearchWord = word;
    m_bSearchOnLoad = true;
}

// Type 1 sends the word as "catId" rather than "goodsName" and keeps it out of the history.
void ZJSearchViewController::setSearchType(int type)
{
    m_nSearchType = type;
}

// ---------------------------------------------------------------------------
// The view

void ZJSearchViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    // The hub is handed to each request sent from this screen and hidden by each reply handler.
    m_pProgressHub = ZJProgressHub::create(view);

    // The history view: the hot-word strip over the earlier searches.
    m_pHotWordsView = CAView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w, kStripHeight));
    m_pHotWordsView->setColor(ZJPalette::kPageGrey);
    view->addSubview(m_pHotWordsView);

    // The strip scrolls sideways; selection is off because each hot word acts through its own
    // button.
    m_pHotWordsList = CAListView::createWithFrame(DRect(0, 0, w, kStripHeight));
    m_pHotWordsList->setBackgroundColor(ZJPalette::kPageGrey);
    m_pHotWordsList->setListViewOrientation(CAListView::kOrientationHorizontal);
    m_pHotWordsList->setListViewDataSource(this);
    m_pHotWordsList->setListViewDelegate(this);
    m_pHotWordsList->setSeparatorColor(kClear);
    m_pHotWordsList->setSeparatorHeight(0);
    m_pHotWordsList->setShowsScrollIndicators(false);
    m_pHotWordsList->setAllowsSelection(false);
    m_pHotWordsList->setScrollViewDelegate(this);
    m_pHotWordsView->addSubview(m_pHotWordsList);

    CAView* stripLine = CAView::createWithColor(ZJPalette::kLineGrey);
    stripLine->setFrame(DRect(0, kStripHeight - 1, w, 1));
    m_pHotWordsView->addSubview(stripLine);

    // Starts at kHistoryTop and fills the rest of the height.
    m_pHistoryTable = CATableView::createWithFrame(DRect(0, kHistoryTop, w, h - kHistoryTop));
    m_pHistoryTable->setBackgroundColor(ZJPalette::kPageGrey);
    m_pHistoryTable->setTableViewDelegate(this);
    m_pHistoryTable->setTableViewDataSource(this);
    m_pHistoryTable->setAllowsSelection(false);
    m_pHistoryTable->setScrollViewDelegate(this);
    m_pHistoryTable->setSeparatorHeight(0);
    m_pHistoryTable->setTextTag(kHistoryTableTag);
    m_pHistoryTable->setSeparatorColor(kClear);
    m_pHistoryTable->setSectionHeaderPinned(false);
    view->addSubview(m_pHistoryTable);

    // The result view: the sort bar over the goods found.
    m_pSortBarView = CAView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w, kSortBarHeight));
    view->addSubview(m_pSortBarView);

    CAScale9ImageView* barBackground = CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png"));
    barBackground->setFrame(DRect(0, 0, w, kSortBarHeight));
    m_pSortBarView->addSubview(barBackground);

    // Four equal buttons, width truncated to whole units; with w = 750, b = 187 and the buttons
    // start at 0, 187, 374 and 561.
    const int b = static_cast<int>(w / 4);
    const float bw = static_cast<float>(b);
    // Each sort button shows its title grey normally and red when chosen; onSortButtonClicked
    // switches between those states.
    auto sortBarButton = [&](int index, const wchar_t* title) {
        CAButton* button = CAButton::createWithFrame(DRect(bw * index, 0, bw, kSortBarHeight), CAButtonTypeCustom);
        button->setTitleForState(CAControlStateAll, unicode_to_utf8(title));
        button->setTitleFontSize(32);
        button->setTitleColorForState(CAControlStateNormal, kSortColor);
        button->setTitleColorForState(CAControlStateSelected, kChosenColor);
        m_pSortBarView->addSubview(button);
        return button;
    };

    m_pDefaultSortButton = sortBarButton(0, L"综合");
    // The tag carries the sort type the button asks for; onSortButtonClicked reads it.
    m_pDefaultSortButton->setTag(0);
    // The default order is chosen at load, matching m_nSortType 0.
    m_pDefaultSortButton->setControlState(CAControlStateSelected);

    m_pSalesSortButton = sortBarButton(1, L"销量");
    m_pSalesSortButton->setTag(1);

    // The price button's tag flips between 2 and 3 so that repeated presses alternate the price
    // order.
    m_pPriceSortButton = sortBarButton(2, L"价格");
    m_pPriceSortButton->setTag(2);
    m_pPriceSortButton->setTitleOffset(DExtent(-5, 0));
    const int tp = static_cast<int>(ZJTextMetrics::width(unicode_to_utf8(L"价格"), 32));
    m_pPriceArrowImageView = CAImageView::createWithImage(CAImage::create("zj/sortbyprice_up.png"));
    // A centred title of width tp ends at (b + tp) / 2, so the arrow starts just past its right
    // end; the title offset of -5 widens the gap.
    m_pPriceArrowImageView->setFrame(DRect((b + tp) / 2.0f, kSortBarHeight / 2 - 5, 17, 10));
    m_pPriceSortButton->addSubview(m_pPriceArrowImageView);

    m_pFilterButton = sortBarButton(3, L"筛选");
    m_pFilterButton->setTitleOffset(DExtent(-5, 0));
    const int tf = static_cast<int>(ZJTextMetrics::width(unicode_to_utf8(L"筛选"), 32));
    m_pFilterImageView = CAImageView::createWithImage(CAImage::create("zj/sort_filter.png"));
    // Same placement as the price arrow, with the filter icon centred on the bar's middle.
    m_pFilterImageView->setFrame(DRect((b + tf) / 2.0f, kSortBarHeight / 2 - 15, 31, 30));
    m_pFilterButton->addSubview(m_pFilterImageView);

    CAButton* sortButtons[] = {m_pDefaultSortButton, m_pSalesSortButton, m_pPriceSortButton};
    for (CAButton* button : sortButtons)
    {
        button->addTarget(this, control_selector(ZJSearchViewController::onSortButtonClicked),
                          CAControlEventTouchUpInside);
    }
    // The filter button keeps no sort tag and has its own handler.
    m_pFilterButton->addTarget(this, control_selector(ZJSearchViewController::onFilterButtonClicked),
                               CAControlEventTouchUpInside);

    // Fills the height below the bar and the sort bar; the pull footer drives
    // scrollViewFooterRefreshTriggered.
    m_pResultTable = CATableView::createWithFrame(DRect(0, ZJNavigationBar::kHeight + kSortBarHeight, w,
                                                        h - ZJNavigationBar::kHeight - kSortBarHeight));
    m_pResultTable->setTableViewDelegate(this);
    m_pResultTable->setTableViewDataSource(this);
    m_pResultTable->setAllowsSelection(true);
    m_pResultTable->setScrollViewDelegate(this);
    m_pResultTable->setTextTag(kResultTableTag);
    m_pResultTable->setSeparatorColor(ZJPalette::kLineGrey);
    m_pResultTable->setSeparatorHeight(1);
    m_pResultTable->setPullFooterView(CAPullToRefreshView::create(CAPullToRefreshView::Footer));
    view->addSubview(m_pResultTable);

    // The screen opens on the history view; the result view shows once a search runs.
    m_pSortBarView->setVisible(false);
    m_pResultTable->setVisible(false);

    const std::string noResult = unicode_to_utf8(L"没有搜索到相关产品");
    // Height of the text at size 30 wrapped to the screen width, plus 1, so the centred label fits
    // it.
    const int l = CAFTFontCache::getInstance()->getStringHeight("", 30, noResult, static_cast<int>(w), 0, true);
    m_pNoResultLabel = CALabel::createWithCenter(DRect(w / 2, h / 2, w, static_cast<float>(l + 1)));
    m_pNoResultLabel->setTextAlignment(CATextAlignmentCenter);
    m_pNoResultLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pNoResultLabel->setFontSize(30);
    m_pNoResultLabel->setColor(kNoResultColor);
    m_pNoResultLabel->setText(noResult);
    view->addSubview(m_pNoResultLabel);
    m_pNoResultLabel->setVisible(false);

    // The top bar stays above the lists.
    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setLeftButtonVisible(true, true);
    bar->setNavigationController(ZJScreenNavigation::rootNavigation());
    view->addSubview(bar);
    bar->release();

    const std::string search = unicode_to_utf8(L"搜索");
    const float s = ZJTextMetrics::width(search, 30);
    // The search button hugs the right edge, 40 wider than its title.
    m_pSearchButton = CAButton::createWithFrame(DRect(w - 40 - s, 40, s + 40, 88), CAButtonTypeCustom);
    m_pSearchButton->setTitleForState(CAControlStateAll, search);
    m_pSearchButton->setTitleFontSize(30);
    m_pSearchButton->setTitleColorForState(CAControlStateAll, kSearchColor);
    m_pSearchButton->addTarget(this, control_selector(ZJSearchViewController::onSearchButtonClicked),
                               CAControlEventTouchUpInside);
    bar->addSubview(m_pSearchButton);

    // The field runs from x 88 to w - 40 - s, exactly where the search button starts.
    m_pSearchTextField = CATextField::createWithFrame(DRect(88, 51, w - 88 - 40 - s, 66));
    m_pSearchTextField->setFontSize(28);
    m_pSearchTextField->setTextFieldDelegate(this);
    m_pSearchTextField->setBackgroundView(CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png")));
    m_pSearchTextField->setPlaceHolder(unicode_to_utf8(L"搜索商品"));
    m_pSearchTextField->setKeyboardReturnType(KeyBoardReturnTypeSearch);
    m_pSearchTextField->setHorizontalMargins(20);
    bar->addSubview(m_pSearchTextField);

    // Sits 30 in from the bottom-right corner, hidden until the result table scrolls past one
    // screen height.
    m_pToTopButton = CAButton::createWithFrame(DRect(w - 117, h - 117, 87, 87), CAButtonTypeCustom);
    m_pToTopButton->setBackgroundViewForState(CAControlStateAll,
                                              CAImageView::createWithImage(CAImage::create("zj/search_totop_imv.png")));
    m_pToTopButton->addTarget(this, control_selector(ZJSearchViewController::onToTopButtonClicked),
                              CAControlEventTouchUpInside);
    m_pToTopButton->setVisible(false);
    view->addSubview(m_pToTopButton);

    // A word set before load searches at once: filters and history now, goods after
    // kSearchOnLoadDelay through a one-shot timer.
    if (m_bSearchOnLoad)
    {
        m_pSortBarView->setVisible(true);
        m_pResultTable->setVisible(true);
        m_pNoResultLabel->setVisible(false);
        m_pHotWordsView->setVisible(false);
        m_pHistoryTable->setVisible(false);
        addSearchHistory();
        requestFilterList();
        // The flag stays set until the timer fires, so viewDidAppear can rearm a timer that
        // viewDidDisappear cancelled.
        m_bSearchOnLoadDue = true;
        // The handler unschedules itself before querying, so the query goes once whatever the
        // repeat count.
        CAScheduler::schedule(schedule_selector(ZJSearchViewController::onSearchOnLoadTimer), this, 0.0f, 1,
                              kSearchOnLoadDelay, false);
    }
}

void ZJSearchViewController::viewDidUnload()
{
    // The view's subviews go right after this.
    releaseViews();
}

void ZJSearchViewController::viewDidAppear()
{
    // Puts the filter button back to its look from m_sFilters; onFilterButtonClicked marks it
    // chosen while the popup opens.
    updateFilterButtonLook();
    // A screen covered before its first query went out sends it now.
    if (m_bSearchOnLoadDue &&
        !CAScheduler::isScheduled(schedule_selector(ZJSearchViewController::onSearchOnLoadTimer), this))
    {
        CAScheduler::schedule(schedule_selector(ZJSearchViewController::onSearchOnLoadTimer), this, 0.0f, 1,
                              kSearchOnLoadDelay, false);
    }
    // Runs after the timer check on each appearance.
    resendWithheld();
}

void ZJSearchViewController::viewDidDisappear()
{
    // A screen covered before its first query keeps m_bSearchOnLoadDue, and viewDidAppear
    // schedules the query again.
    CAScheduler::unschedule(schedule_selector(ZJSearchViewController::onSearchOnLoadTimer), this);
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
}

// Shown while the field has the keyboard and no text; the reload picks up any history change since
// the last showing.
void ZJSearchViewController::showHistoryView()
{
    setVisible(m_pHotWordsView, true);
    setVisible(m_pHistoryTable, true);
    setVisible(m_pSortBarView, false);
    setVisible(m_pResultTable, false);
    setVisible(m_pNoResultLabel, false);
    if (m_pHistoryTable != nullptr)
    {
        m_pHistoryTable->reloadData();
    }
}

// While typing, all views are hidden, so only the bar and the keyboard remain.
void ZJSearchViewController::showTypingView()
{
    setVisible(m_pHotWordsView, false);
    setVisible(m_pHistoryTable, false);
    setVisible(m_pSortBarView, false);
    setVisible(m_pResultTable, false);
    setVisible(m_pNoResultLabel, false);
}

// The filter button looks chosen exactly when the encoded filters are not empty.
void ZJSearchViewController::updateFilterButtonLook()
{
    if (m_pFilterButton == nullptr || m_pFilterImageView == nullptr)
    {
        return;
    }
    const bool chosen = !m_sFilters.empty();
    m_pFilterButton->setControlState(chosen ? CAControlStateSelected : CAControlStateNormal);
    m_pFilterImageView->setImage(CAImage::create(chosen ? "zj/sort_filter_select.png" : "zj/sort_filter.png"));
}

void ZJSearchViewController::endFooterRefresh()
{
    // The rows stay as they are: the footer goes back to rest and the list
    // springs back out of the footer's place.
    if (m_pResultTable != nullptr)
    {
        m_pResultTable->layoutPullViews();
        m_pResultTable->startDeceleration();
    }
}

// ---------------------------------------------------------------------------
// Searching

void ZJSearchViewController::searchFieldText()
{
    if (m_pSearchTextField == nullptr)
    {
        return;
    }
    const std::string text = m_pSearchTextField->getText();
    if (text.empty())
    {
        return;
    }
    m_sSearchWord = text;
    // A typed word is always a name search, even when the screen was opened with type 1.
    m_nSearchType = 0;
    addSearchHistory();
    requestFilterList();
    requestGoodsList(false);
}

// Moves the word to the front of the shared history without duplicates and saves it; e.g.
// ["a","b","c"] searching "b" gives ["b","a","c"]. Category searches and empty words are not
// recorded.
void ZJSearchViewController::addSearchHistory()
{
    if (m_sSearchWord.empty() || m_nSearchType == 1)
    {
        return;
    }
    g_searchHistoryWords.erase(std::remove(g_searchHistoryWords.begin(), g_searchHistoryWords.end(), m_sSearchWord),
                               g_searchHistoryWords.end());
    g_searchHistoryWords.insert(g_searchHistoryWords.begin(), m_sSearchWord);
    saveSearchHistory();
}

// Maps the request kind to its URL and asks ZJScreenRequest whether the reply now arriving belongs
// to these parameters.
bool ZJSearchViewController::answersLast(int kind, const CommonHttpParams& params) const
{
    return ZJScreenRequest::isAnswering(getRequestUrl(static_cast<ZJRequestType>(kind)), params);
}

// Asks for the word's filter groups; the reply replaces the groups and clears the chosen values.
void ZJSearchViewController::requestFilterList()
{
    if (m_sSearchWord.empty())
    {
        return;
    }
    CommonHttpParams params;
    params[m_nSearchType == 1 ? "catId" : "goodsName"] = m_sSearchWord;
    ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestFaceByGoodsByName), params, this,
                          commonhttpdata_selector(ZJSearchViewController::onFilterListReply));
    // A refused send has the same request still under way: its reply is
    // the one to take.
    m_lastFilterParams = params;
    m_bFilterReplyDue = true;
}

// Builds a goods query from the word, the sort type and the encoded filters; nextPage asks for the
// page after the last one shown, otherwise page 1.
void ZJSearchViewController::requestGoodsList(bool nextPage)
{
    if (m_sSearchWord.empty())
    {
        return;
    }
    setVisible(m_pNoResultLabel, false);

    CommonHttpParams params;
    params[m_nSearchType == 1 ? "catId" : "goodsName"] = m_sSearchWord;
    params["pageSize"] = intToString(kPageSize);
    // nextPage comes from the last reply's page block, which a new page-1 search resets.
    params["page"] = nextPage ? intToString(m_searchResult.pageInfo.nextPage) : "1";
    // Sort type 1 orders by "buyCount" with order "2"; types 2 and 3 order by "price" with orders
    // "1" and "2"; type 0 sends no order.
    switch (m_nSortType)
    {
    case 1:
        params["orderby"] = "buyCount";
        params["order"] = "2";
        break;
    case 2:
        params["orderby"] = "price";
        params["order"] = "1";
        break;
    case 3:
        params["orderby"] = "price";
        params["order"] = "2";
        break;
    default:
        break;
    }
    // Sent even when empty.
    params["filters"] = m_sFilters;

    // A first page switches to the result view and scrolls to the top before the reply arrives.
    if (!nextPage)
    {
        setVisible(m_pHotWordsView, false);
        setVisible(m_pHistoryTable, false);
        setVisible(m_pSortBarView, true);
        if (m_pResultTable != nullptr)
        {
            m_pResultTable->setContentOffset(DPointZero, false);
        }
    }

    const bool accepted = ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestQueryGoodsByName), params, this,
                                                commonhttpdata_selector(ZJSearchViewController::onGoodsListReply));
    // A refused send has the same query still under way: its reply is the
    // one to take.
    m_lastGoodsParams = params;
    m_bGoodsReplyDue = true;
    // A refused send still leaves the footer pulled, so it is put back to rest.
    if (!accepted)
    {
        endFooterRefresh();
        return;
    }
    if (!nextPage)
    {
        // The rows of the earlier search go, and the list shows no row that
        // is no longer kept; so does its page block, so that a first page
        // that fails leaves no next page of the earlier search to pull.
        m_searchResult.data.clear();
        m_searchResult.pageInfo = ZJPageInfo();
        if (m_pResultTable != nullptr)
        {
            m_pResultTable->reloadData();
        }
    }
}

// The one-shot query for a word set before load.
void ZJSearchViewController::onSearchOnLoadTimer(float elapsed)
{
    (void)elapsed;
    CAScheduler::unschedule(schedule_selector(ZJSearchViewController::onSearchOnLoadTimer), this);
    m_bSearchOnLoadDue = false;
    requestGoodsList(false);
}

// When ZJScreenLoad reports that this screen's requests were held back, each one still awaiting
// its reply is sent again with the parameters kept for it.
void ZJSearchViewController::resendWithheld()
{
    if (ZJScreenLoad::takeWithheld(this))
    {
        // A request whose reply is still under way is refused as a
        // duplicate here, and its reply comes as usual.
        if (m_bFilterReplyDue)
        {
            ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestFaceByGoodsByName), m_lastFilterParams,
                                  this, commonhttpdata_selector(ZJSearchViewController::onFilterListReply));
        }
        if (m_bGoodsReplyDue)
        {
            ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestQueryGoodsByName), m_lastGoodsParams, this,
                                  commonhttpdata_selector(ZJSearchViewController::onGoodsListReply));
        }
    }
    // What is still on its way from before keeps the hub up until it
    // answers.
    if (m_bFilterReplyDue)
    {
        ZJScreenLoad::showWhileOut(this, m_pProgressHub, getRequestUrl(ZJRequestFaceByGoodsByName),
                                   m_lastFilterParams);
    }
    if (m_bGoodsReplyDue)
    {
        ZJScreenLoad::showWhileOut(this, m_pProgressHub, getRequestUrl(ZJRequestQueryGoodsByName), m_lastGoodsParams);
    }
}

// Takes a goods reply only when it answers the last query sent; on any failure the footer goes
// back to rest and the rows stay.
void ZJSearchViewController::onGoodsListReply(int* status, const char* body)
{
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
    // A reply to a query the screen has changed since is not shown.
    if (!answersLast(ZJRequestQueryGoodsByName, m_lastGoodsParams))
    {
        endFooterRefresh();
        return;
    }
    // The last query is answered, even if the reply then fails, so resendWithheld no longer sends
    // it.
    m_bGoodsReplyDue = false;
    if (!ZJReplyStatus::hasBody(status, body, getView()))
    {
        endFooterRefresh();
        return;
    }
    ZJGoodsListInSearchResult reply;
    parseGoodsListInSearchResult(body, &reply);
    // A reply whose errorCode is not "y" shows the refusal as a toast.
    if (reply.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply));
        endFooterRefresh();
        return;
    }
    // Page 1 replaces the rows; any later page is appended and its page block becomes the current
    // one. Example: 10 rows held, a page-2 reply with 10 more gives 20.
    if (reply.pageInfo.pageNo == 1)
    {
        m_searchResult = reply;
    }
    else
    {
        m_searchResult.data.insert(m_searchResult.data.end(), reply.data.begin(), reply.data.end());
        m_searchResult.pageInfo = reply.pageInfo;
    }
    // With rows, the table reloads; with none, the no-result label takes its place.
    if (!m_searchResult.data.empty())
    {
        setVisible(m_pNoResultLabel, false);
        setVisible(m_pResultTable, true);
        if (m_pResultTable != nullptr)
        {
            m_pResultTable->reloadData();
        }
    }
    else
    {
        setVisible(m_pResultTable, false);
        setVisible(m_pNoResultLabel, true);
        endFooterRefresh();
    }
}

// Takes the filter groups only for the last filter request sent; on failure the earlier groups
// stay.
void ZJSearchViewController::onFilterListReply(int* status, const char* body)
{
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
    // The groups of an earlier word are not taken.
    if (!answersLast(ZJRequestFaceByGoodsByName, m_lastFilterParams))
    {
        return;
    }
    m_bFilterReplyDue = false;
    if (!ZJReplyStatus::hasBody(status, body, getView()))
    {
        return;
    }
    ZJSearchFilterListData reply;
    parseSearchFilterListData(body, &reply);
    if (reply.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply));
        return;
    }
    // The popup gets every group with all its values, and the same groups with no value chosen.
    m_filterList = reply;
    m_selectedFilters = reply;
    for (ZJSearchFilterData& group : m_selectedFilters.faceList)
    {
        group.params.clear();
    }
}

// Only the result table pages; with no next page the table reloads, which settles the footer, and
// a toast says it is the last page.
void ZJSearchViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    if (view == nullptr || view != m_pResultTable)
    {
        return;
    }
    if (m_searchResult.pageInfo.hasNext)
    {
        requestGoodsList(true);
        return;
    }
    m_pResultTable->reloadData();
    ZJToastView::show(getView(), unicode_to_utf8(L"已经是最后一页!"), 1);
}

// ---------------------------------------------------------------------------
// Sorting and filtering

void ZJSearchViewController::onSortButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    CAButton* sender = dynamic_cast<CAButton*>(control);
    if (sender == nullptr || m_pDefaultSortButton == nullptr)
    {
        return;
    }
    const int t = sender->getTag();
    if (t < 0 || t > 3)
    {
        return;
    }
    // Pressing the chosen default or sales order again sends no query; the price button never
    // matches here, because its tag is always the other price order.
    if (t == m_nSortType && (t == 0 || t == 1))
    {
        // The order already chosen: the button keeps its chosen look.
        sender->setControlState(CAControlStateSelected);
        return;
    }
    const int old = m_nSortType;
    m_pDefaultSortButton->setControlState(t == 0 ? CAControlStateSelected : CAControlStateNormal);
    m_pSalesSortButton->setControlState(t == 1 ? CAControlStateSelected : CAControlStateNormal);
    // Tags 2 and 3 both mean the price button.
    m_pPriceSortButton->setControlState(t >= 2 ? CAControlStateSelected : CAControlStateNormal);
    // Price trace: the first press sends 2, shows the chosen up arrow and sets the tag to 3; the
    // next sends 3, shows the chosen down arrow and sets the tag back to 2.
    if (t == 2)
    {
        m_pPriceArrowImageView->setImage(CAImage::create("zj/sortbyprice_up_select.png"));
        m_pPriceSortButton->setTag(3);
    }
    else if (t == 3)
    {
        m_pPriceArrowImageView->setImage(CAImage::create("zj/sortbyprice_down_select.png"));
        m_pPriceSortButton->setTag(2);
    }
    else if (old == 2)
    {
        // Leaving a price order: the next press of "价格" resumes it.
        m_pPriceArrowImageView->setImage(CAImage::create("zj/sortbyprice_up.png"));
        m_pPriceSortButton->setTag(2);
    }
    else if (old == 3)
    {
        m_pPriceArrowImageView->setImage(CAImage::create("zj/sortbyprice_down.png"));
        m_pPriceSortButton->setTag(3);
    }
    m_nSortType = t;
    requestGoodsList(false);
}

// Opens the filter popup on the root window with copies of the groups, the chosen values and the
// quick options; nothing happens while another modal controller is up.
void ZJSearchViewController::onFilterButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    if (window == nullptr || m_pFilterButton == nullptr || window->getModalViewController() != nullptr)
    {
        return;
    }
    // Shows the chosen look while the popup is up; updateFilterButtonLook later sets it from
    // m_sFilters.
    m_pFilterButton->setControlState(CAControlStateSelected);
    m_pFilterImageView->setImage(CAImage::create("zj/sort_filter_select.png"));

    ZJSearchFilterViewController* popup = new ZJSearchFilterViewController();
    popup->setFilterList(m_filterList);
    popup->setSelectedFilters(m_selectedFilters);
    popup->setQuickOptions(m_quickOptions);
    popup->setDelegate(this);
    window->presentModalViewController(popup, true);
    // The window holds the popup from here; this controller is its delegate and gets the choice in
    // onSearchFilterConfirm.
    popup->release();
}

// Joins each group that has values as "type:v1,v2" and each quick option at state 1 as "name:1",
// separated by "|". Example: group "brand" with values 3 and 5 plus "sameDay" on gives
// "brand:3,5|sameDay:1"; nothing chosen gives an empty string.
std::string ZJSearchViewController::encodeFilters(const ZJSearchFilterListData& selectedFilters,
                                                  const std::vector<ZJOtherFiltersData>& quickOptions)
{
    std::vector<std::string> items;
    for (const ZJSearchFilterData& group : selectedFilters.faceList)
    {
        if (group.params.empty())
        {
            continue;
        }
        std::string item = group.type + ":";
        for (std::size_t i = 0; i < group.params.size(); ++i)
        {
            if (i > 0)
            {
                item += ",";
            }
            item += group.params[i];
        }
        items.push_back(item);
    }
    for (const ZJOtherFiltersData& option : quickOptions)
    {
        if (option.state == 1)
        {
            items.push_back(option.name + ":1");
        }
    }
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
        {
            text += "|";
        }
        text += items[i];
    }
    return text;
}

// Takes the popup's choice, re-encodes the filters and searches page 1 again with the current word
// and sort.
void ZJSearchViewController::onSearchFilterConfirm(const ZJSearchFilterListData& selectedFilters,
                                                   const std::vector<ZJOtherFiltersData>& quickOptions)
{
    m_selectedFilters = selectedFilters;
    m_quickOptions = quickOptions;
    m_sFilters = encodeFilters(m_selectedFilters, m_quickOptions);
    updateFilterButtonLook();
    requestGoodsList(false);
}

// ---------------------------------------------------------------------------
// Rows and their buttons

const ZJGoodsInSearchResult* ZJSearchViewController::rowOfButton(CAControl* control) const
{
    if (control == nullptr)
    {
        return nullptr;
    }
    const int row = control->getTag();
    if (row < 0 || static_cast<std::size_t>(row) >= m_searchResult.data.size())
    {
        return nullptr;
    }
    return &m_searchResult.data[static_cast<std::size_t>(row)];
}

void ZJSearchViewController::onGoodsClicked(CAControl* control, DPoint point)
{
    (void)point;
    const ZJGoodsInSearchResult* goods = rowOfButton(control);
    if (goods == nullptr)
    {
        return;
    }
    // Opens the goods detail screen for the tapped row.
    ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
    page->setGoodsId(intToString(goods->goodsId));
    page->setProductId(goods->productId);
    ZJScreenNavigation::pushScreen(page);
}

// A visitor with no member id is sent to the login screen and nothing is added; otherwise one unit
// of the row's goods is posted to the cart.
void ZJSearchViewController::onAddToCartClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (g_memberData.memberId.empty())
    {
        ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        return;
    }
    const ZJGoodsInSearchResult* goods = rowOfButton(control);
    if (goods == nullptr)
    {
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["goodsId"] = intToString(goods->goodsId);
    params["productId"] = intToString(goods->productId);
    params["pcount"] = "1";
    // A change of the cart's lines: the cart tab's load that the shop may
    // have read before it is not shown.
    ZJRecordFreshness::sendChange(ZJRecordKind::CartLines, nullptr,
                                  ZJScreenRequest::post(getRequestUrl(ZJRequestAddShoppingCart), params), this,
                                  commonhttpdata_selector(ZJSearchViewController::onAddToCartReply));
}

// Shows a success toast only when the reply has a body and ZJLoadFailure accepts the record.
void ZJSearchViewController::onAddToCartReply(int* status, const char* body)
{
    if (!ZJReplyStatus::hasBody(status, body, getView()))
    {
        return;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    if (ZJLoadFailure::acceptRecord(reply, getView()))
    {
        ZJToastView::show(getView(), unicode_to_utf8(L"成功添加到购物车中"));
    }
}

void ZJSearchViewController::onToTopButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Scrolls to the top only past one screen height, the same rule that shows the button in
    // scrollViewDidScroll.
    if (m_pResultTable != nullptr && m_pResultTable->getContentOffset().y > getView()->getFrame().size.height)
    {
        m_pResultTable->setContentOffset(DPointZero, false);
    }
}

// ---------------------------------------------------------------------------
// The history and the hot words

void ZJSearchViewController::onHotWordClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_pSearchTextField == nullptr || control->getTextTag().empty())
    {
        return;
    }
    m_pSearchTextField->setText(control->getTextTag());
    searchFieldText();
}

void ZJSearchViewController::onHistoryWordClicked(CAControl* control, DPoint point)
{
    onHotWordClicked(control, point);
}

// Empties the shared history and deletes its saved file; the return value of std::remove is not
// checked.
void ZJSearchViewController::onClearHistoryClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    g_searchHistoryWords.clear();
    std::remove(getSearchHistoryPath().c_str());
    if (m_pHistoryTable != nullptr)
    {
        m_pHistoryTable->reloadData();
    }
}

void ZJSearchViewController::onSearchButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    searchFieldText();
}

// ---------------------------------------------------------------------------
// Tables

unsigned int ZJSearchViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

// The history table has a row per saved word, the result table one per goods row held; any other
// table gets none.
unsigned int ZJSearchViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)section;
    if (table == m_pHistoryTable)
    {
        return static_cast<unsigned int>(g_searchHistoryWords.size());
    }
    if (table == m_pResultTable)
    {
        return static_cast<unsigned int>(m_searchResult.data.size());
    }
    return 0;
}

unsigned int ZJSearchViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)section;
    (void)row;
    // Any table other than the history one gets goods-row height.
    return table == m_pHistoryTable ? kWordRowHeight : kGoodsRowHeight;
}

unsigned int ZJSearchViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)section;
    // Only the history table has a header, of one word row's height.
    return table == m_pHistoryTable ? kWordRowHeight : 0;
}

// The history header: "历史搜索" on the left, a clear button on the right, and a line at its top and
// bottom.
CAView* ZJSearchViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                     unsigned int section)
{
    (void)section;
    if (table != m_pHistoryTable)
    {
        return nullptr;
    }
    const float w = viewSize.width;
    const float h = viewSize.height;
    CAView* header = CAView::createWithFrame(DRect(0, 0, w, h));
    header->setColor(ZJPalette::kPageGrey);

    const std::string title = unicode_to_utf8(L"历史搜索");
    CALabel* label =
        CALabel::createWithFrame(DRect(20, 0, ZJTextMetrics::width(title, 32), kWordRowHeight));
    label->setText(title);
    label->setFontSize(32);
    label->setColor(kBodyColor);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    header->addSubview(label);

    CAButton* clear = CAButton::createWithFrame(DRect(w - 90, 0, 80, 70), CAButtonTypeCustom);
    clear->setBackgroundViewForState(CAControlStateAll,
                                     CAImageView::createWithImage(CAImage::create("zj/clear_words.png")));
    clear->addTarget(this, control_selector(ZJSearchViewController::onClearHistoryClicked),
                     CAControlEventTouchUpInside);
    header->addSubview(clear);

    CAView* top = CAView::createWithColor(ZJPalette::kLineGrey);
    top->setFrame(DRect(0, 1, w, 1));
    header->addSubview(top);
    CAView* bottom = CAView::createWithColor(ZJPalette::kLineGrey);
    bottom->setFrame(DRect(0, h - 1, w, 1));
    header->addSubview(bottom);
    return header;
}

CATableViewCell* ZJSearchViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                    unsigned int section, unsigned int row)
{
    (void)section;
    if (table == m_pHistoryTable)
    {
        return historyCell(table, cellSize, row);
    }
    if (table == m_pResultTable)
    {
        return goodsCell(table, cellSize, row);
    }
    return nullptr;
}

// Cells are reused by identifier: the line, label and button are made once, found again by tag,
// and set to the row's word on each call. A row past the history's end gives no cell.
CATableViewCell* ZJSearchViewController::historyCell(CATableView* table, const DExtent& cellSize, unsigned int row)
{
    if (row >= g_searchHistoryWords.size())
    {
        return nullptr;
    }
    const float w = cellSize.width;
    const float h = cellSize.height;
    CATableViewCell* cell = table->dequeueReusableCellWithIdentifier(kHistoryCellIdentifier);
    if (cell == nullptr)
    {
        cell = CATableViewCell::create(kHistoryCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, w, h));
        CAView* line = CAView::createWithColor(kWordLineColor);
        line->setFrame(DRect(20, h - 1, w - 20, 1));
        cell->addSubview(line);

        CALabel* label = CALabel::createWithFrame(DRectZero);
        label->setFontSize(28);
        label->setColor(kWordColor);
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        label->setTag(kWordLabelTag);
        cell->addSubview(label);

        CAButton* button = CAButton::createWithFrame(DRectZero, CAButtonTypeCustom);
        button->setTag(kWordButtonTag);
        cell->addSubview(button);
    }
    const std::string& word = g_searchHistoryWords[row];
    cell->setBackgroundView(CAView::createWithColor(ZJPalette::kPageGrey));
    if (CALabel* label = dynamic_cast<CALabel*>(cell->getSubviewByTag(kWordLabelTag)))
    {
        label->setFrame(DRect(20, 0, ZJTextMetrics::width(word, 28), kWordRowHeight));
        label->setText(word);
    }
    if (CAButton* button = dynamic_cast<CAButton*>(cell->getSubviewByTag(kWordButtonTag)))
    {
        // The button covers the row from x 20, so a tap anywhere on the word's row searches it.
        button->setFrame(DRect(20, 0, w, h));
        button->setTextTag(word);
        button->addTarget(this, control_selector(ZJSearchViewController::onHistoryWordClicked),
                          CAControlEventTouchUpInside);
    }
    return cell;
}

// Goods cells are made once per identifier with layout 2 and show type 5, then refilled from the
// row on each call.
CATableViewCell* ZJSearchViewController::goodsCell(CATableView* table, const DExtent& cellSize, unsigned int row)
{
    if (row >= m_searchResult.data.size())
    {
        return nullptr;
    }
    ZJGoodsListCell* cell = dynamic_cast<ZJGoodsListCell*>(table->dequeueReusableCellWithIdentifier(kGoodsCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJGoodsListCell::create(kGoodsCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->setLayoutType(2);
        cell->setShowType(5);
        cell->initCell();
    }
    const ZJGoodsInSearchResult& goods = m_searchResult.data[row];
    cell->fillSingleCell(GoodsListCellDataStruct(goods.goodsImage, goods.goodName, goods.price, goods.mktprice,
                                                 goods.discount, goods.saleCount));
    // The buttons name the row, checked against the rows kept when tapped.
    if (CAButton* left = cell->getLeftButton())
    {
        left->setTag(static_cast<int>(row));
        left->addTarget(this, control_selector(ZJSearchViewController::onGoodsClicked), CAControlEventTouchUpInside);
    }
    if (CAButton* cart = cell->getLeftActionButton())
    {
        cart->setTag(static_cast<int>(row));
        cart->addTarget(this, control_selector(ZJSearchViewController::onAddToCartClicked),
                        CAControlEventTouchUpInside);
    }
    return cell;
}

// Rows act through their buttons; the selection itself does nothing.
void ZJSearchViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}

// ---------------------------------------------------------------------------
// The hot-word strip

unsigned int ZJSearchViewController::numberOfCells(CAListView* listView)
{
    (void)listView;
    return static_cast<unsigned int>(g_hotSearchWords.size() + 1);
}

unsigned int ZJSearchViewController::extentOfCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    if (index == 0)
    {
        // The title's cell is its width at size 32 plus 40.
        return static_cast<unsigned int>(ZJTextMetrics::width(unicode_to_utf8(L"热搜"), 32) + 40);
    }
    // Index is unsigned and 0 is handled above, so index - 1 cannot wrap here.
    if (index - 1 >= g_hotSearchWords.size())
    {
        return 0;
    }
    // The cell is 40 wider than the word's button width, leaving room around the button that
    // cellAtIndex centres.
    return static_cast<unsigned int>(hotWordWidth(g_hotSearchWords[index - 1]) + 40);
}

CAListViewCell* ZJSearchViewController::cellAtIndex(CAListView* listView, const DExtent& cellSize,
                                                    unsigned int index)
{
    // Index 0, the title, always gets a cell; a word index past the list gives none.
    if (index > 0 && index - 1 >= g_hotSearchWords.size())
    {
        return nullptr;
    }
    const float w = cellSize.width;
    const float h = cellSize.height;
    CAListViewCell* cell = listView->dequeueReusableCellWithIdentifier(kHotWordCellIdentifier);
    if (cell == nullptr)
    {
        cell = CAListViewCell::create(kHotWordCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, w, h));
        CAButton* button = CAButton::createWithFrame(DRectZero, CAButtonTypeCustom);
        button->setTag(kHotWordButtonTag);
        cell->addSubview(button);
    }
    cell->setBackgroundView(CAView::createWithColor(ZJPalette::kPageGrey));
    CAButton* button = dynamic_cast<CAButton*>(cell->getSubviewByTag(kHotWordButtonTag));
    if (button == nullptr)
    {
        return cell;
    }
    if (index == 0)
    {
        // The strip's title: no word and no action, whatever the cell
        // showed before.
        const std::string title = unicode_to_utf8(L"热搜");
        button->setCenter(DRect(w / 2, h / 2, ZJTextMetrics::width(title, 32) + 20, 60));
        button->setTitleFontSize(32);
        button->setTitleForState(CAControlStateAll, title);
        button->setTitleColorForState(CAControlStateAll, kBodyColor);
        button->setBackgroundViewForState(CAControlStateAll, nullptr);
        button->setTextTag("");
        dropTarget(button, this);
        return cell;
    }
    const std::string& word = g_hotSearchWords[index - 1];
    // The button is the word's width truncated to a whole unit plus 20, centred in a cell 40 wider
    // than that width.
    button->setCenter(DRect(w / 2, h / 2, static_cast<float>(static_cast<int>(hotWordWidth(word))) + 20, 60));
    button->setTitleFontSize(28);
    button->setTitleForState(CAControlStateAll, word);
    button->setTitleColorForState(CAControlStateAll, kWordColor);
    button->setBackgroundViewForState(CAControlStateAll,
                                      CAScale9ImageView::createWithImage(CAImage::create("zj/spec_disable.png")));
    button->setTextTag(word);
    button->addTarget(this, control_selector(ZJSearchViewController::onHotWordClicked), CAControlEventTouchUpInside);
    return cell;
}

void ZJSearchViewController::didSelectCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    (void)index;
}

// ---------------------------------------------------------------------------
// Scrolling

void ZJSearchViewController::scrollViewDidScroll(CAScrollView* view)
{
    if (view == nullptr)
    {
        return;
    }
    const DPoint offset = view->getContentOffset();
    if (view == m_pHotWordsList)
    {
        if (offset.x < 0)
        {
            view->setContentOffset(DPoint(0, offset.y), false);
            // Whatever motion is left only pushes against the start.
            if (view->isDecelerating())
            {
                view->stopDeceleration();
            }
        }
        return;
    }
    ZJScrollHold::holdAtTop(view, true);
    if (view == m_pResultTable && m_pToTopButton != nullptr)
    {
        // Example: on a view 1334 high, an offset of 1400 shows the button and 1000 hides it; it
        // changes only when the state flips.
        const bool beyond = m_pResultTable->getContentOffset().y > getView()->getFrame().size.height;
        if (beyond != m_pToTopButton->isVisible())
        {
            m_pToTopButton->setVisible(beyond);
        }
    }
}

// ---------------------------------------------------------------------------
// The key-word field

bool ZJSearchViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    showHistoryView();
    return true;
}

// A field left empty goes back to the history view; a field with text keeps what is shown.
bool ZJSearchViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    if (sender != nullptr && sender->getText().empty())
    {
        showHistoryView();
    }
    return true;
}

bool ZJSearchViewController::textFieldWillInsertText(CATextField* sender, const char* text, int len, int cursor)
{
    (void)sender;
    (void)text;
    (void)len;
    (void)cursor;
    // Any insertion hides both views while the user types.
    showTypingView();
    return false;
}

bool ZJSearchViewController::textFieldWillDeleteBackward(CATextField* sender, const char* deleted, int len,
                                                         int position)
{
    (void)deleted;
    (void)position;
    // When the deletion removes at least as many bytes as the field holds, the field is emptied
    // and the history comes back; e.g. text "ab" with len 2 shows it, len 1 does not.
    if (sender != nullptr && len >= 0 && sender->getText().size() <= static_cast<std::size_t>(len))
    {
        showHistoryView();
    }
    return false;
}

// Return searches the field's text; an empty field returns false and sends nothing.
bool ZJSearchViewController::textFieldShouldReturn(CATextField* sender)
{
    if (sender == nullptr || sender->getText().empty())
    {
        return false;
    }
    searchFieldText();
    return true;
}
