#pragma once

#include "app/model/ZJShopCartData.h"

// Told by the payment-and-delivery screen of the shopper's choice, just
// before it pops itself: the payment type (1 online, 2 cash on delivery)
// and delivery type (0 store delivery) it was opened with, and the chosen
// store.
class ZJChoicePayViewDelegate
{
public:
    virtual ~ZJChoicePayViewDelegate() {}

    virtual void onChoicePayFinish(int payType, int deliveryType, const ZJShopDelivery& shop)
    {
        (void)payType;
        (void)deliveryType;
        (void)shop;
    }
};
