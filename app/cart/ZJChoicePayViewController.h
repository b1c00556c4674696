#pragma once

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/cart/ZJChoicePayViewDelegate.h"
#include "app/model/ZJShopCartData.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJProgressHub;

// "支付配送": the payment way ("在线支付") and delivery way ("门店配送") of
// the order as fixed choices, and the stores near the delivery address
// (request 35, 0.3 s after each appearance). The shopper marks a store and
// confirms with "确定"; the delegate hears the payment type, the delivery
// type and the marked store, and the screen pops itself. The fill-order
// screen opens it:
//
//   ZJChoicePayViewController* choice = new ZJChoicePayViewController();
//   choice->setDelegate(this);
//   choice->setDeliveryType(deliveryType);
//   choice->setPayType(payType);
//   choice->setShopId(shopId);          // -1 or the store chosen before
//   choice->setReceiveId(addressId);
//   navigationController->pushViewController(choice, true);
//   choice->release();
//
// The confirm hands over the store of the current list whose shop id is the
// marked one (also the one given by setShopId, without a tap); with none it
// asks "请选择配送门店".
class ZJChoicePayViewController : public CAKit::CAViewController,
                                  public CAKit::CATableViewDataSource,
                                  public CAKit::CAScrollViewDelegate
{
public:
    ZJChoicePayViewController();
    virtual ~ZJChoicePayViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    virtual ZJChoicePayViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJChoicePayViewDelegate* delegate) { m_pDelegate = delegate; }
    virtual int getPayType() { return m_nPayType; }
    virtual void setPayType(int payType) { m_nPayType = payType; }
    virtual int getDeliveryType() { return m_nDeliveryType; }
    virtual void setDeliveryType(int deliveryType) { m_nDeliveryType = deliveryType; }
    virtual int getShopId() { return m_nShopId; }
    virtual void setShopId(int shopId) { m_nShopId = shopId; }
    virtual int getReceiveId() { return m_nReceiveId; }
    virtual void setReceiveId(int receiveId) { m_nReceiveId = receiveId; }

    void requestNearShops(float dt);
    void onNearShopsResponse(int* status, const char* body);
    void onShopSelected(CAKit::CAControl* control, CAKit::DPoint point);
    void onConfirmClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onPayButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onDeliveryButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    const ZJShopDeliveryListData& getShopListData() const { return m_shopListData; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }
    ZJProgressHub* getHub() const { return m_pHub; }

private:
    ZJChoicePayViewController(const ZJChoicePayViewController&) = delete;
    ZJChoicePayViewController& operator=(const ZJChoicePayViewController&) = delete;

    void releaseViews();

    CAKit::CAButton* m_pPayButton;
    CAKit::CAButton* m_pDeliveryButton;
    CAKit::CATableView* m_pTableView;
    ZJProgressHub* m_pHub;
    ZJShopDeliveryListData m_shopListData;
    int m_nSelectedIndex;
    ZJChoicePayViewDelegate* m_pDelegate;
    int m_nPayType;
    int m_nDeliveryType;
    int m_nShopId;
    int m_nReceiveId;
    CAKit::CAButton* m_pConfirmButton;
};
