#pragma once

#include "app/model/ZJAddressData.h"

// Told by the address list, in choose mode, of the address the shopper
// tapped. The list pops itself right after the call, so the receiver copies
// what it keeps.
class ZJAddressManagerViewDelegate
{
public:
    virtual ~ZJAddressManagerViewDelegate() {}

    virtual void onAddressSelected(const ZJAddressData& address) { (void)address; }
};
