#pragma once

#include "CAKit/widgets/CAViewController.h"

// The home screen of the promotion scheme, opened from the mine page for a
// signed-in member with the default constructor and no setter. So far the
// screen is an empty white view.
class ZJMySalesViewController : public CAKit::CAViewController
{
public:
    ZJMySalesViewController();
    virtual ~ZJMySalesViewController();
};
