#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMySalesData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"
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

// Cash withdrawal ("提现") of sales earnings to an Alipay account, for a
// promoter or store; the sales home pushes it with the default constructor.
//
// Six rows: the earnings, the ratio, the account type (always "支付宝"),
// and the amount, account and name, which are entered through the input
// dialog only. The amount must be digits, not zero, at most the earnings
// and at least the server's minimum (quota); amounts are compared by value
// however many digits they have. "提现" (bar and page) checks every row,
// asks "是否确认提现?" and sends the application (request 71); on success the
// toast "提现成功!" stays on the navigation controller's view and the screen
// closes. The earnings and terms (request 69) load 0.3 s after each
// appearance. Both are the member's earnings and points, weighed against
// every change of them from any screen: an application asked while the
// earnings shown are not known to be the shop's waits for them and is
// checked again on what they bring.
class ZJSalesExchangeCashViewController : public CAKit::CAViewController, public ZJDialogViewDelegate
{
public:
    ZJSalesExchangeCashViewController();
    virtual ~ZJSalesExchangeCashViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // Scheduler callback and the replies of requests 69 and 71.
    void requestExchangeInfo(float dt);
    void onExchangeInfoReply(int* status, const char* body);
    void onCashApplyReply(int* status, const char* body);

    // A row button (tag = row); both "提现" buttons; the confirm alert.
    void onRowClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onWithdrawClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onWithdrawConfirmClicked(int index);
    // The application of params, through the kit's gate, checked on the
    // earnings and minimum shown when it goes.
    void sendCashApply(const CommonHttpParams& params);
    // ZJDialogViewDelegate: the text of the row the dialog edits.
    virtual void onDialogViewConfirm(ZJDialogView* dialog, std::string text) override;

    void showExchangeInfo();

    const ZJSalesExchangeData& getExchangeData() const { return m_exchangeData; }
    int getAccountType() const { return m_nAccountType; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CALabel* getEarningsLabel() const { return m_pEarningsLabel; }
    CAKit::CALabel* getRatioLabel() const { return m_pRatioLabel; }
    CAKit::CALabel* getAccountTypeLabel() const { return m_pAccountTypeLabel; }
    CAKit::CATextField* getAmountField() const { return m_pAmountField; }
    CAKit::CATextField* getAccountField() const { return m_pAccountField; }
    CAKit::CATextField* getNameField() const { return m_pNameField; }
    ZJDialogView* getDialog() const { return m_pDialog; }
    // The row buttons of rows 2 to 5 (null for other rows), the page's and
    // the bar's "提现".
    CAKit::CAButton* getRowButton(int row) const;
    CAKit::CAButton* getSubmitButton() const { return m_pSubmitButton; }
    CAKit::CAButton* getBarButton() const { return m_pBarButton; }

private:
    ZJSalesExchangeCashViewController(const ZJSalesExchangeCashViewController&) = delete;
    ZJSalesExchangeCashViewController& operator=(const ZJSalesExchangeCashViewController&) = delete;

    void buildRows();
    // The amount's checks shared by the dialog and the buttons; the text to
    // show for the first one failed, empty when the amount passes.
    std::string amountRefusal(const std::string& amount, bool withQuota) const;

    CAKit::CAScrollView* m_pScrollView;
    ZJProgressHub* m_pHub;
    CAKit::CALabel* m_pEarningsLabel;
    CAKit::CATextField* m_pAmountField;
    CAKit::CALabel* m_pRatioLabel;
    CAKit::CALabel* m_pAccountTypeLabel;
    CAKit::CATextField* m_pAccountField;
    CAKit::CATextField* m_pNameField;
    ZJSalesExchangeData m_exchangeData;
    int m_nAccountType;
    ZJDialogView* m_pDialog;
    CAKit::CAButton* m_pRowButtons[6];
    CAKit::CAButton* m_pSubmitButton;
    CAKit::CAButton* m_pBarButton;
    ZJLoadFreshness m_freshness;
};
