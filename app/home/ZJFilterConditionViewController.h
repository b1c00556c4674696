#pragma once

#include <string>
#include <vector>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAControl.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "app/model/ZJSearchData.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJFilterConditionDelegate;
class ZJNavigationBar;

// The values panel of the search filter popup: a view (not a controller)
// over the whole popup, see-through on the left 100 units so the popup's
// dimmed strip shows, with a light grey panel on the right holding a top
// bar (back, the group's name, "确定") and the list of the group's values.
// Row 0 reads "全部"; row r reads value r - 1.
//
//   ZJFilterConditionViewController* panel = ZJFilterConditionViewController::createWithFrame(windowRect);
//   popupView->addSubview(panel);
//   panel->setVisible(false);
//   ...
//   panel->setFilterData(group);            // the group with all its values
//   panel->setSelectedData(chosen);         // the same group, chosen values
//   panel->setDelegate(popup);
//   panel->setConditionTitle(group.typeValue);   // also reloads the list
//   panel->setVisible(true);
//
// A tap on a value adds it to the choice (in tap order) or takes it out; a
// tap on "全部" empties the choice, and choosing every value empties it too
// (all values is the same as "全部"). "确定" hands the choice to the delegate
// and hides the panel; back hides it and hands nothing.
class ZJFilterConditionViewController : public CAKit::CAView,
                                        public CAKit::CATableViewDelegate,
                                        public CAKit::CATableViewDataSource,
                                        public CAKit::CAScrollViewDelegate
{
public:
    // Autoreleased; null when the view cannot be initialised.
    static ZJFilterConditionViewController* createWithFrame(const CAKit::DRect& frame);
    // Takes delegate off every live panel (it is going away).
    static void removeDelegate(ZJFilterConditionDelegate* delegate);
    // The "确定" of a filter panel's top bar (this panel's and the popup's):
    // grey text at its right end in a bar barWidth wide, answering target's
    // selector on a tap; autoreleased, not yet added.
    static CAKit::CAButton* createConfirmButton(float barWidth, CAKit::CAObject* target,
                                                CAKit::SEL_CAControl selector);

    ZJFilterConditionViewController();
    virtual ~ZJFilterConditionViewController();

    // Builds the panel over frame; false when the view's own init fails.
    virtual bool initWithFrame(const CAKit::DRect& frame) override;

    void setFilterData(const ZJSearchFilterData& filterData);
    const ZJSearchFilterData& getFilterData() const { return m_filterData; }
    void setSelectedData(const ZJSearchFilterData& selectedData);
    const ZJSearchFilterData& getSelectedData() const { return m_selectedData; }
    // Not retained.
    void setDelegate(ZJFilterConditionDelegate* delegate) { m_pDelegate = delegate; }
    ZJFilterConditionDelegate* getDelegate() const { return m_pDelegate; }
    // The bar's title; reloads the value list.
    void setConditionTitle(const std::string& title);

    CAKit::CAView* getContentView() const { return m_pContentView; }
    CAKit::CATableView* getConditionTable() const { return m_pConditionTable; }
    ZJNavigationBar* getNavigationBar() const { return m_pNavigationBar; }
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }

    // Handlers (touch-up-inside).
    void onBackClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onConfirmClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The sender's tag is the row.
    void onConditionClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    // CATableViewDelegate: nothing; the rows' buttons act.
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual void didDeselectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CAScrollViewDelegate: the list is never pulled down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

private:
    ZJFilterConditionViewController(const ZJFilterConditionViewController&) = delete;
    ZJFilterConditionViewController& operator=(const ZJFilterConditionViewController&) = delete;

    CAKit::CAView* m_pContentView;
    CAKit::CATableView* m_pConditionTable;
    ZJNavigationBar* m_pNavigationBar;
    CAKit::CAButton* m_pConfirmButton;
    ZJSearchFilterData m_filterData;
    ZJSearchFilterData m_selectedData;
    ZJFilterConditionDelegate* m_pDelegate;
};
