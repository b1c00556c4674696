#pragma once

#include "CAKit/widgets/CAViewController.h"

// The mine tab, tab 3 of the main tab bar: the member's header, the order
// shortcuts and the member-centre entries. The tab bar makes it once with the
// default constructor and sets nothing. So far the page is an empty white
// view.
class ZJMineViewController : public CAKit::CAViewController
{
public:
    ZJMineViewController();
    virtual ~ZJMineViewController();
};
