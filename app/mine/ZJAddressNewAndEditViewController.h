#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"
#include "app/mine/ZJAddressNewAndEditViewDelegate.h"
#include "app/mine/ZJChoiceAddressDelegate.h"
#include "app/model/ZJAddressData.h"

// The form on which a delivery address is added or changed, opened by the
// address list:
//
//   ZJAddressNewAndEditViewController* editor = new ZJAddressNewAndEditViewController();
//   editor->setAddressMode(0);            // 1 for a new address
//   editor->setDelegate(this);
//   editor->setAddressData(address);      // an edit only
//   navigationController->pushViewController(editor, true);
//   editor->autorelease();
//
// The region chooser it opens reports back through onChoiceAddressFinish.
// So far the screen is an empty white view.
class ZJAddressNewAndEditViewController : public CAKit::CAViewController, private ZJChoiceAddressDelegate
{
public:
    ZJAddressNewAndEditViewController();
    virtual ~ZJAddressNewAndEditViewController();

    // The record being edited; a fresh record (no region chosen) at first.
    virtual ZJAddressData& getAddressData() { return m_addressData; }
    virtual void setAddressData(const ZJAddressData& address);
    // 1 new address (the default), 0 edit.
    virtual int getAddressMode() { return m_nAddressMode; }
    virtual void setAddressMode(int addressMode);
    // The opener; kept, not retained, never called.
    virtual ZJAddressNewAndEditViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(ZJAddressNewAndEditViewDelegate* delegate);

    // The region chooser's answer: the five ids go into the record's
    // province, city, area, street and town, the full name into its address.
    virtual void onChoiceAddressFinish(int provinceId, int cityId, int areaId, int streetId, int townId,
                                       const std::string& fullName) override;

private:
    ZJAddressData m_addressData;
    int m_nAddressMode;
    ZJAddressNewAndEditViewDelegate* m_pDelegate;
};
