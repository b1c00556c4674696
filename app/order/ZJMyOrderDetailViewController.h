#pragma once

#include <string>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJOrderData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJProgressHub;

// One order of the member in full, opened from a row of the order list:
//
//   ZJMyOrderDetailViewController* detail = new ZJMyOrderDetailViewController();
//   detail->setOrderId(order.orderId);
//   navigationController->pushViewController(detail, true);
//   detail->release();
//
// The order (request 54) is loaded 0.3 s after each appearance and laid out
// in a scroll view below the bar "订单详情": the state and number, the
// consignee and address, one row per goods line (a tap opens that goods
// page), the remark, payment and delivery with the delivery store, the
// amounts with the paid total and the order time. The bottom bar holds up
// to two action buttons by the order's state, as the order list's rows:
// pay, cancel, track, confirm receipt, evaluate, delete. A cancel or a
// confirmed receipt loads the order again; a delete leaves the screen with
// "订单删除成功!" over the screen beneath.
//
// The order is its load of the member's orders (ZJLoadFreshness), weighed
// against every change of an order, from this screen or another (the
// evaluation, the order list): a load the shop may have read before one is
// dropped and asked again once no change of the orders is out, and so is
// the order after a cancel or a receipt taken or an action whose outcome is
// not known. An action confirmed while the order shown is not known to be
// the shop's waits for the order and goes only when it still offers it;
// otherwise the shopper is told.
//
// Amounts are shown from one whole cent on; the store panel shows for a
// store id above 0. A reply that fails or refuses keeps what is shown.
class ZJMyOrderDetailViewController : public CAKit::CAViewController,
                                      public ZJToastViewDelegate,
                                      public CAKit::CAScrollViewDelegate
{
public:
    ZJMyOrderDetailViewController();
    virtual ~ZJMyOrderDetailViewController();

    // The order to show; set before the push.
    void setOrderId(int orderId);
    const std::string& getOrderId() const { return m_sOrderId; }
    // The last order the server sent with "y".
    const ZJOrderDetailData& getDetailData() const { return m_detailData; }

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAButton* getFirstActionButton() const { return m_pFirstActionButton; }
    CAKit::CAButton* getSecondActionButton() const { return m_pSecondActionButton; }
    ZJProgressHub* getHub() const { return m_pHub; }

    // Scheduled 0.3 s after each appearance; also called by the screen kit
    // when a load is due and may go (after a stale load was dropped, a
    // cancel or a receipt taken, an action of unknown outcome).
    void loadOrderDetail(float dt);
    void onOrderDetailReply(int* status, const char* body);
    // Lays the scroll view out afresh from the held order, then the
    // action buttons.
    void buildDetailView();
    // Shows and wires the action buttons for the held order's state.
    void updateActionButtons();
    // Tap on a goods row: the button's tag is the line's index.
    void onGoodsClicked(CAKit::CAControl* sender, CAKit::DPoint point);

    // The order actions, on the held order.
    void payOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void confirmCancelOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void trackOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void confirmReceipt(CAKit::CAControl* sender, CAKit::DPoint point);
    void evaluateOrder(CAKit::CAControl* sender, CAKit::DPoint point);
    void confirmDeleteOrder(CAKit::CAControl* sender, CAKit::DPoint point);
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
    // Leaves the screen when it is on top (no toast names it as delegate
    // today; the delete leaves on its own).
    virtual void onToastViewFinish() override;
    // The content is never pulled down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

private:
    ZJMyOrderDetailViewController(const ZJMyOrderDetailViewController&) = delete;
    ZJMyOrderDetailViewController& operator=(const ZJMyOrderDetailViewController&) = delete;

    // The blocks of buildDetailView; each takes the running top and
    // returns the next one.
    float addHeadBlock(float width);
    float addAddressBlock(float width, float y);
    float addGoodsBlock(float width, float y);
    float addRemarkBlock(float width, float y);
    float addPaymentBlock(float width, float y);
    float addAmountsBlock(float width, float y);

    // The action (a ZJOrderActions::Kind) confirmed for the order shown,
    // answered to reply.
    void requestAction(int kind, int orderId, CommonHttpDataCallback reply);
    // The order shown when it is the one of that id; null otherwise.
    const ZJOrderData* orderOf(int orderId) const;
    // Hides the hub unless a load or an action is still on its way.
    void hideHubWhenIdle();
    // Leaves the screen, only while it is on top.
    void popSelf();
    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    ZJOrderDetailData m_detailData;
    std::string m_sOrderId;
    CAKit::CAButton* m_pFirstActionButton;
    CAKit::CAButton* m_pSecondActionButton;
    // Shows while a load or an action is on its way.
    ZJProgressHub* m_pHub;
    // The order against the changes of the orders.
    ZJLoadFreshness m_freshness;
};
