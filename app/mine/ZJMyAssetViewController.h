#pragma once

#include "CAKit/widgets/CAViewController.h"

// My assets (points and red packets), opened from the mine page for a
// signed-in member with the default constructor. So far the screen is an
// empty white view.
class ZJMyAssetViewController : public CAKit::CAViewController
{
public:
    ZJMyAssetViewController();
    virtual ~ZJMyAssetViewController();
};
