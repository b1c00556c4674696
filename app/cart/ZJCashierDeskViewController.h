#pragma once

#include <string>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/platform/ZJPayResultDelegate.h"

namespace CAKit {
class CAControl;
} // namespace CAKit

class ZJProgressHub;

// The cashier desk, "收银台", where an order the server already holds is
// paid. The order list, the order detail and the order-submitted page open
// it:
//
//   ZJCashierDeskViewController* desk = new ZJCashierDeskViewController();
//   desk->setPayAmount(floatToString(2, amount));   // "12.50"
//   desk->setOrderNum(orderNum);
//   desk->setOrderId(intToString(orderId));
//   navigationController->pushViewController(desk, true);
//   desk->release();
//
// It shows the amount and two pay ways, Alipay and WeChat Pay. A tap on one
// asks the server for the payment parameters (request 60) and hands the
// reply to the bridge (ZJAppToolManager::pay) with the pay type of the
// request that reply answers; the outcome comes back through
// ZJPayResultDelegate and is handled on a later frame, only while the desk
// shows. Success leaves for the "我的" tab with the order list and
// "支付成功!"; a failure shows its notice and keeps the desk.
class ZJCashierDeskViewController : public CAKit::CAViewController,
                                    public CAKit::CATableViewDelegate,
                                    public CAKit::CATableViewDataSource,
                                    public CAKit::CAScrollViewDelegate,
                                    public ZJPayResultDelegate
{
public:
    ZJCashierDeskViewController();
    virtual ~ZJCashierDeskViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    // From the payment glue: stored, handled on a later frame.
    virtual void onPayResult(int payType, int code, std::string message) override;

    // The amount shown after "¥", as text with two decimals.
    const std::string& getPayAmount() const { return m_sPayAmount; }
    void setPayAmount(const std::string& payAmount);
    // The order number as the server gave it.
    const std::string& getOrderNum() const { return m_sOrderNum; }
    void setOrderNum(const std::string& orderNum);
    // The order id as decimal text, sent as "orderId".
    const std::string& getOrderId() const { return m_sOrderId; }
    void setOrderId(const std::string& orderId);

    void requestCheckOrder();
    void onCheckOrderResponse(int* status, const char* body);
    void handlePayResult(float dt);
    void onInfoButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    int getSelectedPayType() const { return m_nSelectedPayType; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    ZJProgressHub* getHub() const { return m_pHub; }

    // The outcome of a result: true for paid; else the notice's text.
    static bool isPaid(int payType, int code, const std::string& message, std::string* failureText);

private:
    ZJCashierDeskViewController(const ZJCashierDeskViewController&) = delete;
    ZJCashierDeskViewController& operator=(const ZJCashierDeskViewController&) = delete;

    std::string m_sPayAmount;
    std::string m_sOrderNum;
    std::string m_sOrderId;
    int m_nSelectedPayType;
    ZJProgressHub* m_pHub;
    int m_nResultPayType;
    int m_nResultCode;
    std::string m_sResultMessage;
    CAKit::CATableView* m_pTableView;
    bool m_bShown;
};
