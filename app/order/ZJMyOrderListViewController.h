#pragma once

#include <string>

#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJOrderData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The member's orders of one order type. The mine page's order entries open
// it with the entry's type; the cashier desk after a payment, the
// order-submitted page and the back key on that page open it with 0 on the
// mine tab:
//
//   ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
//   list->setOrderType(0);
//   navigationController->pushViewController(list, false);
//   list->release();
//
// One table section per order, each a ZJOrderCell; the title is the type's
// ("全部订单", "待付款", "待发货", "待收货", "待评价"). Page 1 (request 53,
// ten orders a page) is asked for 0.3 s after each appearance; a pull-down
// asks for page 1 again and replaces the list, a pull-up asks for the
// server's next page and appends it. A page-1 request supersedes a later
// page still out (that page's reply is dropped), and no pull-up is sent
// while a page-1 request is out. "暂无订单" shows whenever the held list is
// empty after a reply or a delete; a load that fails keeps the orders shown
// or, with none, shows "加载失败，点击重试" (a tap or a pull asks again).
//
// The row buttons act on the order the row shows (looked up by its id when
// pressed): pay, cancel, track, confirm receipt, evaluate, delete. Each
// request of an action carries its order id, and its reply acts on that
// order. A tap elsewhere on a row opens the order's detail.
//
// Its pages are its load of the member's orders (ZJLoadFreshness), weighed
// against every change of an order, from this screen or another (the order
// detail, the evaluation): a page the shop may have read before one is
// dropped and page 1 asked again once no change of the orders is out; a
// cancel or a receipt taken, or an action whose outcome is not known, has
// page 1 asked again the same way; a delete taken takes its row away. An
// action confirmed while the orders shown are not known to be the shop's
// waits for page 1 and goes only when its order is still there and still
// offers it; otherwise the shopper is told. While the orders shown are not
// known to be the shop's, a pull-up asks for page 1.
class ZJMyOrderListViewController : public CAKit::CAViewController,
                                    public CAKit::CATableViewDelegate,
                                    public CAKit::CATableViewDataSource,
                                    public CAKit::CAScrollViewDelegate
{
public:
    // Orders a page, sent as "pageSize".
    static const int kPageSize = 10;

    ZJMyOrderListViewController();
    virtual ~ZJMyOrderListViewController();

    // 0 all orders, 1 to pay, 2 to deliver, 3 to receive, 4 to evaluate;
    // sent as "type". Set before the push.
    virtual int getOrderType() { return m_nOrderType; }
    virtual void setOrderType(int orderType);

    // The orders held now and the paging block of the last merged page.
    const ZJOrderListData& getOrderListData() const { return m_listData; }
    // The order of the last confirm alert opened; -1 before the first.
    int getActionOrderId() const { return m_nActionOrderId; }
    CAKit::CATableView* getTableView() const { return m_pTable; }
    CAKit::CALabel* getEmptyLabel() const { return m_pEmptyLabel; }
    CAKit::CAButton* getFailedNote() const { return m_pFailedNote; }
    ZJProgressHub* getHub() const { return m_pHub; }

    // Scheduled 0.3 s after each appearance; also called by the screen kit
    // when a load is due and may go (after a stale page was dropped, a
    // cancel or a receipt taken, an action of unknown outcome). Asks for
    // page 1 (nothing but "你未登录!!!" while nobody is signed in).
    void loadOrderList(float dt);
    void onOrderListReply(int* status, const char* body);
    // The failure note: asks for page 1 again.
    void onRetryClicked(CAKit::CAControl* sender, CAKit::DPoint point);

    // Row buttons (the sender's row gives the order).
    void payOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void confirmCancelOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void trackOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void confirmReceipt(CAKit::CAControl* sender, CAKit::DPoint point);
    void evaluateOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void confirmDeleteOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    // Confirm alerts: 1 ("确定") sends the request for actionOrderId.
    void requestCancelOrder(int index);
    void requestConfirmReceipt(int index);
    void requestDeleteOrder(int index);
    void onCancelOrderReply(int* status, const char* body);
    void onConfirmReceiptReply(int* status, const char* body);
    void onDeleteOrderReply(int* status, const char* body);

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CATableViewDelegate
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    // CAScrollViewDelegate
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;

private:
    ZJMyOrderListViewController(const ZJMyOrderListViewController&) = delete;
    ZJMyOrderListViewController& operator=(const ZJMyOrderListViewController&) = delete;

    // A page's request: the member's parameters, the type and the paging.
    CommonHttpParams pageParams(int page) const;
    // Sends request 53 for a page; false when the request manager refused
    // it (the same page is on its way: its reply answers).
    bool requestPage(int page);
    // The page out; 0 when none is.
    int pageOut() const;
    // The order of that id held now, or null.
    const ZJOrderData* orderOf(int orderId) const;
    // The order of the row a button lies in, or null when that order is no
    // longer held.
    const ZJOrderData* orderOfButton(CAKit::CAControl* sender) const;
    // The action (a ZJOrderActions::Kind) confirmed for the order, answered
    // to reply.
    void requestAction(int kind, int orderId, CommonHttpDataCallback reply);
    // Ends both pull views (the table is laid out again) while no list
    // request is out.
    void endRefreshing();
    // Hides the hub unless a load or an action is still on its way.
    void hideHubWhenIdle();
    // The table, or "暂无订单" when no order is held.
    void showOrders();
    // After a failed list request: the orders held stay; with none, the
    // empty table (for a pull) and the failure note.
    void showLoadFailure();
    // Forgets the views (they go with the view tree) after taking this
    // screen off them.
    void releaseViews();

    int m_nOrderType;
    ZJOrderListData m_listData;
    CAKit::CATableView* m_pTable;
    CAKit::CALabel* m_pEmptyLabel;
    CAKit::CAButton* m_pFailedNote;
    int m_nActionOrderId;
    // Shows while a load or an action is on its way.
    ZJProgressHub* m_pHub;
    // The pages against the changes of the orders.
    ZJLoadFreshness m_freshness;
};
