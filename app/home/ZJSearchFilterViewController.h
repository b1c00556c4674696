#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/home/ZJFilterConditionDelegate.h"
#include "app/model/ZJSearchData.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJFilterConditionViewController;
class ZJNavigationBar;
class ZJSearchFilterDelegate;

// The search filter popup: the search screen's filter groups with the
// values chosen in each, three quick options ("今日达", "次日达", "仅有货")
// above them and "清除选项" below, on a light grey panel that leaves a dimmed
// strip 100 units wide on the left of the window. A tap on a group opens
// its values panel over the popup; "确定" hands the choice back.
//
//   ZJSearchFilterViewController* popup = new ZJSearchFilterViewController();
//   popup->setFilterList(filterList);            // every group, every value
//   popup->setSelectedFilters(selectedFilters);  // the same groups, chosen values
//   popup->setQuickOptions(quickOptions);        // the three quick options
//   popup->setDelegate(this);
//   window->presentModalViewController(popup, true);
//   popup->release();                            // the window holds it
//
// The popup works on its own copies. "确定" calls the delegate's
// onSearchFilterConfirm once with them and closes the popup; the bar's left
// button, a touch on the dimmed strip and the back key close it without
// telling anything (the strip and the back key close an open values panel
// first). The popup sends no request and shows no message.
//
// Its view load gives the controller the text tag
// "searchfilterviewshowtexttag", which is how the window's back key finds it:
// when the values panel is visible (isConditionViewVisible) the key hides it
// (setConditionViewVisible(false)); otherwise it dismisses the popup.
//
// Every index the popup gets from a tag or a row is checked against the
// lists it holds now: a group row, a value or a quick option that the lists
// do not have does nothing.
class ZJSearchFilterViewController : public CAKit::CAViewController,
                                     public CAKit::CATableViewDelegate,
                                     public CAKit::CATableViewDataSource,
                                     public CAKit::CAScrollViewDelegate,
                                     public ZJFilterConditionDelegate
{
public:
    // Width of the dimmed strip on the left.
    static const float kStripWidth;

    // Takes delegate off every live popup (it is going away).
    static void removeDelegate(ZJSearchFilterDelegate* delegate);

    ZJSearchFilterViewController();
    virtual ~ZJSearchFilterViewController();

    virtual bool touchBegan(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;

    void setFilterList(const ZJSearchFilterListData& filterList);
    const ZJSearchFilterListData& getFilterList() const { return m_filterList; }
    void setSelectedFilters(const ZJSearchFilterListData& selectedFilters);
    const ZJSearchFilterListData& getSelectedFilters() const { return m_selectedFilters; }
    void setQuickOptions(const std::vector<ZJOtherFiltersData>& quickOptions);
    const std::vector<ZJOtherFiltersData>& getQuickOptions() const { return m_quickOptions; }
    // Not retained.
    void setDelegate(ZJSearchFilterDelegate* delegate) { m_pDelegate = delegate; }
    ZJSearchFilterDelegate* getDelegate() const { return m_pDelegate; }

    // Whether the values panel is visible; false before the view is built.
    bool isConditionViewVisible() const;
    // Shows or hides the values panel; nothing happens before the view is
    // built.
    void setConditionViewVisible(bool visible);

    CAKit::CAView* getPanelView() const { return m_pPanelView; }
    CAKit::CATableView* getFilterTable() const { return m_pFilterTable; }
    ZJFilterConditionViewController* getConditionView() const { return m_pConditionView; }
    // The quick-option buttons of the list header now shown (not retained;
    // empty before the list's first reload).
    const std::vector<CAKit::CAButton*>& getQuickOptionButtons() const { return m_vQuickOptionButtons; }
    CAKit::CAButton* getCloseButton() const;
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }
    CAKit::CAButton* getClearButton() const { return m_pClearButton; }

    // Handlers (touch-up-inside).
    void onCloseClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onConfirmClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The sender's tag is the quick option's index.
    void onQuickOptionClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onClearClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual CAKit::CAView* footerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int footerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    // CATableViewDelegate: opens the group's values panel.
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CAScrollViewDelegate: the list is never pulled down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    // ZJFilterConditionDelegate: the group's new choice.
    virtual void onFilterConditionConfirm(const ZJSearchFilterData& selection) override;

private:
    ZJSearchFilterViewController(const ZJSearchFilterViewController&) = delete;
    ZJSearchFilterViewController& operator=(const ZJSearchFilterViewController&) = delete;

    // Dismisses the popup without animation when it is the window's modal
    // controller.
    void close();
    // Clears what the views hold of the popup and forgets them.
    void releaseViews();

    CAKit::CAView* m_pPanelView;
    CAKit::CATableView* m_pFilterTable;
    ZJSearchFilterListData m_filterList;
    ZJFilterConditionViewController* m_pConditionView;
    ZJSearchFilterListData m_selectedFilters;
    ZJSearchFilterDelegate* m_pDelegate;
    std::vector<CAKit::CAButton*> m_vQuickOptionButtons;
    std::vector<ZJOtherFiltersData> m_quickOptions;
    ZJNavigationBar* m_pNavigationBar;
    CAKit::CAButton* m_pConfirmButton;
    CAKit::CAButton* m_pClearButton;
    bool m_bConfirmed;
};
