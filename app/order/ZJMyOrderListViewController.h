#pragma once

#include "CAKit/widgets/CAViewController.h"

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
// So far the screen is an empty white view.
class ZJMyOrderListViewController : public CAKit::CAViewController
{
public:
    ZJMyOrderListViewController();
    virtual ~ZJMyOrderListViewController();

    // 0 all orders, 1 to pay, 2 to deliver, 3 to receive, 4 to evaluate;
    // sent as "type". Set before the push.
    virtual int getOrderType() { return m_nOrderType; }
    virtual void setOrderType(int orderType);

private:
    int m_nOrderType;
};
