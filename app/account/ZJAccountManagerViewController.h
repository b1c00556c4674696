#pragma once

#include "CAKit/widgets/CAViewController.h"

// The account manager (avatar, nickname, sex, birth date, password and
// addresses), opened from the mine page for a signed-in member with the
// default constructor. So far the screen is an empty white view.
class ZJAccountManagerViewController : public CAKit::CAViewController
{
public:
    ZJAccountManagerViewController();
    virtual ~ZJAccountManagerViewController();
};
