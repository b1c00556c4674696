#pragma once

#include "CAKit/widgets/CAViewController.h"

// The category tab, tab 1 of the main tab bar: the main categories on the
// left, the branches and leaves of the chosen one on the right. The tab bar
// makes it with the default constructor and sets nothing. So far the page is
// an empty white view.
class ZJCategoryViewController : public CAKit::CAViewController
{
public:
    ZJCategoryViewController();
    virtual ~ZJCategoryViewController();
};
