#pragma once

#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJShopCartData.h"

// The fill-order (checkout) screen. The cart's checkout and the goods page's
// buy-now each get the checkout record from the server and open it:
//
//   ZJFillOrderViewController* form = new ZJFillOrderViewController();
//   form->setFillOrderData(record);
//   form->setBuyAtOnce(true);             // false from the cart
//   navigationController->pushViewController(form, true);
//   form->release();
//
// The record must be set before the push. So far the screen is an empty
// white view.
class ZJFillOrderViewController : public CAKit::CAViewController
{
public:
    ZJFillOrderViewController();
    virtual ~ZJFillOrderViewController();

    // The screen's own copy of the checkout record.
    virtual ZJFillOrderData& getFillOrderData() { return m_fillOrderData; }
    virtual void setFillOrderData(const ZJFillOrderData& data);

    // Sent as "isBuyAtOnce" with the order: true from buy-now.
    bool isBuyAtOnce() const { return m_bBuyAtOnce; }
    void setBuyAtOnce(bool buyAtOnce);

private:
    bool m_bBuyAtOnce;
    ZJFillOrderData m_fillOrderData;
};
