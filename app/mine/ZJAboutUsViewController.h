#pragma once

#include "CAKit/widgets/CAViewController.h"

// The about page, opened from the settings page with the default
// constructor. So far the page is an empty white view.
class ZJAboutUsViewController : public CAKit::CAViewController
{
public:
    ZJAboutUsViewController();
    virtual ~ZJAboutUsViewController();
};
