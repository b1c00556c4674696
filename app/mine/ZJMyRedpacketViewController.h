#pragma once

#include <set>
#include <string>
#include <vector>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJMyRedpacketViewControllerDelegate.h"
#include "app/model/ZJMyAssetData.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The member's red packets ("红包"). My assets opens the list (mode 0); the
// fill-order screen opens the chooser (mode 1):
//
//   ZJMyRedpacketViewController* chooser = new ZJMyRedpacketViewController(1);
//   chooser->setSelectedRedpacketId(redpacketId);   // -1 for none
//   chooser->setDelegate(this);
//   navigationController->pushViewController(chooser, true);
//   chooser->release();
//
// The list has three tabs ("未使用", "已使用", "已过期", getRedPacketList
// with "type" 1 to 3), the chooser two ("可使用", "不可用",
// getRedPacketListCount with "type" 1 and 2). Each showing loads the current
// tab 0.3 s after the screen appears; a tab tap loads its tab at once, and
// an answer for a tab that is no longer the current one is dropped. In the
// chooser a tap on a usable packet tells the delegate (the packet in use,
// tapped again, is withdrawn: -1, false, 0, 0) and the screen closes; rows
// are coloured and taken for the tab they were read for, so the packets of
// "不可用" still shown while "可使用" loads take no tap.
// "使用说明" opens the red packet rules as a web page. A load that fails
// keeps the packets of its tab shown; otherwise (nothing shown, or another
// tab's packets) the rows go and "加载失败，点击重试" shows under the tabs (a
// tap on it, on a tab, or the next appearance asks again).
class ZJMyRedpacketViewController : public CAKit::CAViewController,
                                    private CAKit::CATableViewDataSource,
                                    private CAKit::CATableViewDelegate,
                                    public CAKit::CAScrollViewDelegate
{
public:
    // The rules page: the server base and "/app/spec/redpage.html".
    static std::string helpUrl();

    // 0 list, 1 choose a red packet for an order; fixed for the screen's life.
    explicit ZJMyRedpacketViewController(int mode);
    virtual ~ZJMyRedpacketViewController();

    int getMode() const { return m_nMode; }
    // The id of the red packet the order uses, -1 for none.
    virtual int getSelectedRedpacketId() { return m_nSelectedRedpacketId; }
    virtual void setSelectedRedpacketId(int redpacketId);
    // Told of the choice in mode 1; not retained.
    virtual ZJMyRedpacketViewControllerDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJMyRedpacketViewControllerDelegate* delegate);

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    void requestRedpacketList(float dt);
    void onRedpacketListReply(int* status, const char* body);
    // Tag 1 to the number of tabs.
    void onTabClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onHelpClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    // The failure note: asks for the current tab again.
    void onRetryClicked(CAKit::CAControl* sender, CAKit::DPoint point);

    // The selected tab, from 1.
    int getRedpacketType() const { return m_nRedpacketType; }
    const ZJRedpacketListData& getListData() const { return m_listData; }
    ZJProgressHub* getHub() const { return m_pProgressHub; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CALabel* getEmptyLabel() const { return m_pEmptyLabel; }
    CAKit::CAButton* getFailedNote() const { return m_pFailedNote; }
    const std::vector<CAKit::CAButton*>& getTabButtons() const { return m_vTabButtons; }

private:
    ZJMyRedpacketViewController(const ZJMyRedpacketViewController&) = delete;
    ZJMyRedpacketViewController& operator=(const ZJMyRedpacketViewController&) = delete;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual void willDisplayCell(CAKit::CATableView* table, CAKit::CATableViewCell* cell, unsigned int section,
                                 unsigned int row) override;
    // CATableViewDelegate
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;

    int tabCount() const { return m_nMode != 0 ? 2 : 3; }
    // The request of a tab (the current one's is the screen's load): its URL
    // and parameters.
    std::string listUrl() const;
    CommonHttpParams listParams(int type) const;
    // After a failed load of the current tab.
    void showLoadFailure();

    ZJRedpacketListData m_listData;
    ZJProgressHub* m_pProgressHub;
    CAKit::CATableView* m_pTableView;
    std::vector<CAKit::CAButton*> m_vTabButtons;
    CAKit::CALabel* m_pEmptyLabel;
    int m_nRedpacketType;
    int m_nSelectedRedpacketId;
    int m_nMode;
    ZJMyRedpacketViewControllerDelegate* m_pDelegate;
    // The tabs whose request is on its way.
    std::set<int> m_sPendingTypes;
    CAKit::CAButton* m_pFailedNote;
    // The tab listData was read for; 0 for none.
    int m_nListType;
};
