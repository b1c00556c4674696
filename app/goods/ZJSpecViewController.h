#pragma once

#include "CAKit/widgets/CAViewController.h"

// The specification chooser of the goods page, presented as the root
// window's modal controller. Its view load gives the controller the text tag
// "goodsspecviewshowtexttag" and its view a dimmed colour; the window's back
// key finds it by the tag, hides its view and dismisses it. So far the
// chooser shows nothing else.
class ZJSpecViewController : public CAKit::CAViewController
{
public:
    ZJSpecViewController();
    virtual ~ZJSpecViewController();

    virtual void viewDidLoad() override;
};
