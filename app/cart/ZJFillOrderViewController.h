#pragma once

#include <string>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/cart/ZJChoicePayViewDelegate.h"
#include "app/mine/ZJAddressManagerViewDelegate.h"
#include "app/mine/ZJMyRedpacketViewControllerDelegate.h"
#include "app/model/ZJAddressData.h"
#include "app/model/ZJShopCartData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImageView;
class CALabel;
class CASwitch;
} // namespace CAKit

class ZJProgressHub;

// The fill-order (checkout) screen, "填写订单". The cart's checkout and the
// goods page's buy-now each get the checkout record from the server and
// open it:
//
//   ZJFillOrderViewController* form = new ZJFillOrderViewController();
//   form->setFillOrderData(record);
//   form->setBuyAtOnce(true);             // false from the cart
//   navigationController->pushViewController(form, true);
//   form->release();
//
// The record must be set before the push: the form is built from it when
// the screen first shows. Top to bottom: the delivery address (opens the
// address list to choose another), the goods, a remark, payment and
// delivery (opens "支付配送" to choose the store), the red packet (opens the
// red-packet list), the points ("溪贝") switch and the totals; the bottom bar
// shows the amount to pay and "提交订单".
//
// The address shown is one of the member's addresses (ZJRecordKind
// Addresses), read with the checkout record. Once any screen changes the
// addresses (the list the address row opens deleting or editing one, say),
// the form loads them again when it shows: it takes the shop's version of
// its address, and the store again once its region has changed; when the
// address is gone, the shop's default (the store again), or none, so that
// the shopper chooses one. Submitting and choosing the store wait for that
// load meanwhile, and are given up with "操作未完成，请重试" when it is not
// read.
//
// While it shows, the screen takes the back key itself (the window leaves
// it alone): one press asks "是否放弃此订单?", unless the order is on its way
// (it waits for the addresses or is out): the form stays until its answer
// comes, whichever way the shopper tries to leave (ZJScreenStay), its hub
// up from the tap, and its rows open nothing meanwhile; a question asked
// before pops nothing then. The answer is read when it comes, or, when
// another screen covered the form then, as the form shows again. Once the
// server has taken the order the submit button takes no more touches. The
// order is locked by what it orders (the member, the goods with their
// options and counts, bought at once or from the cart): a second form of
// the same order sends nothing while it is out. An order whose answer is
// lost (a failed transfer that may have reached the shop, a reply that does
// not read) is not sent again until the orders have been loaded and read
// since: the shopper is told that it may have been made and taken to the
// list of all orders (ZJOnceChange). A refusal (under
// any status) or an order that never reached the shop is told, and the form
// may send it again. After another member signs in (an expired login
// answered the order, say) the form leaves as it shows again, or once its
// order's answer has been read (told to nobody of now): it never orders the
// lines and the address of one member under another.
class ZJFillOrderViewController : public CAKit::CAViewController,
                                  private ZJAddressManagerViewDelegate,
                                  private ZJChoicePayViewDelegate,
                                  private ZJToastViewDelegate,
                                  private CAKit::CATextFieldDelegate,
                                  public ZJMyRedpacketViewControllerDelegate,
                                  public CAKit::CAScrollViewDelegate
{
public:
    enum
    {
        kAddressTag = 0,
        kPayDeliveryTag = 1,
        kSubmitTag = 2,
    };

    ZJFillOrderViewController();
    virtual ~ZJFillOrderViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;
    virtual void keyBackClicked() override;

    // The choosers' answers.
    virtual void onAddressSelected(const ZJAddressData& address) override;
    virtual void onChoicePayFinish(int payType, int deliveryType, const ZJShopDelivery& shop) override;
    virtual void onRedpacketSelected(int redpacketId, bool selected, float amount, float percent) override;
    // CATextFieldDelegate (the remark field).
    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    virtual void keyboardHeightChanged(int height) override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    // The screen's own copy of the checkout record.
    virtual ZJFillOrderData& getFillOrderData() { return m_fillOrderData; }
    virtual void setFillOrderData(const ZJFillOrderData& data);

    // Sent as "isBuyAtOnce" with the order: true from buy-now.
    bool isBuyAtOnce() const { return m_bBuyAtOnce; }
    void setBuyAtOnce(bool buyAtOnce);

    virtual void onToastViewFinish() override;

    // Row and button targets.
    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onRedpacketButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onRedpacketRuleClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onPointsSwitchChanged(CAKit::CAControl* control, CAKit::DPoint point);
    void onPointsRuleClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onBackButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onGiveUpAlertClicked(int index);

    // The member's addresses, loaded again (request 36) when the address
    // shown may no longer be the shop's.
    void loadAddresses(float dt);
    void onAddressesReply(int* status, const char* body);

    // Submission (request 44).
    void submitOrder();
    void onSubmitAlertClicked(int index);
    void requestAddOrder();
    void onAddOrderResponse(int* status, const char* body);
    // Another member has signed in since the record was read (after an
    // expired login): the form leaves, when it is on top.
    void leaveForOtherMember(float dt);
    // The notice of an order whose outcome is not known: to the orders.
    void onOrderUnknownClicked(int index);
    // The notice's text.
    static const char* const kOrderUnknownText;
    // What the shopper is told of an order taken once the form has gone.
    static const char* const kOrderTakenText;

    // Layout and amounts.
    void initFillOrderView();
    void updateAddressView();
    void updateShopView();
    void updatePayAmount();
    void updatePointsView(float deduction);

    // The state the submission sends.
    int getPayType() const { return m_nPayType; }
    int getShopId() const { return m_nShopId; }
    int getRedpacketId() const { return m_nRedpacketId; }
    float getRedpacketAmount() const { return m_fRedpacketAmount; }
    const ZJShopDelivery& getShopDelivery() const { return m_shopDelivery; }

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAView* getGoodsView() const { return m_pGoodsView; }
    CAKit::CALabel* getPayAmountLabel() const { return m_pPayAmountLabel; }
    CAKit::CALabel* getTotalLabel() const { return m_pTotalLabel; }
    CAKit::CALabel* getPayTypeLabel() const { return m_pPayTypeLabel; }
    CAKit::CALabel* getDeliveryLabel() const { return m_pDeliveryLabel; }
    CAKit::CAView* getShopInfoView() const { return m_pShopInfoView; }
    CAKit::CALabel* getShopInfoLabel() const { return m_pShopInfoLabel; }
    CAKit::CAButton* getAddressButton() const { return m_pAddressButton; }
    CAKit::CAButton* getPayDeliveryButton() const { return m_pPayDeliveryButton; }
    CAKit::CAButton* getRedpacketButton() const { return m_pRedpacketButton; }
    CAKit::CAButton* getSubmitButton() const { return m_pSubmitButton; }
    CAKit::CALabel* getConsigneeLabel() const { return m_pConsigneeLabel; }
    CAKit::CALabel* getMobileLabel() const { return m_pMobileLabel; }
    CAKit::CALabel* getAddressLabel() const { return m_pAddressLabel; }
    CAKit::CALabel* getNoAddressLabel() const { return m_pNoAddressLabel; }
    CAKit::CAImageView* getAddressIcon() const { return m_pAddressIcon; }
    CAKit::CASwitch* getPointsSwitch() const { return m_pPointsSwitch; }
    CAKit::CALabel* getRedpacketCountLabel() const { return m_pRedpacketCountLabel; }
    CAKit::CALabel* getRedpacketAmountLabel() const { return m_pRedpacketAmountLabel; }
    CAKit::CATextField* getRemarkField() const { return m_pRemarkField; }
    CAKit::CAView* getTotalView() const { return m_pTotalView; }
    CAKit::CAView* getPointsView() const { return m_pPointsView; }
    CAKit::CAView* getPointsDetailView() const { return m_pPointsDetailView; }
    CAKit::CALabel* getPointsDetailLabel() const { return m_pPointsDetailLabel; }
    ZJProgressHub* getHub() const { return m_pHub; }

    // The points a deduction takes at a ratio (yuan per point): rounded up
    // unless the fraction is at most 0.001; 0 when the ratio is 0.
    static int pointsUsed(float deduction, float ratio);

private:
    ZJFillOrderViewController(const ZJFillOrderViewController&) = delete;
    ZJFillOrderViewController& operator=(const ZJFillOrderViewController&) = delete;

    void releaseViews();
    // The address in the shop's list: its version of the form's address,
    // else its default or none; the store chosen goes when the address or
    // its region is another.
    void takeShopAddress(const ZJAddressListData& list);
    // The payment-and-delivery screen for the address shown.
    void openPayDelivery();
    void showRulesAlert(const std::string& title, const std::string& message);
    // A member other than the one whose record the form shows is signed in.
    bool isOtherMemberSignedIn() const;
    // The name of the order's change: the member and what it orders.
    std::string orderName() const;
    // The order is out, or a tap's order waits for the addresses: the rows
    // choose nothing anew meanwhile.
    bool isOrderOnItsWay() const;

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CAView* m_pGoodsView;
    CAKit::CALabel* m_pPayTypeLabel;
    CAKit::CALabel* m_pDeliveryLabel;
    CAKit::CALabel* m_pPayAmountLabel;
    CAKit::CALabel* m_pTotalLabel;
    CAKit::CAView* m_pShopInfoView;
    CAKit::CALabel* m_pShopInfoLabel;
    CAKit::CAButton* m_pPayDeliveryButton;
    CAKit::CAButton* m_pRedpacketButton;
    CAKit::CAButton* m_pSubmitButton;
    ZJProgressHub* m_pHub;
    CAKit::CAButton* m_pAddressButton;
    CAKit::CAImageView* m_pAddressIcon;
    CAKit::CALabel* m_pConsigneeLabel;
    CAKit::CALabel* m_pMobileLabel;
    CAKit::CALabel* m_pAddressLabel;
    CAKit::CALabel* m_pNoAddressLabel;
    int m_nPayType;
    int m_nDeliveryType;
    bool m_bBuyAtOnce;
    CAKit::CASwitch* m_pPointsSwitch;
    CAKit::CALabel* m_pRedpacketCountLabel;
    CAKit::CALabel* m_pRedpacketAmountLabel;
    CAKit::CATextField* m_pRemarkField;
    int m_nKeyboardOffset;
    int m_nRedpacketId;
    float m_fRedpacketAmount;
    CAKit::CAView* m_pTotalView;
    CAKit::CAView* m_pPointsView;
    CAKit::CAView* m_pPointsDetailView;
    CAKit::CALabel* m_pPointsDetailLabel;
    ZJShopDelivery m_shopDelivery;
    int m_nShopId;
    ZJFillOrderData m_fillOrderData;
    // Registered with the keypad dispatcher (while shown).
    bool m_bTakesBackKey;
    // The server has taken the order: the submit button is done.
    bool m_bSubmitted;
    // The order of a tap waits for the addresses (m_addresses' change
    // waiting is the submission).
    bool m_bSubmitWaits;
    // The member whose record the form shows.
    std::string m_sMemberId;
    // The order, sent once: while it is on its way its answer decides and
    // the form is not given up.
    ZJOnceChange m_order;
    // The address shown against every change of the addresses.
    ZJLoadFreshness m_addresses;
};
