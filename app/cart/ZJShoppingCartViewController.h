#pragma once

#include "CAKit/widgets/CAViewController.h"

// The cart tab, tab 2 of the main tab bar. The tab bar makes it with the
// default constructor and sets nothing. So far the page is an empty white
// view.
class ZJShoppingCartViewController : public CAKit::CAViewController
{
public:
    ZJShoppingCartViewController();
    virtual ~ZJShoppingCartViewController();
};
