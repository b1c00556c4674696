#pragma once

#include <string>

#include "app/model/ZJGoodsDetailData.h"

// What the option chooser hands back to the screen that opened it
// (the goods page). Header only: a screen that answers it needs nothing of
// the goods folder at link time.
class ZJSpecViewDelegate
{
public:
    virtual ~ZJSpecViewDelegate() {}

    // The shopper tapped "确认": the quantity as a plain decimal count and
    // the product the chosen combination makes. Called once, just before the
    // chooser closes; the receiver copies what it keeps.
    virtual void onSpecViewConfirm(const std::string& countText, const ZJSingleProductData& product)
    {
        (void)countText;
        (void)product;
    }
};
