#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAListView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/home/ZJSearchFilterDelegate.h"
#include "app/model/ZJSearchData.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImageView;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The search screen. The search boxes of the home and category tabs open it
// as it is; a leaf category opens it searching by that category:
//
//   ZJSearchViewController* search = new ZJSearchViewController();
//   search->setSearchWord(intToString(catId));
//   search->setSearchType(1);
//   navigationController->pushViewController(search, true);
//   search->release();
//
// Both setters come before the push.
//
// Under the top bar (back, the key-word field, "搜索") five views take
// turns: the history view (the hot-word strip over the list of earlier
// searches), nothing while the shopper types, and the result view (the sort
// bar "综合" "销量" "价格" "筛选" over the goods found, or "没有搜索到相关产品").
//
// A search by word (return key, "搜索", a hot word, a history row) records
// the word in the history (most recent first, kept in the history file),
// asks the server for the filter groups and queries page 1. A sort change or
// a confirmed filter popup queries page 1 again with the same word; pulling
// the list's footer queries the next page (ten rows a page) or says
// "已经是最后一页!". A screen opened with a word asks for the filter groups at
// once and queries 0.3 s after its view loads (not at all when it is left
// sooner); a category search is never recorded.
//
// Only the reply to the screen's last goods query, and to its last
// filter-groups request, is taken: a reply to an earlier one (the word,
// sort or filters changed since) only ends the footer's refresh and hides
// the hub, so the list always matches the field, the sort bar and the
// filter button. Row buttons carry the row's index, checked against the
// rows kept now. A reply the screen missed while it was not shown is asked
// for again when it appears.
class ZJSearchViewController : public CAKit::CAViewController,
                               private CAKit::CATextFieldDelegate,
                               private CAKit::CATableViewDataSource,
                               private CAKit::CATableViewDelegate,
                               private CAKit::CAScrollViewDelegate,
                               private CAKit::CAListViewDelegate,
                               private CAKit::CAListViewDataSource,
                               public ZJSearchFilterDelegate
{
public:
    // Rows a page, as asked of the server.
    static const int kPageSize;
    // Between the view's load and the first query of a screen opened with
    // a word.
    static const float kSearchOnLoadDelay;

    ZJSearchViewController();
    virtual ~ZJSearchViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // The word searched: a goods name, or a category id when the search
    // type is 1. Setting it makes the screen search as soon as its view
    // loads.
    virtual const std::string& getSearchWord() { return m_sSearchWord; }
    virtual void setSearchWord(const std::string& word);
    // 0: the word is a goods name; 1: it is a category id.
    virtual int getSearchType() { return m_nSearchType; }
    virtual void setSearchType(int type);

    // 0 "综合", 1 "销量", 2 "价格" up, 3 "价格" down.
    int getSortType() const { return m_nSortType; }
    // The rows received since the last first page and the last page block.
    const ZJGoodsListInSearchResult& getSearchResult() const { return m_searchResult; }
    // The "filters" text sent with every query.
    const std::string& getFilters() const { return m_sFilters; }
    const ZJSearchFilterListData& getFilterList() const { return m_filterList; }
    const ZJSearchFilterListData& getSelectedFilters() const { return m_selectedFilters; }
    const std::vector<ZJOtherFiltersData>& getQuickOptions() const { return m_quickOptions; }

    // The views (null before the view loads).
    CAKit::CAView* getHotWordsView() const { return m_pHotWordsView; }
    CAKit::CAListView* getHotWordsList() const { return m_pHotWordsList; }
    CAKit::CATableView* getHistoryTable() const { return m_pHistoryTable; }
    CAKit::CATextField* getSearchTextField() const { return m_pSearchTextField; }
    CAKit::CALabel* getNoResultLabel() const { return m_pNoResultLabel; }
    CAKit::CAView* getSortBarView() const { return m_pSortBarView; }
    CAKit::CAButton* getDefaultSortButton() const { return m_pDefaultSortButton; }
    CAKit::CAButton* getSalesSortButton() const { return m_pSalesSortButton; }
    CAKit::CAButton* getPriceSortButton() const { return m_pPriceSortButton; }
    CAKit::CAImageView* getPriceArrowImageView() const { return m_pPriceArrowImageView; }
    CAKit::CAButton* getFilterButton() const { return m_pFilterButton; }
    CAKit::CAImageView* getFilterImageView() const { return m_pFilterImageView; }
    CAKit::CATableView* getResultTable() const { return m_pResultTable; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    CAKit::CAButton* getToTopButton() const { return m_pToTopButton; }
    CAKit::CAButton* getSearchButton() const { return m_pSearchButton; }

    // Records the search word in the history (not an empty word, not a
    // category) and saves the history.
    void addSearchHistory();
    // The filter-groups request for the search word.
    void requestFilterList();
    // The goods query of page 1, or of the next page.
    void requestGoodsList(bool nextPage);
    // The delayed first query of a screen opened with a word.
    void onSearchOnLoadTimer(float elapsed);

    // Reply callbacks.
    void onGoodsListReply(int* status, const char* body);
    void onFilterListReply(int* status, const char* body);
    void onAddToCartReply(int* status, const char* body);

    // Control actions (touch-up-inside).
    void onSortButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onFilterButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onSearchButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onToTopButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The sender's text tag is the word.
    void onHotWordClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onHistoryWordClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onClearHistoryClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The sender's tag is the row.
    void onGoodsClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onAddToCartClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // ZJSearchFilterDelegate: the popup's choice becomes the "filters" text
    // and page 1 is queried with it.
    virtual void onSearchFilterConfirm(const ZJSearchFilterListData& selectedFilters,
                                       const std::vector<ZJOtherFiltersData>& quickOptions) override;

    // The "filters" text of a choice: one item per group with chosen values
    // ("type:value,value", groups in list order), then "key:1" per chosen
    // quick option, in list order, all joined with "|". Nothing is escaped.
    static std::string encodeFilters(const ZJSearchFilterListData& selectedFilters,
                                     const std::vector<ZJOtherFiltersData>& quickOptions);

private:
    ZJSearchViewController(const ZJSearchViewController&) = delete;
    ZJSearchViewController& operator=(const ZJSearchViewController&) = delete;

    // CATableViewDataSource / CATableViewDelegate, for both tables (told
    // apart by their text tags).
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CAScrollViewDelegate
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    // CAListViewDelegate / CAListViewDataSource: the hot-word strip.
    virtual void didSelectCell(CAKit::CAListView* listView, unsigned int index) override;
    virtual unsigned int numberOfCells(CAKit::CAListView* listView) override;
    virtual unsigned int extentOfCell(CAKit::CAListView* listView, unsigned int index) override;
    virtual CAKit::CAListViewCell* cellAtIndex(CAKit::CAListView* listView, const CAKit::DExtent& cellSize,
                                               unsigned int index) override;
    // CATextFieldDelegate
    virtual bool textFieldShouldReturn(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldWillInsertText(CAKit::CATextField* sender, const char* text, int len,
                                         int cursor) override;
    virtual bool textFieldWillDeleteBackward(CAKit::CATextField* sender, const char* deleted, int len,
                                             int position) override;

    CAKit::CATableViewCell* historyCell(CAKit::CATableView* table, const CAKit::DExtent& cellSize, unsigned int row);
    CAKit::CATableViewCell* goodsCell(CAKit::CATableView* table, const CAKit::DExtent& cellSize, unsigned int row);

    // The views under the top bar.
    void showHistoryView();
    void showTypingView();
    // A search by word: the field's text, recorded, filter groups, page 1.
    void searchFieldText();
    // The filter button's look from the "filters" text.
    void updateFilterButtonLook();
    // Ends the result list's pull refresh.
    void endFooterRefresh();
    // Whether the reply being handled answers the last request of a kind.
    bool answersLast(int kind, const CommonHttpParams& params) const;
    // On appearing: sends what the last goods query or filter-groups
    // request asked again when its reply was withheld while the screen was
    // not shown; either still on its way shows the hub until it answers.
    void resendWithheld();
    // The row a button's tag names, or null when the rows kept now have
    // no such row.
    const ZJGoodsInSearchResult* rowOfButton(CAKit::CAControl* control) const;
    // Clears what the views hold of the screen and forgets them.
    void releaseViews();

    CAKit::CAView* m_pHotWordsView;
    CAKit::CAListView* m_pHotWordsList;
    CAKit::CATableView* m_pHistoryTable;
    CAKit::CATextField* m_pSearchTextField;
    CAKit::CALabel* m_pNoResultLabel;
    CAKit::CAView* m_pSortBarView;
    CAKit::CAButton* m_pDefaultSortButton;
    CAKit::CAButton* m_pSalesSortButton;
    CAKit::CAButton* m_pPriceSortButton;
    CAKit::CAImageView* m_pPriceArrowImageView;
    CAKit::CAButton* m_pFilterButton;
    CAKit::CAImageView* m_pFilterImageView;
    CAKit::CATableView* m_pResultTable;
    ZJProgressHub* m_pProgressHub;
    int m_nSortType;
    ZJGoodsListInSearchResult m_searchResult;
    std::string m_sSearchWord;
    std::string m_sFilters;
    ZJSearchFilterListData m_filterList;
    ZJSearchFilterListData m_selectedFilters;
    std::vector<ZJOtherFiltersData> m_quickOptions;
    bool m_bSearchOnLoad;
    int m_nSearchType;
    CAKit::CAButton* m_pToTopButton;
    CAKit::CAButton* m_pSearchButton;

    // What the last goods query and filter-groups request asked, and
    // whether their replies are still to come.
    CommonHttpParams m_lastGoodsParams;
    CommonHttpParams m_lastFilterParams;
    bool m_bGoodsReplyDue;
    bool m_bFilterReplyDue;
    // The first query of a screen opened with a word is still to be sent.
    bool m_bSearchOnLoadDue;
};
