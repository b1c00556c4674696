#pragma once

#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJAddressManagerViewDelegate.h"
#include "app/mine/ZJAddressNewAndEditViewDelegate.h"

// The member's delivery addresses. The account manager opens it to manage
// them (constructor only); the fill-order screen opens it to choose the
// address of the order:
//
//   ZJAddressManagerViewController* list = new ZJAddressManagerViewController();
//   list->setSelectedAddressId(order.address.id);
//   list->setDelegate(this);              // told through onAddressSelected
//   list->setViewType(1);
//   navigationController->pushViewController(list, true);
//   list->release();
//
// So far the screen is an empty white view.
class ZJAddressManagerViewController : public CAKit::CAViewController, private ZJAddressNewAndEditViewDelegate
{
public:
    ZJAddressManagerViewController();
    virtual ~ZJAddressManagerViewController();

    // 0 manage (the default), 1 choose an address for an order.
    virtual int getViewType() { return m_nViewType; }
    virtual void setViewType(int viewType);
    // Told of the chosen address in choose mode; not retained.
    virtual ZJAddressManagerViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJAddressManagerViewDelegate* delegate);

    // The id of the address in use; in choose mode its card is ticked. -1
    // for none.
    int getSelectedAddressId() const { return m_nSelectedAddressId; }
    void setSelectedAddressId(int addressId);

private:
    int m_nViewType;
    ZJAddressManagerViewDelegate* m_pDelegate;
    int m_nSelectedAddressId;
};
