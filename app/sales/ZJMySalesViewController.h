#pragma once

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMySalesData.h"
#include "app/shell/kit/ZJLoadFreshness.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// The home screen of the promotion scheme ("我的推荐"), opened from the mine
// page for a signed-in member with the default constructor and no setter.
//
// A red header shows the current earnings as a large number (a tap opens
// the earnings history, as the history icon on the bar does) and, for a
// promoter or store or when the server sends one, the total earnings. Three
// entry rows open the promotion orders, the recommended members and the
// referral page. Two buttons at the bottom exchange earnings for points or
// cash for a promoter or store, and otherwise open the application to
// become one; until a reply has said which the member is, they do nothing.
//
// The figures (request 65) load 0.3 s after each appearance and at once
// when the content is pulled down; a failed load keeps what is shown. The
// earnings are the member's earnings and points: an answer the shop may
// have read before a change of them, from any screen, is dropped and asked
// again once no change of them is out.
class ZJMySalesViewController : public CAKit::CAViewController, public CAKit::CAScrollViewDelegate
{
public:
    ZJMySalesViewController();
    virtual ~ZJMySalesViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CAScrollViewDelegate: the pulled header loads the figures at once.
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;

    // Scheduler callback (also called directly) and its reply.
    void requestSalesInfo(float dt);
    void onSalesInfoReply(int* status, const char* body);
    // Writes salesData into the views.
    void refreshSalesView();

    void onHistoryClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onExchangeClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onCashClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onEntryClicked(CAKit::CAControl* control, CAKit::DPoint point);

    const ZJMySalesData& getSalesData() const { return m_salesData; }
    // Whether a reply has told whether the member is a promoter or store.
    bool isMemberKindKnown() const { return m_bMemberKindKnown; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAButton* getCurrentEarningsButton() const { return m_pCurrentEarningsButton; }
    CAKit::CALabel* getTotalEarningsTitleLabel() const { return m_pTotalEarningsTitleLabel; }
    CAKit::CALabel* getTotalEarningsLabel() const { return m_pTotalEarningsLabel; }
    CAKit::CALabel* getOrderCountLabel() const { return m_pOrderCountLabel; }
    CAKit::CALabel* getMemberCountLabel() const { return m_pMemberCountLabel; }
    CAKit::CAView* getBottomBarView() const { return m_pBottomBarView; }
    CAKit::CAView* getHeaderView() const { return m_pHeaderView; }
    CAKit::CAView* getEntryListView() const { return m_pEntryListView; }
    CAKit::CAButton* getHistoryButton() const { return m_pHistoryButton; }
    // The left (1, exchange) and right (2, cash) bottom buttons.
    CAKit::CAButton* getBottomButton(int tag) const;

private:
    ZJMySalesViewController(const ZJMySalesViewController&) = delete;
    ZJMySalesViewController& operator=(const ZJMySalesViewController&) = delete;

    void buildContent();
    // The pulled header back at rest and the content inside its bounds.
    void endRefresh();
    void openApplication(int applyType);

    ZJProgressHub* m_pProgressHub;
    CAKit::CAScrollView* m_pScrollView;
    CAKit::CAButton* m_pCurrentEarningsButton;
    CAKit::CALabel* m_pTotalEarningsTitleLabel;
    CAKit::CALabel* m_pTotalEarningsLabel;
    CAKit::CALabel* m_pOrderCountLabel;
    CAKit::CALabel* m_pMemberCountLabel;
    ZJMySalesData m_salesData;
    CAKit::CAView* m_pBottomBarView;
    CAKit::CAView* m_pHeaderView;
    CAKit::CAView* m_pEntryListView;
    CAKit::CAButton* m_pHistoryButton;
    bool m_bMemberKindKnown;
    ZJLoadFreshness m_freshness;
};
