#pragma once

#include "CAKit/widgets/CAViewController.h"

// The home tab, tab 0 of the main tab bar: the advert carousel, the quick
// entries, the meetings, the flash sale and the floors of goods. The tab bar
// makes it with the default constructor and sets nothing. So far the page is
// an empty white view.
class ZJHomeViewController : public CAKit::CAViewController
{
public:
    ZJHomeViewController();
    virtual ~ZJHomeViewController();
};
