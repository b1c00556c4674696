#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMySalesData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/widgets/ZJDialogViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAScrollView;
class CATextField;
} // namespace CAKit

class ZJDialogView;
class ZJProgressHub;

// Exchange of sales earnings for points ("兑换溪积分"), for a promoter or
// store; the sales home pushes it with the default constructor.
//
// Three rows: the earnings, the ratio (always "1 : 1") and the amount,
// entered through the input dialog only. The amount must be digits, not
// zero and at most the earnings, compared by value however many digits it
// has. "兑换" checks it again, asks "是否确认兑换?" and sends the exchange
// (request 70); on success the toast "兑换成功!" stays on the navigation
// controller's view and the screen closes. The earnings (request 69) load
// 0.3 s after each appearance. Both are the member's earnings and points,
// weighed against every change of them from any screen: an exchange asked
// while the earnings shown are not known to be the shop's waits for them
// and is checked again on what they bring.
class ZJSalesExchangeJFViewController : public CAKit::CAViewController, public ZJDialogViewDelegate
{
public:
    ZJSalesExchangeJFViewController();
    virtual ~ZJSalesExchangeJFViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // Scheduler callback and the replies of requests 69 and 70.
    void requestExchangeInfo(float dt);
    void onExchangeInfoReply(int* status, const char* body);
    void onExchangeReply(int* status, const char* body);

    void onAmountRowClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onExchangeClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onExchangeConfirmClicked(int index);
    // The exchange of amount, through the kit's gate, checked on the
    // earnings shown when it goes.
    void sendExchange(const std::string& amount);
    // ZJDialogViewDelegate: the amount typed.
    virtual void onDialogViewConfirm(ZJDialogView* dialog, std::string text) override;

    void showEarnings();

    const ZJSalesExchangeData& getExchangeData() const { return m_exchangeData; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CALabel* getEarningsLabel() const { return m_pEarningsLabel; }
    CAKit::CALabel* getRatioLabel() const { return m_pRatioLabel; }
    CAKit::CATextField* getAmountField() const { return m_pAmountField; }
    ZJDialogView* getDialog() const { return m_pDialog; }
    CAKit::CAButton* getAmountRowButton() const { return m_pAmountRowButton; }
    CAKit::CAButton* getExchangeButton() const { return m_pExchangeButton; }

private:
    ZJSalesExchangeJFViewController(const ZJSalesExchangeJFViewController&) = delete;
    ZJSalesExchangeJFViewController& operator=(const ZJSalesExchangeJFViewController&) = delete;

    void buildRows();

    CAKit::CAScrollView* m_pScrollView;
    ZJProgressHub* m_pHub;
    CAKit::CALabel* m_pEarningsLabel;
    CAKit::CATextField* m_pAmountField;
    CAKit::CALabel* m_pRatioLabel;
    ZJSalesExchangeData m_exchangeData;
    ZJDialogView* m_pDialog;
    CAKit::CAButton* m_pAmountRowButton;
    CAKit::CAButton* m_pExchangeButton;
    ZJLoadFreshness m_freshness;
};
