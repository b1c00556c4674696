#pragma once

#include "CAKit/widgets/CAViewController.h"

// The points page (balance and history), opened from the home page's quick
// entry and from my assets with the default constructor; it needs no setter.
// So far the page is an empty white view.
class ZJMyPointsViewController : public CAKit::CAViewController
{
public:
    ZJMyPointsViewController();
    virtual ~ZJMyPointsViewController();
};
