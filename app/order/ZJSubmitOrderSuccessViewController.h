#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

// The page checkout ends on, pushed by the fill-order screen once the server
// has accepted the order:
//
//   ZJSubmitOrderSuccessViewController* done = new ZJSubmitOrderSuccessViewController();
//   done->setOrderNum(payInfo.orderNum);
//   done->setPayAmount(floatToString(2, payInfo.finalMoney));
//   done->setOrderId(intToString(payInfo.orderId));
//   done->setPaymentType(payType);
//   navigationController->pushViewController(done, true);
//   done->release();
//
// Under the bar "订单已提交": the success icon with "订单提交成功", the
// two-hour payment notice, the order number and the amount, and for an
// online payment of at least one cent the button "立即支付", which opens the
// cashier desk. There is no way back to checkout: the bar's left button,
// the orders button on its right and the back key (the window recognises
// the page by its class) all lead to the list of all orders on the mine
// tab. The page sends no request and reads its values only when it builds
// its view.
class ZJSubmitOrderSuccessViewController : public CAKit::CAViewController
{
public:
    ZJSubmitOrderSuccessViewController();
    virtual ~ZJSubmitOrderSuccessViewController();

    // 1 online payment (the default), 2 cash on delivery.
    int getPaymentType() const { return m_nPaymentType; }
    void setPaymentType(int paymentType);
    // The order number as the server sent it.
    const std::string& getOrderNum() const { return m_sOrderNum; }
    void setOrderNum(const std::string& orderNum);
    // The amount to pay, as text with two decimals.
    const std::string& getPayAmount() const { return m_sPayAmount; }
    void setPayAmount(const std::string& payAmount);
    // The order id as decimal text.
    const std::string& getOrderId() const { return m_sOrderId; }
    void setOrderId(const std::string& orderId);

    // The pay button; null when the page has none.
    CAKit::CAButton* getPayButton() const { return m_pPayButton; }
    CAKit::CAButton* getOrdersButton() const { return m_pOrdersButton; }

    // "立即支付": the cashier desk for this order, above the page.
    void onPayNowClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // Back to the root, the mine tab, the list of all orders on top.
    void onViewOrdersClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The same without a page: what the back key does on this page.
    static void showAllOrdersOnMineTab();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;

private:
    ZJSubmitOrderSuccessViewController(const ZJSubmitOrderSuccessViewController&) = delete;
    ZJSubmitOrderSuccessViewController& operator=(const ZJSubmitOrderSuccessViewController&) = delete;

    int m_nPaymentType;
    std::string m_sOrderNum;
    std::string m_sPayAmount;
    std::string m_sOrderId;
    CAKit::CAButton* m_pPayButton;
    CAKit::CAButton* m_pOrdersButton;
};
