#pragma once

#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJMyRedpacketViewControllerDelegate.h"

// The member's red packets. My assets opens the list (mode 0); the
// fill-order screen opens the chooser (mode 1):
//
//   ZJMyRedpacketViewController* chooser = new ZJMyRedpacketViewController(1);
//   chooser->setSelectedRedpacketId(redpacketId);   // -1 for none
//   chooser->setDelegate(this);
//   navigationController->pushViewController(chooser, true);
//   chooser->release();
//
// So far the screen is an empty white view.
class ZJMyRedpacketViewController : public CAKit::CAViewController
{
public:
    // 0 list, 1 choose a red packet for an order; fixed for the screen's life.
    explicit ZJMyRedpacketViewController(int mode);
    virtual ~ZJMyRedpacketViewController();

    int getMode() const { return m_nMode; }
    // The id of the red packet the order uses, -1 for none.
    virtual int getSelectedRedpacketId() { return m_nSelectedRedpacketId; }
    virtual void setSelectedRedpacketId(int redpacketId);
    // Told of the choice in mode 1; not retained.
    virtual ZJMyRedpacketViewControllerDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJMyRedpacketViewControllerDelegate* delegate);

private:
    int m_nMode;
    int m_nSelectedRedpacketId;
    ZJMyRedpacketViewControllerDelegate* m_pDelegate;
};
